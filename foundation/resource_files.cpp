/*
 * Joins a checked plain name to the images folder and lets ResolvePath find the file in its real
 * letter case; the last check turns away a folder of that name.
 */
#include "foundation/resource_files.h"

#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"

namespace {

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

}  // namespace

std::string ResourceFilePath(const std::string& name, const std::string& extension) {
  if (!IsPlainName(name)) return "";
  const std::string path = ResolvePath(ImagesFolder + "Resources\\" + name + extension);
  return !path.empty() && IsExistingFile(path) ? path : "";
}
