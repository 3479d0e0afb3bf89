// The scroll bars of a scrolling widget as the mouse sees them: their parts,
// hit testing, painting, and the tracking of a press on an arrow, in the
// trough or on the thumb.
#include <algorithm>

#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/scrolling.h"

namespace {
// Also the shortest trough that still gets a thumb.
constexpr int32_t MinThumbSize = 8;
constexpr uint32_t RepeatDelay = 250;    // ms before the first repeat
constexpr uint32_t RepeatInterval = 50;  // ms between repeats

// The coordinate along the bar.
int32_t Along(const TScrollingWidgetScrollBar* bar, const TPoint& p) { return bar->Kind == 0 ? p.X : p.Y; }
int32_t StartOf(const TScrollingWidgetScrollBar* bar, const TRect& r) {
  return bar->Kind == 0 ? r.Left : r.Top;
}
int32_t EndOf(const TScrollingWidgetScrollBar* bar, const TRect& r) {
  return bar->Kind == 0 ? r.Right : r.Bottom;
}
}  // namespace

// ---- Parts of a bar ----

TRect TScrollingWidgetScrollBar::BarRect() const {
  // A bar of zero thickness is hidden; its empty rectangle is what the other methods test for.
  if (!Widget || Thickness == 0) return {};
  TRect c = Widget->ClientRectInWindow();
  // The bars lie just outside the client area, below it and to its right, so the corner where they
  // meet belongs to neither.
  return Kind == 0 ? TRect{c.Left, c.Bottom, c.Right, c.Bottom + Thickness}
                   : TRect{c.Right, c.Top, c.Right + Thickness, c.Bottom};
}

// Cuts the bar into arrows, trough and thumb, in window coordinates. Thumb stays empty when the
// trough is too short or the page covers the whole range, and callers must check for that.
TScrollBarParts TScrollingWidgetScrollBar::GetParts() const {
  TScrollBarParts p;
  p.Bar = BarRect();
  if (IsEmptyRect(p.Bar)) return p;
  const TRect& b = p.Bar;
  const bool horizontal = Kind == 0;
  const int32_t length = horizontal ? b.Width() : b.Height();
  // On a short bar the arrows share the length: thickness 16 and length 20 give two arrows of 10
  // and no trough.
  const int32_t arrow = std::min(Thickness, length / 2);
  if (horizontal) {
    p.LineUp = {b.Left, b.Top, b.Left + arrow, b.Bottom};
    p.LineDown = {b.Right - arrow, b.Top, b.Right, b.Bottom};
    p.Trough = {b.Left + arrow, b.Top, b.Right - arrow, b.Bottom};
  } else {
    p.LineUp = {b.Left, b.Top, b.Right, b.Top + arrow};
    p.LineDown = {b.Left, b.Bottom - arrow, b.Right, b.Bottom};
    p.Trough = {b.Left, b.Top + arrow, b.Right, b.Bottom - arrow};
  }
  const int32_t trough = length - 2 * arrow;
  // Leaving when Page reaches Range also keeps the divisors below above zero.
  if (trough < MinThumbSize || Page >= Range) return p;
  const int32_t size = std::clamp(MulDiv64(trough, Page, Range), MinThumbSize, trough);
  const int32_t span = trough - size, free = Range - Page;
  // Example: trough 100, Page 50, Range 200 give size 25, span 75 and free 150. Position 50 puts
  // the thumb 25 pixels into the trough, and the last position, 150, puts it at 75, flush with the
  // end.
  const int32_t at = StartOf(this, p.Trough) + MulDivRound(span, Position, free);
  p.Thumb = horizontal ? TRect{at, b.Top, at + size, b.Bottom} : TRect{b.Left, at, b.Right, at + size};
  return p;
}

// The inverse of the thumb placement in GetParts. The argument is where the thumb should start,
// not where the pointer is: with the numbers there, 25 pixels into the trough gives 25 * 150 / 75
// = 50.
int32_t TScrollingWidgetScrollBar::PositionAt(int32_t along) const {
  TScrollBarParts p = GetParts();
  if (IsEmptyRect(p.Thumb)) return Position;
  const int32_t span =
      (EndOf(this, p.Trough) - StartOf(this, p.Trough)) - (EndOf(this, p.Thumb) - StartOf(this, p.Thumb));
  // A thumb that fills the trough cannot move, and its span of zero must not become a divisor.
  if (span <= 0) return Position;
  return Clamp(MulDivRound(along - StartOf(this, p.Trough), Range - Page, span));
}

// ---- Hit testing and tracking ----

TScrollingWidgetScrollBar* TScrollingWidget::BarAt(const TPoint& windowPoint) const {
  for (TScrollingWidgetScrollBar* bar : {HorzBar, VertBar})
    if (bar && IsPointInRect(bar->BarRect(), windowPoint)) return bar;
  return nullptr;
}

