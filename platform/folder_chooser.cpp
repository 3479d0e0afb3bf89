// The folder chooser: the responder, else the form system's chooser.
#include "platform/folder_chooser.h"

#include "platform/dialogs.h"
#include "platform/form_system.h"
#include "platform/forms.h"

namespace {
TFolderChooserResponder FolderChooserResponder;
}  // namespace

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
  // Stands before the responder check, so the scope spans a responder's answer as well as the
  // dialog's.
  const TSystemDialogScope modal;
  if (FolderChooserResponder) {
    // The responder gets a copy, so what it writes before answering false never reaches the
    // caller.
    std::string answer = directory;
    if (!FolderChooserResponder(caption, root, answer)) return false;
    directory = answer;
    return true;
  }
  TFormSystem& system = FormSystem();
  if (!system.Interactive()) return false;
  std::string chosen;
  if (!system.ChooseFolder(DialogOwner(), caption, root, directory, chosen)) return false;
  directory = chosen;
  return true;
}

TFolderChooserResponder SetFolderChooserResponder(TFolderChooserResponder responder) {
  // Moved out before the new one is stored, so the caller can put the previous responder back
  // later.
  TFolderChooserResponder previous = std::move(FolderChooserResponder);
  FolderChooserResponder = std::move(responder);
  return previous;
}
