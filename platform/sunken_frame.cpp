/*
 * Draws a sunken edge two pixels deep at the top and left, closed by one light line at the right
 * and bottom.
 */
#include "platform/sunken_frame.h"

#include "platform/canvas.h"
#include "platform/colors.h"

void DrawFrameLine(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color) {
  canvas.Pen.SetWidth(1);
  canvas.Pen.SetColor(color);
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

void DrawSunkenFrame(TCanvas& canvas, const TRect& client) {
  auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color) {
    DrawFrameLine(canvas, x1, y1, x2, y2, color);
  };
  // The last column and row: a client of 100 by 20 gives 99 and 19.
  int32_t r = client.Right - 1, b = client.Bottom - 1;
  line(0, b, 0, 0, clBtnShadow);
  line(0, 0, r, 0, clBtnShadow);
  line(1, b - 1, 1, 1, cl3DDkShadow);
  line(1, 1, r - 1, 1, cl3DDkShadow);
  // Drawn last, so the light colour takes the corners shared with the dark lines.
  line(r, 0, r, b, clBtnHighlight);
  line(0, b, r + 1, b, clBtnHighlight);
}
