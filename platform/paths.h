#pragma once
// Paths that come from data ("File\Open.dib", "Commands\New.htm") were
// written for a case-blind file system with backslashes. These helpers turn
// them into real paths here: slashes, and each component matched against the
// folder's entries without regard to ASCII letter case.
#include <string>

// Backslashes become slashes; nothing else changes.
std::string DataPathToSlashes(const std::string& path);

// True when Relative (either slash) names something below a folder: not
// empty, not absolute ("/x", "\x", "C:..."), no ".." component.
bool IsSafeRelativePath(const std::string& relative);

// The existing file or folder that Relative names under Root, matched
// component by component (an exact match wins, else the first case-blind one
// in name order); empty ("") when nothing matches or Relative is not a safe
// relative path. Root itself is taken as it is.
std::string FindDataPath(const std::string& root, const std::string& relative);

// The same for a whole path (absolute or relative to the working folder) as
// data or the command line give it: the folders and file are matched case-blind.
std::string FindPathCaseBlind(const std::string& path);

// ASCII-only case-blind comparison, as the program compares names.
bool SameTextAscii(const std::string& a, const std::string& b);
