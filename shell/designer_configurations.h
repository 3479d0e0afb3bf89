#pragma once
// The configuration files the Customize dialog lists: the shipped ones in
// the program's configuration folder and the user's own in ConfigFolder (or,
// while that is the program's folder, in the user's configuration folder),
// joined by name with the user's file winning. A shipped configuration is
// protected: listed in its own colour, never removed and never offered as
// a name to save under. Saving goes to the user's folder, never onto a file
// that is hidden (its name begins with ".") or that we may not write.
#include <string>
#include <vector>

#include "shell/configuration_folders.h"

struct TConfigurationEntry {
  // The name with extension, without folder.
  std::string FileName;
  // The full path of the file listed.
  std::string Path;
  // Shipped with the program.
  bool IsProtected = false;
};

// Where the user's configurations are read and saved (with a trailing
// separator): the configuration loader's save folder, else ConfigFolder.
std::string DesignerUserFolder();

// Every "*.cfg" of both folders (hidden and read-only files included), one
// entry per name, the user's file winning (names compared without regard to
// letter case), sorted number-aware ("a2" before "a10", letters without
// regard to case).
std::vector<TConfigurationEntry> ListConfigurations();

// The file exists and is hidden or may not be written: refused as a target.
bool IsRefusedSaveTarget(const std::string& path);
