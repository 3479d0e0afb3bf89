#pragma once
// Shared pieces of the painter tests: pictures to paint on, a round test
// dab, a painting session that always closes, and comparisons of pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/painter.h"
#include "editor_fixture.h"
#include "foundation/geometry.h"
#include "raster/pixels.h"

namespace brush_test {

// An editor with the whole brush set made, as the program has it.
class BrushSetTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeBrushes();
  }
  void TearDown() override {
    FinalizeBrushes();
    EditorTest::TearDown();
  }
};

// An opaque picture with a different colour in every pixel.
inline std::unique_ptr<TPixels> PatternPicture(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      *p->PixelAt(x, y) =
          MakePixel(uint8_t(40 + 5 * x), uint8_t(220 - 4 * y), uint8_t((x * 7 + y * 13) & 255), 255);
  return p;
}

// An opaque picture symmetric about both centre axes.
inline std::unique_ptr<TPixels> SymmetricPicture(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t u = std::min(x, w - 1 - x), v = std::min(y, h - 1 - y);
      *p->PixelAt(x, y) =
          MakePixel(uint8_t(30 + 9 * u), uint8_t(200 - 11 * v), uint8_t((u * v * 5) & 255), 255);
    }
  return p;
}

inline std::unique_ptr<TPixels> CopyOf(const TPixels& source) {
  auto p = std::make_unique<TPixels>(source.Width, source.Height);
  p->CopyFrom(0, 0, &source);
  return p;
}

// A round dab of Size x Size (odd) pixels: Alpha inside the circle, 0 at the
// corners; the hot spot is its centre.
inline std::unique_ptr<TPixels> RoundDab(int32_t size, TBGRA color) {
  auto dab = std::make_unique<TPixels>(size, size);
  dab->Clear();
  const int32_t c = size / 2;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x)
      if ((x - c) * (x - c) + (y - c) * (y - c) <= c * c) *dab->PixelAt(x, y) = color;
  return dab;
}

inline bool SamePixels(const TPixels& a, const TPixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    if (std::memcmp(a.PixelAt(0, y), b.PixelAt(0, y), size_t(a.Width) * 4) != 0) return false;
  return true;
}

// The bounding rectangle of the pixels that differ.
inline TRect ChangedRect(const TPixels& a, const TPixels& b) {
  TRect r{};
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (!(*a.PixelAt(x, y) == *b.PixelAt(x, y))) r = UnionRects(r, TRect{x, y, x + 1, y + 1});
  return r;
}

// True when every pixel differing between A and B lies inside R.
inline bool ChangesInside(const TPixels& a, const TPixels& b, const TRect& r) {
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (!(*a.PixelAt(x, y) == *b.PixelAt(x, y)) &&
          !(x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom))
        return false;
  return true;
}

// A painting session on a copy of Picture with the given painter and nib,
// as the free-hand tool drives it; closed (and the brush deselected) when it
// goes out of scope.
class TPaintSession {
 public:
  TPaintSession(TPainter& painter, TNib& nib, const TPixels& picture)
      : Painter(painter), Picture(CopyOf(picture)), Canvas(CopyOf(picture)) {
    Editor->SetNib(&nib);
    Editor->SetPainter(&painter);
    Editor->BeginSession(Canvas.get(), Picture.get(), TRGBA{}, nullptr);
  }
  ~TPaintSession() {
    Editor->EndSession();
    Editor->SetPainter(nullptr);
    Editor->SetNib(nullptr);
  }
  TPaintSession(const TPaintSession&) = delete;
  TPaintSession& operator=(const TPaintSession&) = delete;

  // One stroke through the centres of the given pixels; returns StrokeRect.
  TRect Stroke(const std::vector<TPoint>& pixels, int32_t pressure = 128) {
    Painter.BeginStroke();
    for (const TPoint& p : pixels) Painter.Dab(Centre(p.X), Centre(p.Y), pressure);
    const TRect r = Painter.StrokeRect;
    Painter.EndStroke();
    return r;
  }

  TPainter& Painter;
  std::unique_ptr<TPixels> Picture;
  std::unique_ptr<TPixels> Canvas;
};

// Pixels along a straight run from (X0, Y0), Count steps of (DX, DY).
inline std::vector<TPoint> DabRun(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t count) {
  std::vector<TPoint> points;
  for (int32_t i = 0; i < count; ++i) points.push_back(TPoint{x0 + i * dx, y0 + i * dy});
  return points;
}

inline std::vector<TPoint> Joined(std::vector<TPoint> a, const std::vector<TPoint>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A painter class by name, for tables of cases.
struct TPainterCase {
  const char* Name;
  std::function<std::unique_ptr<TPainter>()> Make;
};

template <typename T>
TPainterCase PainterCase(const char* name) {
  return TPainterCase{name, [name] { return std::unique_ptr<TPainter>(new T(name)); }};
}

}  // namespace brush_test
