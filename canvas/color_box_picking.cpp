// The colour box's mouse mapping: a face point to a palette cell, to the
// RGB cube's handles and channels, or to the hue ring and the triangle.
#include <cmath>

#include "canvas/color_box.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "platform/system.h"

namespace {

// Turns a mouse point on each face back into a colour by undoing the geometry the faces are
// painted with. On the RGB and HSV faces a press first decides what is being dragged and stores it
// in RGBHandle or HSVPart; later moves reuse that choice, so a move depends on the press before
// it. The palette keeps no such state. Results go out through SelectPaletteIndex, SetColor or
// SetColorHSV.
constexpr double Pi = 3.14159265358979323846;
constexpr int32_t Centre = ColorBoxFaceSize / 2;
constexpr int32_t Radius = Centre;
// These must stay equal to the triangle sizes in PaintHSVFace, or the cross-hair would no longer
// land under the pointer.
constexpr int32_t K = Radius - 17, L = (3 * K) / 2 - 4, M = (5 * K) / 3 - 4;

TFloatPoint Axis(size_t corner) {
  return TFloatPoint{double(RGBHexagon[corner].X), double(RGBHexagon[corner].Y)};
}
TFloatPoint Plus(TFloatPoint a, TFloatPoint b) { return TFloatPoint{a.X + b.X, a.Y + b.Y}; }
TFloatPoint Minus(TFloatPoint a, TFloatPoint b) { return TFloatPoint{a.X - b.X, a.Y - b.Y}; }
TFloatPoint Times(TFloatPoint a, double k) { return TFloatPoint{a.X * k, a.Y * k}; }

// Clamping lets the pointer go past an axis end: 0.2 gives 51, 1.2 gives 255 and -0.1 gives 0.
uint8_t ToByte(double fraction) { return uint8_t(ClampByte(RoundInt(fraction * 255))); }

bool Within(double value, double high) { return value >= 0 && value <= high; }

// The three channels as fractions and the axes of the hexagon.
struct TCube {
  double C[3];       // red, green, blue in 0..1
  TFloatPoint A[3];  // red, green, blue axes
  // Corners 0, 2 and 4 are the pure channels; the odd corners between them mix two.
  explicit TCube(TRGBA color)
      : C{color.R / 255.0, color.G / 255.0, color.B / 255.0}, A{Axis(0), Axis(2), Axis(4)} {}
  // The result is an offset from the face's centre, not a face point.
  TFloatPoint Handle(int32_t channel) const { return Times(A[channel], C[channel]); }
};

// Handles 1..6 move the channels the handle stands for to the pointer.
void MapHandle(uint8_t handle, const TCube& cube, TFloatPoint p, uint8_t rgb[3]) {
  if (handle >= 1 && handle <= 3) {
    const int32_t ch = handle - 1;
    double along, across;
    // Along is the share of the axis covered, 1 at its corner, which is why it can go straight to
    // ToByte.
    ProjectFloatPoint(p, cube.A[ch], along, across);
    rgb[ch] = ToByte(along);
  } else if (handle >= 4 && handle <= 6) {
    // Handle 4 moves red and green, 5 green and blue, 6 blue and red; the remainder wraps the last
    // pair round. The third channel keeps its value in rgb.
    const int32_t first = handle - 4, second = (first + 1) % 3;
    const TFloatPoint st = SolveInBasis(p, cube.A[first], cube.A[second]);
    rgb[first] = ToByte(st.X);
    rgb[second] = ToByte(st.Y);
  }
}

}  // namespace

void TColorBox::PaletteMouseDown(int32_t x, int32_t y) {
  // Point 42, 17 is column 5, row 2, so index 37. The clamp puts pixel 128 in the last cell and
  // holds a drag outside the face to the nearest edge cell.
  SelectPaletteIndex(ClampInt(x / 8, 0, 15) + 16 * ClampInt(y / 8, 0, 15));
}

void TColorBox::PaletteMouseMove(int32_t x, int32_t y) { PaletteMouseDown(x, y); }

