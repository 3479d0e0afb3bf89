// The Bars and windows page: the tree of the tool boxes and what they hold,
// and the buttons that make, delete and edit boxes.
#include <algorithm>

#include "foundation/geometry.h"
#include "foundation/texts/txt_designer.h"
#include "foundation/update_bracket.h"
#include "shell/designer_form.h"
#include "shell/tool_box_properties_form.h"
#include "widgets/command.h"
#include "widgets/dock_item.h"
#include "widgets/factory.h"
#include "widgets/message_dialog.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

namespace {

// Puts name in place of the first '%' only; a '%' inside name is left as it is, and a text without
// one comes back unchanged.
std::string Fill(const std::string& text, const std::string& name) {
  const size_t at = text.find('%');
  return at == std::string::npos ? text : text.substr(0, at) + name + text.substr(at + 1);
}

// Climbs to the root, because only a root's Data holds a TToolBox; a child's Data holds the docked
// control and must not be cast to a box.
TToolBox* BoxOfNode(const TTreeNode* node) {
  while (node && node->Parent()) node = node->Parent();
  return node ? static_cast<TToolBox*>(node->Data) : nullptr;
}

}  // namespace

// Rebuilds the whole tree from the registry. IsUpdating keeps the tree's own change events from
// acting on a half-built tree, and also makes a nested call return at once.
void TDesignerForm::FillWindowsTree() {
  if (IsUpdating) return;
  IsUpdating = true;
  TToolBox* select = nullptr;
  if (ToolBoxes)
    for (TToolBox* box : ToolBoxes->Boxes)
      if (box->DesignMode && box->Selected) select = box;
  // Taken before Clear destroys the nodes. The pointer is only compared with the boxes in the
  // registry, never followed.
  if (!select) select = BoxOfNode(WindowsTreeView->Selected());
  // The old registrations go before new ones are made, so every entry in FWatched must still be
  // alive here.
  for (TComponent* watched : FWatched) watched->RemoveFreeNotification(this);
  FWatched.clear();
  {
    TUpdateBracket update(*WindowsTreeView);
    WindowsTreeView->Clear();
    TTreeNode* selectNode = nullptr;
    if (ToolBoxes)
      for (TToolBox* box : ToolBoxes->Boxes) {
        TTreeNode* root = WindowsTreeView->AddChild(nullptr, box->Text(), box);
        // Set for an empty box too, so its node can still be expanded; that request is what brings
        // a hidden box up in WindowsTreeViewExpanding.
        root->SetHasChildren(true);
        root->SetStateIndex(dynamic_cast<TToolWindow*>(box) ? 2 : 1);
        box->FreeNotification(this);
        FWatched.push_back(box);
        for (TDockItem* item : box->Items) {
          WindowsTreeView->AddChild(root, item->Factory ? item->Factory->Caption : std::string(),
                                    item->Control);
          item->Control->FreeNotification(this);
          FWatched.push_back(item->Control);
        }
        if (box == select) selectNode = root;
      }
    WindowsTreeView->SetSelected(selectNode);
    WindowsTreeView->AlphaSort();
  }
  IsUpdating = false;
  // Needed here because the selection change above was ignored while IsUpdating was set.
  UpdateWindowButtons();
}

void TDesignerForm::UpdateWindowButtons() {
  TTreeNode* node = WindowsTreeView->Selected();
  const bool control = node && node->Data;
  WindowDeleteButton->SetEnabled(control);
  // Properties belong to boxes alone, so a docked control's node enables only the delete button.
  WindowProperties->SetEnabled(control && !node->Parent());
}

void TDesignerForm::WindowsTreeViewChange(TObject*, TTreeNode* node) {
  if (IsUpdating) return;
  UpdateWindowButtons();
  if (TToolBox* box = BoxOfNode(node)) {
    // Selecting the box can come back through ToolBoxesChanged, which would move the tree's
    // selection from a docked control's node up to its box. The flag stops that.
    IsUpdating = true;
    box->SetSelected(true);
    IsUpdating = false;
  }
}

