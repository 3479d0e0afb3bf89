#pragma once
// A file name made absolute against the current folder, its "." and ".."
// folders resolved: the form in which the program keeps, compares and hands on
// the names it was given. Only "/" separates folders here; a caller holding a
// stored name with "\" passes it through NativePath first.
#include <string>

// Name made absolute and lexically normal (no file-system access beyond the
// current folder); '' stays '', and so does a name the system cannot make
// absolute.
std::string ExpandFileName(const std::string& name);
