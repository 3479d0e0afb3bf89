// Insertion and removal of docked controls, and the drop preview that a drag
// shows in the docks it passes.
#include "foundation/geometry.h"
#include "raster/pixels.h"
#include "widgets/dock.h"
#include "widgets/factory.h"

namespace {

// Sets a flag for a scope and puts the old value back, also on exceptions.
class TLayoutScope {
 public:
  explicit TLayoutScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  // Puts back the saved value, not false: DropItem may run while Root->InLayout is already set,
  // and the outer pass must stay guarded.
  ~TLayoutScope() { FFlag = FOld; }
  TLayoutScope(const TLayoutScope&) = delete;
  TLayoutScope& operator=(const TLayoutScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

// Client coordinates less ItemOrigin: client point (50, 40) with ItemOrigin (10, 5) gives item
// point (40, 35).
TPoint TDock::ScreenToItem(const TPoint& point) const {
  TPoint p = ScreenToClient(point);
  return {p.X - ItemOrigin.X, p.Y - ItemOrigin.Y};
}

TRect TDock::ScreenRectToItem(const TRect& rect) const {
  TPoint topLeft = ScreenToItem({rect.Left, rect.Top});
  return MakeBoundsAt(topLeft, rect.Width(), rect.Height());
}

bool TDock::InsertControl(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) {
  if (Root->InLayout || !control || !factory) return false;
  const TRect placement = ScreenRectToItem(rect);
  const TPoint at = ScreenToItem(point);
  // Must come before the guard below: RemoveControl refuses while Root->InLayout is set, and the
  // control's old dock may share this root.
  PrepareInsert(control, factory);
  TDockItem* item = nullptr;
  bool isNew = false;
  {
    TLayoutScope guard(Root->InLayout);
    ClearPreview();
    auto* controlDock = dynamic_cast<TDock*>(control);
    if (controlDock) controlDock->ClearPreview();
    int32_t index = IndexOfControl(control);
    // A control already held here keeps its item and is only placed anew. A new item is deleted if
    // placing throws, which unlinks the control without freeing it.
    if (index < 0) {
      item = CreateItem(control, factory);
      isNew = true;
      try {
        control->Hide();
        PlaceItem(item, placement, at);
      } catch (...) {
        delete item;
        control->Hide();
        throw;
      }
    } else {
      item = GetItem(index);
      if (controlDock) controlDock->SetRoot(Root);
      control->Hide();
      PlaceItem(item, placement, at);
    }
    if (auto* win = dynamic_cast<TWinControl*>(control)) win->SetTabOrder(ControlCount());
    if (controlDock) {
      // The nested dock's own record must match its item. With edges (100, 50, 300, 250) and an
      // outset of (-4, -20, 4, 4), ClientRect becomes (4, 20, 196, 196), relative to the window's
      // corner.
      controlDock->AroundRect = item->AroundRect;
      // Its client area follows, or it would keep the size of where it came from.
      controlDock->ClientRect = OffsetRectXY(SubtractRects(item->AroundRect, controlDock->NCOutset()),
                                             -item->AroundRect.Left, -item->AroundRect.Top);
      controlDock->LayoutVisible = item->Visible;
      if (PreviewMode)
        controlDock->BeginPreview();
      else
        controlDock->EndPreview();
    }
    // An item that was already here has its hook from before, so only a new one starts design.
    if (DesignMode && isNew) factory->BeginDesign(control, MakeMethod(item, &TDockItem::DesignHook));
  }
  if (Root->PreviewMode) {
    // The committed layout takes the drop; the screen keeps showing the
    // preview until the drag ends.
    Root->Gather(false);
    Root->Commit(false);
    Root->PreviewRelayout();
  } else {
    Relayout();
  }
  ItemInserted(item);
  return true;
}

bool TDock::RemoveControl(TControl* control) {
  if (Root->InLayout || !control) return false;
  const int32_t index = IndexOfControl(control);
  if (index < 0) return false;
  TDockItem* item = GetItem(index);
  ItemRemoving(item);
  // Copied now, as ItemRemoved needs it after the item is deleted.
  TFactory* factory = item->Factory;
  // A control in destruction is no longer usable as a dock, so its preview and relayout are
  // skipped.
  const bool going = control->IsDestroying();
  TDock* controlDock = going ? nullptr : item->ControlDock();
  {
    TLayoutScope guard(Root->InLayout);
    ClearPreview();
    if (controlDock) controlDock->ClearPreview();
    ItemDeleting(item);
    delete item;
  }
  // Deleting the item made the nested dock its own root, so this tree's relayout no longer reaches
  // it.
  if (controlDock) controlDock->Relayout();
  Relayout();
  ItemRemoved(control, factory);
  return true;
}

// Unlike RemoveControl, this goes ahead even while the root is in layout, since an item must not
// outlast its control. The relayout is then blocked, because the guard puts back the set flag.
void TDock::DropItem(TDockItem* item) {
  TControl* control = item->Control;
  TFactory* factory = item->Factory;
  ItemRemoving(item);
  {
    TLayoutScope guard(Root->InLayout);
    ClearPreview();
    ItemDeleting(item);
    delete item;
  }
  Relayout();
  ItemRemoved(control, factory);
}

// ---- The drop preview ----

void TDock::ShowInsertPreview(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) {
  if (!PreviewMode || !control) return;
  const TRect placement = ScreenRectToItem(rect);
  const TPoint at = ScreenToItem(point);
  // Kept before ClearPreview empties them, so that the repaint at the end can be skipped when
  // neither rectangle changed.
  const TRect oldRect = PreviewRect, oldPlaced = PreviewPlacedRect;
  ClearPreview();
  PreviewIndex = IndexOfControl(control);
  // Items are watched through their TDockItem already. Only an outside control needs a watch here,
  // and ClearPreview uses the same PreviewIndex test to end it without cutting an item's watch.
  if (PreviewIndex < 0) control->FreeNotification(this);
  PreviewKind = dpInsert;
  PreviewControl = control;
  PreviewFactory = factory;
  PreviewRect = placement;
  try {
    PreviewInsert(control, factory, at, placement);
  } catch (...) {
    if (PreviewIndex < 0) control->RemoveFreeNotification(this);
    PreviewKind = dpNone;
    PreviewControl = nullptr;
    PreviewFactory = nullptr;
    PreviewIndex = -1;
    throw;
  }
  Relayout();
  if (!(PreviewRect == oldRect) || !(PreviewPlacedRect == oldPlaced)) Invalidate();
}

void TDock::ShowRemovePreview(TControl* control) {
  if (!PreviewMode || !control) return;
  if (PreviewKind == dpRemove && PreviewControl == control) return;
  const int32_t index = IndexOfControl(control);
  // A control that is no item passes only if its insert preview is shown here. That turns into a
  // remove preview with index -1, for which PaintDropPreview draws nothing.
  if (index < 0 && PreviewControl != control) return;
  const TRect oldRect = PreviewRect, oldPlaced = PreviewPlacedRect;
  ClearPreview();
  PreviewIndex = index;
  if (index < 0) control->FreeNotification(this);
  PreviewKind = dpRemove;
  PreviewControl = control;
  PreviewFactory = index >= 0 ? GetItem(index)->Factory : nullptr;
  PreviewRect = index >= 0 ? GetItem(index)->AroundRect : TRect{};
  PreviewRemove(control);
  Relayout();
  if (!(PreviewRect == oldRect) || !(PreviewPlacedRect == oldPlaced)) Invalidate();
}

void TDock::ClearPreview() {
  if (!PreviewMode || PreviewKind == dpNone) return;
  if (PreviewIndex < 0 && PreviewControl) PreviewControl->RemoveFreeNotification(this);
  PreviewControl = nullptr;
  PreviewFactory = nullptr;
  PreviewKind = dpNone;
  PreviewIndex = -1;
  PreviewPlacedRect = {};
  PreviewRect = {};
}

void TDock::PaintDropPreview(TPixels* pixels) {
  if (PreviewKind == dpNone) return;
  const bool own = PreviewIndex >= 0 && PreviewIndex < Count();
  const TRect old = own ? OffsetRectByPoint(GetItem(PreviewIndex)->AroundRect, ItemOrigin) : TRect{};
  if (PreviewKind == dpInsert) {
    const TRect placed = OffsetRectByPoint(PreviewPlacedRect, ItemOrigin);
    // One pixel smaller on each side: placed (15, 15, 65, 35) gives inner (16, 16, 64, 34), which
    // leaves a thin frame for the last call.
    const TRect inner = InflateRectXY(placed, -1, -1);
    if (own) {
      pixels->ShadeRectAround(old, placed, 64);
      pixels->HighlightRectAround(inner, old, 64);
    } else {
      pixels->HighlightRect(inner, 64);
    }
    pixels->ShadeRectAround(placed, inner, 128);
  } else if (own) {
    pixels->ShadeRect(InflateRectXY(old, -1, -1), 64);
  }
}
