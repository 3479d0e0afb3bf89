#pragma once
// The sorted folder listing behind every file browser and chooser: folders
// first, then files, each group in number-aware order ("a2" before "a10").
#include <string>
#include <vector>

struct TFileSearchItem {
  std::string Name;
  bool IsFile = false;
  bool Hidden = false;
  bool ReadOnly = false;
  bool System = false;
};
using TFileSearchList = std::vector<TFileSearchItem>;

// Lists the entries matching Pattern (a folder and a name mask with "*" and
// "?", such as "stamps\*.*"), without "." and "..". WithFiles lists files,
// WithFolders folders (neither: nothing); hidden entries (names starting with
// ".") only WithHidden. Read-only entries (the owner's write bit clear) are
// listed either way, as the system's search does. The list is replaced.
void ListFolder(const std::string& pattern, bool withFiles, bool withFolders, bool withReadOnly,
                bool withHidden, TFileSearchList& list);

// True when Name matches the mask: "*" any run, "?" one character, letters
// without regard to case; "*.*" matches every name, a trailing ".*" also a name
// without extension.
bool MatchesFileMask(const std::string& name, const std::string& mask);
