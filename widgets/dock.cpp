/*
 * Lays out a tree of docks and the controls in them. A layout request goes to the root, which runs
 * three passes over the tree: Gather works out sizes from the innermost docks outwards, Commit
 * stores the results from the root inwards, and Arrange moves the real controls. Preview mode runs
 * the same passes into separate preview fields, so the stored layout survives a drag. Changes made
 * from outside come in through window messages, are stored by UpdateBounds and lead to a new
 * layout; while the root's InLayout is set they are ignored, being the layout's own work.
 */
#include "widgets/dock.h"

#include <algorithm>

#include "foundation/geometry.h"
#include "platform/window_moves.h"
#include "raster/pixels.h"
#include "widgets/factory.h"
#include "widgets/label_gadget.h"
#include "widgets/size_move_guess.h"
#include "widgets/skin.h"

constinit const TControlClass TDock::Class{"TDock", &TWidget::Class, NewControl<TDock>};

TDockList* DockList = nullptr;
TDockDesignHookEvent DockDesignHook;
TControl* DockDragControl = nullptr;

namespace {

// Sets a flag for the duration of a scope, cleared also when an exception passes.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  // Clears the flag instead of restoring its former value, so scopes on the same flag must not be
  // nested; the relayout methods check InLayout before they start.
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

// A docked control that wants another size asks its dock to lay out again.
bool RelayoutParentDock(TControl* control) {
  auto* dock = dynamic_cast<TDock*>(control->Parent());
  // False means that the control is not an item of a dock, so nothing was laid out for it.
  if (!dock || dock->IndexOfControl(control) < 0) return false;
  dock->Relayout();
  return true;
}

TPixels* BackgroundPicture() { return GlobalSkin ? GlobalSkin->GetPicture() : nullptr; }

}  // namespace

// ---- Construction ----

TDock::TDock(TComponent* owner) : TWidget(owner), Root(this) {
  LayoutVisible = Visible();
  if (DockList) DockList->Add(this);
}

TDock::~TDock() {
  // Set before anything is taken apart, so that messages and notifications from the going controls
  // start no layout.
  Destroying = true;
  TComponent::Destroying();
  if (DockList && !DockList->Destroying) DockList->Remove(this);
  ClearPreview();
  while (!Items.empty()) {
    TDockItem* item = Items.back();
    // The item leaves the list before its control is deleted, so nothing can find the dying
    // control through Items.
    Items.pop_back();
    TControl* control = item->Control;
    delete item;
    delete control;
  }
}

void TDock::SetRoot(TDock* root) {
  Root = root;
  // The new root is passed down the whole subtree, since every nested dock reads its layout and
  // preview state through Root.
  for (TDockItem* item : Items)
    if (TDock* nested = item->ControlDock()) nested->SetRoot(root);
}

TDock* TDock::ParentDock() const { return dynamic_cast<TDock*>(Parent()); }

// ---- Items ----

int32_t TDock::IndexOfControl(const TControl* control) const {
  for (int32_t i = Count(); i-- > 0;)
    if (Items[static_cast<size_t>(i)]->Control == control) return i;
  return -1;
}

void TDock::RemoveItem(TDockItem* item) {
  auto it = std::find(Items.begin(), Items.end(), item);
  if (it != Items.end()) Items.erase(it);
}

TDockItem* TDock::CreateItem(TControl* control, TFactory* factory) {
  return new TDockItem(this, control, factory);
}

void TDock::ItemsChanging() {
  if (PreviewKind != dpNone) ClearPreview();
}

void TDock::PrepareInsert(TControl* control, TFactory*) {
  TDock* other = dynamic_cast<TDock*>(control->Parent());
  // Taken out of its old dock first, so that a control is not an item of two docks at once.
  if (other && other != this) other->RemoveControl(control);
}

void TDock::PlaceItem(TDockItem* item, const TRect& rect, const TPoint&) {
  item->AroundRect = rect;
  item->Visible = true;
}

bool TDock::CanAccept(TControl* control, TFactory*, const TPoint&, const TRect&) {
  return control != nullptr;
}

// ---- Geometry ----

TRect TDock::NCOutset() {
  TRect margins;
  GetNCMargins(margins);
  return margins;
}

