#pragma once
// The standard folders of the program and the user, each with a trailing
// slash, or "" when the system has none.
#include <string>

// The program folder: the "resources" folder of the installed or built
// program, found relative to the executable (next to it, one or two folders
// up as in a build tree, or ../share/pictavo/resources when installed). When
// none exists, the executable's own folder.
std::string ProgramFolder();

// The folder the running executable is in.
std::string ExecutableFolder();

// The user's documents folder (XDG documents, else the home folder).
std::string DocumentsFolder();

// The user's application data: the XDG configuration folder ($XDG_CONFIG_HOME
// or ~/.config), under which the program keeps a folder of its own.
std::string ApplicationDataFolder();

// True when Path names an existing folder.
bool FolderExists(const std::string& path);
