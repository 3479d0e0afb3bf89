/*
 * Checks that ExpandFileName makes relative names absolute from the current folder and folds "."
 * and ".." segments, while an empty name stays empty and a trailing slash is kept.
 */
#include "foundation/expand_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ExpandFileNameTest, AbsoluteAndNormal) {
  // The table appends "/cat.png" to both folders, so neither may be the root, whose path already
  // ends in a slash.
  const std::string here = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  struct TCase {
    std::string Name, Expected;
  };
  const TCase cases[] = {
      {"", ""},
      {"cat.png", here + "/cat.png"},
      {"./sub/cat.png", here + "/sub/cat.png"},
      {"../cat.png", parent + "/cat.png"},
      {"/pictures/./old/../cat.png", "/pictures/cat.png"},
      {"/pictures/cat.png", "/pictures/cat.png"},
      {"/pictures/", "/pictures/"},
      {"/..", "/"},
      // Only "/" separates: "\" is part of the name.
      {"/pictures/a\\..\\cat.png", "/pictures/a\\..\\cat.png"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ExpandFileName(c.Name), c.Expected) << c.Name;
}

}  // namespace