// Fits one axis of a rectangle to its limits; a min or max of 0 or less sets no limit. With both
// edges fixed, the old span stands and the limits are not applied. With one fixed, the other edge
// follows the size: old lo 10 fixed, hi 30 and min 25 give a measured size of 20, raised to 25, so
// the span is 10 to 35.
void ConstrainSpan(int32_t& lo, int32_t& hi, int32_t min, bool hiFixed, bool loFixed, int32_t oldHi,
                   int32_t oldLo, int32_t max) {
  if (hiFixed && loFixed) {
    lo = oldLo;
    hi = oldHi;
    return;
  }
  if (loFixed) lo = oldLo;
  if (hiFixed) hi = oldHi;
  const int32_t measured = std::max(0, hi - lo);
  int32_t size = measured;
  const bool tooSmall = min > 0 && size < min;
  const bool tooBig = max > 0 && size > max;
  // The upper limit is tested first, so it wins should min be greater than max.
  if (tooBig)
    size = max;
  else if (tooSmall)
    size = min;
  if (loFixed) {
    hi = oldLo + size;
    return;
  }
  if (hiFixed) {
    lo = oldHi - size;
    return;
  }
  if (!tooSmall && !tooBig) return;
  // With both edges free, the new size is centred on the old span, then shifted where needed: a
  // grown span must still cover the measured one, a shrunk one must lie within it. With an old
  // span of 0 to 100 and min 50, a measured 40 to 60 becomes 25 to 75, but 10 to 30 becomes 10 to
  // 60.
  const int32_t newLo = oldLo + (oldHi - oldLo - size) / 2;
  const int32_t newHi = newLo + size;
  if (size > measured) {
    if (newLo > lo)
      hi = lo + size;
    else if (newHi < hi)
      lo = hi - size;
    else
      lo = newLo, hi = newHi;
  } else {
    if (newLo < lo)
      hi = lo + size;
    else if (newHi > hi)
      lo = hi - size;
    else
      lo = newLo, hi = newHi;
  }
}

TRect TDock::ConstrainRect(const TRect& bounds) {
  // Item coordinates become those of the dock's own AroundRect by adding its position, its client
  // offset and its origin; the frame margins come on top.
  TRect r = OffsetRectXY(bounds, AroundRect.Left + ClientRect.Left + Origin.X,
                         AroundRect.Top + ClientRect.Top + Origin.Y);
  r = AddRects(r, NCOutset());
  const TAlign align = Align();
  // Alignment fixes three edges and leaves the one facing the free area: a dock aligned to the top
  // keeps left, right and top, and its bottom follows the contents. With alClient all four edges
  // are fixed.
  const bool leftFixed = align == alTop || align == alBottom || align == alLeft || align == alClient;
  const bool rightFixed = align == alTop || align == alBottom || align == alRight || align == alClient;
  const bool topFixed = align == alTop || align == alLeft || align == alRight || align == alClient;
  const bool bottomFixed = align == alBottom || align == alLeft || align == alRight || align == alClient;
  ConstrainSpan(r.Left, r.Right, Constraints.MinWidth, rightFixed, leftFixed, AroundRect.Right,
                AroundRect.Left, Constraints.MaxWidth);
  ConstrainSpan(r.Top, r.Bottom, Constraints.MinHeight, bottomFixed, topFixed, AroundRect.Bottom,
                AroundRect.Top, Constraints.MaxHeight);
  return r;
}

void TDock::ComputeLayout() {
  WorkBounds = {};
  for (TDockItem* item : Items)
    if (item->WorkVisible) WorkBounds = UnionRects(WorkBounds, item->WorkAroundRect);
  WorkAroundRect = ConstrainRect(WorkBounds);
}

void TDock::ComputePreviewLayout() {
  WorkBounds = {};
  for (TDockItem* item : Items)
    if (item->WorkVisible) WorkBounds = UnionRects(WorkBounds, item->WorkAroundRect);
  // The place of the pending drop counts as contents, so the dock grows to make room for it.
  if (PreviewMode && PreviewIndex >= 0) WorkBounds = UnionRects(WorkBounds, WorkPreviewRect);
  WorkAroundRect = ConstrainRect(WorkBounds);
}

