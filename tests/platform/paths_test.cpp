/*
 * Checks how paths typed with backslashes, doubled separators or other letter case are matched to
 * the names on disk, with an empty string when nothing fits or the path is refused. The fixture
 * builds a small real folder tree for its tests and removes it afterwards. The last test needs no
 * tree and looks at the running program's own folders.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's tree.
    Root = fs::temp_directory_path() / ("pictavo_paths_" + std::to_string(::getpid()));
    fs::create_directories(Root / "file");
    // The temporary stream closes at the end of the statement, so the file is on disk before a
    // lookup.
    std::ofstream(Root / "file" / "OPEN.DIB") << "x";
    std::ofstream(Root / "outside.txt") << "x";
  }
  void TearDown() override { fs::remove_all(Root); }
  fs::path Root;
};

TEST_F(PathsTest, FindsBackslashPathsWithoutRegardToCase) {
  EXPECT_EQ(FindDataPath(Root.string(), "File\\Open.dib"), (Root / "file" / "OPEN.DIB").string());
  EXPECT_EQ(FindDataPath(Root.string(), "file/OPEN.DIB"), (Root / "file" / "OPEN.DIB").string());
  EXPECT_EQ(FindDataPath(Root.string(), ".\\FILE\\\\open.Dib"), (Root / "file" / "OPEN.DIB").string());
  EXPECT_EQ(FindDataPath(Root.string(), "File\\Save.dib"), "");
  EXPECT_EQ(FindDataPath(Root.string(), "File"), (Root / "file").string());
}

TEST_F(PathsTest, RefusesEscapesAndAbsolutePaths) {
  // With file as the root, "..\outside.txt" names a file that exists, so an empty result shows a
  // refusal and not a failed search.
  const std::string root = (Root / "file").string();
  for (const char* bad : {"..\\outside.txt", "a\\..\\..\\outside.txt", "/etc/passwd", "\\etc\\passwd",
                          "C:\\Windows\\x.dib", "", ".", "..", "x/.."}) {
    EXPECT_FALSE(IsSafeRelativePath(bad)) << bad;
    EXPECT_EQ(FindDataPath(root, bad), "") << bad;
  }
  EXPECT_TRUE(IsSafeRelativePath("a\\b.htm"));
  EXPECT_TRUE(IsSafeRelativePath("..a\\b..htm"));  // dots inside names are fine
}

TEST_F(PathsTest, WholePathsAndNames) {
  std::string asked = (Root / "FILE" / "open.dib").string();
  EXPECT_EQ(FindPathCaseBlind(asked), (Root / "file" / "OPEN.DIB").string());
  EXPECT_EQ(FindPathCaseBlind((Root / "nothing").string()), "");
  EXPECT_EQ(DataPathToSlashes("Commands\\New.htm"), "Commands/New.htm");
  EXPECT_TRUE(SameTextAscii("Open.DIB", "open.dib"));
  // These are the UTF-8 bytes of é and É, which differ in the second byte.
  EXPECT_FALSE(SameTextAscii("\xC3\xA9", "\xC3\x89"));  // only ASCII letters fold
  EXPECT_FALSE(SameTextAscii("ab", "abc"));
}

// A path spelled as it is on disk is found as it is, also where a name
// exists in two spellings; a spelling that is not on disk still finds the
// first in name order.
TEST_F(PathsTest, TheExactSpellingWinsOverOthers) {
  // Needs a file system that tells case apart, or both names would be one folder.
  fs::create_directories(Root / "Two");
  fs::create_directories(Root / "two");
  std::ofstream(Root / "Two" / "x.txt") << "x";
  std::ofstream(Root / "two" / "x.txt") << "x";
  EXPECT_EQ(FindPathCaseBlind((Root / "two" / "x.txt").string()), (Root / "two" / "x.txt").string());
  EXPECT_EQ(FindPathCaseBlind((Root / "Two" / "x.txt").string()), (Root / "Two" / "x.txt").string());
  // "Two" comes first because 'T' (0x54) sorts before 't' (0x74).
  EXPECT_EQ(FindPathCaseBlind((Root / "TWO" / "X.TXT").string()), (Root / "Two" / "x.txt").string());
  EXPECT_EQ(FindDataPath(Root.string(), "two\\x.txt"), (Root / "two" / "x.txt").string());
  // Unlike FindDataPath, this lookup accepts ".." and leaves it in the result; only open.dib is
  // respelled.
  EXPECT_EQ(FindPathCaseBlind((Root / "two" / ".." / "file" / "open.dib").string()),
            (Root / "two" / ".." / "file" / "OPEN.DIB").string());
}

TEST(Folders, StandardFoldersEndWithASlashAndExist) {
  for (const std::string& folder : {ExecutableFolder(), ProgramFolder(), ApplicationDataFolder()}) {
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/') << folder;
  }
  EXPECT_TRUE(FolderExists(ExecutableFolder()));
  EXPECT_TRUE(FolderExists(ProgramFolder()));
  EXPECT_FALSE(FolderExists(ExecutableFolder() + "no such folder"));
  // Found from the build tree (which links resources/ in), else the executable's folder.
  if (ProgramFolder() != ExecutableFolder()) {
    // The trailing slash makes the last path part empty, so parent_path strips just that:
    // "/b/resources/" gives "/b/resources".
    EXPECT_EQ(fs::path(ProgramFolder()).parent_path().filename(), "resources");
  }
}

}  // namespace
