/*
 * Drags a docked control or a box and settles where it ends up. Create cuts the image while the
 * control still shows, and StartDrag then builds the thing and runs DragStart, which finds the
 * source dock, records where the docks stand and hides the control. A mouse move reaches
 * AdjustBounds, which asks ChooseTarget for a dock and shifts the preview to it. DragEnd places or
 * frees the control, then ends the previews. Control, SourceDock and TargetDock are watched, so
 * Notification can clear them when their component is freed.
 */
#include "widgets/dock_thing.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "foundation/error_messages.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_consts.h"
#include "raster/display_pixels.h"
#include "widgets/appearance.h"
#include "widgets/widget_messages.h"
#include "widgets/window_services.h"

// Steps back from the client origin to the window's corner: a client area at (108, 130) on the
// screen and (8, 30) in its window gives (100, 100). A windowless control without a parent gives
// its bounds unconverted.
TRect ScreenBoundsOf(const TControl* control) {
  if (auto* win = dynamic_cast<const TWinControl*>(control)) {
    TPoint client = win->ClientOrigin();
    TRect inWindow = win->ClientRectInWindow();
    return MakeBounds(client.X - inWindow.Left, client.Y - inWindow.Top, win->Width(), win->Height());
  }
  if (control->Parent()) {
    TPoint at = control->Parent()->ClientToScreen({control->Left(), control->Top()});
    return MakeBounds(at.X, at.Y, control->Width(), control->Height());
  }
  return control->BoundsRect();
}

namespace {

// f(a) of the target score: squares count only for negative differences.
int64_t ScoreTerm(int64_t a) { return a < 0 ? a * a : a; }

}  // namespace

TDockThing* TDockThing::Create(TControl* control, TFactory* factory, int32_t x, int32_t y,
                               bool deleteIfOutside) {
  if (!control) RaiseError(txtDockThingNoControl, "");
  const TRect bounds = ScreenBoundsOf(control);
  TPoint grab = control->ClientToScreen({x, y});
  if (!dynamic_cast<TWinControl*>(control) && control->Parent())
    grab = control->Parent()->ClientToScreen({control->Left() + x, control->Top() + y});
  // A dock is carried at its drag size: its image is cut there, and the
  // grab point stays on it.
  int32_t width = bounds.Width(), height = bounds.Height();
  if (auto* dock = dynamic_cast<TDock*>(control)) {
    dock->GetDragSize(width, height);
    // The inner max keeps the upper limit at least 1, since std::clamp needs low <= high. A drag
    // size of 300 for a dock 200 wide gives 200.
    width = std::clamp(width, 1, std::max(bounds.Width(), 1));
    height = std::clamp(height, 1, std::max(bounds.Height(), 1));
  }
  // The grab may lie beyond a smaller drag image: 250 pixels into a dock carried 200 wide becomes
  // 199.
  const TPoint hotSpot{std::clamp(grab.X - bounds.Left, 0, width - 1),
                       std::clamp(grab.Y - bounds.Top, 0, height - 1)};
  // A control that renders itself gives its picture; any other a snapshot.
  TDisplayPixels picture;
  if (control->Perform(WM_WIDGET_RENDER, reinterpret_cast<WPARAM>(&picture), 0) != 0) {
    TDisplayPixels image(std::min(picture.Width, width), std::min(picture.Height, height));
    image.Fill(Scheme.Face);
    image.DrawOver(0, 0, &picture);
    // DragStart hides the control, so the image must be finished before this call. TDragThing
    // copies it, so the local one may go on return.
    return StartDrag<TDockThing>(control, factory, deleteIfOutside, static_cast<const TPixels&>(image),
                                 hotSpot, grab);
  }
  std::unique_ptr<TBitmap> snapshot(SnapshotControl(control, true));
  if (!snapshot) RaiseError(txtDockThingNoControl, "");
  if (snapshot->Width() > width || snapshot->Height() > height)
    snapshot->SetSize(std::min(snapshot->Width(), width), std::min(snapshot->Height(), height));
  return StartDrag<TDockThing>(control, factory, deleteIfOutside, static_cast<const TBitmap&>(*snapshot),
                               hotSpot, grab);
}

// The null parent makes the drag window top-level, which lets DragEnd read its Left and Top as
// screen coordinates.
TDockThing::TDockThing(TControl* control, TFactory* factory, bool deleteIfOutside, const TPixels& pixels,
                       const TPoint& hotSpot, const TPoint& point)
    : TDragThing(nullptr, pixels, SchemeColors.Face, hotSpot, point) {
  Init(control, factory, deleteIfOutside);
}

TDockThing::TDockThing(TControl* control, TFactory* factory, bool deleteIfOutside, const TBitmap& bitmap,
                       const TPoint& hotSpot, const TPoint& point)
    : TDragThing(nullptr, bitmap, hotSpot, point) {
  Init(control, factory, deleteIfOutside);
}

