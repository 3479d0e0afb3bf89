#pragma once
// The guide pages of the Help menu: files of the program's own folders, by
// a name relative to the program's folder. Only pages are opened (".htm",
// ".html", ".pdf"), as file URLs through the desktop's handler; a name that
// leads out of the program's folder and its help folder, or a file that is a
// program, is not.
#include <string>

// The page's full path, every link followed; '' when the name may not be
// opened (no page kind, outside the program's folders, missing, not a plain
// file, or a program: marked executable or starting as one).
std::string ResolveGuidePage(const std::string& name);
// Opens the page; a page that may not be opened is refused with a message.
// False when refused or the desktop could not open it.
bool OpenGuidePage(const std::string& name);
