/*
 * Lists one folder by wildcard and sorts the result. The pattern is split at its last slash into
 * folder and mask, and entries that pass the mask, hidden and kind tests are gathered in a local
 * list. Sorting runs over small records pointing into that list, and the entries are moved to the
 * caller's list only afterwards. A folder that cannot be opened leaves the caller's list empty.
 */
#include "foundation/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/capacity.h"
#include "foundation/lookup_tables.h"
#include "foundation/program_paths.h"
#include "foundation/sorting.h"
#include "foundation/text_conversion.h"

namespace {

bool MatchFrom(const char* name, const char* mask) {
  // Iterative wildcard match with one back-track point for the last "*".
  const char* starMask = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*mask == '*') {
      starMask = ++mask;
      starName = name;
    } else if (*mask == '?' || (*mask && CaseFoldTable[static_cast<uint8_t>(*mask)] ==
                                             CaseFoldTable[static_cast<uint8_t>(*name)])) {
      ++mask;
      ++name;
    } else if (starMask) {
      // On a mismatch the last "*" takes one more character and the mask restarts behind it. For
      // "*b" against "abb" the star takes "a", then "ab" when the mask ends too early. Earlier
      // stars never need another try.
      mask = starMask;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == 0;
}

int32_t CompareEntries(const TSortListItem& a, const TSortListItem& b, void*) {
  const TFileSearchItem& x = *static_cast<const TFileSearchItem*>(a.Item);
  const TFileSearchItem& y = *static_cast<const TFileSearchItem*>(b.Item);
  // Folders sort before files whatever their names; the name decides only within a group.
  if (x.IsFile != y.IsFile) return x.IsFile ? 1 : -1;
  return CompareNumberAware(x.Name, y.Name);
}

}  // namespace

bool MatchesFileMask(const std::string& name, const std::string& mask) {
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  if (MatchFrom(name.c_str(), mask.c_str())) return true;
  // "name.*" also matches "name" without an extension.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return MatchFrom(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
  return false;
}

void ListFolder(const std::string& pattern, bool withFiles, bool withFolders, bool withReadOnly,
                bool withHidden, TFileSearchList& list) {
  (void)withReadOnly;  // read-only entries are never filtered out
  list.clear();
  if (!withFiles && !withFolders) return;
  std::string native = NativePath(pattern);
  size_t slash = native.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash);
  // A pattern such as "/x*" has nothing before its slash, which means the root folder.
  if (folder.empty()) folder = "/";
  std::string mask = slash == std::string::npos ? native : native.substr(slash + 1);

  folder = ResolvePath(folder);
  if (folder.empty()) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  TFileSearchList found;
  found.reserve(16);
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchesFileMask(name, mask)) continue;
    std::string full = folder + "/" + name;
    struct stat info;
    // stat follows links, so a link to a folder is listed as a folder.
    if (stat(full.c_str(), &info) != 0) continue;  // a dangling link or an entry gone meanwhile
    bool isFolder = S_ISDIR(info.st_mode);
    bool hidden = name[0] == '.';
    if (hidden && !withHidden) continue;
    if (isFolder ? !withFolders : !withFiles) continue;
    TFileSearchItem item;
    item.Name = name;
    item.IsFile = !isFolder;
    item.Hidden = hidden;
    item.ReadOnly = (info.st_mode & S_IWUSR) == 0;  // the owner's write bit, like a read-only flag
    // Neither folder nor regular file: a device, pipe or socket.
    item.System = !isFolder && !S_ISREG(info.st_mode);
    if (found.size() == found.capacity())
      found.reserve(static_cast<size_t>(GrowCapacity(static_cast<int32_t>(found.size()))));
    found.push_back(std::move(item));
  }
  closedir(dir);

  TSortList order(found.size());
  // The records hold addresses into found, which must not grow or be reordered until the sort is
  // done. The index then tells which entry to move out.
  for (size_t i = 0; i < found.size(); ++i) order[i] = TSortListItem{static_cast<int32_t>(i), &found[i]};
  // The upper bound is the last index, so an empty folder passes -1.
  SortWithCompare(0, static_cast<int32_t>(order.size()) - 1, order, nullptr, &CompareEntries);
  list.reserve(found.size());
  for (const TSortListItem& entry : order) list.push_back(std::move(found[entry.Index]));
}
