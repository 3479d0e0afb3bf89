#pragma once
// Shared pieces of the nib tests: a fixture that owns the nibs a test makes
// (deselecting them before they go) and small readers of dab alphas.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/pen_nibs.h"
#include "editor_fixture.h"
#include "raster/pixels.h"

namespace nib_test {

class NibTest : public brush_test::EditorTest {
 protected:
  void TearDown() override {
    Editor->EndSession();
    Editor->SetNib(nullptr);
    Nibs.clear();
    EditorTest::TearDown();
  }
  // A nib owned by the test; made current when Select.
  template <typename T>
  T& Make(bool select = true) {
    auto nib = std::make_unique<T>();
    T& ref = *nib;
    Nibs.push_back(std::move(nib));
    if (select) Editor->SetNib(&ref);
    return ref;
  }
  // The nib's dab at the 16.16 position (X, Y) and pressure.
  static TPixels& DabAt(TNib& nib, int32_t x, int32_t y, int32_t pressure) {
    TPixels* dab = nullptr;
    TPoint hot{};
    nib.GetDab(x, y, pressure, dab, hot);
    EXPECT_NE(dab, nullptr);
    return *dab;
  }
  // The dab at the centre of pixel (10, 10) and Pressure.
  static TPixels& CentredDab(TNib& nib, int32_t pressure) {
    return DabAt(nib, brush_test::Centre(10), brush_test::Centre(10), pressure);
  }
  void Color(uint8_t alpha) { Editor->SetColor(MakeRGBA(10, 20, 30, alpha)); }

  std::vector<std::unique_ptr<TNib>> Nibs;
};

inline uint8_t AlphaAt(const TPixels& p, int32_t x, int32_t y) { return p.PixelAt(x, y)->A; }

// The number of pixels with non-zero alpha.
inline int32_t PaintedCount(const TPixels& p) {
  int32_t count = 0;
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) count += p.PixelAt(x, y)->A != 0;
  return count;
}

// An opaque picture of W x H in colour (10, 20, 30).
inline std::unique_ptr<TPixels> OpaqueArea(int32_t w, int32_t h) {
  return brush_test::Filled(w, h, TBGRA{30, 20, 10, 255});
}

// The mean alpha of a picture.
inline double MeanAlpha(const TPixels& p) {
  return p.Width * p.Height == 0 ? 0.0 : double(p.SumAlpha()) / (double(p.Width) * p.Height);
}

}  // namespace nib_test
