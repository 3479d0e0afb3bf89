/*
 * Paints a bevel as one-pixel lines in two system colours, swapped between lowered and raised. The
 * setters only store a value and invalidate; Paint then picks the colours and draws the shape
 * through Line and Frame, which set the pen colour but rely on the width and style Paint has set.
 */
#include "platform/bevel.h"

#include "platform/canvas.h"
#include "platform/colors.h"

constinit const TControlClass TBevel::Class{"TBevel", &TGraphicControl::Class, NewControl<TBevel>};

namespace {

// Callers pass an end point one past the last pixel: 0 to w covers 0 to w - 1.
void Line(TCanvas* canvas, TColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas->Pen.SetColor(color);
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

// A one-pixel frame: top and left edges in TopLeft, bottom and right in BottomRight.
void Frame(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
  // With no width, Right - 1 would fall left of Left, so an empty frame draws nothing.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  Line(canvas, topLeft, r.Left, r.Bottom - 1, r.Left, r.Top);
  Line(canvas, topLeft, r.Left, r.Top, r.Right, r.Top);
  Line(canvas, bottomRight, r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom);
  // Starts on the pixel where the left edge began, so the bottom-left corner ends up in
  // bottomRight.
  Line(canvas, bottomRight, r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
}

}  // namespace

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  ControlStyle |= csReplicatable;
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
  if (value == FShape) return;
  FShape = value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Pen.SetWidth(1);
  canvas->Pen.SetStyle(psSolid);
  // Lowered: the dark side first (top, left), so the line looks cut in.
  const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const int32_t w = Width(), h = Height();
  switch (FShape) {
    case bsBox:
      Frame(canvas, {0, 0, w, h}, first, second);
      break;
    case bsFrame:
      // Two frames one pixel apart: an etched (or embossed) groove.
      Frame(canvas, {1, 1, w, h}, second, second);
      // Drawn last because the frames cross at two pixels, (48, 1) and (1, 48) at 50 x 50, which
      // must take the first colour.
      Frame(canvas, {0, 0, w - 1, h - 1}, first, first);
      break;
    case bsTopLine:
      Line(canvas, first, 0, 0, w, 0);
      Line(canvas, second, 0, 1, w, 1);
      break;
    case bsBottomLine:
      Line(canvas, first, 0, h - 2, w, h - 2);
      Line(canvas, second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      Line(canvas, first, 0, 0, 0, h);
      Line(canvas, second, 1, 0, 1, h);
      break;
    case bsRightLine:
      Line(canvas, first, w - 2, 0, w - 2, h);
      Line(canvas, second, w - 1, 0, w - 1, h);
      break;
    // Draws nothing, but the control keeps its bounds.
    case bsSpacer:
      break;
  }
}
