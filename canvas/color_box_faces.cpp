// The colour box's three faces: the shared parts that never change, drawn
// once per run, and each box's own marks of its colour over them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include "canvas/color_box.h"
#include "foundation/numbers.h"
#include "platform/colors.h"
#include "platform/system.h"
#include "raster/pixels.h"

namespace {

// Builds the three faces on first use and keeps them in file-wide pointers, then lets the box's
// paint methods copy one into its own Face and draw the current colour's marks on top. Because
// each paint begins with a whole copy, marks from the previous colour need no erasing. The hue
// ring may instead be prepared on a separate thread, which has to be joined before its result is
// read. The cached faces stay as built until FreeColorBoxFaces deletes them.
constexpr double Pi = 3.14159265358979323846;
constexpr int32_t Centre = ColorBoxFaceSize / 2;  // cx = cy
constexpr int32_t Radius = Centre;                // c = min(cx, cy)

// Owned here and null until the matching getter has finished its face. The getters hand out the
// raw pointers, so callers must not delete them.
TPixels* PaletteFace = nullptr;
TPixels* RGBFace = nullptr;
TPixels* HSVFace = nullptr;

TRGBA WindowColor() { return ColorToRGBA(clWindow, 255); }
constexpr TRGBA Black = MakeRGBA(0, 0, 0, 255);
constexpr TRGBA White = MakeRGBA(255, 255, 255, 255);

TPixels* NewFace() { return new TPixels(ColorBoxFaceSize, ColorBoxFaceSize); }

// The rectangle holding three points, right and bottom one past them.
TRect TriangleBox(TPoint a, TPoint b, TPoint c) {
  return TRect{std::min({a.X, b.X, c.X}), std::min({a.Y, b.Y, c.Y}), std::max({a.X, b.X, c.X}) + 1,
               std::max({a.Y, b.Y, c.Y}) + 1};
}

TPixels* GetPaletteFace() {
  if (PaletteFace) return PaletteFace;
  // The unique_ptr frees a half-drawn face if something throws, and the cache pointer is set at
  // the end, so it stays null and the next call starts again.
  auto face = std::unique_ptr<TPixels>(NewFace());
  face->Fill(Black);
  for (int32_t j = 0; j < 16; ++j)
    for (int32_t k = 0; k < 16; ++k) {
      const int32_t x = 8 * k, y = 8 * j;
      // The sixteenth column and row take one extra pixel to reach 129: cell 15 runs from 120 to
      // 129, while cell 0 runs from 0 to 8.
      const TRect cell{x, y, k == 15 ? 129 : x + 8, j == 15 ? 129 : y + 8};
      face->FillRect(cell, ColorBoxList->Palette[size_t(16 * j + k)]);
      // Light strips along the top and left and dark ones along the bottom and right make the cell
      // look raised. The dark strips are placed from cell.Right and cell.Bottom, so they follow
      // the wider last cells.
      face->ApplyRect(TRect{x, y, x + 7, y + 1}, White, 48, LightenPixel);
      face->ApplyRect(TRect{x, y, x + 1, y + 7}, White, 48, LightenPixel);
      face->ApplyRect(TRect{x + 1, cell.Bottom - 1, x + 8, cell.Bottom}, Black, 48, DarkenPixel);
      face->ApplyRect(TRect{cell.Right - 1, y + 1, cell.Right, y + 8}, Black, 48, DarkenPixel);
    }
  PaletteFace = face.release();
  return PaletteFace;
}

TPixels* GetRGBFace() {
  if (RGBFace) return RGBFace;
  auto face = std::unique_ptr<TPixels>(NewFace());
  face->Fill(WindowColor());
  // Each of the six triangles is drawn alone on this cleared buffer and then laid over the face,
  // with the clip held to that triangle's box.
  TPixels temporary(ColorBoxFaceSize, ColorBoxFaceSize);
  const TPoint centre{Centre, Centre};
  for (size_t i = 0; i < 6; ++i) {
    const TColorCorner& a = RGBHexagon[i];
    const TColorCorner& b = RGBHexagon[(i + 1) % 6];
    const TPoint pa{Centre + a.X, Centre + a.Y}, pb{Centre + b.X, Centre + b.Y};
    const TRect box = TriangleBox(pa, pb, centre);
    temporary.Clear();
    // The centre is black since all three channels are zero there; the colour grows towards the
    // hexagon's corners.
    temporary.FillGradientTriangle(pa.X, pa.Y, a.Color, pb.X, pb.Y, b.Color, centre.X, centre.Y, Black, true);
    face->SetClipRect(box);
    face->DrawOver(0, 0, &temporary);
  }
  // The clip still holds the last triangle's box here, so it is widened to the whole face before
  // the face is shared.
  face->SetClipRect(face->Bounds);
  RGBFace = face.release();
  return RGBFace;
}

// Saturation and value of one of the ring's fifteen circles at shading O.
void RingShade(int32_t circle, int32_t o, int32_t& s, int32_t& v) {
  // Circle 0 is the outermost, and o runs from -255 at the upper left to 255 at the lower right.
  // The three outer circles grow paler at the upper left and darker at the lower right: circle 2
  // at o = -255 has s = 255 - 127 = 128, and circle 0 at o = 255 has v = 231 - 31 = 200.
  if (circle < 3) {
    const int32_t i = circle;
    s = o < 0 ? 255 + (i * o) / 4 : 255;
    v = o < 0 ? 231 + 8 * i : 231 + 8 * i - ((2 - i) * o) / 16;
  } else if (circle < 12) {
    // The nine middle circles keep full value and lose at most 63 of saturation, on the inner side
    // where o is negative and on the outer side where it is positive.
    const int32_t j = circle - 3;
    s = o < 0 ? 255 + (j * o) / 32 : 255 - ((8 - j) * o) / 32;
    v = 255;
  } else {
    // The three inner circles mirror the outer ones, dark at the upper left and pale at the lower
    // right, which makes the ring look rounded.
    const int32_t k = circle - 12;
    s = o < 0 ? 255 : 255 - ((2 - k) * o) / 4;
    v = o < 0 ? 247 - 8 * k + (k * o) / 16 : 247 - 8 * k;
  }
}

// The ring of hues on a face of the window colour Window.
std::unique_ptr<TPixels> MakeHSVFace(TRGBA window) {
  auto face = std::unique_ptr<TPixels>(NewFace());
  face->Fill(window);
  const int32_t r0 = Radius - 2;
  for (int32_t circle = 0; circle < 15; ++circle) {
    const double r = r0 - circle;
    // 768 points give three to each hue, so n / 3 runs from 0 to 255. The angle starts at the top
    // and goes clockwise.
    for (int32_t n = 0; n < 768; ++n) {
      const double a = n * 2 * Pi / 768;
      const int32_t o = RoundInt(255 * std::sin(a - Pi / 4));
      int32_t s, v;
      RingShade(circle, o, s, v);
      const TRGBA color =
          HSVAToRGBA(MakeHSVA(uint8_t(n / 3), uint8_t(ClampByte(s)), uint8_t(ClampByte(v)), 255));
      face->DrawPointOver(FloatToFixed(Centre + std::sin(a) * r), FloatToFixed(Centre - std::cos(a) * r),
                          SetRGBAAlpha(color, 255), true);
    }
  }
  return face;
}

// The HSV face (11 520 smooth points and their sines) made on a thread of
// its own when the unit starts, as the first paint shows it; its first use
// waits for it, and makes its own if the window colour changed meanwhile.
struct THSVFaceAhead {
  // The thread writes Face, so nothing else may touch Face until the thread has been joined.
  // Window is set before the thread starts and records the colour that face was made for.
  std::thread Thread;
  TRGBA Window{};
  std::unique_ptr<TPixels> Face;
  // The face made ahead, nil when none was or it has another window colour.
  std::unique_ptr<TPixels> Take(TRGBA window) {
    if (Thread.joinable()) Thread.join();
    // Moving the face out leaves the holder empty, so a second Take returns nil.
    std::unique_ptr<TPixels> face = std::move(Face);
    if (face && Window != window) face.reset();
    return face;
  }
  ~THSVFaceAhead() {
    // Destroying a std::thread that is still joinable ends the program, so it is joined here if
    // nobody took the face.
    if (Thread.joinable()) Thread.join();
  }
} HSVAhead;

TPixels* GetHSVFace() {
  if (HSVFace) return HSVFace;
  const TRGBA window = WindowColor();
  std::unique_ptr<TPixels> face = HSVAhead.Take(window);
  if (!face) face = MakeHSVFace(window);
  HSVFace = face.release();
  return HSVFace;
}

// The cross-hair of the RGB and HSV faces; the centre and its neighbours stay.
void DrawCrossHair(TPixels* face, int32_t x, int32_t y) {
  // The arms leave out offsets -1 to 1, so the colour under the mark stays visible. Black and
  // white alternate outwards, white nearest the centre, to show on light and dark colours alike.
  static constexpr int32_t offsets[8] = {-5, -4, -3, -2, 2, 3, 4, 5};
  for (int32_t i = 0; i < 8; ++i) {
    const TRGBA c = (i == 0 || i == 2 || i == 5 || i == 7) ? Black : White;
    face->DrawPixelOver(x, y + offsets[i], c);
    face->DrawPixelOver(x + offsets[i], y, c);
  }
}

// Adds one sixteenth of 255 to the sixteenths passed in. With 15 * 255 the sum is 4080 and the
// result 255, so it still fits a byte; with zeros the result is 15.
uint8_t Mix16(int32_t a, int32_t b, int32_t c) { return uint8_t((a + b + c + 255) >> 4); }

}  // namespace

