#include "shell/selection_corners.h"

#include <cmath>

namespace {
TFloatPoint Centre(const TQuad& q) {
  TFloatPoint c;
  for (const TFloatPoint& p : q) c.X += p.X, c.Y += p.Y;
  return TFloatPoint{c.X / 4, c.Y / 4};
}

double Frac(double v) { return v - std::trunc(v); }
}  // namespace

TQuad TransformCorners(const TQuad& corners, TCornerTransform transform) {
  const TFloatPoint c = Centre(corners);
  // A quarter turn of a float w x h swaps its sides: the centre's fractions
  // swap too, or an odd side would end half a pixel off the grid.
  const TFloatPoint d{std::trunc(c.X) + Frac(c.Y), std::trunc(c.Y) + Frac(c.X)};
  TQuad result = corners;
  for (TFloatPoint& p : result) {
    const double x = p.X - c.X, y = p.Y - c.Y;
    switch (transform) {
      case TCornerTransform::FlipHorz:
        p = {c.X - x, p.Y};
        break;
      case TCornerTransform::FlipVert:
        p = {p.X, c.Y - y};
        break;
      case TCornerTransform::Stretch50:
        p = {c.X + x / 2, c.Y + y / 2};
        break;
      case TCornerTransform::Expand200:
        p = {c.X + x * 2, c.Y + y * 2};
        break;
      // Rows grow downwards, so (-y, x) turns clockwise on the screen.
      case TCornerTransform::Rotate90:
        p = {d.X - y, d.Y + x};
        break;
      case TCornerTransform::Rotate180:
        p = {c.X - x, c.Y - y};
        break;
      case TCornerTransform::Rotate270:
        p = {d.X + y, d.Y - x};
        break;
    }
  }
  return result;
}
