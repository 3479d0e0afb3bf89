#pragma once
// The program's own resource files (cursors, named pictures) in the images
// folder's "Resources" folder, found by a plain name.
#include <string>

// The full path of the resource file Name + Extension (".cur", ".png"...);
// '' when there is none. A name that could leave the folder (empty, "." or
// "..", or holding a folder separator, a drive colon or a nil) is refused.
std::string ResourceFilePath(const std::string& name, const std::string& extension);
