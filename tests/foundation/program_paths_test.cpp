/*
 * Checks how paths are made absolute or relative to the program's folder, and the file queries
 * that work on stored paths. The folder is a global string ending in a separator, which the
 * fixture swaps for a fixed one so that the expected results do not depend on where the tests run.
 * Backslashes and slashes both count as separators, and joining keeps those in the input as they
 * are.
 */
#include "foundation/program_paths.h"

#include <gtest/gtest.h>

namespace {

// Sets a known program folder for the duration of a test.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved = ExeFolder;
    ExeFolder = "/opt/pictavo/bin/";
  }
  // Restored because the folder is shared with the other tests in the process.
  void TearDown() override { ExeFolder = Saved; }
  std::string Saved;
};

TEST(ProgramPathsTest, FoundFromTheRunningExecutable) {
  InitializeProgramPaths();
  EXPECT_TRUE(IsAbsolutePath(ExePath));
  EXPECT_EQ(ExeFolder + ExeName, ExePath);
  EXPECT_EQ(ExeName, "foundation_tests");
  EXPECT_TRUE(IsExistingFile(ExePath));
  EXPECT_TRUE(IsExistingFolder(ExeFolder));
}

TEST_F(PathsTest, AbsoluteAndRelative) {
  for (const char* path : {"C:\\x", "c:", "\\\\server\\share", "/usr"})
    EXPECT_TRUE(IsAbsolutePath(path)) << path;
  // "\\x" names no drive or server, so it counts as relative, unlike "/usr".
  for (const char* path : {"", "x", "sub\\x", "\\x"}) EXPECT_FALSE(IsAbsolutePath(path)) << path;

  EXPECT_EQ(MakeAbsolutePath(""), "");
  EXPECT_EQ(MakeAbsolutePath("C:\\x"), "C:\\x");
  EXPECT_EQ(MakeAbsolutePath("sub\\x"), "/opt/pictavo/bin/sub\\x");
  // An empty folder means the program's own, while an empty path stays empty.
  EXPECT_EQ(MakeAbsoluteFolder(""), "/opt/pictavo/bin/");
  EXPECT_EQ(MakeAbsoluteFolder("Stamps"), "/opt/pictavo/bin/Stamps/");
  EXPECT_EQ(MakeAbsoluteFolder("Stamps\\"), "/opt/pictavo/bin/Stamps\\");

  EXPECT_EQ(MakeRelativePath(""), "");
  EXPECT_EQ(MakeRelativePath("/opt/pictavo/bin/Skins/Blue.skn"), "Skins/Blue.skn");
  EXPECT_EQ(MakeRelativePath("/opt/pictavo/share/a.png"), "../share/a.png");
  // One "../" for each of bin, pictavo and opt; the path above shares /opt/pictavo and needs only
  // one.
  EXPECT_EQ(MakeRelativePath("/home/u/a.png"), "../../../home/u/a.png");
  EXPECT_EQ(MakeRelativePath("relative\\x"), "relative\\x");
  EXPECT_EQ(MakeRelativePath("/opt/pictavo/bin/"), "");
  EXPECT_EQ(MakeRelativeFolder("/opt/pictavo/bin/Stamps"), "Stamps/");
  // The program's folder becomes "", which MakeAbsoluteFolder turns back into it.
  EXPECT_EQ(MakeRelativeFolder("/opt/pictavo/bin/"), "");
}

TEST_F(PathsTest, TrailingSeparatorsAndPrefixes) {
  EXPECT_EQ(AddTrailingBackslash("a/"), "a/");
  EXPECT_EQ(AddTrailingBackslash("a\\"), "a\\");
  EXPECT_EQ(AddTrailingBackslash("a"), "a/");
  // Adding a separator to an empty path would make it the root.
  EXPECT_EQ(AddTrailingBackslash(""), "");

  std::string path = "/Home/User/Stamps/x.png";
  // The prefix matches without regard to case; the rest keeps its spelling.
  EXPECT_TRUE(ReplacePathPrefix(path, "/home/user/", "/data/"));
  EXPECT_EQ(path, "/data/Stamps/x.png");
  std::string shorter = "/a";
  EXPECT_FALSE(ReplacePathPrefix(shorter, "/a/b", "/c"));
  std::string empty;
  EXPECT_FALSE(ReplacePathPrefix(empty, "", "/c"));
  std::string other = "/x/y";
  EXPECT_FALSE(ReplacePathPrefix(other, "/z", "/c"));
  EXPECT_EQ(other, "/x/y");
}

TEST(FileQueriesTest, ExistenceAndDrives) {
  EXPECT_FALSE(IsExistingFile(""));
  EXPECT_FALSE(IsExistingFolder(""));
  // The root exists but is a folder, so it is not a file.
  EXPECT_FALSE(IsExistingFile("/"));
  EXPECT_TRUE(IsExistingFolder("/"));
  EXPECT_TRUE(IsExistingFolder("\\tmp"));  // backslashes separate too
  EXPECT_TRUE(IsExistingFolder("/TMP"));   // stored paths ignore letter case
  EXPECT_FALSE(IsExistingFile("/no/such/file"));
  EXPECT_TRUE(IsFixedDrive("/"));
  EXPECT_FALSE(IsFixedDrive(""));
  EXPECT_FALSE(IsFixedDrive("/no/such/folder"));
}

}  // namespace
