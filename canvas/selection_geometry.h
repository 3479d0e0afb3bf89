#pragma once
// The pure geometry of the selection tool: the corners of a float made from
// a pixel rectangle, the tests on a 2^-17 pixel grid that tell an unchanged
// or merely moved float, the corners a handle drag gives in each mode, and
// where the handles of a quadrilateral lie on the screen.
#include <array>
#include <cstdint>

#include "raster/pixels.h"

// One 2^-17 pixel: the inset of a float's corners inside its pixel rectangle.
constexpr double QuadInset = 1.0 / 131072.0;

// The corners of a float made from R: R inset by 2^-17, so that
// GetQuadBounds gives back exactly R.
TQuad QuadFromRect(const TRect& r);
// V on the 2^-17 grid, truncated, in 64 bits (a coordinate past 16384 pixels
// overflows 32 bits there).
int64_t GridValue(double v);
// Every coordinate of A and B equal on the 2^-17 grid.
bool SameQuadOnGrid(const TQuad& a, const TQuad& b);
// B is A moved by one whole-pixel offset: the same sub-pixel fraction on the
// grid for every coordinate, and the same whole-pixel differences between
// consecutive corners.
bool IsWholePixelMove(const TQuad& a, const TQuad& b);
TFloatPoint QuadCentre(const TQuad& q);
TQuad OffsetQuad(const TQuad& q, double dx, double dy);

// The inputs of one drag step.
struct TQuadDrag {
  int32_t Mode = 1;          // TSelectionMode: 1 resize, 2 rotate, 3 skew
  int32_t Handle = 0;        // handle code 3*Y + X; 0 inside
  TQuad Start{};             // the corners when the drag began
  TFloatPoint StartPen{};    // pen position when the drag began, in pixels
  TFloatPoint Pen{};         // pen position now, in pixels
  TFloatPoint WholeDelta{};  // difference of the integer pen pixels
  bool Alt = false;
};
// The corners the drag gives; False when it gives none (a zero weight, or
// an unknown handle). The caller still tests IsValidQuad.
bool DragQuad(const TQuadDrag& drag, TQuad& result);

// The rotation angle of a rotate drag (radians); with Snap truncated to a
// whole number of degrees and then to a multiple of 15 toward zero.
double SnapRotation(double theta, bool snap);

// Client centres and unit directions of the eight handles of a client
// quadrilateral (rows top, middle, bottom; columns left, middle, right; the
// centre cell unused): corners at 5 pixels along the outward diagonal, edge
// handles midway between their corner handles.
void GetHandleLayout(const TQuad& clientQuad, std::array<std::array<TPoint, 3>, 3>& points,
                     std::array<std::array<TFloatPoint, 3>, 3>& directions);
