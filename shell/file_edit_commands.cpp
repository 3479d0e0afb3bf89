/*
 * Supplies the handlers behind the File commands and Undo/Redo and routes them onto a TCommands
 * set. Most commands pair an execute handler with an update handler that sets the enabled state.
 * Save, Save As, Close, Undo and Redo repeat their enabling test when executed, so an invocation
 * that arrives after the state has changed does nothing. The shared state is the Images list with
 * its selection and current image, and IsBusy guards access to it. InstallFileEditRoutines is the
 * entry point that runs the installers of the whole family.
 */
#include "canvas/document_container.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/changes.h"
#include "foundation/command_line.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_commands.h"
#include "foundation/undo.h"
#include "shell/command_families.h"
#include "shell/commands.h"
#include "shell/file_edit_support.h"
#include "shell/main_form.h"
#include "shell/print_command.h"
#include "widgets/command.h"

using namespace fileedit;

namespace {

int32_t OpenImageCount() { return Images ? Images->GetImageCount() : 0; }
int32_t SelectedImageCount() { return Images ? Images->ImageSelection.Count : 0; }

void NewExecute() {
  if (!Images) return;
  int32_t index;
  // In these two modes the new image takes the place of the open ones, so they are closed first. A
  // false result from CloseImages abandons the command before anything is created.
  if (ExternalEditMode || IsOnePicture) {
    if (!CloseImages(true)) return;
    index = 0;
  } else {
    // First plus Count is the position just past the selection: with First 2 and Count 2, the new
    // image goes in at index 4.
    index = Images->ImageSelection.First + Images->ImageSelection.Count;
  }
  // The scope opens only after the closing is done, and spans both the creation and the naming
  // that follows.
  TUpdateScope bracket(*Images->Changes);
  Images->NewImage(index, true, true, nfDefault);
  if (ExternalEditMode) {
    if (TImage* image = Images->CurrentImage) image->SetFileName(ExternalImage.Title, 0, true);
  } else {
    Images->RenumberTitles("");
  }
}

// Saving needs a current image and the documents at rest.
void SaveUpdate(TCommand* command) { command->SetEnabled(!IsBusy() && Images->CurrentImage); }

void SaveExecute() {
  // IsBusy is also true when Images is nil, so testing it first is what makes the dereference
  // after it valid.
  if (IsBusy() || !Images->CurrentImage) return;
  // An image that never had a file is saved under a name chosen first.
  if (Images->CurrentImage->FileName.empty())
    SaveImagesAs();
  else
    SaveImages();
}

// In one-picture mode this blocks a close that would leave nothing open: one selected of one open
// gives true. Outside that mode it is false whatever the selection.
bool ClosingEverySelected() { return IsOnePicture && SelectedImageCount() >= OpenImageCount(); }

void CloseExecute() {
  if (IsBusy() || SelectedImageCount() == 0 || ClosingEverySelected()) return;
  CloseImages(false);
}

void CloseUpdate(TCommand* command) {
  command->SetEnabled(!IsBusy() && SelectedImageCount() > 0 && !ClosingEverySelected());
}

void SaveExitExecute() {
  // The form closes only when the save reports success, so a failed save leaves the program open
  // with the work in it.
  const bool saved = ExternalEditMode ? SaveExternalImage() : SaveImages();
  if (saved && MainForm) MainForm->Close();
}

void SaveExitUpdate(TCommand* command) {
  command->SetEnabled(ExternalEditMode && !IsBusy() && SelectedImageCount() > 0);
  command->SetVisible(ExternalEditMode);
}

// The history undo and redo work on; nil while busy or without an image.
TUndoHistory* CurrentHistory() {
  if (IsBusy() || !Images->CurrentImage) return nullptr;
  return Images->CurrentImage->History.get();
}

// Turns a menu caption into hint text: "&Undo" becomes "Undo", while "A && B" becomes "A & B"
// because the inner step skips ahead and keeps the second ampersand. A lone ampersand at the end
// is dropped.
std::string WithoutAccelerator(const std::string& caption) {
  std::string hint;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') hint += caption[++i];
      continue;
    }
    hint += caption[i];
  }
  return hint;
}

void UndoRedoUpdate(TCommand* command, bool redo) {
  TUndoHistory* history = CurrentHistory();
  const std::string& templ = redo ? cmdEditRedo : cmdEditUndo;
  // A nil history ends the test at once, and the step names below are read only when there is a
  // step to name.
  const bool can = history && (redo ? history->CanRedo() : history->CanUndo());
  const std::string caption =
      FormatText(templ, can ? (redo ? history->GetRedoName() : history->GetUndoName()) : std::string());
  command->SetCaption(caption);
  command->SetHint(WithoutAccelerator(caption));
  command->SetEnabled(can && command->IsOn());
  command->SetVisible(true);
}

}  // namespace

namespace fileedit {

void InstallFileRoutines(TCommands& set) {
  set.Route(set.FileNew, [](TCommand*, TObject*) { NewExecute(); });
  set.Route(set.FileOpen, [](TCommand*, TObject*) { OpenImages(""); });
  set.Route(
      set.FileSave, [](TCommand*, TObject*) { SaveExecute(); }, SaveUpdate);
  set.Route(
      set.FileSaveAs,
      [](TCommand*, TObject*) {
        if (!IsBusy() && Images->CurrentImage) SaveImagesAs();
      },
      SaveUpdate);
  set.Route(
      set.FileClose, [](TCommand*, TObject*) { CloseExecute(); }, CloseUpdate);
  set.Route(
      set.FilePrint, [](TCommand* c, TObject*) { PrintSelectedFrames(c); }, PrintUpdate);
  set.Route(
      set.FileSaveExit, [](TCommand*, TObject*) { SaveExitExecute(); }, SaveExitUpdate);
  set.Route(set.FileExit, [](TCommand*, TObject*) {
    if (MainForm) MainForm->Close();
  });
}

void InstallUndoRoutines(TCommands& set) {
  set.Route(
      set.EditUndo,
      [](TCommand*, TObject*) {
        if (TUndoHistory* history = CurrentHistory()) history->Undo();
      },
      [](TCommand* c) { UndoRedoUpdate(c, false); });
  set.Route(
      set.EditRedo,
      [](TCommand*, TObject*) {
        if (TUndoHistory* history = CurrentHistory()) history->Redo();
      },
      [](TCommand* c) { UndoRedoUpdate(c, true); });
}

}  // namespace fileedit

void InstallFileEditRoutines(TCommands& set) {
  InstallFileRoutines(set);
  InstallUndoRoutines(set);
  InstallCutCopyRoutines(set);
  InstallPasteRoutines(set);
  InstallInsertDeleteRoutines(set);
  InstallSelectAllRoutines(set);
}