// Does nothing after DragEnd, which nulls Control. It matters when ~TDrag frees the thing without
// a DragEnd.
TDockThing::~TDockThing() {
  if (DockDragControl && DockDragControl == Control) DockDragControl = nullptr;
}

void TDockThing::Init(TControl* control, TFactory* factory, bool deleteIfOutside) {
  Control = control;
  Factory = factory;
  DeleteIfOutside = deleteIfOutside;
  WatchComponent(control);
}

void TDockThing::Watch(TDock* dock) {
  if (dock) WatchComponent(dock);
}

// The source stays watched when it stops being the target, because PutBack may still insert into
// it; DragEnd drops that watch.
void TDockThing::Unwatch(TDock* dock) {
  if (dock && dock != SourceDock) UnwatchComponent(dock);
}

// The pointers are cleared before Cancel, whose DragEnd then finds no Control and skips placing it
// but still ends the previews. A dragged box can itself be one of the docks, hence the checks in
// the first branch.
void TDockThing::Notification(TComponent* component) {
  if (Control && static_cast<TComponent*>(Control) == component) {
    Control = nullptr;
    Factory = nullptr;
    if (DockDragControl && static_cast<TComponent*>(DockDragControl) == component) DockDragControl = nullptr;
    if (SourceDock && static_cast<TComponent*>(SourceDock) == component) SourceDock = nullptr;
    if (TargetDock && static_cast<TComponent*>(TargetDock) == component) TargetDock = nullptr;
    // Frees this thing: nothing of it is touched afterwards.
    if (Drag && Drag->Dragging) Drag->Cancel();
    return;
  }
  if (SourceDock && static_cast<TComponent*>(SourceDock) == component) SourceDock = nullptr;
  if (TargetDock && static_cast<TComponent*>(TargetDock) == component) TargetDock = nullptr;
}

void TDockThing::DragStart() {
  SourceDock = nullptr;
  if (DockList)
    for (int32_t i = DockList->Count(); i-- > 0;)
      if (DockList->GetItem(i)->IndexOfControl(Control) >= 0) {
        SourceDock = DockList->GetItem(i);
        break;
      }
  // PutBack uses this rectangle to reinsert the control, so it is taken before any preview starts.
  if (SourceDock) FOldRect = SourceDock->GetItem(SourceDock->IndexOfControl(Control))->AroundRect;
  // Starting with the source as target makes the first move away from it show the removal there.
  TargetDock = SourceDock;
  Watch(SourceDock);
  TDragThing::DragStart();
  DockDragControl = Control;
  FStartBounds.clear();
  if (DockList) {
    for (TDock* dock : DockList->Items) FStartBounds.emplace_back(dock, ScreenBoundsOf(dock));
    // Walks a copy, so a change to DockList during the calls cannot upset the loop.
    for (TDock* dock : std::vector<TDock*>(DockList->Items))
      if (!dock->ParentDock()) dock->BeginRootPreview();
  }
  if (Control) Control->Hide();
}

// The recorded pointers are only compared, not followed, so an entry may outlive its dock.
TRect TDockThing::StartBoundsOf(TDock* dock) const {
  for (const auto& [known, bounds] : FStartBounds)
    if (known == dock) return bounds;
  return ScreenBoundsOf(dock);
}

// A plain control goes to the nearest accepting dock at or above the window under the mouse. A box
// is matched by geometry instead, using the docks' starting rectangles.
TDock* TDockThing::ChooseTarget(const TRect& rect, const TPoint& cursor) {
  auto* box = dynamic_cast<TDock*>(Control);
  if (!box) {
    for (TWinControl* c = Drag ? Drag->Target : nullptr; c; c = c->Parent())
      if (auto* dock = dynamic_cast<TDock*>(c))
        if (dock->CanAccept(Control, Factory, cursor, rect)) return dock;
    return nullptr;
  }
  // The sensing area joins the middle half of the image with an equal area round the cursor, cut
  // to the image. For rect (200, 100, 300, 140) and cursor (210, 105) it is (200, 100, 275, 130).
  const int32_t w4 = Width / 4, h4 = Height / 4;
  TRect sensing = UnionRects({rect.Left + w4, rect.Top + h4, rect.Right - w4, rect.Bottom - h4},
                             {cursor.X - w4, cursor.Y - h4, cursor.X + w4, cursor.Y + h4});
  sensing = IntersectRects(sensing, rect);
  auto senses = [&](TDock* dock) {
    return dock->Showing() && RectsOverlap(InflateRectXY(StartBoundsOf(dock), 1, 1), sensing) &&
           dock->CanAccept(Control, Factory, cursor, rect);
  };
  // The source wins whenever it qualifies, whatever the other docks would score.
  if (SourceDock && senses(SourceDock)) return SourceDock;
  TDock* best = nullptr;
  int64_t bestScore = 0;
  for (int32_t i = DockList ? DockList->Count() : 0; i-- > 0;) {
    TDock* dock = DockList->GetItem(i);
    if (dock == Control || !senses(dock)) continue;
    const TRect r = StartBoundsOf(dock);
    const int64_t cx = (int64_t(r.Left) + r.Right) / 2, cy = (int64_t(r.Top) + r.Bottom) / 2;
    // The lowest score wins, and a tie keeps the dock found first, the later one in DockList. For
    // a dock (0, 0, 100, 40) and cursor (60, 10) the terms are min(10, 100) and min(10, 60), so
    // the score is 10.
    const int64_t score =
        std::max(std::min(ScoreTerm(cy - cursor.Y), ScoreTerm(cx - cursor.X)),
                 std::min(ScoreTerm(int64_t(cursor.Y) - r.Top), ScoreTerm(int64_t(cursor.X) - r.Left)));
    if (!best || score < bestScore) best = dock, bestScore = score;
  }
  return best;
}