// The message carries only the code; a thumb position travels in the bar's TrackPosition. The bar
// is chosen from TrackBar, so that must be set before a request is made.
void TScrollingWidget::BarRequest(int32_t code) {
  Perform(TrackBar && TrackBar->Kind == 1 ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code), 0);
}

void TScrollingWidget::BeginBarTrack(TScrollingWidgetScrollBar* bar, const TPoint& windowPoint) {
  // An unfinished track is closed first, while TrackBar still names its bar.
  EndBarTrack(true);
  const TScrollBarParts p = bar->GetParts();
  const int32_t along = Along(bar, windowPoint);
  int32_t code;
  // A press that hits no part leaves before any state or capture is set. In a trough without a
  // thumb the middle decides the direction: from 16 to 116, a press at 65 pages up and one at 66
  // pages down.
  if (IsPointInRect(p.LineUp, windowPoint))
    code = SB_LINEUP;
  else if (IsPointInRect(p.LineDown, windowPoint))
    code = SB_LINEDOWN;
  else if (IsPointInRect(p.Thumb, windowPoint))
    code = SB_THUMBTRACK;
  else if (!IsPointInRect(p.Trough, windowPoint))
    return;
  else if (IsEmptyRect(p.Thumb))
    code = along < (StartOf(bar, p.Trough) + EndOf(bar, p.Trough)) / 2 ? SB_PAGEUP : SB_PAGEDOWN;
  else
    code = along < StartOf(bar, p.Thumb) ? SB_PAGEUP : SB_PAGEDOWN;
  TrackBar = bar;
  TrackCode = code;
  TrackPoint = windowPoint;
  SetCapture(Handle());
  InvalidateNC(p.Bar);
  if (code == SB_THUMBTRACK) {
    // Remembers where within the thumb it was grabbed, so that it does not jump to the pointer: a
    // thumb starting at 40 and pressed at 47 gives 7.
    TrackGrab = along - StartOf(bar, p.Thumb);
    bar->TrackPosition = bar->Position;
    return;
  }
  BarRequest(code);
  // Handling the request may have ended the track, and then the timer must stay off.
  if (!TrackBar) return;
  RepeatTimer->SetInterval(RepeatDelay);
  RepeatTimer->SetEnabled(true);
}

