#pragma once
// Opening files with the desktop's handler for their type (a browser for
// help pages), as a file URL: never through a command line, nothing loaded
// as code.
#include <functional>
#include <string>

// Opens an existing file; false when it cannot be handed to the desktop.
bool OpenFileWithDesktop(const std::string& path);

// Replaces the desktop's handler (tests record instead of launching);
// nullptr restores it. The opener gets the file URL ("file:///...").
using TDesktopOpener = std::function<bool(const std::string& url)>;
void SetDesktopOpener(TDesktopOpener opener);
