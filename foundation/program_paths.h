#pragma once
// Paths relative to the program's folder, and a few file-system queries.
// Both "\" and "/" separate folders: paths stored in settings and data use
// "\", the system uses "/". Every routine maps '' to '' unless said.
#include <string>

// The program file's full path, its folder (with a trailing separator) and
// its file name. Set by InitializeProgramPaths.
extern std::string ExePath;
extern std::string ExeFolder;
extern std::string ExeName;

// Sets ExePath, ExeFolder and ExeName from the running executable. The first
// step of the program's start-up; FinalizeProgramPaths clears them.
void InitializeProgramPaths();
void FinalizeProgramPaths();

// True for "/...", "\\..." and "X:...".
bool IsAbsolutePath(const std::string& path);
// Absolute paths unchanged; otherwise ExeFolder + Path.
std::string MakeAbsolutePath(const std::string& path);
// Path relative to ExeFolder where it lies below the same root ("..\" steps
// as needed); a relative path unchanged.
std::string MakeRelativePath(const std::string& path);
// MakeAbsolutePath with a trailing separator; '' gives ExeFolder.
std::string MakeAbsoluteFolder(const std::string& path);
// MakeRelativePath with a trailing separator on a non-empty result.
std::string MakeRelativeFolder(const std::string& path);
// Path with a trailing separator: one ending in "\" or "/" unchanged, else
// "/" added ('' stays '').
std::string AddTrailingBackslash(const std::string& path);
// When Path starts with OldPrefix (case-insensitively), replaces it by NewPrefix.
bool ReplacePathPrefix(std::string& path, const std::string& oldPrefix, const std::string& newPrefix);
// The path's file exists and is not a folder; '' gives false. These queries
// match names without regard to letter case, as stored paths expect.
bool IsExistingFile(const std::string& path);
// The path is an existing folder; '' gives false.
bool IsExistingFolder(const std::string& path);
// The folder is on a disk that stays: false for optical discs and missing folders.
bool IsFixedDrive(const std::string& root);

// The path in the system's form: every "\" becomes "/".
std::string NativePath(const std::string& path);
// The existing path that Path names, its folders and file matched without
// regard to letter case and either separator; '' when nothing matches.
std::string ResolvePath(const std::string& path);
// True for "\" and "/".
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