void TDock::ComputeClientRect() {
  ComputePreviewClientRect();
  WorkBounds = {};
  for (TDockItem* item : Items)
    if (item->WorkVisible) WorkBounds = UnionRects(WorkBounds, item->WorkAroundRect);
}

void TDock::ComputePreviewClientRect() {
  TRect client = SubtractRects(WorkAroundRect, NCOutset());
  // The client rectangle is kept relative to the dock's own corner: without margins, 100 to 300
  // becomes 0 to 200.
  WorkClientRect = OffsetRectXY(client, -WorkAroundRect.Left, -WorkAroundRect.Top);
}

void TDock::ApplyBounds() {
  SetOrigin(Origin);
  TRect target = AroundRect;
  // AroundRect is held without the parent's ItemOrigin, so scrolling the parent's items does not
  // alter it. It is added here for the real bounds, and StoreBounds takes it off again.
  if (TDock* parent = ParentDock()) target = OffsetRectByPoint(target, parent->ItemOrigin);
  if (!(target == BoundsRect())) SetBoundsRect(target);
  SetVisible(LayoutVisible);
}

void TDock::ApplyPreviewBounds() {
  SetOrigin(PreviewOrigin);
  TRect target = PreviewAroundRect;
  if (TDock* parent = ParentDock()) target = OffsetRectByPoint(target, parent->ItemOrigin);
  if (!(target == BoundsRect())) SetBoundsRect(target);
}

void TDock::StoreBounds(TDockStoreFlags flags) {
  if (flags & dsAroundRect) {
    AroundRect = BoundsRect();
    if (TDock* parent = ParentDock()) AroundRect = SubtractPointFromRect(AroundRect, parent->ItemOrigin);
  }
  if (flags & dsClientRect) {
    // Derived from AroundRect, which must therefore be stored first when both are asked for.
    TRect client = SubtractRects(AroundRect, NCOutset());
    ClientRect = OffsetRectXY(client, -AroundRect.Left, -AroundRect.Top);
  }
  if (flags & dsOrigin) Origin = ItemOrigin;
  if (flags & dsLayoutVisible) LayoutVisible = Visible();
  if (flags >= dsItems) {
    for (TDockItem* item : Items) {
      if (TDock* nested = item->ControlDock()) {
        // A nested dock's own stored layout is the source here; other controls are measured where
        // they really stand, less the item origin.
        item->AroundRect = nested->AroundRect;
        item->Visible = nested->LayoutVisible;
      } else {
        TControl* c = item->Control;
        item->AroundRect =
            MakeBounds(c->Left() - ItemOrigin.X, c->Top() - ItemOrigin.Y, c->Width(), c->Height());
        item->Visible = c->Visible();
      }
    }
  }
}

void TDock::UpdateBounds(TDockStoreFlags flags) {
  // While the tree is being arranged, the controls pass through bounds that must not be taken for
  // changes by the user.
  if (flags == 0 || Root->InLayout) return;
  StoreBounds(flags);
  if (TDock* parent = ParentDock()) {
    int32_t index = parent->IndexOfControl(this);
    if (index >= 0) {
      TDockItem* item = parent->GetItem(index);
      // The parent's item holds a copy of these two values and has to stay in step with them.
      item->AroundRect = AroundRect;
      item->Visible = LayoutVisible;
    }
  }
}

void TDock::SetOrigin(const TPoint& point) {
  if (point == ItemOrigin) return;
  ItemOrigin = point;
  OriginChanged();
}

void TDock::OriginChanged() {
  // Arrange sets the origin too; without this check, that would store it and ask for another
  // layout.
  if (InLayout) return;
  UpdateBounds(dsOrigin);
  Relayout();
}

void TDock::SetSizeMoveState(uint8_t state) {
  if (state == SizeMoveState) return;
  SizeMoveState = state;
  // Arrange skips most repainting while a top-level dock is being moved or sized, so the end of
  // the move runs a full layout.
  if (state == 0 && !Parent()) Relayout();
}

void TDock::WindowSystemMoved() {
  // The helper is made at the first move and then told of each one. Its callback ends only state
  // 1, leaving another state set by someone else alone.
  if (!FSizeMoveGuess)
    FSizeMoveGuess = std::make_unique<TSizeMoveGuess>([this](bool moving) {
      if (moving)
        SetSizeMoveState(1);
      else if (SizeMoveState == 1)
        SetSizeMoveState(0);
    });
  FSizeMoveGuess->Moved();
}

