// Resource files by plain name: found in the images folder's Resources
// folder whatever the letter case, and no name reaches a file outside it.
#include "foundation/resource_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/standard_folders.h"

namespace {

namespace fs = std::filesystem;

TEST(ResourceFilePath, FindsAPlainNameAndRefusesNamesThatLeaveTheFolder) {
  const fs::path root = fs::temp_directory_path() / ("pictavo_resource_files_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Images" / "Resources");
  std::ofstream(root / "Images" / "Resources" / "Paint.cur") << "cursor";
  std::ofstream(root / "Images" / "Outside.cur") << "not a resource";
  const std::string saved = ImagesFolder;
  ImagesFolder = (root / "Images").string() + "/";

  EXPECT_EQ(fs::path(ResourceFilePath("PAINT", ".cur")), root / "Images" / "Resources" / "Paint.cur");
  EXPECT_EQ(ResourceFilePath("Paint", ".png"), "");  // no such file
  const std::string leaving[] = {"..\\Outside", "../Outside", "Resources/../../Outside", "", ".",
                                 "..",          "C:Outside",  std::string("P\0", 2)};
  for (const std::string& name : leaving) EXPECT_EQ(ResourceFilePath(name, ".cur"), "") << name;

  ImagesFolder = saved;
  fs::remove_all(root);
}

}  // namespace
