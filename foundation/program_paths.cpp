/*
 * Finds the running program's folder once at start-up and measures other paths against it.
 * InitializeProgramPaths must run before the conversions, which read ExeFolder and take it to end
 * in a separator. Relative paths are joined to that folder; absolute ones are compared with it
 * folder by folder. The file-system queries go through ResolvePath first, so a stored name in
 * another letter case still reaches the file on disk.
 */
#include "foundation/program_paths.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "foundation/text_conversion.h"
#include "platform/paths.h"

std::string ExePath;
std::string ExeFolder;
std::string ExeName;

namespace {

// The folders of Path, the file name left out (the part after the last separator).
std::vector<std::string> FolderParts(const std::string& path, std::string* fileName) {
  // Each separator closes a part, so "/opt/app/x" gives "", "opt", "app" and the file name "x";
  // the leading "" stands for the root. A path that ends in a separator leaves an empty file name.
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (IsPathSeparator(c)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (fileName) *fileName = part;
  return parts;
}

// The drive or root of an absolute path: "X:", "\\server" or "" for "/".
std::string RootOf(const std::string& path) {
  if (path.size() > 1 && path[1] == ':') return path.substr(0, 2);
  return "";
}

}  // namespace

void InitializeProgramPaths() {
  char buffer[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  // readlink writes no terminating zero, so the length n bounds the string. On failure n is -1 and
  // all three values end up empty.
  ExePath = n > 0 ? std::string(buffer, n) : std::string();
  size_t slash = ExePath.find_last_of("/\\");
  ExeFolder = slash == std::string::npos ? std::string() : ExePath.substr(0, slash + 1);
  ExeName = slash == std::string::npos ? ExePath : ExePath.substr(slash + 1);
}

void FinalizeProgramPaths() {
  ExePath.clear();
  ExeFolder.clear();
  ExeName.clear();
}

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  return path.size() > 1 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

std::string MakeAbsolutePath(const std::string& path) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  return ExeFolder + path;
}

std::string MakeRelativePath(const std::string& path) {
  if (path.empty() || !IsAbsolutePath(path) || !IsAbsolutePath(ExeFolder)) return path;
  // A path on another root cannot be reached by "../" steps, so it is returned absolute.
  if (RootOf(path) != RootOf(ExeFolder) || (path[0] == '/') != (ExeFolder[0] == '/')) return path;
  std::string fileName;
  std::vector<std::string> base = FolderParts(ExeFolder, nullptr);
  std::vector<std::string> dest = FolderParts(path, &fileName);
  // The shared folders drop out, the rest of ExeFolder is climbed and the rest of the path
  // descended. With ExeFolder "/opt/app/", "/opt/data/x.txt" shares "" and "opt", so one "../" and
  // "data/" give "../data/x.txt".
  size_t common = 0;
  while (common < base.size() && common < dest.size() && base[common] == dest[common]) ++common;
  std::string result;
  for (size_t i = common; i < base.size(); ++i) result += "../";
  for (size_t i = common; i < dest.size(); ++i) result += dest[i] + "/";
  return result + fileName;
}

std::string MakeAbsoluteFolder(const std::string& path) {
  std::string result = path.empty() ? ExeFolder : MakeAbsolutePath(path);
  if (result.empty() || !IsPathSeparator(result.back())) result += '/';
  return result;
}

std::string MakeRelativeFolder(const std::string& path) {
  std::string result = MakeRelativePath(path);
  // ExeFolder itself comes out as '' and stays so; MakeAbsoluteFolder turns '' back into
  // ExeFolder.
  if (!result.empty() && !IsPathSeparator(result.back())) result += '/';
  return result;
}

std::string AddTrailingBackslash(const std::string& path) {
  if (path.empty() || IsPathSeparator(path.back())) return path;
  return path + '/';
}

bool ReplacePathPrefix(std::string& path, const std::string& oldPrefix, const std::string& newPrefix) {
  if (path.empty() || path.size() < oldPrefix.size()) return false;
  if (LocaleCompareText(std::string_view(path).substr(0, oldPrefix.size()), oldPrefix) != 0) return false;
  path = newPrefix + path.substr(oldPrefix.size());
  return true;
}

std::string NativePath(const std::string& path) { return DataPathToSlashes(path); }

std::string ResolvePath(const std::string& path) {
  return path.empty() ? std::string() : FindPathCaseBlind(path);
}

bool IsExistingFile(const std::string& path) {
  std::string resolved = ResolvePath(path);
  struct stat info;
  // stat follows links, so a link to a folder counts as a folder.
  return !resolved.empty() && stat(resolved.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsExistingFolder(const std::string& path) {
  std::string resolved = ResolvePath(path);
  struct stat info;
  return !resolved.empty() && stat(resolved.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFixedDrive(const std::string& root) {
  if (root.empty()) return false;
  struct statfs info;
  std::string resolved = ResolvePath(root);
  if (resolved.empty() || statfs(resolved.c_str(), &info) != 0) return false;
  const long isoFileSystem = 0x9660, udfFileSystem = 0x15013346;
  // The disk is told by its file system: the two used on optical discs are ruled out, other types
  // count as fixed.
  return info.f_type != isoFileSystem && info.f_type != udfFileSystem;
}