void StartMakingHSVFaceAhead() {
  // The thread is tested before Face, so Face is not read while the thread may be writing it.
  if (HSVFace || HSVAhead.Thread.joinable() || HSVAhead.Face) return;
  HSVAhead.Window = WindowColor();
  try {
    // The colour is captured by value, so the thread does not read the shared Window.
    HSVAhead.Thread = std::thread([window = HSVAhead.Window] { HSVAhead.Face = MakeHSVFace(window); });
  } catch (const std::system_error&) {
    // Made on first use instead.
  }
}

void FreeColorBoxFaces() {
  // Called for its join: the thread must have ended before cleanup goes on. The returned face is
  // dropped at once, whichever colour it has.
  HSVAhead.Take(TRGBA{});
  delete PaletteFace;
  delete RGBFace;
  delete HSVFace;
  PaletteFace = RGBFace = HSVFace = nullptr;
}

void TColorBox::PaintPaletteFace() {
  Face->CopyFrom(0, 0, GetPaletteFace());
  // An index outside the palette leaves the face without a mark.
  if (PaletteIndex < 0 || PaletteIndex > 255) return;
  // Index 37 is column 5, row 2, so its cell starts at 40, 16.
  const TRect r = MakeBounds(8 * (PaletteIndex % 16), 8 * (PaletteIndex / 16), 8, 8);
  // Refilling the cell in its plain colour covers the light and dark strips; the two frames then
  // lie outside it, over the neighbouring cells.
  Face->FillRect(r, ColorBoxList->Palette[size_t(PaletteIndex)]);
  Face->FrameRectOver(InflateRectXY(r, 1, 1), MakeRGBA(255, 255, 255, 192));
  Face->FrameRectOver(InflateRectXY(r, 2, 2), MakeRGBA(0, 0, 0, 64));
}