// ---- The passes ----

void TDock::Relayout() {
  if (Destroying || IsDestroying() || Root->InLayout) return;
  // Whichever dock asks, the whole tree is laid out from its root, since a change in a nested dock
  // can alter the size of the docks around it.
  if (Root->PreviewMode)
    Root->PreviewRelayout();
  else
    Root->NormalRelayout();
}

void TDock::NormalRelayout() {
  if (Destroying || InLayout) return;
  RelayoutRequested = false;
  // The order matters: Commit needs the sizes that Gather worked out for the whole tree, and
  // Arrange reads the stored fields that Commit fills.
  Gather(false);
  Commit(false);
  Arrange(false);
}

void TDock::PreviewRelayout() {
  if (Destroying || InLayout || !PreviewMode) return;
  Gather(true);
  Commit(true);
  Arrange(true);
}

void TDock::Gather(bool preview) {
  for (TDockItem* item : Items) {
    if (TDock* nested = item->ControlDock()) {
      // Nested docks go first, so that this dock's bounds are computed from their new sizes.
      nested->Gather(preview);
      item->WorkAroundRect = nested->WorkAroundRect;
      item->WorkVisible = nested->WorkVisible;
    } else {
      item->WorkAroundRect = item->AroundRect;
      item->WorkVisible = item->Visible;
    }
  }
  WorkAroundRect = AroundRect;
  WorkClientRect = ClientRect;
  WorkOrigin = Origin;
  WorkBounds = Bounds;
  WorkVisible = LayoutVisible;
  if (!preview) {
    ComputeLayout();
    return;
  }
  if (PreviewKind != dpNone && PreviewIndex >= 0 && PreviewIndex < Count())
    GetItem(PreviewIndex)->WorkVisible = false;
  WorkPreviewRect = PreviewRect;
  ComputePreviewLayout();
}

void TDock::Commit(bool preview) {
  if (preview) {
    ComputePreviewClientRect();
    PreviewAroundRect = WorkAroundRect;
    PreviewClientRect = WorkClientRect;
    PreviewOrigin = WorkOrigin;
    PreviewBounds = WorkBounds;
    PreviewVisible = WorkVisible;
  } else {
    ComputeClientRect();
    AroundRect = WorkAroundRect;
    ClientRect = WorkClientRect;
    Origin = WorkOrigin;
    Bounds = WorkBounds;
    LayoutVisible = WorkVisible;
  }
  for (TDockItem* item : Items) {
    TDock* nested = item->ControlDock();
    if (nested) {
      // The parent's layout may have changed the item's work values since Gather, so they are
      // handed down before the nested dock commits; the item then takes over what the nested dock
      // stored.
      nested->WorkAroundRect = item->WorkAroundRect;
      nested->WorkVisible = item->WorkVisible;
      nested->Commit(preview);
    }
    if (preview) {
      item->PreviewAroundRect = nested ? nested->PreviewAroundRect : item->WorkAroundRect;
      item->PreviewVisible = nested ? nested->PreviewVisible : item->WorkVisible;
    } else {
      item->AroundRect = nested ? nested->AroundRect : item->WorkAroundRect;
      item->Visible = nested ? nested->LayoutVisible : item->WorkVisible;
    }
  }
  if (preview) PreviewPlacedRect = WorkPreviewRect;
}