void TDesignerForm::WindowsTreeViewExpanding(TObject*, TTreeNode* node, bool& allowExpansion) {
  if (IsUpdating || node->Parent()) return;
  auto* box = static_cast<TToolBox*>(node->Data);
  // The first attempt to expand a hidden box shows the box and keeps the node closed; once it is
  // visible the node opens normally.
  if (box && !box->Visible()) {
    allowExpansion = false;
    box->ShowBox();
  }
}

void TDesignerForm::ToolBoxesChanged(TObject*, int32_t flags) {
  if (FDestroying) return;
  const uint32_t bits = static_cast<uint32_t>(flags);
  if (bits & tbcDesignMode) {
    IsDragArmed = false;
    // The dialog shows exactly while the boxes are in design mode.
    if (ToolBoxes && ToolBoxes->DesignMode != Visible()) {
      if (ToolBoxes->DesignMode)
        Show();
      else
        Hide();
    }
  }
  // The rebuild restores the selection and the buttons itself, so the selection step below is not
  // needed after it.
  if (bits & (tbcBoxes | tbcItems | tbcCaption)) {
    FillWindowsTree();
    return;
  }
  if ((bits & (tbcDesignMode | tbcSelected)) && !IsUpdating && ToolBoxes) {
    TToolBox* selected = nullptr;
    for (TToolBox* box : ToolBoxes->Boxes)
      if (box->DesignMode && box->Selected) selected = box;
    // With no box selected the tree keeps its current node, and only the buttons are refreshed.
    if (selected) {
      IsUpdating = true;
      WindowsTreeView->SetSelected(WindowsTreeView->FindData(selected));
      IsUpdating = false;
    }
    UpdateWindowButtons();
  }
}

bool TDesignerForm::IsUniqueBoxCaption(const std::string& caption) const {
  return !ToolBoxes || ToolBoxes->IndexOfCaption(caption) < 0;
}

namespace {

// "Tool bar 1", "Tool bar 2", ...: the first free number up to 1000 (the
// last candidate when all are taken).
std::string NewBoxCaption(const TDesignerForm* form, const std::string& text) {
  std::string caption;
  for (int32_t n = 1; n <= 1000; ++n) {
    caption = text + " " + std::to_string(n);
    if (form->IsUniqueBoxCaption(caption)) break;
  }
  return caption;
}

// Gives null when there is no factory list or no factory with this id, so callers must test the
// result.
TToolBox* MakeBox(const char* factoryId) {
  TFactory* factory = FactoryList ? FactoryList->FindById(factoryId) : nullptr;
  return factory ? dynamic_cast<TToolBox*>(factory->CreateControl()) : nullptr;
}

TRect Inside(const TRect& rect) { return Screen ? MoveRectInside(rect, Screen->DesktopRect()) : rect; }

}  // namespace

void TDesignerForm::ToolBarNewButtonClick(TObject*) {
  // Both brackets stay open until the box is named, placed, shown and selected. They close in
  // reverse order, the tool boxes' before the commands'.
  TUpdateScope commands(*CommandList->Changes);
  TUpdateScope boxes(ToolBoxes->Changes);
  TToolBox* box = MakeBox("ToolBar");
  if (!box) return;
  box->SetCaption(NewBoxCaption(this, dsgNewToolBarCaption));
  const int32_t buttonTop = ToolBarNewButton->ClientToScreen({0, 0}).Y;
  // Placed 32 to the right of the dialog and centred on the button's top edge: a button at 300 and
  // a bar 40 high give a top of 280. Inside then moves it onto the desktop.
  box->SetBoundsRect(Inside(
      MakeBoundsAt({Left() + Width() + 32, buttonTop - box->Height() / 2}, box->Width(), box->Height())));
  // The flags are docked, then floating: the title shows only while the bar floats.
  box->SetTitle(static_cast<int32_t>(TTitleAlign::taTop), false, true);
  box->ShowBox();
  box->SetSelected(true);
}

