#pragma once
// Where the program finds its resources and the user's files. The program's
// folders lie under ExeFolder; the user's under the documents folder (the XDG
// documents folder when it holds our pictures folder); the configuration
// folder moves to the user's configuration folder when ours exists there.
// "/CFGDIR:", "/GOTO:" and "/GOTOEXEDIR" move them further (command_line.h).
// Every folder ends with a separator.
#include <string>

extern std::string BumpsFolder;     // paper textures
extern std::string NibFilesFolder;  // nib pictures
extern std::string MotifsFolder;
extern std::string StampsFolder;
extern std::string ConfigFolder;
extern std::string HelpFolder;
extern std::string ImagesFolder;
extern std::string SkinsFolder;
extern std::string DocumentsFolder;
// Set by InitUserFolders, below DocumentsFolder.
extern std::string UserPicturesFolder;
extern std::string UserBumpsFolder;
extern std::string UserNibFilesFolder;
extern std::string UserMotifsFolder;
extern std::string UserStampsFolder;

// The user's documents folder: XDG_DOCUMENTS_DIR of the user-dirs file in the
// XDG configuration folder, or "Documents" in the home folder; '' without a
// home folder.
std::string UserDocumentsFolder();
// The user's application-data folder: $XDG_CONFIG_HOME, or ".config" in the
// home folder; '' without a home folder.
std::string UserApplicationDataFolder();
// The folder the picture dialogs start in until a picture is opened or saved:
// UserPicturesFolder when it exists; else the desktop's pictures folder
// (XDG_PICTURES_DIR of the user-dirs file, or "Pictures" in the home folder)
// when it exists; else the home folder; '' without any of them.
std::string PictureDialogsFolder();

// The program folders under ExeFolder, then the user's documents and
// configuration folders where ours exist there. Needs ExeFolder and the text
// tables.
void InitStandardFolders();
// The user's folders below DocumentsFolder; after the command line.
void InitUserFolders();
void FinalizeStandardFolders();
