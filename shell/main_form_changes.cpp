// The main form keeps the interface in step with the models: command states
// after every change of the documents, the undo list, the painting state and
// the tools, and the menus after commands are switched or hidden.
#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/preview_task.h"
#include "canvas/selection_task.h"
#include "document/document_changes.h"
#include "document/image_list.h"
#include "foundation/undo.h"
#include "shell/global_menu.h"
#include "shell/main_form.h"
#include "widgets/command.h"
#include "widgets/menu.h"

void TMainForm::UpdateCommands() {
  if (Images && Images->Changes->GetUpdating()) {
    CommandsUpdatePending = true;
    return;
  }
  // This refresh is the one owed.
  CommandsUpdatePending = false;
  if (!CommandList) return;
  TUpdateScope bracket(*CommandList->Changes);
  for (int32_t i = 0; i < CommandList->Count(); ++i) CommandList->Items(i)->Update();
}

void TMainForm::UpdateMainMenu() {
  if (GlobalMenu) UpdateMainMenuVisibility(GlobalMenu);
}

void TMainForm::SubscribeToModels() {
  if (UndoList) UndoList->Changes.AddChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (Editor) Editor->Changes->AddChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask))
    selection->OnChange = MakeMethod(this, &TMainForm::TaskChanged);
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask))
    preview->OnChange = MakeMethod(this, &TMainForm::TaskChanged);
}

void TMainForm::UnsubscribeFromModels() {
  if (UndoList) UndoList->Changes.RemoveChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask)) selection->OnChange = {};
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask)) preview->OnChange = {};
}

void TMainForm::ModelChanged(TObject*, int32_t) { UpdateCommands(); }

void TMainForm::TaskChanged(TObject*) { UpdateCommands(); }
