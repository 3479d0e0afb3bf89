// The floating placement of tool boxes: recorded relative to the main form
// when the user moves or sizes a box, and turned back into a screen
// rectangle that keeps the box near the form edge it was anchored to and its
// title within reach on the desktop.
#include <algorithm>

#include "foundation/geometry.h"
#include "platform/forms.h"
#include "widgets/tool_box.h"

bool MainFormBounds(TRect& bounds, bool& maximized, bool& minimized) {
  TCustomForm* form = Application ? Application->MainForm() : nullptr;
  // The three outputs are untouched on this path, so callers set them beforehand or test the
  // result.
  if (!form) return false;
  bounds = form->BoundsRect();
  maximized = form->WindowState() == wsMaximized;
  minimized = form->WindowState() == wsMinimized;
  return true;
}

// ---- Floating placement ----

const TToolBoxPlacement* TToolBox::CurrentPlacement() const {
  TRect form;
  bool maximized = false, minimized = false;
  // A minimised form gives no placement, which makes GetFloatingRect fall back to the position in
  // AroundRect.
  if (!MainFormBounds(form, maximized, minimized) || minimized) return nullptr;
  const TToolBoxPlacement& p = maximized ? MaximizedPlacement : NormalPlacement;
  return p.IsSet ? &p : nullptr;
}

void TToolBox::StoreBounds(TDockStoreFlags flags) {
  TDock::StoreBounds(flags);
  // A docked box returns here with its placements intact, so it still has its last floating
  // position when it is undocked.
  if (!(flags & dsAroundRect) || Destroying || IsDestroying() || IsDocked()) return;
  TRect form;
  bool maximized = false, minimized = false;
  // A box hosted by a window other than a dock, or one without a main form, has nothing to be
  // measured against, so both placements are forgotten.
  if (Parent() || !MainFormBounds(form, maximized, minimized)) {
    NormalPlacement.IsSet = false;
    MaximizedPlacement.IsSet = false;
    return;
  }
  if (minimized) return;
  TToolBoxPlacement& p = maximized ? MaximizedPlacement : NormalPlacement;
  p.DeltaLeft = AroundRect.Left - form.Left;
  p.DeltaTop = AroundRect.Top - form.Top;
  p.DeltaRight = AroundRect.Right - form.Right;
  p.DeltaBottom = AroundRect.Bottom - form.Bottom;
  p.Width = AroundRect.Width();
  p.Height = AroundRect.Height();
  p.IsSet = true;
}

namespace {
// The sum of the deltas is positive when the box's centre lies beyond the form's centre, which
// selects the form's high edge (modes 1 and 3) over its low edge (0 and 2). Modes 1 and 2 are for
// a box that, when larger than 32, overlaps the form by less than 32 pixels at that edge. Form 100
// to 900 and box 700 to 880 give deltas 600 and -20 and size 180: the sum is 580 and -20 is not
// above 148, so mode 3.
uint8_t AnchorMode(int32_t deltaLo, int32_t deltaHi, int32_t size) {
  const int32_t m = std::max(0, size - 32);
  if (deltaLo + deltaHi > 0) return deltaHi > m ? 1 : 3;
  return deltaLo < -m ? 2 : 0;
}

// One axis of the floating rectangle from its anchoring mode.
void PlaceSpan(uint8_t mode, int32_t formLo, int32_t formHi, int32_t deltaLo, int32_t deltaHi, int32_t stored,
               int32_t size, int32_t& lo, int32_t& hi) {
  // The stored size is the one recorded with the deltas, while size is the one wanted now. Modes 1
  // and 2 need the stored one to find the box edge facing the form, which stays put while the box
  // grows away. In mode 1, a form ending at 900 with deltaHi 210 and stored 200 gives lo 910, and
  // a new size of 260 gives hi 1170.
  switch (mode) {
    case 0:
      lo = formLo + deltaLo;
      hi = lo + size;
      break;
    case 1:
      lo = formHi + deltaHi - stored;
      hi = lo + size;
      break;
    case 2:
      hi = formLo + deltaLo + stored;
      lo = hi - size;
      break;
    default:
      hi = formHi + deltaHi;
      lo = hi - size;
      break;
  }
}

// How far a span must move to keep Keep pixels of Strip inside Desk, or, for
// a short strip, the whole box.
int32_t ReachShift(int32_t stripLo, int32_t stripHi, int32_t boxLo, int32_t boxHi, int32_t deskLo,
                   int32_t deskHi) {
  constexpr int32_t Keep = 8;
  if (stripHi - stripLo > Keep) {
    // For a desktop starting at 0, a strip from -50 to 5 is moved by 3, which leaves exactly 8
    // pixels in view.
    if (stripHi < deskLo + Keep) return deskLo + Keep - stripHi;
    if (stripLo > deskHi - Keep) return deskHi - Keep - stripLo;
    return 0;
  }
  if (boxLo < deskLo) return deskLo - boxLo;
  // The larger shift wins so that an oversized box keeps its low edge in view: on a desktop of 0
  // to 1000, a box from 10 to 1100 moves by -10, not -100.
  if (boxHi > deskHi) return std::max(deskHi - boxHi, deskLo - boxLo);
  return 0;
}
}  // namespace

void TToolBox::GetAnchoring(uint8_t& horz, uint8_t& vert) {
  horz = vert = 0;
  const TToolBoxPlacement* p = CurrentPlacement();
  if (!p) return;
  horz = AnchorMode(p->DeltaLeft, p->DeltaRight, p->Width);
  vert = AnchorMode(p->DeltaTop, p->DeltaBottom, p->Height);
}

void TToolBox::GetFloatingRect(int32_t width, int32_t height, TRect& rect) {
  const TToolBoxPlacement* p = CurrentPlacement();
  TRect form;
  bool maximized = false, minimized = false;
  if (p && MainFormBounds(form, maximized, minimized)) {
    uint8_t horz, vert;
    // Asked through the virtual method, so a kind that overrides GetAnchoring also decides how its
    // rectangle is placed.
    GetAnchoring(horz, vert);
    PlaceSpan(horz, form.Left, form.Right, p->DeltaLeft, p->DeltaRight, p->Width, width, rect.Left,
              rect.Right);
    PlaceSpan(vert, form.Top, form.Bottom, p->DeltaTop, p->DeltaBottom, p->Height, height, rect.Top,
              rect.Bottom);
  } else {
    rect = MakeBounds(AroundRect.Left, AroundRect.Top, width, height);
  }
  if (SizeMoveState == 1 || !Screen) return;
  const TRect desk = Screen->DesktopRect();
  if (IsEmptyRect(desk)) return;
  TRect strip = GetTitleRect(width, height);
  AdjustTitleRect(strip);
  // Without a strip to keep in reach, the box as a whole is moved towards the desktop.
  if (IsEmptyRect(strip)) {
    rect = MoveRectInside(rect, desk);
    return;
  }
  // GetTitleRect answers in window coordinates, so the strip is shifted by the box's origin before
  // it is compared with the desktop.
  strip = OffsetRectXY(strip, rect.Left, rect.Top);
  const int32_t dx = ReachShift(strip.Left, strip.Right, rect.Left, rect.Right, desk.Left, desk.Right);
  const int32_t dy = ReachShift(strip.Top, strip.Bottom, rect.Top, rect.Bottom, desk.Top, desk.Bottom);
  rect = OffsetRectXY(rect, dx, dy);
}