void TDockThing::AdjustBounds(TRect& rect) {
  TDragThing::AdjustBounds(rect);
  if (!Control || !Drag) return;
  const TPoint cursor = Drag->CursorPoint;
  TDock* target = ChooseTarget(rect, cursor);
  if (!target) {
    if (TargetDock) {
      TargetDock->ShowRemovePreview(Control);
      Unwatch(TargetDock);
      TargetDock = nullptr;
    }
    return;
  }
  if (target == TargetDock) {
    TargetDock->ShowInsertPreview(Control, Factory, cursor, rect);
    return;
  }
  // The old target shows its removal before the new one shows the insertion, and is unwatched
  // unless it is the source.
  if (TargetDock) {
    TargetDock->ShowRemovePreview(Control);
    Unwatch(TargetDock);
  }
  target->ShowInsertPreview(Control, Factory, cursor, rect);
  Watch(target);
  TargetDock = target;
}

// A control still held by its dock only needs showing. Control is tested first because a failed
// insert may have freed it, and Notification then nulled it.
void TDockThing::PutBack() {
  if (!Control) return;
  if (auto* dock = dynamic_cast<TDock*>(Control->Parent()); dock && dock->IndexOfControl(Control) >= 0) {
    Control->Show();
    return;
  }
  if (SourceDock && !Control->Parent()) {
    // Taken out by a failed insert: back to its old place.
    TPoint at = SourceDock->ClientToScreen(
        {FOldRect.Left + SourceDock->ItemOrigin.X, FOldRect.Top + SourceDock->ItemOrigin.Y});
    if (SourceDock->InsertControl(Control, Factory, at,
                                  MakeBoundsAt(at, FOldRect.Width(), FOldRect.Height())))
      return;
  }
  // A windowless control needs a parent to be drawn in, so without one it stays hidden.
  if (!Control->Parent() && !dynamic_cast<TWinControl*>(Control)) return;
  Control->Show();
}

void TDockThing::DragEnd(bool accepted) {
  // A failed insert still ends the drag in order; its error passes on last.
  std::exception_ptr failure;
  if (Control) {
    const TRect window = MakeBounds(Drag->Left(), Drag->Top(), Width, Height);
    auto* box = dynamic_cast<TDock*>(Control);
    TControl* control = Control;
    if (accepted && TargetDock) {
      bool inserted = false;
      try {
        inserted = TargetDock->InsertControl(Control, Factory, Drag->CursorPoint, window);
      } catch (...) {
        failure = std::current_exception();
      }
      if (!inserted) PutBack();
    } else if (accepted && DeleteIfOutside) {
      // Deleting calls Notification, which nulls Control. Finish has already cleared Dragging, so
      // no Cancel follows and this thing survives to finish its cleanup.
      delete control;
    } else if (accepted && box) {
      // A box floats where it was dropped, with its own size.
      if (SourceDock && SourceDock->IndexOfControl(box) >= 0) SourceDock->RemoveControl(box);
      if (!box->Parent()) {
        box->LayoutVisible = false;
        box->EndPreview();
        box->Relayout();
        // Width and Height are read after the preview has ended and Relayout has run, so the box
        // floats at its laid-out size.
        box->SetBounds(window.Left, window.Top, box->Width(), box->Height());
      }
      box->Show();
    } else {
      // Cancelled, or not a box dropped outside every dock: back where it was.
      PutBack();
    }
    if (Control) UnwatchComponent(Control);
    Control = nullptr;
    Factory = nullptr;
  }
  DockDragControl = nullptr;
  if (TargetDock && TargetDock != SourceDock) UnwatchComponent(TargetDock);
  if (SourceDock) UnwatchComponent(SourceDock);
  SourceDock = TargetDock = nullptr;
  if (DockList)
    for (TDock* dock : std::vector<TDock*>(DockList->Items))
      if (!dock->ParentDock()) dock->EndRootPreview();
  TDragThing::DragEnd(accepted);
  // Thrown after the watches and previews are undone; TDrag::Finish catches it, hides the window
  // and throws it on without running the end handlers.
  if (failure) std::rethrow_exception(failure);
}