void TDock::Arrange(bool preview) {
  // The root's flag stays set while the nested docks are arranged, as they are called within this
  // scope, and so silences the bounds messages of the whole tree.
  TFlagScope guard(InLayout);
  if (preview)
    ApplyPreviewBounds();
  else
    ApplyBounds();
  // By index: a control freed while it is shown or hidden leaves at once.
  for (size_t i = 0; i < Items.size(); ++i) {
    TDockItem* item = Items[i];
    if (TDock* nested = item->ControlDock()) {
      nested->Arrange(preview);
      continue;
    }
    TControl* c = item->Control;
    const bool visible = preview ? item->PreviewVisible : item->Visible;
    if (!visible) {
      c->Hide();
      continue;
    }
    const TRect r = OffsetRectByPoint(preview ? item->PreviewAroundRect : item->AroundRect, ItemOrigin);
    // A control without alignment gets its bounds in both modes. An aligned one gets them only in
    // a normal pass and only when its size differs, not for a change of position alone.
    if (c->Align() == alNone || (!preview && (c->Width() != r.Width() || c->Height() != r.Height())))
      c->SetBoundsRect(r);
    c->Show();
  }
  // Repainting waits while the window is being moved, except for a visible docked dock with a
  // background picture, whose pattern depends on its position.
  if (HandleAllocated() && (SizeMoveState == 0 || (Parent() && BackgroundPicture() && LayoutVisible))) {
    if (Parent() && BackgroundPicture()) InvalidateNC(MakeSizeRect(Width(), Height()));
    Invalidate();
  }
}

void TDock::BeginPreview() {
  if (PreviewMode) return;
  PreviewMode = true;
  for (TDockItem* item : Items)
    if (TDock* nested = item->ControlDock()) nested->BeginPreview();
}

void TDock::EndPreview() {
  if (!PreviewMode) return;
  ClearPreview();
  PreviewMode = false;
  for (TDockItem* item : Items)
    if (TDock* nested = item->ControlDock()) nested->EndPreview();
}

void TDock::BeginRootPreview() {
  if (Root->PreviewMode) return;
  Root->BeginPreview();
  // The mode is set on the whole tree first, so this call runs the preview passes. In
  // EndRootPreview it is already off, and the normal passes put the controls back by the stored
  // layout.
  Root->Relayout();
}

void TDock::EndRootPreview() {
  if (!Root->PreviewMode) return;
  Root->EndPreview();
  Root->Relayout();
}

void TDock::RelayoutIfRoot() {
  if (!ParentDock()) Relayout();
}

// ---- Design mode ----

void TDock::BeginDesign() {
  if (DesignMode) return;
  DesignMode = true;
  // The loop runs over a copy of the list, so a factory call that changes Items does not upset the
  // iteration. Items without a factory are skipped.
  for (TDockItem* item : TDockItemArray(Items))
    if (item->Factory) item->Factory->BeginDesign(item->Control, MakeMethod(item, &TDockItem::DesignHook));
}

void TDock::BeginDesign(TDesignHookEvent hook) {
  // Stored before the items are started. If design mode is already on, the hook is replaced and
  // the factories are not called again.
  DesignHook = hook;
  BeginDesign();
}

void TDock::EndDesign() {
  if (!DesignMode) return;
  DesignMode = false;
  DesignHook = {};
  for (TDockItem* item : TDockItemArray(Items))
    if (item->Factory) item->Factory->EndDesign(item->Control);
}

// ---- Messages and painting ----

void TDock::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      // Closing hides the dock instead of destroying it, so its items and layout are kept.
      Hide();
      return;
    case WM_WINDOWPOSCHANGED: {
      TWidget::WndProc(message);
      // The layer reports every bounds change this way, with or without a window.
      auto* pos = reinterpret_cast<const TWindowPos*>(message.LParam);
      if (Destroying || IsDestroying() || Root->InLayout || !pos) return;
      TDockStoreFlags flags = 0;
      // With both flags set, neither size nor position changed; otherwise everything is read again
      // from the real bounds.
      if ((pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
        flags = 0xFF;
        // The system tells of no start of the user's drag: its first move
        // counts as one, before the layout follows it.
        if (!Parent() && IsWindowSystemMove(this)) WindowSystemMoved();
      } else if (pos->flags & SWP_FRAMECHANGED) {
        flags = dsClientRect;
      }
      if (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) flags |= dsLayoutVisible;
      if (flags != 0) {
        UpdateBounds(flags);
        Relayout();
      }
      return;
    }
    case CM_CONTROLCHANGE: {
      TWidget::WndProc(message);
      // A docked control that is being freed leaves its item at once, before
      // anything else can reach it through the item.
      auto* control = reinterpret_cast<TControl*>(message.WParam);
      // A nonzero LParam means that a control is being added. A control that leaves without being
      // destroyed is passed over too.
      if (message.LParam != 0 || !control || Destroying || IsDestroying() || !control->IsDestroying()) return;
      const int32_t index = IndexOfControl(control);
      if (index >= 0) DropItem(GetItem(index));
      return;
    }
    case CM_VISIBLECHANGED:
      TWidget::WndProc(message);
      // Equal values mean that the layout already knows of the change, so no second pass is
      // needed.
      if (Destroying || IsDestroying() || Root->InLayout || Visible() == LayoutVisible) return;
      UpdateBounds(dsLayoutVisible);
      Relayout();
      return;
    default:
      TWidget::WndProc(message);
  }
}