void TColorBox::RGBMouseDown(int32_t x, int32_t y) {
  const TFloatPoint p{double(x - Centre), double(y - Centre)};
  const TCube cube(ColorRGB);
  const TFloatPoint pR = cube.Handle(0), pG = cube.Handle(1), pB = cube.Handle(2);
  const TFloatPoint handles[7] = {
      pR, pG, pB, Plus(pR, pG), Plus(pG, pB), Plus(pB, pR), Plus(Plus(pR, pG), pB)};
  RGBHandle = 0;
  double d = 8;
  for (int32_t i = 0; i < 7; ++i) {
    const double distance = GetFloatPointLength(Minus(p, handles[i]));
    // Handles up to 8 pixels away count, and on a tie the later one wins. For black all seven lie
    // on the centre, so a press there takes handle 7, the colour point.
    if (distance <= d) {
      RGBHandle = uint8_t(i + 1);
      d = distance;
    }
  }
  // Second choice: the stretch of an axis beyond its handle, where the lowest across value under 8
  // wins.
  if (RGBHandle == 0) {
    for (int32_t ch = 0; ch < 3; ++ch) {
      double along, across;
      ProjectFloatPoint(p, cube.A[ch], along, across);
      if (along >= cube.C[ch] && across < d) {
        RGBHandle = uint8_t(ch + 1);
        d = across;
      }
    }
  }
  // Third choice: the sector between two axes, outside the part the colour spans. It takes the
  // handle that moves both channels.
  if (RGBHandle == 0) {
    for (int32_t face = 0; face < 3; ++face) {
      const int32_t a = face, b = (face + 1) % 3;
      const TFloatPoint st = SolveInBasis(p, cube.A[a], cube.A[b]);
      if ((st.X >= cube.C[a] && st.Y >= 0) || (st.X >= 0 && st.Y >= cube.C[b])) RGBHandle = uint8_t(4 + face);
    }
  }
  // What is left lies inside the cube's outline and counts as the colour point.
  if (RGBHandle == 0) RGBHandle = 7;

  uint8_t rgb[3] = {ColorRGB.R, ColorRGB.G, ColorRGB.B};
  if (RGBHandle == 7) {
    // The visible cube faces under the pointer, each tested with the colour
    // as it was before the press: red-green, green-blue, blue-red.
    const TFloatPoint origins[3] = {pB, pR, pG};
    for (int32_t face = 0; face < 3; ++face) {
      const int32_t a = face, b = (face + 1) % 3;
      // Each face starts at the handle of the channel it leaves alone. A point at blue's handle
      // plus 0.4 of the red axis and 0.2 of the green one sets red to 102 and green to 51 and
      // keeps blue.
      const TFloatPoint st = SolveInBasis(Minus(p, origins[face]), cube.A[a], cube.A[b]);
      if (Within(st.X, cube.C[a]) && Within(st.Y, cube.C[b])) {
        rgb[a] = ToByte(st.X);
        rgb[b] = ToByte(st.Y);
      }
    }
  } else {
    MapHandle(RGBHandle, cube, p, rgb);
  }
  SetColor(MakeRGBA(rgb[0], rgb[1], rgb[2], 255));
}

void TColorBox::RGBMouseMove(int32_t x, int32_t y) {
  const TFloatPoint p{double(x - Centre), double(y - Centre)};
  // Built from the current colour on each move, so the quarter steps below add up while the
  // pointer stays away from the point.
  const TCube cube(ColorRGB);
  uint8_t rgb[3] = {ColorRGB.R, ColorRGB.G, ColorRGB.B};
  if (RGBHandle != 7) {
    MapHandle(RGBHandle, cube, p, rgb);
    SetColor(MakeRGBA(rgb[0], rgb[1], rgb[2], 255));
    return;
  }
  // The colour point follows a quarter of the pointer's offset, one channel
  // at a time: the one whose cross value is the clear smallest.
  const TFloatPoint point = Plus(Plus(cube.Handle(0), cube.Handle(1)), cube.Handle(2));
  const TFloatPoint q = Minus(p, point);
  // The offset is written in each pair of axes, so each channel gets two candidate changes.
  const TFloatPoint rg = SolveInBasis(q, cube.A[0], cube.A[1]);
  const TFloatPoint gb = SolveInBasis(q, cube.A[1], cube.A[2]);
  const TFloatPoint br = SolveInBasis(q, cube.A[2], cube.A[0]);
  const double r1 = rg.X, g1 = rg.Y, g2 = gb.X, b2 = gb.Y, b3 = br.X, r3 = br.Y;
  double d[3], e[3];
  // d[ch] is the change chosen for a channel and e[ch] the other axis's share in the same pair. A
  // small e means the offset runs almost along that channel's own axis.
  if (b3 >= g1)
    d[0] = r1, e[0] = g1;
  else
    d[0] = r3, e[0] = b3;
  if (r1 >= b2)
    d[1] = g2, e[1] = b2;
  else
    d[1] = g1, e[1] = r1;
  if (r3 >= g2)
    d[2] = b2, e[2] = g2;
  else
    d[2] = b3, e[2] = r3;
  // Offsets under a twentieth of an axis in all three channels are ignored, so the colour rests
  // once the pointer is close.
  if (std::fabs(d[0]) < 0.05 && std::fabs(d[1]) < 0.05 && std::fabs(d[2]) < 0.05) return;
  for (int32_t ch = 0; ch < 3; ++ch) {
    const double own = std::fabs(e[ch]);
    // Strictly smallest, so at most one channel moves and a tie moves none. With d = 0.8 the step
    // is 0.8 * 255 / 4 = 51, taking 100 to 151.
    if (own < std::fabs(e[(ch + 1) % 3]) && own < std::fabs(e[(ch + 2) % 3]))
      rgb[ch] = uint8_t(ClampByte(rgb[ch] + RoundInt(d[ch] * 255 / 4)));
  }
  SetColor(MakeRGBA(rgb[0], rgb[1], rgb[2], 255));
}