// The closing requests need TrackBar, so it is cleared after them, but before ReleaseCapture,
// whose WM_CAPTURECHANGED would otherwise end the track a second time. Pass false for release when
// the capture is already lost.
void TScrollingWidget::EndBarTrack(bool release) {
  if (!TrackBar) return;
  RepeatTimer->SetEnabled(false);
  if (TrackCode == SB_THUMBTRACK) BarRequest(SB_THUMBPOSITION);
  BarRequest(SB_ENDSCROLL);
  InvalidateNC(TrackBar->BarRect());
  TrackBar = nullptr;
  TrackCode = SB_ENDSCROLL;
  if (release && HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
}

// Uses the last TrackPoint, and fetches the parts anew because the thumb moves while paging. A
// thumb drag answers false.
bool TScrollingWidget::PointerOnTrackedPart() const {
  if (!TrackBar) return false;
  const TScrollBarParts p = TrackBar->GetParts();
  const int32_t along = Along(TrackBar, TrackPoint);
  switch (TrackCode) {
    case SB_LINEUP:
      return IsPointInRect(p.LineUp, TrackPoint);
    case SB_LINEDOWN:
      return IsPointInRect(p.LineDown, TrackPoint);
    case SB_PAGEUP:
      // Paging stops once the thumb reaches the pointer.
      return IsPointInRect(p.Trough, TrackPoint) &&
             (IsEmptyRect(p.Thumb) || along < StartOf(TrackBar, p.Thumb));
    case SB_PAGEDOWN:
      return IsPointInRect(p.Trough, TrackPoint) &&
             (IsEmptyRect(p.Thumb) || along >= EndOf(TrackBar, p.Thumb));
    default:
      return false;
  }
}

void TScrollingWidget::RepeatTick(TObject*) {
  if (!TrackBar || TrackCode == SB_THUMBTRACK || TrackBar->Thickness == 0) {
    RepeatTimer->SetEnabled(false);
    return;
  }
  RepeatTimer->SetInterval(RepeatInterval);
  // With the pointer off the part the timer keeps running, so repeating resumes when it comes
  // back.
  if (PointerOnTrackedPart()) BarRequest(TrackCode);
}

bool TScrollingWidget::BarMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      (message.Msg == WM_HSCROLL ? HorzBar : VertBar)->Scroll(static_cast<int32_t>(LoWord(message.WParam)));
      message.Result = 0;
      return true;
    case WM_NCHITTEST: {
      TRect wr;
      if (!HandleAllocated() || !GetWindowRect(WindowHandle(), wr)) return false;
      TPoint p = LParamToPoint(message.LParam);
      p = {p.X - wr.Left, p.Y - wr.Top};
      // A gadget in the window's border area takes precedence over a bar at the same point.
      if (NCGadgetAt(p.X, p.Y)) return false;
      TScrollingWidgetScrollBar* bar = BarAt(p);
      if (!bar) return false;
      message.Result = bar->Kind == 0 ? HTHSCROLL : HTVSCROLL;
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (DesignHook) return false;
      if (message.WParam != HTHSCROLL && message.WParam != HTVSCROLL) return false;
      TRect wr;
      if (!GetWindowRect(WindowHandle(), wr)) return false;
      TPoint p = LParamToPoint(message.LParam);
      p = {p.X - wr.Left, p.Y - wr.Top};
      TakeFocus(false);
      if (TScrollingWidgetScrollBar* bar = BarAt(p)) BeginBarTrack(bar, p);
      message.Result = 0;
      return true;
    }
    case WM_CAPTURECHANGED:
      // LParam is the window gaining the capture; if that is this one, the track goes on.
      if (TrackBar && HWND(message.LParam) != WindowHandle()) EndBarTrack(false);
      return false;
    default:
      break;
  }
  if (!TrackBar || message.Msg < WM_MOUSEFIRST || message.Msg > WM_MOUSELAST || message.Msg == WM_MOUSEWHEEL)
    return false;
  // While a bar is pressed the captured mouse belongs to it.
  message.Result = 0;
  if (TrackBar->Thickness == 0) {
    EndBarTrack(true);  // the bar went away under the press
    return true;
  }
  TPoint p = LParamToPoint(message.LParam);
  const TRect c = ClientRectInWindow();
  // Mouse messages come in client coordinates, while the parts of a bar are in window coordinates.
  TrackPoint = {p.X + c.Left, p.Y + c.Top};
  if (message.Msg == WM_MOUSEMOVE) {
    if (TrackCode == SB_THUMBTRACK) {
      int32_t pos = TrackBar->PositionAt(Along(TrackBar, TrackPoint) - TrackGrab);
      if (pos != TrackBar->Position) {
        // Set before the request, since the message itself carries no position.
        TrackBar->TrackPosition = pos;
        BarRequest(SB_THUMBTRACK);
      }
    } else {
      // The pressed look depends on whether the pointer is still on the part, so a move repaints
      // the bar.
      InvalidateNC(TrackBar->BarRect());
    }
  } else if (message.Msg == WM_LBUTTONUP) {
    EndBarTrack(true);
  }
  return true;
}

// ---- Painting ----

void TScrollingWidget::PaintBar(TPixels* pixels, const TScrollingWidgetScrollBar* bar) {
  const TScrollBarParts p = bar->GetParts();
  if (IsEmptyRect(p.Bar)) return;
  const bool horizontal = bar->Kind == 0;
  const bool tracked = TrackBar == bar;
  const bool onPart = tracked && PointerOnTrackedPart();
  TRect trough = p.Trough;
  pixels->ShadeRect(trough, 32);
  if (onPart && (TrackCode == SB_PAGEUP || TrackCode == SB_PAGEDOWN)) {
    // The part of the trough being paged through shows pressed.
    TRect half = trough;
    // Without a thumb the whole trough is shaded; otherwise only the stretch between the thumb and
    // the arrow paged towards.
    if (!IsEmptyRect(p.Thumb)) {
      if (TrackCode == SB_PAGEUP)
        (horizontal ? half.Right : half.Bottom) = StartOf(bar, p.Thumb);
      else
        (horizontal ? half.Left : half.Top) = EndOf(bar, p.Thumb);
    }
    pixels->ShadeRect(half, 64);
  }
  auto arrow = [&](const TRect& r, int32_t direction, int32_t code) {
    if (IsEmptyRect(r)) return;
    // An arrow looks pressed only while the pointer is on it, in step with the repeating.
    const bool down = onPart && TrackCode == code;
    PaintWindowFill(r, true, false, down, false, pixels);
    PaintWindowFrame(r, true, false, down, false, pixels);
    PaintWindowArrow({r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3}, direction, true, false, down, false,
                     pixels);
  };
  arrow(p.LineUp, horizontal ? adLeft : adUp, SB_LINEUP);
  arrow(p.LineDown, horizontal ? adRight : adDown, SB_LINEDOWN);
  if (!IsEmptyRect(p.Thumb)) {
    pixels->HighlightRect(p.Thumb, tracked && TrackCode == SB_THUMBTRACK ? 128 : 96);
    PaintBevel(pixels, p.Thumb, 64);
  }
}