void TColorBox::PaintRGBFace() {
  Face->CopyFrom(0, 0, GetRGBFace());
  const int32_t R = ColorRGB.R, G = ColorRGB.G, B = ColorRGB.B;
  // Each axis offset is rounded before the offsets are added, so opposite edges of the drawn cube
  // are the same whole-pixel vector and stay parallel.
  auto scaled = [](int32_t channel, const TColorCorner& axis) {
    return TPoint{RoundInt(channel * axis.X / 255.0), RoundInt(channel * axis.Y / 255.0)};
  };
  const TPoint rR = scaled(R, RGBHexagon[0]), rG = scaled(G, RGBHexagon[2]), rB = scaled(B, RGBHexagon[4]);
  auto at = [](std::initializer_list<TPoint> parts) {
    TPoint p{Centre, Centre};
    for (const TPoint& q : parts) p = TPoint{p.X + q.X, p.Y + q.Y};
    return p;
  };
  struct TMark {
    TPoint P;
    TRGBA Color;
  };
  // Corners go round in the order red, red-green, green, green-blue, blue, blue-red, so neighbours
  // in the array share an edge. Even entries stand for one channel and odd ones for two.
  const TMark hexagon[6] = {
      {at({rR}), MakeRGBA(Mix16(15 * R, 0, 0), Mix16(2 * R, 0, 0), Mix16(2 * R, 0, 0), 64)},
      {at({rR, rG}), MakeRGBA(Mix16(15 * R, 0, 0), Mix16(15 * G, 0, 0), Mix16(R, G, 0), 192)},
      {at({rG}), MakeRGBA(Mix16(2 * G, 0, 0), Mix16(15 * G, 0, 0), Mix16(2 * G, 0, 0), 64)},
      {at({rG, rB}), MakeRGBA(Mix16(G, B, 0), Mix16(15 * G, 0, 0), Mix16(15 * B, 0, 0), 192)},
      {at({rB}), MakeRGBA(Mix16(2 * B, 0, 0), Mix16(2 * B, 0, 0), Mix16(15 * B, 0, 0), 64)},
      {at({rB, rR}), MakeRGBA(Mix16(15 * R, 0, 0), Mix16(R, B, 0), Mix16(15 * B, 0, 0), 192)},
  };
  const TMark point{at({rR, rG, rB}), SetRGBAAlpha(ColorRGB, 255)};

  // The triangles are gathered here and blended onto the face once, so their shared edges are not
  // blended onto it twice.
  TPixels overlay(ColorBoxFaceSize, ColorBoxFaceSize);
  overlay.Clear();
  for (size_t i = 0; i < 6; ++i) {
    const TMark& a = hexagon[i];
    const TMark& b = hexagon[(i + 1) % 6];
    const TRect box = TriangleBox(a.P, b.P, point.P);
    // The buffer is only as large as the triangle's box, hence the subtraction of box.Left and
    // box.Top from each point.
    TPixels temporary(box.Width(), box.Height());
    temporary.Clear();
    temporary.FillGradientTriangle(a.P.X - box.Left, a.P.Y - box.Top, a.Color, b.P.X - box.Left,
                                   b.P.Y - box.Top, b.Color, point.P.X - box.Left, point.P.Y - box.Top,
                                   point.Color, true);
    overlay.DrawMaxAlpha(box.Left, box.Top, &temporary);
  }
  Face->DrawOver(0, 0, &overlay);
  const TRGBA white = ColorToRGBA(0xFFFFFF, 255);
  for (size_t i = 0; i < 6; ++i) {
    const int32_t d = i % 2 == 0 ? 1 : 2;
    const TPoint p = hexagon[i].P;
    Face->DrawEllipse(p.X - d, p.Y - d, p.X + d, p.Y + d, white, true);
  }
  DrawCrossHair(Face.get(), point.P.X, point.P.Y);
}

