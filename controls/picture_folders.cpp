/*
 * Lists the picture files of three pairs of folders and tells the controls that show them when a
 * folder changes. A kind holds pointers to the global folder names, so each listing reads their
 * present values, while its monitors are made for the names as they stand when CreateMonitors
 * runs. A monitor's report goes to Changed, which refreshes the registered controls and then calls
 * OnChange. InitializePictureFolders has to come before a control can register, since the three
 * kinds are nil until then.
 */
#include "controls/picture_folders.h"

#include <algorithm>

#include "document/file_types.h"
#include "foundation/folder_listing.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"

TPictureFolderKind* BumpFolders = nullptr;
TPictureFolderKind* MotifFolders = nullptr;
TPictureFolderKind* NibFileFolders = nullptr;

namespace {
// A monitor whose burst report refreshes the controls of its kind.
class TPictureFolderMonitor : public TDirMonitor {
 public:
  TPictureFolderMonitor(const std::string& folder, TPictureFolderKind* kind)
      : TDirMonitor(folder, false, true), Kind(kind) {}
  TPictureFolderKind* Kind;

 protected:
  void Change() override { Kind->Changed(); }
};

void ListOne(const std::string& folder, std::vector<std::string>& files) {
  // An empty name would leave the bare pattern "*.*", which names no folder. Any other name must
  // end in a separator, as the pattern and the file names are joined straight to it.
  if (folder.empty()) return;
  TFileSearchList list;
  ListFolder(folder + "*.*", true, false, true, false, list);
  for (const TFileSearchItem& e : list)
    if (e.IsFile && FileTypeOf(e.Name) >= 0) files.push_back(folder + e.Name);
}
}  // namespace

TPictureFolderKind::TPictureFolderKind(std::string* programFolder, std::string* userFolder)
    : ProgramFolder(programFolder), UserFolder(userFolder) {}

std::vector<std::string> TPictureFolderKind::ListPictures() const {
  std::vector<std::string> files;
  ListOne(*ProgramFolder, files);
  ListOne(*UserFolder, files);
  return files;
}

void TPictureFolderKind::Add(TControl* control) { Controls.push_back(control); }

void TPictureFolderKind::Remove(TControl* control) { std::erase(Controls, control); }

void TPictureFolderKind::Changed() {
  if (Refresh) {
    // A refresh may make or free controls: walk a copy, skipping those gone.
    const std::vector<TControl*> controls = Controls;
    // Each control is looked up in the live list just before its call, so one removed by an
    // earlier refresh is not touched. One added meanwhile is not visited in this pass.
    for (TControl* c : controls)
      if (std::find(Controls.begin(), Controls.end(), c) != Controls.end()) Refresh(c);
  }
  if (OnChange) OnChange();
}

void TPictureFolderKind::CreateMonitors() {
  // The old monitors go first, so that none stays on a former folder when the new one is empty or
  // missing.
  FreeMonitors();
  if (!ProgramFolder->empty() && IsExistingFolder(*ProgramFolder))
    ProgramMonitor = std::make_unique<TPictureFolderMonitor>(*ProgramFolder, this);
  if (!UserFolder->empty() && IsExistingFolder(*UserFolder))
    UserMonitor = std::make_unique<TPictureFolderMonitor>(*UserFolder, this);
}

void TPictureFolderKind::FreeMonitors() {
  ProgramMonitor.reset();
  UserMonitor.reset();
}

void SortNumberAware(std::vector<std::string>& paths) {
  // Stable: paths that compare equal keep the order they came in.
  std::stable_sort(paths.begin(), paths.end(),
                   [](const std::string& a, const std::string& b) { return CompareNumberAware(a, b) < 0; });
}

bool IsSamePictureFile(const std::string& a, const std::string& b) {
  return LocaleCompareText(NativePath(a), NativePath(b)) == 0;
}

void InitializePictureFolders() {
  // Each of the three controls' units calls it: the kinds and their monitors
  // are made by the first call only.
  auto make = [](TPictureFolderKind*& kind, std::string* programFolder, std::string* userFolder) {
    if (kind) return;
    kind = new TPictureFolderKind(programFolder, userFolder);
    kind->CreateMonitors();
  };
  make(BumpFolders, &BumpsFolder, &UserBumpsFolder);
  make(MotifFolders, &MotifsFolder, &UserMotifsFolder);
  make(NibFileFolders, &NibFilesFolder, &UserNibFilesFolder);
}

void FinalizePictureFolders() {
  delete BumpFolders;
  delete MotifFolders;
  delete NibFileFolders;
  // Nil again, because TPictureList's destructor tests its kind before calling Remove; a list
  // freed later skips it.
  BumpFolders = MotifFolders = NibFileFolders = nullptr;
}
