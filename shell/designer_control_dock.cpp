/*
 * Shows a single sample control in the middle of the dock. A new control first drives out the old
 * one; once inserted, it gets its factory's design frame and is reported through OnItemInserted,
 * and on removal the frame is hidden and the design ended. Both layout passes centre the items
 * before the base class does its part.
 */
#include "shell/designer_control_dock.h"

#include <vector>

#include "widgets/dock_item.h"
#include "widgets/factory.h"

constinit const TControlClass TControlDock::Class{"TControlDock", &TDock::Class, NewControl<TControlDock>};

TControlDock::TControlDock(TComponent* owner) : TDock(owner) { SetTabStop(false); }

void TControlDock::PrepareInsert(TControl* control, TFactory* factory) {
  if (IndexOfControl(control) < 0) {
    // The old sample goes first.
    std::vector<TControl*> old;
    // Collected first, because deleting a control can take its item out of Items, which would
    // upset a loop over Items itself.
    for (TDockItem* item : Items) old.push_back(item->Control);
    for (TControl* sample : old) delete sample;
  }
  TDock::PrepareInsert(control, factory);
}

void TControlDock::ItemInserted(TDockItem* item) {
  TDock::ItemInserted(item);
  if (item->Factory) item->Factory->ShowDesignFrame(item->Control, DesignPanel);
  if (OnItemInserted) OnItemInserted(this, item);
}

void TControlDock::ItemRemoved(TControl* control, TFactory* factory) {
  TDock::ItemRemoved(control, factory);
  if (factory) {
    factory->HideDesignFrame();
    factory->EndDesign(control);
  }
}

void TControlDock::CenterItems() {
  const TRect client = GetClientRect();
  // For a client area from 0 to 100 the centre is 49, and a sample 40 wide reaches from 29 to 69.
  const int32_t cx = (client.Left + client.Right - 1) / 2;
  const int32_t cy = (client.Top + client.Bottom - 1) / 2;
  for (TDockItem* item : Items) {
    int32_t width = item->Control->Width(), height = item->Control->Height();
    if (item->Factory) {
      int32_t w = 0, h = 0;
      if (item->Factory->GetPreferredSize(item->Control, w, h)) width = w, height = h;
    }
    const TRect rect{cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height};
    // Current, work and preview values are set alike, so the sample stands in the same place in
    // either pass.
    item->AroundRect = item->WorkAroundRect = item->PreviewAroundRect = rect;
    item->Visible = item->WorkVisible = item->PreviewVisible = true;
  }
}

// The preview keeps the size its panel gives it, whatever its sample's.
void TControlDock::ComputeLayout() {
  CenterItems();
  TDock::ComputeLayout();
  WorkAroundRect = AroundRect;
}

void TControlDock::ComputePreviewLayout() {
  CenterItems();
  TDock::ComputePreviewLayout();
  WorkAroundRect = AroundRect;
}

bool TControlDock::CanAccept(TControl* control, TFactory*, const TPoint&, const TRect&) {
  return control && !dynamic_cast<TDock*>(control);
}
