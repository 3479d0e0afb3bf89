// A folder of the test's own, made fresh under the system's temporary folder
// and removed with all it holds when the test ends: tests write nowhere that
// another program, or another test run at the same time, keeps its files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class TOwnTempFolder {
 public:
  // Prefix starts the folder's name, which a unique ending completes.
  explicit TOwnTempFolder(const std::string& prefix = "pictavo-test-") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data())) Folder = pattern;
  }
  ~TOwnTempFolder() {
    std::error_code ignored;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
  }
  TOwnTempFolder(const TOwnTempFolder&) = delete;
  TOwnTempFolder& operator=(const TOwnTempFolder&) = delete;

  const std::filesystem::path& Path() const { return Folder; }
  std::filesystem::path operator/(const std::string& name) const { return Folder / name; }

 private:
  std::filesystem::path Folder;
};

}  // namespace test_support