// The inverse of the cross-hair placement in PaintHSVFace. With limited set, a point more than 16
// units outside an edge returns false and leaves s and v untouched; otherwise outside points are
// brought to an edge.
bool TColorBox::TriangleColor(int32_t x, int32_t y, bool limited, uint8_t& s, uint8_t& v) const {
  const double px = x - Centre, py = y - Centre;
  const double f = ColorHSV.H * 2 * Pi / 256;
  // Undoes the rotation by the current hue, giving the height vv towards the apex and the position
  // uu across.
  const double vv = px * std::sin(f) - py * std::cos(f);
  const double uu = px * std::cos(f) + py * std::sin(f);
  // Both are rescaled so that t goes from 0 at the base to 255 at the apex and ss from 0 at the
  // white corner to 255 at the black one. At height t the triangle spans ss from t/2 to 255 - t/2.
  const double t = (vv + L / 3.0) * 255 / L;
  const double ss = (uu + M / 2.0) * 255 / M;
  const double a = t / 2;
  double S, V;
  // Beyond the white-to-apex edge, where value is full; the overshoot lowers the saturation.
  if (t >= 0 && ss < a) {
    if (limited && ss < a - 16) return false;
    S = RoundInt(t + L * (ss - a) / (2.0 * M));
    V = 255;
  } else if (t >= 0 && ss <= 255 - a) {
    const double v1 = 255 - (ss - a);
    // For t = 80 and ss = 91, v1 is 255 - 51 = 204 and S is 80 * 255 / 204 = 100. The test avoids
    // dividing by nearly zero at the black corner.
    S = v1 >= 1 ? RoundInt(t * 255 / v1) : 0;
    V = RoundInt(v1);
  } else if (t >= 0) {
    if (limited && ss > 255 - a + 16) return false;
    // Beyond the black-to-apex edge, where saturation is full and the value equals t, less the
    // overshoot's share.
    S = 255;
    V = RoundInt(t - L * (ss - (255 - a)) / (2.0 * M));
  } else {
    if (limited && t < -16) return false;
    // Below the base, which holds the greys from white at ss = 0 to black at ss = 255.
    S = 0;
    V = 255 - RoundInt(ss);
  }
  // A drag far outside can push either result out of range, so both are clamped before the cast.
  s = uint8_t(ClampInt(int32_t(S), 0, 255));
  v = uint8_t(ClampInt(int32_t(V), 0, 255));
  return true;
}

namespace {

// The hue byte of the direction from the centre (255 steps to a turn).
uint8_t HueAt(double x, double y) {
  return uint8_t(RoundInt(GetFloatPointAngle(TFloatPoint{x, y}) * 255 / (2 * Pi)) & 0xFF);
}

}  // namespace

void TColorBox::HSVMouseDown(int32_t x, int32_t y) {
  const int32_t px = x - Centre, py = y - Centre;
  const int32_t q = px * px + py * py;
  // Squared distances avoid a root. A Radius of 64 accepts distances from 49 to 62, or q from 2401
  // to 3844.
  if (q >= (Radius - 15) * (Radius - 15) && q <= (Radius - 2) * (Radius - 2)) {
    HSVPart = 1;
    SetColorHSV(MakeHSVA(HueAt(px, py), ColorHSV.S, ColorHSV.V, ColorHSV.A));
    return;
  }
  uint8_t s, v;
  if (!TriangleColor(x, y, true, s, v)) return;
  HSVPart = 2;
  SetColorHSV(MakeHSVA(ColorHSV.H, s, v, ColorHSV.A));
}

void TColorBox::HSVMouseMove(int32_t x, int32_t y) {
  if (HSVPart == 1) {
    // Only the direction matters here, so a ring drag may leave the ring.
    SetColorHSV(MakeHSVA(HueAt(x - Centre, y - Centre), ColorHSV.S, ColorHSV.V, ColorHSV.A));
  } else if (HSVPart == 2) {
    uint8_t s, v;
    // Not limited, so a drag off the triangle slides along its edges instead of stopping.
    if (TriangleColor(x, y, false, s, v)) SetColorHSV(MakeHSVA(ColorHSV.H, s, v, ColorHSV.A));
  }
}
