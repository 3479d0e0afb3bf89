/*
 * Makes a name absolute and resolves its dots as text, without following symbolic links.
 */
#include "foundation/expand_file_name.h"

#include <filesystem>
#include <system_error>

std::string ExpandFileName(const std::string& name) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(name, error);
  if (error) return name;
  return path.lexically_normal().string();
}
