#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::vector<std::string> Components(const std::string& slashed) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= slashed.size()) {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    std::string part = slashed.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// The entry of Folder named Name: exact first, else case-blind (the first in
// name order, so that the choice does not depend on the directory's order).
bool FindEntry(const fs::path& folder, const std::string& name, fs::path& found) {
  std::error_code error;
  fs::path exact = folder / name;
  if (fs::exists(fs::symlink_status(exact, error)) || fs::exists(exact, error)) {
    found = exact;
    return true;
  }
  std::string best;
  bool any = false;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return false;
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::string entry = it->path().filename().string();
    if (SameTextAscii(entry, name) && (!any || entry < best)) {
      best = entry;
      any = true;
    }
  }
  if (!any) return false;
  found = folder / best;
  return true;
}

// The path exactly as written, when it exists: what the walk below finds,
// as each of its steps takes the exact name first, for one look-up in place
// of one per folder.
bool ExistsAsWritten(const fs::path& at, const std::vector<std::string>& parts, fs::path& whole) {
  whole = at;
  for (const std::string& part : parts) {
    if (part == "..") return false;
    whole /= part;
  }
  std::error_code error;
  return fs::exists(whole, error);
}

std::string Walk(fs::path at, const std::vector<std::string>& parts) {
  if (fs::path whole; ExistsAsWritten(at, parts, whole)) return whole.string();
  for (const std::string& part : parts) {
    if (part == "..") {
      at /= "..";
      continue;
    }
    fs::path next;
    if (!FindEntry(at, part, next)) return std::string();
    at = next;
  }
  return at.string();
}

}  // namespace

bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string DataPathToSlashes(const std::string& path) {
  std::string result = path;
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

bool IsSafeRelativePath(const std::string& relative) {
  std::string slashed = DataPathToSlashes(relative);
  if (slashed.empty() || slashed[0] == '/') return false;
  // A drive ("C:") or any other colon form is not a relative path here.
  if (slashed.find(':') != std::string::npos) return false;
  if (slashed.find('\0') != std::string::npos) return false;
  std::vector<std::string> parts = Components(slashed);
  if (parts.empty()) return false;
  for (const std::string& part : parts)
    if (part == "..") return false;
  return true;
}

std::string FindDataPath(const std::string& root, const std::string& relative) {
  if (root.empty() || !IsSafeRelativePath(relative)) return std::string();
  return Walk(fs::path(root), Components(DataPathToSlashes(relative)));
}

std::string FindPathCaseBlind(const std::string& path) {
  std::string slashed = DataPathToSlashes(path);
  if (slashed.empty() || slashed.find('\0') != std::string::npos) return std::string();
  fs::path start = slashed[0] == '/' ? fs::path("/") : fs::path(".");
  std::string result = Walk(start, Components(slashed));
  if (!result.empty() && slashed[0] != '/' && result.rfind("./", 0) == 0) result.erase(0, 2);
  return result;
}
