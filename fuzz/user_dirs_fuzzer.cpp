// Hands arbitrary bytes to the reader of the XDG user-folders file (written
// as user-dirs.dirs into a private configuration folder), then sets up the
// program's folders from the documents folder it names. Whatever the file
// says, the result is an absolute folder or the fallback; crashes and
// overruns are not fine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/standard_folders.h"
#include "fuzz/process_folder.h"
#include "fuzz/program_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    fuzz_steps::EnsureTexts();
    const std::filesystem::path dir = fuzz_folders::MakeProcessFolder("pictavo_user_dirs_fuzz_");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("HOME", "/nonexistent-home", 1);
    return dir.string();
  }();
  if (size > 65536) return 0;
  {
    std::ofstream out(folder + "/user-dirs.dirs", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  const std::string documents = UserDocumentsFolder();
  if (documents.empty() || documents[0] != '/') __builtin_trap();
  InitStandardFolders();
  InitUserFolders();
  return 0;
}
