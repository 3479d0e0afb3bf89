/*
 * Previews the nib under the pointer and lends one shared timer to the current drawing tool.
 * Pointer, pen and operation events only switch IsCursorShown and gather places in CursorRect;
 * FlushCursor then recomposes that area, and ComposeDisplay paints the dab. A move or a change of
 * size is therefore hide, change, show, flush, which erases the old place and draws the new one in
 * a single recomposition. The timer obeys the task in ShapeTimerOwner, which Activate sets and
 * Deactivate or the destructor clears.
 */
#include "canvas/shape_task.h"

#include "brushes/editor.h"
#include "brushes/nib.h"
#include "brushes/textured_nibs.h"
#include "canvas/area.h"
#include "foundation/geometry.h"
#include "foundation/rgba_colors.h"
#include "platform/timer.h"
#include "raster/pixels.h"
#include "widgets/mouse_handler.h"

TShapeTask* ShapeTimerOwner = nullptr;

namespace {

// Handing out the slot lets callers look at the timer without creating it; ShapeTimer creates it
// on first use.
TTimer*& TimerSlot() {
  static TTimer* timer = nullptr;
  return timer;
}

constexpr int32_t edNibFlags = edNibAll;
constexpr int32_t edColorFlags = edColorRGB | edColorAlpha;

}  // namespace

TTimer* ShapeTimer() {
  TTimer*& timer = TimerSlot();
  if (!timer) {
    timer = new TTimer(nullptr);
    timer->SetEnabled(false);
  }
  return timer;
}

void FinalizeShapeTimer() {
  TTimer*& timer = TimerSlot();
  delete timer;
  timer = nullptr;
  ShapeTimerOwner = nullptr;
}

TShapeTask::TShapeTask(const std::string& name) : TPaintTask(name) {}

TShapeTask::~TShapeTask() { ReleaseTimer(); }

TPoint TShapeTask::NewestPixel() {
  const TPenSample& s = Area->Samples[3];
  // Samples are 16.16 fixed point and the shift rounds down: 163840 (2.5) gives 2 and -32768
  // (-0.5) gives -1.
  return TPoint{s.X >> 16, s.Y >> 16};
}

bool TShapeTask::IsPointerInArea() { return Area && MouseHandler()->Hot == Area; }

bool TShapeTask::IsSprayNib() { return SprayNib && Editor->Nib == static_cast<TNib*>(SprayNib); }

// ---- Timer ----

void TShapeTask::TakeTimer() {
  TTimer* timer = ShapeTimer();
  // Stopped before it changes hands, so a period begun for the former owner does not end in this
  // task. The new owner starts it when needed.
  timer->SetEnabled(false);
  ShapeTimerOwner = this;
  timer->SetOnTimer(MakeMethod(this, &TShapeTask::TimerTick));
}

void TShapeTask::ReleaseTimer() {
  // Another task may have taken the timer meanwhile, and its ticks must go on.
  if (ShapeTimerOwner != this) return;
  if (TTimer* timer = TimerSlot()) {
    timer->SetEnabled(false);
    timer->SetOnTimer(TNotifyEvent{});
  }
  ShapeTimerOwner = nullptr;
}

void TShapeTask::TimerTick(TObject*) {
  if (ShapeTimerOwner == this && IsCurrent) OnTimer();
}

void TShapeTask::StartTimer(uint32_t interval) {
  if (ShapeTimerOwner != this) return;
  TTimer* timer = ShapeTimer();
  // Setting the interval again restarts the period.
  timer->SetEnabled(false);
  timer->SetInterval(interval);
  timer->SetEnabled(true);
}

void TShapeTask::StopTimer() {
  if (ShapeTimerOwner == this) ShapeTimer()->SetEnabled(false);
}

void TShapeTask::OnTimer() {}

// ---- Cursor preview ----

TRect TShapeTask::PreviewRect(TPixels*& dab, TPoint& hot) const {
  dab = nullptr;
  hot = TPoint{};
  if (IsPixelCursor) return TRect{CursorX, CursorY, CursorX + 1, CursorY + 1};
  Editor->Nib->GetCursorDab(128, dab, hot);
  if (!dab) return TRect{};
  // The hot spot is the dab's point that lies under the pointer. With CursorX 100, hot.X 8 and a
  // width of 17 the dab covers 92..109.
  return MakeBounds(CursorX - hot.X, CursorY - hot.Y, dab->Width, dab->Height);
}

void TShapeTask::ShowCursor() {
  if (IsCursorShown) return;
  IsCursorShown = true;
  TPixels* dab;
  TPoint hot;
  CursorRect = UnionRects(CursorRect, PreviewRect(dab, hot));
}

// Draws nothing and leaves CursorRect alone: ComposeDisplay noted there where the dab was painted,
// and the next flush erases it.
void TShapeTask::HideCursor() { IsCursorShown = false; }

