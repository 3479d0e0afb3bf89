#pragma once
// The command line: file arguments and the options that choose the
// configuration, the start folder, the single-instance hand-over, the splash
// and the external-editor mode. Read once at start-up; read-only afterwards.
#include <cstdint>
#include <string>
#include <vector>

// An X11 window id given by another program (0: none).
using TWindowHandle = uint32_t;

// The named semaphore an outside caller gives with "/E:", posted at exit.
struct TFinishEvent {
  bool Assigned = false;
  std::string Name;
};

// Every argument that is no option, in order: one that does not begin with
// "/", or begins with it but matches no option (an absolute path).
extern std::vector<std::string> CommandLineFiles;
// "/C:" or "/CFG:"; '' means the default configuration in ConfigFolder.
extern std::string ConfigFile;
extern TFinishEvent FinishEvent;    // "/E:"
extern TWindowHandle OwnerWindow;   // "/A:"
extern TWindowHandle NotifyWindow;  // "/W:"
extern bool ShowMinimizeButton;     // cleared by "/XM..."
extern bool ShowSplash;             // cleared by "/NOSPLASHSCREEN" and by external-edit mode
extern bool SingleInstance;         // "/SINGLEINSTANCE"
extern bool UseLastFolder;          // "/GOTOLASTDIR" or "/USELASTDIR"
// Another program's picture editor: exactly two files (edit the first, save
// as the second) together with "/E:", "/A:" or "/W:".
extern bool ExternalEditMode;

// Reads this process's arguments (all but the program itself).
void ParseCommandLine();
// Reads Args (without the program name): resets the command-line globals to
// their defaults first, then applies every argument in order, later ones
// overriding earlier ones. "/CFGDIR:", "/GOTO:" and "/GOTOEXEDIR" move
// ConfigFolder and DocumentsFolder. A value of "/A:" or "/W:" that is not an
// integer raises EConvertError.
void ParseCommandLine(const std::vector<std::string>& args);

// Clears the strings and the file list at the end.
void FinalizeCommandLine();
