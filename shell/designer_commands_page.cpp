// The Commands page: every command in its category, with a state image to
// switch it (or a whole category) on and off, and the selected command's
// short-cuts, added through the capture dialog and taken from other
// commands only when the user agrees.
#include <algorithm>

#include "foundation/texts/txt_designer.h"
#include "foundation/update_bracket.h"
#include "shell/designer_form.h"
#include "widgets/command.h"
#include "widgets/message_dialog.h"
#include "widgets/short_cuts.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_registry.h"

namespace {

// State images: none, off, mixed, on, always on.
enum : int32_t { stNone = 0, stOff = 1, stMixed = 2, stOn = 3, stAlways = 4 };

// Whether anything under the node (itself included) is on or off.
void Gather(const TTreeNode* node, bool withFixed, bool& anyOn, bool& anyOff) {
  // Data holds an untyped pointer, so it is first read as TCommandObject, the base that commands
  // and categories share, and only then tested for a command. A category gives null here and
  // counts only through its children.
  if (auto* command = dynamic_cast<TCommand*>(static_cast<TCommandObject*>(node->Data))) {
    // With withFixed a fixed command counts as on whatever IsOn says; without it IsOn alone
    // decides.
    if ((withFixed && command->Fixed()) || command->IsOn())
      anyOn = true;
    else
      anyOff = true;
  }
  // The flags are only ever set, never cleared, so the caller must start both at false.
  for (int32_t i = 0; i < node->Count(); ++i) Gather(node->Item(i), withFixed, anyOn, anyOff);
}

int32_t StateOf(const TTreeNode* node, bool withFixed) {
  auto* command = dynamic_cast<TCommand*>(static_cast<TCommandObject*>(node->Data));
  // Only a fixed command without children gets this image. A category made up of fixed commands
  // alone goes on to the count below and gets stOn.
  if (withFixed && command && command->Fixed() && node->Count() == 0) return stAlways;
  bool anyOn = false, anyOff = false;
  Gather(node, withFixed, anyOn, anyOff);
  // Two commands on and one off set both flags, which gives stMixed (2).
  if (anyOn && anyOff) return stMixed;
  if (anyOn) return stOn;
  if (anyOff) return stOff;
  // No command anywhere below, as in an empty category; a click on such a node is ignored.
  return stNone;
}

// Each node's image is computed afresh from its whole subtree, so the order of the visits doesn't
// matter and no parent can keep an outdated image.
void UpdateStates(TTreeNode* node) {
  node->SetStateIndex(StateOf(node, true));
  for (int32_t i = 0; i < node->Count(); ++i) UpdateStates(node->Item(i));
}

void SwitchAll(TTreeNode* node, bool on) {
  if (auto* command = dynamic_cast<TCommand*>(static_cast<TCommandObject*>(node->Data))) {
    if (on)
      command->SwitchOn();
    else
      command->SwitchOff();
  }
  for (int32_t i = 0; i < node->Count(); ++i) SwitchAll(node->Item(i), on);
}

// "File | Open": the names of the categories outside in, then the command's.
std::string CommandPath(const TCommand* command) {
  std::string path = command->Name;
  // Walks from the inside out and puts each name in front: "Grid" in "Show" in "View" becomes
  // "Show | Grid", then "View | Show | Grid". A category without a name adds nothing, not even a
  // separator.
  for (TCommandCategory* c = command->Category; c; c = c->Parent)
    if (!c->Name.empty()) path = c->Name + " | " + path;
  return path;
}

// Finds the category through a command known to be in it, by exact Id. A null result matches no
// category in AddCommandNodes, so the tool box toggles are then left out of the tree.
TCommandCategory* DesignerCommandCategory() {
  if (!CommandList) return nullptr;
  for (int32_t i = 0; i < CommandList->Count(); ++i)
    if (CommandList->Items(i)->Id == "View|Designer") return CommandList->Items(i)->Category;
  return nullptr;
}

}  // namespace

void TDesignerForm::AddCommandNodes(TTreeNode* parent, TCommandObject* object) {
  TTreeNode* node = CommandsTreeView->AddChild(parent, object->Name, object);
  auto* category = dynamic_cast<TCommandCategory*>(object);
  if (!category) return;
  // The commands that belong to tool boxes are listed under this one category, ahead of its own
  // entries.
  if (category == DesignerCommandCategory() && ToolBoxes) {
    std::vector<TCommand*> toggles;
    for (TToolBox* box : ToolBoxes->Boxes)
      if (box->Command) toggles.push_back(box->Command);
    // Sorted by Caption although the nodes show Name; toggles with equal captions keep the order
    // of ToolBoxes.
    std::stable_sort(toggles.begin(), toggles.end(),
                     [](const TCommand* a, const TCommand* b) { return a->Caption() < b->Caption(); });
    for (TCommand* toggle : toggles) CommandsTreeView->AddChild(node, toggle->Name, toggle);
  }
  for (int32_t i = 0; i < category->Count(); ++i) AddCommandNodes(node, category->Items(i));
}

void TDesignerForm::FillCommandsTree() {
  TTreeNode* selected = CommandsTreeView->Selected();
  // Clear removes the nodes, so the selection is remembered by the object behind it and looked up
  // again in the new tree.
  void* selectedData = selected ? selected->Data : nullptr;
  // While IsUpdating is set, CommandsTreeViewChange ignores changes of selection. The old value is
  // put back at the end, so a call from within another update doesn't end that update's guard.
  const bool wasUpdating = IsUpdating;
  IsUpdating = true;
  {
    TUpdateBracket update(*CommandsTreeView);
    CommandsTreeView->Clear();
    if (RootCommandCategory)
      for (int32_t i = 0; i < RootCommandCategory->Count(); ++i)
        AddCommandNodes(nullptr, RootCommandCategory->Items(i));
  }
  if (selectedData) CommandsTreeView->SetSelected(CommandsTreeView->FindData(selectedData));
  IsUpdating = wasUpdating;
  // The new nodes have no state images yet, and the guard has kept the short-cut list from
  // following the selection, so both are refreshed here once.
  UpdateCommandStates();
  FillShortCuts();
}

