#pragma once
// Where configurations live. The program ships its own layouts in its
// configuration folder beside the executable and never writes there; the
// user's saves go to the user's configuration folder, made at the first save.
// A load takes the user's file of a name, else the shipped one. Stored
// picture names may begin with a folder alias ("<Common Textures>\" for the
// program's folder of that kind, "<My Textures>\" for the user's).
#include <string>

// The configuration folder beside the program (read only for us).
std::string ShippedConfigFolder();
// The user's configuration folder; '' without a home folder.
std::string UserConfigFolder();
// The folder saves go to: the user's when ConfigFolder is the shipped one,
// else ConfigFolder; '' when there is none.
std::string ConfigurationSaveFolder();
// Whether the program ships a configuration of that name: such a layout is
// protected, never removed and never written over.
bool IsShippedConfiguration(const std::string& name);
// The file a load of Name (a bare file name) reads: the save folder's, else
// ConfigFolder's, else the shipped one; '' when none exists.
std::string FindConfigurationFile(const std::string& name);
// A file of the configuration folder as a load reads it: the user's file of
// that name before the shipped one. Any other path is taken as it is.
std::string ChosenConfigurationFile(const std::string& path);
// The file the start-up loads: "/C:" names a file itself or one of the
// configuration folder, else the default configuration; '' when none exists.
std::string StartupConfigurationFile();
// Where the save at exit writes, making the folder when needed; '' when no
// save is to happen (no configuration folder, or a read-only file there).
std::string ExitConfigurationFile();

// Name with a leading CommonAlias (any letter case, its closing "\" also
// typed as "/") replaced by ProgramFolder, or else a leading UserAlias by
// UserFolder; any other relative name is made absolute against the
// program's folder. '' stays ''.
std::string ResolveFolderAlias(const std::string& name, const std::string& programFolder,
                               const std::string& commonAlias, const std::string& userAlias,
                               const std::string& userFolder);

// The window icon a configuration brings: the file beside it named like it
// with ".ico", else the program's own icon ('' when neither exists).
std::string ApplicationIconFile(const std::string& configFileName);
// Applies ApplicationIconFile and answers the file used ('' when neither
// exists or it holds no picture).
std::string LoadApplicationIcon(const std::string& configFileName);
