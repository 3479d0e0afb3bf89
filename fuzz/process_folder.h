#pragma once
// A fresh folder of the fuzz process's own under the system's temporary
// folder, removed with all it holds when the process ends (a crash leaves
// it, for a look at what the input wrote).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz_folders {

inline std::vector<std::filesystem::path>& FoldersToRemove() {
  // Never destroyed: the removal at exit still reads it.
  static auto* const folders = new std::vector<std::filesystem::path>;
  return *folders;
}

// Prefix starts the folder's name, which a unique ending completes; the
// process aborts when the folder cannot be made.
inline std::filesystem::path MakeProcessFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) std::abort();
  if (FoldersToRemove().empty())
    std::atexit([] {
      std::error_code ignored;
      for (const std::filesystem::path& folder : FoldersToRemove())
        std::filesystem::remove_all(folder, ignored);
    });
  FoldersToRemove().push_back(pattern);
  return pattern;
}

}  // namespace fuzz_folders
