#pragma once
// The picture folders of paper textures, motifs and nib pictures: each kind
// has the program's folder and the user's, two folder monitors, and a list
// of its live controls that the monitors refresh after a burst of changes.
// The configurations' folder aliases are read in shell's configuration
// folders.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dir_monitor.h"

class TControl;

class TPictureFolderKind {
 public:
  TPictureFolderKind(std::string* programFolder, std::string* userFolder);
  std::string* ProgramFolder;
  std::string* UserFolder;
  // Every live control of the kind, in creation order.
  std::vector<TControl*> Controls;
  // Called for every listed control after a folder changed.
  std::function<void(TControl*)> Refresh;
  // Called once after the controls were refreshed: the owner of the picture
  // in use reads it again. Kept when the monitors are made anew.
  std::function<void()> OnChange;
  std::unique_ptr<TDirMonitor> ProgramMonitor;
  std::unique_ptr<TDirMonitor> UserMonitor;

  // The picture files of both folders as full paths: the program folder's,
  // then the user's; hidden files and sub-folders left out.
  std::vector<std::string> ListPictures() const;
  void Add(TControl* control);
  void Remove(TControl* control);
  // Refreshes every live control, then calls OnChange.
  void Changed();
  // Monitors on both folders (those that exist).
  void CreateMonitors();
  void FreeMonitors();
};

// Sorts full paths in number-aware order.
void SortNumberAware(std::vector<std::string>& paths);
// Whether two names are one picture file: a listed folder spells it with
// "\", a saved and read name with "/", a typed one maybe in other letters.
bool IsSamePictureFile(const std::string& a, const std::string& b);

// The three kinds; made by InitializePictureFolders.
extern TPictureFolderKind* BumpFolders;
extern TPictureFolderKind* MotifFolders;
extern TPictureFolderKind* NibFileFolders;
void InitializePictureFolders();
void FinalizePictureFolders();
