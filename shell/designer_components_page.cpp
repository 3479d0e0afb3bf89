// The Components page: the tree of every component factory and the preview
// holding one sample of the chosen one, which the user drags into a tool box.
#include <cstdlib>

#include "foundation/update_bracket.h"
#include "platform/drag_metrics.h"
#include "shell/designer_form.h"
#include "widgets/dock_item.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/factory.h"

namespace {

void AddFactoryNodes(TTreeView* tree, TTreeNode* parent, TFactoryObject* object) {
  // An object without a caption is left out together with everything below it, since the return
  // comes before the children are visited.
  if (object->Caption.empty()) return;
  TTreeNode* node = tree->AddChild(parent, object->Caption, object);
  if (auto* category = dynamic_cast<TFactoryCategory*>(object))
    for (TFactoryObject* child : category->Items) AddFactoryNodes(tree, node, child);
}

// Null for no node and for a category, so only a real factory leads to a sample or a drag.
TFactory* FactoryOf(const TTreeNode* node) {
  return node ? dynamic_cast<TFactory*>(static_cast<TFactoryObject*>(node->Data)) : nullptr;
}

}  // namespace

void TDesignerForm::FillComponentsTree() {
  TUpdateBracket update(*ControlsTreeView);
  ControlsTreeView->Clear();
  if (RootFactoryCategory)
    for (TFactoryObject* child : RootFactoryCategory->Items)
      AddFactoryNodes(ControlsTreeView, nullptr, child);
}

void TDesignerForm::ShowComponentPreview() {
  TFactory* factory = FactoryOf(ControlsTreeView->Selected());
  if (!factory) return;
  const bool wasUpdating = IsUpdating;
  // Keeps PreviewItemInserted from answering this insertion by selecting a node in the tree.
  IsUpdating = true;
  TControl* control = nullptr;
  try {
    control = factory->CreateControl();
    int32_t width = 0, height = 0;
    if (!factory->GetPreferredSize(control, width, height))
      width = control->Width(), height = control->Height();
    // The dock takes screen coordinates. The position is only a start, as the preview dock centres
    // its items when it lays them out.
    const TPoint origin = PreviewDock->ClientToScreen({0, 0});
    if (!PreviewDock->InsertControl(control, factory, origin,
                                    TRect{origin.X, origin.Y, origin.X + width, origin.Y + height}))
      delete control;
  } catch (...) {
    // The dock may already hold the control when the exception comes; deleting is left to this
    // method only while the dock doesn't list it.
    if (control && PreviewDock->IndexOfControl(control) < 0) delete control;
    IsUpdating = wasUpdating;
    throw;
  }
  IsUpdating = wasUpdating;
}

void TDesignerForm::PreviewItemInserted(TControlDock*, TDockItem* item) {
  if (IsUpdating || !item) return;
  // Selecting the node would otherwise make ControlsTreeViewChange build a new sample in place of
  // the one just inserted.
  IsUpdating = true;
  for (TTreeNode* node : ControlsTreeView->AllNodes())
    if (FactoryOf(node) == item->Factory) {
      ControlsTreeView->SetSelected(node);
      break;
    }
  IsUpdating = false;
}

void TDesignerForm::ControlsTreeViewChange(TObject*, TTreeNode*) {
  if (!IsUpdating) ShowComponentPreview();
}

void TDesignerForm::ControlsTreeViewMouseDown(TObject*, TMouseButton button, TShiftState, int32_t x,
                                              int32_t y) {
  TTreeNode* node = ControlsTreeView->GetNodeAt(x, y);
  // The pressed node must be the selected one, because the drag takes the sample in the preview,
  // which belongs to the selection. Any other press disarms.
  IsDragArmed = button == mbLeft && node && node == ControlsTreeView->Selected() && FactoryOf(node) &&
                (ControlsTreeView->GetHitTestInfoAt(x, y) & htOnItem);
  PressPoint = {x, y};
}

void TDesignerForm::ControlsTreeViewMouseMove(TObject*, TShiftState shift, int32_t x, int32_t y) {
  if (!shift.Contains(ssLeft) || !IsDragArmed || PreviewDock->Count() == 0) return;
  const int32_t distance = SystemDragDistance();
  // One axis is enough: with a distance of 4, a move of (3, 3) waits and (4, 0) starts the drag.
  if (std::abs(x - PressPoint.X) < distance && std::abs(y - PressPoint.Y) < distance) return;
  // Disarmed before the drag starts, so further moves can't start a second one.
  IsDragArmed = false;
  TDockItem* sample = PreviewDock->GetItem(0);
  TControl* control = sample->Control;
  // Half the width and height hold the sample at its middle: (40, 12) for one of 80 by 24.
  TDockThing::Create(control, sample->Factory, control->Width() / 2, control->Height() / 2, true);
}

void TDesignerForm::DragEnded(TDrag*, bool) {
  IsDragArmed = false;
  // A sample dragged away leaves the preview empty, so a new one is made for the node still
  // selected.
  if (!IsUpdating && PreviewDock && PreviewDock->Count() == 0) ShowComponentPreview();
}
