/*
 * Builds the list of configuration files from two folders and judges whether a file may be
 * overwritten. The shipped folder is read first and the user's second, so that a later entry can
 * replace an earlier one of the same name. Nothing is kept between calls: each one reads the file
 * system again.
 */
#include "shell/designer_configurations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/folder_listing.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"

std::string DesignerUserFolder() {
  const std::string folder = ConfigurationSaveFolder();
  return folder.empty() ? ConfigFolder : folder;
}

std::vector<TConfigurationEntry> ListConfigurations() {
  std::vector<TConfigurationEntry> entries;
  auto add = [&entries](const std::string& folder, bool isProtected) {
    TFileSearchList files;
    ListFolder(folder + "*.cfg", true, false, true, true, files);
    for (const TFileSearchItem& file : files) {
      auto same = std::find_if(entries.begin(), entries.end(), [&file](const TConfigurationEntry& e) {
        return SameKeyText(e.FileName, file.Name);
      });
      TConfigurationEntry entry{file.Name, folder + file.Name, isProtected};
      if (same == entries.end())
        entries.push_back(entry);
      else if (!isProtected)
        *same = entry;
    }
  };
  const std::string shipped = ShippedConfigFolder(), user = DesignerUserFolder();
  add(shipped, true);
  // When both are the same folder, a second pass would replace every protected entry with an
  // unprotected one.
  if (!SameKeyText(user, shipped)) add(user, false);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TConfigurationEntry& a, const TConfigurationEntry& b) {
                     return CompareNumberAware(a.FileName, b.FileName) < 0;
                   });
  return entries;
}

bool IsRefusedSaveTarget(const std::string& path) {
  if (!IsExistingFile(path)) return false;
  // Stops just behind the last separator: for "/a/.x.cfg" slash ends at 3, where the "." stands.
  size_t slash = path.size();
  while (slash > 0 && !IsPathSeparator(path[slash - 1])) --slash;
  if (slash < path.size() && path[slash] == '.') return true;
  // The owner's write bit, as the listing shows it, and what we may do.
  struct stat info {};
  const std::string native = NativePath(path);
  // Tested besides access, which grants the superuser writing even to a file marked read-only.
  if (stat(native.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0) return true;
  return access(native.c_str(), W_OK) != 0;
}
