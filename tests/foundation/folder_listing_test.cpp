/*
 * Lists a small folder built on disk and checks which entries ListFolder returns, in what order
 * and with which attributes; MatchesFileMask is checked on its own with plain strings. SetUp
 * creates the folder afresh for each fixture test and TearDown removes it, so the expected lists
 * can be exact.
 */
#include "foundation/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ListFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    Root = std::filesystem::path(testing::TempDir()) / ("list_folder_" + std::to_string(getpid()));
    std::filesystem::create_directories(Root);
    for (const char* folder : {"dir10", "dir2", ".hiddendir"})
      std::filesystem::create_directory(Root / folder);
    for (const char* file : {"pic10.png", "pic2.png", "pic1.PNG", "notes.txt", ".hidden.png", "README"})
      std::ofstream(Root / file) << "x";
    // Mode 0444 has no write permission, which is what the ReadOnly check on this file relies on.
    chmod((Root / "notes.txt").c_str(), 0444);
  }
  void TearDown() override { std::filesystem::remove_all(Root); }

  // Returns just the names in the order listed, so one comparison covers both filtering and
  // sorting.
  std::vector<std::string> Names(const std::string& mask, bool files, bool folders, bool hidden) {
    TFileSearchList list;
    ListFolder((Root / mask).string(), files, folders, false, hidden, list);
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item.Name);
    return names;
  }
  std::filesystem::path Root;
};

TEST_F(ListFolderTest, FoldersFirstThenNumberAwareOrder) {
  // Digits compare as numbers, so dir2 precedes dir10, and case is ignored, so README follows the
  // pic files. README also shows that "*.*" accepts a name without a dot.
  EXPECT_EQ(Names("*.*", true, true, false),
            (std::vector<std::string>{"dir2", "dir10", "notes.txt", "pic1.PNG", "pic2.png", "pic10.png",
                                      "README"}));
  EXPECT_EQ(Names("*", false, true, false), (std::vector<std::string>{"dir2", "dir10"}));
  EXPECT_EQ(Names("*.png", true, false, false),
            (std::vector<std::string>{"pic1.PNG", "pic2.png", "pic10.png"}));
  EXPECT_EQ(Names("*.png", true, false, true),
            (std::vector<std::string>{".hidden.png", "pic1.PNG", "pic2.png", "pic10.png"}));
  EXPECT_EQ(Names("*", false, true, true), (std::vector<std::string>{".hiddendir", "dir2", "dir10"}));
  EXPECT_TRUE(Names("*", false, false, true).empty());
}

TEST_F(ListFolderTest, EntryAttributesAndBackslashPatterns) {
  TFileSearchList list;
  // The backslash has to act as a folder separator in the pattern, although it is an ordinary file
  // name character on Linux.
  std::string pattern = Root.string() + "\\notes.*";
  ListFolder(pattern, true, true, true, false, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "notes.txt");
  EXPECT_TRUE(list[0].IsFile);
  EXPECT_FALSE(list[0].Hidden);
  EXPECT_TRUE(list[0].ReadOnly);
  // The list still holds notes.txt from the first call, so finding it empty shows that old entries
  // are cleared even when the folder does not exist.
  ListFolder((Root / "no_such_folder" / "*").string(), true, true, true, true, list);
  EXPECT_TRUE(list.empty());
}

TEST(FileMaskTest, Wildcards) {
  const struct {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"a.png", "*.*", true},        {"README", "*.*", true},    {"a.PNG", "*.png", true},
      {"a.png.bak", "*.png", false}, {"abc", "a?c", true},       {"ac", "a?c", false},
      {"README", "README.*", true},  {"x.tar.gz", "*.gz", true}, {"aXbXc", "a*b*c", true},
      {"aXbX", "a*b*c", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

}  // namespace
