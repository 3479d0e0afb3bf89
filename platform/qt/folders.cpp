/*
 * Finds the folders the program reads from and writes to. The paths returned end in a slash, so a
 * file name can be appended directly, and an empty string means that the folder could not be
 * determined.
 */
#include "platform/folders.h"

#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

bool FolderExists(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw, so an unreadable or missing path simply gives false.
  return !path.empty() && fs::is_directory(path, error);
}

std::string ExecutableFolder() {
  std::error_code error;
  // Linux keeps this link to the running binary, so the result does not depend on the current
  // directory or on how the program was started.
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return std::string();
  return WithSlash(exe.parent_path().string());
}

std::string ProgramFolder() {
  // Searched once, on the first call. For a binary in /opt/app/bin/ the second candidate is
  // /opt/app/resources/; if no candidate exists, the binary's own folder is used.
  static const std::string folder = [] {
    std::string exe = ExecutableFolder();
    if (exe.empty()) return std::string();
    for (const char* candidate :
         {"resources", "../resources", "../../resources", "../share/pictavo/resources"}) {
      fs::path path = fs::path(exe) / candidate;
      if (FolderExists(path.string())) return WithSlash(fs::weakly_canonical(path).string());
    }
    return exe;
  }();
  return folder;
}

std::string DocumentsFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty()) return WithSlash(documents.toStdString());
  const char* home = std::getenv("HOME");
  return home && *home ? WithSlash(home) : std::string();
}

std::string ApplicationDataFolder() {
  QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (!config.isEmpty()) return WithSlash(config.toStdString());
  const char* home = std::getenv("HOME");
  return home && *home ? WithSlash(std::string(home) + "/.config") : std::string();
}