void TDesignerForm::UpdateCommandStates() {
  TUpdateBracket update(*CommandsTreeView);
  for (int32_t i = 0; i < CommandsTreeView->RootCount(); ++i) UpdateStates(CommandsTreeView->Root(i));
}

void TDesignerForm::UpdateCommandNames() {
  TUpdateBracket update(*CommandsTreeView);
  // Texts are replaced in the existing nodes, which keeps the selection without a rebuild.
  for (TTreeNode* node : CommandsTreeView->AllNodes())
    node->SetText(static_cast<TCommandObject*>(node->Data)->Name);
}

// Null when nothing is selected and also when a category is, so callers need only one test.
TCommand* TDesignerForm::SelectedCommand() const {
  TTreeNode* node = CommandsTreeView->Selected();
  return node ? dynamic_cast<TCommand*>(static_cast<TCommandObject*>(node->Data)) : nullptr;
}

void TDesignerForm::FillShortCuts() {
  std::vector<std::string> rows;
  if (TCommand* command = SelectedCommand())
    for (int32_t i = 0; i < command->ShortCuts->Count(); ++i)
      rows.push_back(ShortCutToDisplayText(command->ShortCuts->Items(i)));
  ShowShortCutRows(rows);
  UpdateShortCutButtons();
}

void TDesignerForm::UpdateShortCutButtons() {
  TCommand* command = SelectedCommand();
  ShortCutAddButton->SetEnabled(command != nullptr);
  ShortCutRemoveButton->SetEnabled(command && ChosenShortCutRow() >= 0);
}

void TDesignerForm::CommandListChanged(TObject*, int32_t flags) {
  const uint32_t bits = static_cast<uint32_t>(flags);
  // A rebuild already renews names, images and short-cuts, so the other bits need no look. Without
  // ccList several bits may be set at once, and each is handled in turn.
  if (bits & ccList) {
    FillCommandsTree();
    return;
  }
  if (bits & ccName) UpdateCommandNames();
  if (bits & ccIsOn) UpdateCommandStates();
  if (bits & ccShortCuts) FillShortCuts();
}

void TDesignerForm::CommandsTreeViewChange(TObject*, TTreeNode*) {
  if (!IsUpdating) FillShortCuts();
}

void TDesignerForm::CommandsTreeViewMouseDown(TObject*, TMouseButton button, TShiftState shift, int32_t x,
                                              int32_t y) {
  // The second press of a double click is left out, or it would undo the switch made by the first.
  if (button != mbLeft || shift.Contains(ssDouble)) return;
  if (!(CommandsTreeView->GetHitTestInfoAt(x, y) & htOnStateIcon)) return;
  TTreeNode* node = CommandsTreeView->GetNodeAt(x, y);
  if (!node || !CommandList) return;
  // Asked with withFixed false, so the choice rests on IsOn alone and can differ from the image
  // shown.
  const int32_t state = StateOf(node, false);
  if (state == stNone) return;
  TUpdateScope bracket(*CommandList->Changes);
  // Anything but fully on is switched on: off and mixed become on, and only stOn becomes off.
  SwitchAll(node, state != stOn);
}

void TDesignerForm::ShortCutsListBoxClick(TObject*) { UpdateShortCutButtons(); }
void TDesignerForm::ShortCutsListBoxDblClick(TObject*) { UpdateShortCutButtons(); }

void TDesignerForm::ShortCutAddButtonClick(TObject*) {
  TCommand* command = SelectedCommand();
  if (!command || !CommandList) return;
  TShortCut code = 0;
  if (!ExecuteShortCutDialog(code)) return;
  {
    TUpdateScope bracket(*CommandList->Changes);
    for (int32_t i = 0; i < CommandList->Count(); ++i) {
      TCommand* other = CommandList->Items(i);
      // The chosen command itself is no rival for the code, and a command without a short-cut list
      // can't hold it.
      if (other == command || !other->ShortCuts || other->ShortCuts->IndexOf(code) < 0) continue;
      const std::string text = dsgShortCutTaken + "\n'" + CommandPath(other) + "'\n" + dsgShortCutTakeAway;
      const TModalResult answer = ShowMessageDialog(text, mtConfirmation, mbYesNoCancel, 0);
      // Cancel leaves before the chosen command gets the code; the scope closes on the way out.
      // After No the loop goes on, and both commands end up holding the code.
      if (answer == mrCancel) return;
      if (answer == mrYes) {
        other->ShortCuts->Remove(code);
        other->Changed(ccShortCuts);
      }
    }
    // Removing first keeps the code from being listed twice when the command already has it.
    command->ShortCuts->Remove(code);
    command->ShortCuts->Add(code);
    command->Changed(ccShortCuts);
  }
  FillShortCuts();
}

void TDesignerForm::ShortCutRemoveButtonClick(TObject*) {
  TCommand* command = SelectedCommand();
  const int32_t index = ChosenShortCutRow();
  // The row number serves as an index into ShortCuts because FillShortCuts adds the rows in that
  // same order.
  if (!command || index < 0 || index >= command->ShortCuts->Count()) return;
  command->ShortCuts->Remove(command->ShortCuts->Items(index));
  command->Changed(ccShortCuts);
  FillShortCuts();
}
