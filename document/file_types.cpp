/*
 * Finds a file's entry in the FileTypes table by comparing its upper-cased extension with the
 * table's.
 */
#include "document/file_types.h"

#include <cstring>

std::string FileExtensionUpper(const std::string& fileName) {
  // The extension belongs to the last path component only.
  const size_t dot = fileName.find_last_of('.');
  const size_t slash = fileName.find_last_of('/');
  // A dot before the last slash belongs to a folder: "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return std::string();
  std::string e = fileName.substr(dot);
  for (char& c : e)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return e;
}

int32_t FileTypeOf(const std::string& fileName) {
  const std::string e = FileExtensionUpper(fileName);
  if (e.empty()) return -1;
  // Gives a table index, not a TFileKind: ".PNG" yields 15, while fkPNG is 13.
  for (int32_t i = FileTypeCount - 1; i >= 0; --i)
    if (e == FileTypes[i].Extension) return i;
  return -1;
}