void TShapeTask::FlushCursor() {
  if (IsEmptyRect(CursorRect)) return;
  const TRect r = CursorRect;
  // Emptied before composing, because ComposeDisplay adds the place it paints. Cleared afterwards,
  // that place would be lost and the dab would stay on the display.
  CursorRect = TRect{};
  Area->ComposeDisplayRect(r);
  Area->InvalidateClientRect(Area->ImageToClientRectOuter(r));
}

void TShapeTask::SetPixelCursor(bool value) {
  if (IsPixelCursor == value) return;
  if (IsCurrent && IsCursorShown) {
    HideCursor();
    // The flag changes between hiding and showing, so the old size is already in CursorRect and
    // PreviewRect measures the new one.
    IsPixelCursor = value;
    ShowCursor();
    FlushCursor();
  } else {
    IsPixelCursor = value;
  }
}

void TShapeTask::ComposeDisplay() {
  // The base composes first so that the dab lies on top.
  TPaintTask::ComposeDisplay();
  if (!IsCursorShown) return;
  TPixels* dab;
  TPoint hot;
  const TRect r = PreviewRect(dab, hot);
  if (IsEmptyRect(r)) return;
  if (IsPixelCursor)
    Area->DisplayPixels->FillRectOver(r, Editor->Color);
  else
    Area->DisplayPixels->Blend(r.Left, r.Top, dab);
  CursorRect = UnionRects(CursorRect, r);
}

// ---- Operations ----

void TShapeTask::Activate() {
  TPaintTask::Activate();
  RegisterPaintCursor();
  Area->SetCursor(crPaint);
  Area->LastShapeTask = this;
  const TPoint p = NewestPixel();
  CursorX = p.X;
  CursorY = p.Y;
  // Before the pointer has been inside, the newest sample is no place of its.
  if (IsPointerInArea()) {
    ShowCursor();
    FlushCursor();
  }
  TakeTimer();
}

void TShapeTask::Deactivate() {
  // The timer is given up and the preview erased before the base deactivates the task.
  ReleaseTimer();
  if (IsCursorShown) {
    HideCursor();
    FlushCursor();
  }
  Area->SetCursor(crDefault);
  TPaintTask::Deactivate();
}

void TShapeTask::DoBeginOperation() {
  TPaintTask::DoBeginOperation();
  if (IsCursorShown) {
    HideCursor();
    FlushCursor();
  }
}

void TShapeTask::DoCancelOperation() {
  TPaintTask::DoCancelOperation();
  // While the area is switching tasks the preview stays hidden, since this tool may be on its way
  // out.
  if (!IsCursorShown && IsCurrent && !Area->IsSettingTask && IsPointerInArea()) {
    ShowCursor();
    FlushCursor();
  }
}

void TShapeTask::DoFinishOperation() {
  TPaintTask::DoFinishOperation();
  if (!IsCursorShown && IsCurrent && !Area->IsSettingTask && IsPointerInArea()) {
    ShowCursor();
    FlushCursor();
  }
}

void TShapeTask::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TPaintTask::MouseMove(shift, x, y);
  // Brings the preview back when the pointer is already inside, with no new MouseEnter to show it.
  if (!IsBusy && !IsCursorShown && IsPointerInArea()) {
    ShowCursor();
    FlushCursor();
  }
}

void TShapeTask::MouseEnter() {
  TPaintTask::MouseEnter();
  if (!IsBusy && !IsCursorShown) {
    ShowCursor();
    FlushCursor();
  }
}

void TShapeTask::MouseLeave() {
  TPaintTask::MouseLeave();
  if (!IsBusy && IsCursorShown) {
    HideCursor();
    FlushCursor();
  }
}

void TShapeTask::PenMove(int32_t kind) {
  if (!IsCurrent || (kind != pkMoved && kind != pkStroke)) return;
  TPaintTask::PenMove(kind);
  const TPoint p = NewestPixel();
  // Movement within one pixel costs no recomposition.
  if (p.X == CursorX && p.Y == CursorY) return;
  if (IsCursorShown) {
    HideCursor();
    CursorX = p.X;
    CursorY = p.Y;
    ShowCursor();
    FlushCursor();
  } else {
    // The position is followed while hidden too, so the next ShowCursor starts from the right
    // pixel.
    CursorX = p.X;
    CursorY = p.Y;
  }
}

void TShapeTask::EditorChanged(TObject* sender, int32_t flags) {
  TPaintTask::EditorChanged(sender, flags);
  if (!IsCurrent || !IsCursorShown || !(flags & (edNibFlags | edColorFlags))) return;
  if (flags & edNibFlags) {
    // The dab may have another size: CursorRect holds the old place, Show adds the new one.
    HideCursor();
    ShowCursor();
  }
  // A mere colour change keeps the dab's size, so recomposing the place it was painted is enough.
  FlushCursor();
}

bool TShapeTask::KeyCommand(int32_t, int32_t, bool isEnter, bool isEscape) {
  // Escape finishes the operation just as Enter does; what was drawn is kept.
  if ((isEnter || isEscape) && IsBusy) {
    FinishOperation();
    return true;
  }
  return false;
}