void TDock::Notification(TComponent* component, TOperation operation) {
  TWidget::Notification(component, operation);
  if (operation != opRemove || Destroying || IsDestroying()) return;
  // A going component is only a component by now: compare addresses only.
  if (PreviewMode && PreviewKind != dpNone &&
      (PreviewIndex >= 0 || static_cast<TComponent*>(PreviewControl) == component)) {
    // Forgotten before the preview is cleared, so that ClearPreview cannot reach the control that
    // is going.
    if (static_cast<TComponent*>(PreviewControl) == component) PreviewControl = nullptr;
    ClearPreview();
    Invalidate();
  }
  for (int32_t i = Count(); i-- > 0;) {
    if (static_cast<TComponent*>(GetItem(i)->Control) == component) {
      RemoveControl(GetItem(i)->Control);
      return;
    }
  }
}

void TDock::PaintClient(TPixels* pixels) {
  PaintBackground(pixels);
  PaintDropPreview(pixels);
}

void TDock::PaintBackground(TPixels* pixels) {
  TWidget::PaintBackground(pixels);
  TPixels* picture = BackgroundPicture();
  if (!picture) return;
  // Tiled from the form's client origin, so that the background runs on from
  // dock to dock and moves with the items.
  TPoint at = ItemOrigin;
  TWinControl* form = this;
  while (form->Parent()) form = form->Parent();
  if (form != this) {
    TPoint mine = ClientOrigin(), top = form->ClientOrigin();
    // The tile start is moved back by the dock's distance from the form: with an item origin of 0,
    // 0 and the dock 30 right and 40 down, tiling starts at -30, -40.
    at = {at.X - (mine.X - top.X), at.Y - (mine.Y - top.Y)};
  }
  TRect saved = pixels->ClipRect;
  pixels->SetClipRect(pixels->ClipToDrawing(TControl::ClientRect()));
  pixels->BlendTiled(at.X, at.Y, picture);
  pixels->SetClipRect(saved);
}

// ---- The dock list ----

TDockList::~TDockList() {
  // Each dock leaves the list as it goes, its nested docks with it.
  while (!Items.empty()) delete Items.back();
  // Set after the loop, because a dock leaves the list only while this is false; set earlier, the
  // loop would find the freed dock again.
  Destroying = true;
}

void TDockList::Remove(TDock* dock) {
  int32_t index = IndexOf(dock);
  if (index >= 0) Items.erase(Items.begin() + index);
}

int32_t TDockList::IndexOf(const TDock* dock) const {
  for (int32_t i = Count(); i-- > 0;)
    if (Items[static_cast<size_t>(i)] == dock) return i;
  return -1;
}

void InitializeDocks() {
  if (!DockList) DockList = new TDockList;
  DockRelayoutHook = RelayoutParentDock;
}

void FinalizeDocks() {
  // Given up only if it is still this function, so a hook set by others stays.
  if (DockRelayoutHook == RelayoutParentDock) DockRelayoutHook = nullptr;
  TDockList* list = DockList;
  if (!list) return;
  delete list;
  // Cleared after the delete, because the dock destructors take themselves out of the list through
  // DockList.
  DockList = nullptr;
}

void RelayoutRequestedDocks() {
  if (!DockList) return;
  // The first loop marks the roots and the second lays each marked one out, so three nested docks
  // asking under one root cost a single layout. Both run over copies, as a layout may change the
  // list.
  for (TDock* dock : std::vector<TDock*>(DockList->Items))
    if (!dock->Destroying && dock->NeedsRelayout()) dock->Root->RelayoutRequested = true;
  for (TDock* dock : std::vector<TDock*>(DockList->Items))
    if (!dock->ParentDock() && dock->RelayoutRequested) dock->Relayout();
}
