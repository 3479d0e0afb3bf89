/*
 * Draws a list's vertical scroll bar and converts between its first row and pixel positions.
 * ThumbRect turns Top into the thumb's place, and hit testing, dragging and painting all work from
 * it, so what is drawn and what is pressed agree. Nothing here changes the bar's fields: a press
 * or drag yields a row that the caller must store in Top.
 */
#include "platform/vertical_scroll_bar.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"

namespace {
constexpr int32_t MinThumb = 8;

bool Inside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void Line(TCanvas& canvas, TColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.Pen.SetColor(color);
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// The dark edges come last and so take the bottom-left corner, where the first highlight line
// begins.
void RaisedFace(TCanvas& canvas, const TRect& r) {
  canvas.Brush.SetStyle(bsSolid);
  canvas.Brush.SetColor(clBtnFace);
  canvas.FillRect(r);
  Line(canvas, clBtnHighlight, r.Left, r.Bottom - 1, r.Left, r.Top);
  Line(canvas, clBtnHighlight, r.Left, r.Top, r.Right - 1, r.Top);
  Line(canvas, cl3DDkShadow, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
  Line(canvas, cl3DDkShadow, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
}

// A raised button face with a small triangle pointing up or down.
void PaintArrowButton(TCanvas& canvas, const TRect& r, bool up, bool enabled) {
  RaisedFace(canvas, r);
  const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  TPoint arrow[3];
  if (up)
    arrow[0] = {cx - 3, cy + 1}, arrow[1] = {cx + 3, cy + 1}, arrow[2] = {cx, cy - 2};
  else
    arrow[0] = {cx - 3, cy - 1}, arrow[1] = {cx + 3, cy - 1}, arrow[2] = {cx, cy + 2};
  const TColor ink = enabled ? clBtnText : clGrayText;
  canvas.Brush.SetColor(ink);
  canvas.Pen.SetColor(ink);
  canvas.Polygon(arrow, 3);
}
}  // namespace

// Zero when all rows fit, so clamping Top to 0..MaxTop has a valid range.
int32_t TVerticalScrollBar::MaxTop() const { return std::max(0, Count - Visible); }

TRect TVerticalScrollBar::ThumbRect() const {
  if (Bar.Right <= Bar.Left || Bar.Bottom <= Bar.Top) return {};
  const int32_t track = Bar.Height() - 2 * VerticalScrollBarWidth;
  // The clamp below needs this too: its lower bound must not pass its upper one.
  if (track <= MinThumb) return {};
  // With a bar from 0 to 132, 50 rows, 10 in view and Top 10, the track is 100, the thumb 100 * 10
  // / 50 = 20 and the offset 80 * 10 / 40 = 20, so the thumb covers 36 to 56. The products are
  // 64-bit because pixels times rows can pass 32 bits.
  const int32_t size = std::clamp(int32_t(int64_t(track) * Visible / std::max(1, Count)), MinThumb, track);
  const int32_t range = track - size;
  const int32_t max = MaxTop();
  const int32_t offset = max > 0 ? int32_t(int64_t(range) * std::clamp(Top, 0, max) / max) : 0;
  const int32_t top = Bar.Top + VerticalScrollBarWidth + offset;
  return {Bar.Left, top, Bar.Right, top + size};
}

TScrollBarPart TVerticalScrollBar::PartAt(TPoint point) const {
  if (!Inside(Bar, point)) return TScrollBarPart::None;
  if (point.Y < Bar.Top + VerticalScrollBarWidth) return TScrollBarPart::LineUp;
  if (point.Y >= Bar.Bottom - VerticalScrollBarWidth) return TScrollBarPart::LineDown;
  const TRect thumb = ThumbRect();
  if (Inside(thumb, point)) return TScrollBarPart::Thumb;
  // The thumb fills the bar's width, so a track point outside it lies above or below.
  return point.Y < thumb.Top ? TScrollBarPart::PageUp : TScrollBarPart::PageDown;
}

int32_t TVerticalScrollBar::TopAfterPress(TScrollBarPart part) const {
  switch (part) {
    case TScrollBarPart::LineUp:
      return Top - 1;
    case TScrollBarPart::LineDown:
      return Top + 1;
    case TScrollBarPart::PageUp:
      return Top - Visible;
    case TScrollBarPart::PageDown:
      return Top + Visible;
    case TScrollBarPart::None:
    case TScrollBarPart::Thumb:
      break;
  }
  return Top;
}

int32_t TVerticalScrollBar::TopForThumbAt(int32_t y, int32_t grab) const {
  const int32_t range = Bar.Height() - 2 * VerticalScrollBarWidth - ThumbRect().Height();
  if (range <= 0) return Top;
  const int32_t offset = std::clamp(y - grab - (Bar.Top + VerticalScrollBarWidth), 0, range);
  // Half the range is added to round to the nearest row. In ThumbRect's example, y 41 with grab 5
  // gives offset 20 and (800 + 40) / 80 = 10, the Top it came from.
  return int32_t((int64_t(offset) * MaxTop() + range / 2) / range);
}

void TVerticalScrollBar::Paint(TCanvas& canvas) const {
  const TRect up{Bar.Left, Bar.Top, Bar.Right, Bar.Top + VerticalScrollBarWidth};
  const TRect down{Bar.Left, Bar.Bottom - VerticalScrollBarWidth, Bar.Right, Bar.Bottom};
  canvas.Brush.SetStyle(bsSolid);
  canvas.Brush.SetColor(clScrollBar);
  canvas.FillRect({Bar.Left, up.Bottom, Bar.Right, down.Top});
  PaintArrowButton(canvas, up, true, Top > 0);
  PaintArrowButton(canvas, down, false, Top < MaxTop());
  const TRect thumb = ThumbRect();
  // RaisedFace would stroke its edge lines even for an empty rectangle.
  if (thumb.Right > thumb.Left && thumb.Bottom > thumb.Top) RaisedFace(canvas, thumb);
}
