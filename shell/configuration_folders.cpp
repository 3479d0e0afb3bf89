/*
 * Turns configuration names and picture aliases into real files by trying a short list of folders
 * in a fixed order. Each lookup ends in one test that answers '' for a missing file, so callers
 * simply walk on to the next candidate. ConfigFolder and ConfigFile are read afresh on each call
 * and nothing is cached, so a changed option counts at once. Loading and saving meet in
 * ConfigurationSaveFolder, which a load searches first, so what was saved last is found again.
 */
#include "shell/configuration_folders.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "foundation/command_line.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/application_icon.h"

namespace {

// The folder in the system's form without its trailing separators, for
// comparing two spellings of one folder.
std::string FolderKey(const std::string& folder) {
  std::string path = NativePath(folder);
  const std::string resolved = ResolvePath(path);
  // A folder that does not resolve keeps its native spelling, so folders not made yet can still be
  // compared. The loop below stops at one character: "/a/b//" becomes "/a/b", but "/" stays "/".
  if (!resolved.empty()) path = resolved;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsSameFolder(const std::string& a, const std::string& b) {
  // '' means "no folder", so two empty names do not count as the same one.
  return !a.empty() && !b.empty() && FolderKey(a) == FolderKey(b);
}

bool StartsWithCaseBlind(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         SameKeyText(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The existing file Folder + Name in the system's form; '' when missing.
std::string ExistingFile(const std::string& folder, const std::string& name) {
  // Folder and Name are joined with nothing between them, so Folder must bring its closing
  // separator.
  if (folder.empty() || name.empty()) return std::string();
  const std::string path = folder + name;
  return IsExistingFile(path) ? ResolvePath(path) : std::string();
}

// The program's own window icon, rendered beside the other resource pictures.
std::string ProgramIconFile() {
  for (const char* name : {"Resources\\MAINICON.png", "Resources\\MAINICON.ico"}) {
    const std::string file = ExistingFile(ImagesFolder, name);
    if (!file.empty()) return file;
  }
  return std::string();
}

}  // namespace

std::string ShippedConfigFolder() { return ExeFolder + txtConfigFolder; }

std::string UserConfigFolder() {
  const std::string data = UserApplicationDataFolder();
  if (data.empty()) return std::string();
  // Only the name is built here; ExitConfigurationFile makes the folder.
  return AddTrailingBackslash(AddTrailingBackslash(data) + txtMainWindowClass) + txtConfigFolder;
}

std::string ConfigurationSaveFolder() {
  if (ConfigFolder.empty()) return std::string();
  // This can still answer '' when the user has no data folder, so callers must test the result.
  if (IsSameFolder(ConfigFolder, ShippedConfigFolder())) return UserConfigFolder();
  return ConfigFolder;
}

bool IsShippedConfiguration(const std::string& name) {
  return !ExistingFile(ShippedConfigFolder(), name).empty();
}

std::string FindConfigurationFile(const std::string& name) {
  // Two of the three folders may coincide, which only repeats a failed test. With an empty
  // ConfigFolder the first two are skipped and the shipped folder alone is searched.
  for (const std::string& folder : {ConfigurationSaveFolder(), ConfigFolder, ShippedConfigFolder()}) {
    const std::string file = ExistingFile(folder, name);
    if (!file.empty()) return file;
  }
  return std::string();
}

std::string ChosenConfigurationFile(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos || !IsSameFolder(path.substr(0, separator + 1), ConfigFolder))
    return path;
  // When the name is found nowhere the path goes back unchanged, so the caller still holds the
  // name that was asked for.
  const std::string found = FindConfigurationFile(path.substr(separator + 1));
  return found.empty() ? path : found;
}

std::string StartupConfigurationFile() {
  if (!ConfigFile.empty()) {
    // The name as typed wins over a file of the same name in the configuration folders.
    if (IsExistingFile(ConfigFile)) return ResolvePath(ConfigFile);
    const std::string file = FindConfigurationFile(ConfigFile);
    if (!file.empty()) return file;
  }
  return FindConfigurationFile(txtDefaultConfigName);
}

std::string ExitConfigurationFile() {
  if (!IsExistingFolder(ConfigFolder)) return std::string();
  const std::string folder = ConfigurationSaveFolder();
  // The shipped layouts are never written, whatever folder the options chose.
  if (folder.empty() || IsSameFolder(folder, ShippedConfigFolder())) return std::string();
  std::error_code error;
  // The error code form reports failure without throwing; the folder test that follows decides
  // whether the save can happen.
  std::filesystem::create_directories(NativePath(folder), error);
  if (!IsExistingFolder(folder)) return std::string();
  // FolderKey has removed the closing separator, so one is put back here.
  std::string file = FolderKey(folder) + "/" + txtDefaultConfigName;
  if (IsExistingFile(file)) file = ResolvePath(file);
  // A read-only configuration is the user's way of keeping it as it is.
  struct stat info;
  // Only the permission bits count: mode 0444 has no write bit and stops the save, while 0644
  // keeps 0200 and lets it go on. A file whose stat fails is still answered.
  if (IsExistingFile(file) && ::stat(file.c_str(), &info) == 0 &&
      (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return std::string();
  return file;
}

std::string ResolveFolderAlias(const std::string& name, const std::string& programFolder,
                               const std::string& commonAlias, const std::string& userAlias,
                               const std::string& userFolder) {
  if (name.empty()) return std::string();
  // The alias ends in "\", but a name typed by hand may end it with "/".
  const auto strip = [&name](const std::string& alias, std::string& rest) {
    if (alias.empty()) return false;
    const size_t n = alias.size() - 1;
    // With "<My Textures>\" n is 13, so "<my textures>/wood.png" has its separator at index 13 and
    // leaves "wood.png". The length test comes first because name[n] must exist.
    if (name.size() <= n || !IsPathSeparator(name[n]) || !StartsWithCaseBlind(name, alias.substr(0, n)))
      return false;
    rest = name.substr(n + 1);
    return true;
  };
  std::string rest;
  if (strip(commonAlias, rest)) return programFolder + rest;
  if (strip(userAlias, rest)) return userFolder + rest;
  return MakeAbsolutePath(name);
}

std::string ApplicationIconFile(const std::string& configFileName) {
  std::string icon;
  if (!configFileName.empty()) {
    std::string stem = configFileName;
    const size_t dot = stem.find_last_of('.');
    const size_t separator = stem.find_last_of("\\/");
    // A dot counts only after the last separator: "a.b/main.cfg" gives "a.b/main", while
    // "a.b/main" keeps its whole name.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) stem.resize(dot);
    if (IsExistingFile(stem + ".ico")) icon = ResolvePath(stem + ".ico");
  }
  return icon.empty() ? ProgramIconFile() : icon;
}

std::string LoadApplicationIcon(const std::string& configFileName) {
  const std::string icon = ApplicationIconFile(configFileName);
  if (icon.empty() || !SetApplicationIconFile(icon)) return std::string();
  return icon;
}