void TDesignerForm::ToolWindowNewButtonClick(TObject*) {
  TUpdateScope commands(*CommandList->Changes);
  TUpdateScope boxes(ToolBoxes->Changes);
  TToolBox* box = MakeBox("ToolWindow");
  if (!box) return;
  box->SetCaption(NewBoxCaption(this, dsgNewToolWindowCaption));
  const int32_t buttonTop = ToolWindowNewButton->ClientToScreen({0, 0}).Y;
  // The offset of 32 is half the fixed height of 64, so the window is centred on the button's top
  // edge as a new bar is.
  box->SetBoundsRect(Inside(MakeBoundsAt({Left() + Width() + 32, buttonTop - 32}, 128, 64)));
  box->ShowBox();
  box->SetSelected(true);
}

void TDesignerForm::WindowDeleteButtonClick(TObject*) {
  TTreeNode* node = WindowsTreeView->Selected();
  if (!node || !node->Data) return;
  if (!node->Parent()) {
    auto* box = static_cast<TToolBox*>(node->Data);
    if (ShowMessageDialog(Fill(dsgDeleteBoxQuestion, box->Text()), mtConfirmation, mbYesNoCancel, 0) != mrYes)
      return;
    // Opened only after the answer, so no update is held while the question is on screen.
    TUpdateScope commands(*CommandList->Changes);
    TUpdateScope boxes(ToolBoxes->Changes);
    delete box;
    return;
  }
  auto* control = static_cast<TControl*>(node->Data);
  auto* dock = dynamic_cast<TDock*>(control->Parent());
  TUpdateScope boxes(ToolBoxes->Changes);
  // The control leaves its dock before it is destroyed; one whose parent is not a dock is simply
  // deleted. No question is asked for a single control.
  if (dock) dock->RemoveControl(control);
  delete control;
}

// Copies the box's settings into the form, runs it, and writes them back only when it is accepted.
void TDesignerForm::WindowPropertiesClick(TObject*) {
  TTreeNode* node = WindowsTreeView->Selected();
  if (!node || node->Parent() || !node->Data) return;
  auto* box = static_cast<TToolBox*>(node->Data);
  auto* window = dynamic_cast<TToolWindow*>(box);
  TToolBoxPropertiesForm* form = GetToolBoxPropertiesForm();
  form->IsToolWindow = window != nullptr;
  form->BoxCaption = box->Text();
  form->TitleAlign = static_cast<uint8_t>(box->TitleAlign());
  form->IsTitleWhenDocked = box->IsTitleWhenDocked;
  form->IsTitleWhenFloat = box->IsTitleWhenFloat;
  form->Kind = static_cast<uint8_t>(box->Kind);
  form->IsWidthLocked = window ? window->IsWidthLocked : true;
  form->IsHeightLocked = window ? window->IsHeightLocked : true;
  form->IsExpandLocked = window ? window->IsExpandLocked : false;
  form->IsVisible = box->Visible();
  form->Association = box->Association;
  form->IsLocked = box->IsLocked;
  if (!form->Execute()) return;
  TUpdateScope boxes(ToolBoxes->Changes);
  box->SetCaption(form->BoxCaption);
  box->SetTitle(form->TitleAlign, form->IsTitleWhenDocked, form->IsTitleWhenFloat);
  box->SetKind(static_cast<TToolBoxKind>(form->Kind));
  if (window) {
    // Compared before the fields are overwritten. They are plain fields that lay nothing out, so
    // one Relayout follows if any of the three differs.
    const bool changed = window->IsWidthLocked != form->IsWidthLocked ||
                         window->IsHeightLocked != form->IsHeightLocked ||
                         window->IsExpandLocked != form->IsExpandLocked;
    window->IsWidthLocked = form->IsWidthLocked;
    window->IsHeightLocked = form->IsHeightLocked;
    window->IsExpandLocked = form->IsExpandLocked;
    if (changed) window->Relayout();
  }
  if (form->IsVisible)
    box->ShowBox();
  else
    box->HideBox();
  box->SetAssociation(form->Association);
  box->SetIsLocked(form->IsLocked);
}