void TColorBox::PaintHSVFace() {
  Face->CopyFrom(0, 0, GetHSVFace());
  const double f = ColorHSV.H * 2 * Pi / 256;
  const double cf = std::cos(f), sf = std::sin(f);
  // L is the triangle's height and M its base, sized to fit inside the ring. A Radius of 64 gives
  // K = 47, L = 66 and M = 74. TriangleColor relies on the same values.
  constexpr int32_t K = Radius - 17, L = (3 * K) / 2 - 4, M = (5 * K) / 3 - 4;
  // Turns triangle coordinates to the hue's direction: v points at the hue on the ring and u runs
  // across it. At hue 0 the apex is up, at hue 64 it points right.
  auto place = [&](double u, double v) {
    return TPoint{Centre + RoundInt(u * cf + v * sf), Centre - RoundInt(v * cf - u * sf)};
  };
  const TPoint apex = place(0, (2 * L) / 3), dark = place(M / 2, -(L / 3)), light = place(-(M / 2), -(L / 3));
  const TRect box = TriangleBox(apex, dark, light);
  TPixels temporary(ColorBoxFaceSize, ColorBoxFaceSize);
  temporary.Clear();
  const TRGBA hue = SetRGBAAlpha(HSVAToRGBA(MakeHSVA(ColorHSV.H, 255, 255, 255)), 255);
  temporary.FillGradientTriangle(apex.X, apex.Y, hue, dark.X, dark.Y, Black, light.X, light.Y, White, true);
  Face->DrawOverWithin(0, 0, &temporary, box);

  const double S = ColorHSV.S, V = ColorHSV.V;
  // Weighs the corners by S and V; 130050 is 2 * 255 * 255. S = V = 255 gives u = 0, v = 2L/3, the
  // apex; V = 0 gives M/2, -L/3, the black corner; S = 0 with V = 255 gives the white one.
  const double u = M * V * S / 130050 + (255 - V) * M / 255 - M / 2.0;
  const double v = L * V * S / 65025 - L / 3.0;
  const TPoint p = place(u, v);
  DrawCrossHair(Face.get(), p.X, p.Y);
  const int32_t hx = Centre + RoundInt(54 * sf), hy = Centre - RoundInt(54 * cf);
  Face->DrawEllipse(hx - 2, hy - 2, hx + 2, hy + 2, Black, true);
}
