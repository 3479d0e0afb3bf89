#pragma once
// Files named for another kind than the one they hold, such as a JPEG picture
// saved as "photo.png": told by their first bytes once their reader refused them.
#include <string>

#include "document/file_types.h"

// Raises the load-format error saying what the file at Path holds and the
// extension it opens by, when it starts as the files of a kind other than
// Named do (and one not read by Named's reader); returns otherwise.
void RaiseIfNamedAsAnotherKind(const std::string& path, TFileKind named);
