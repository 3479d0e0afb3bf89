// The dab caches give what a dab made from scratch gives: the round nib's
// kept distances and fall-off alphas after changes of size, hardness,
// colour, pressure and position, and the visible bounds of a piece.
#include <gtest/gtest.h>

#include <cstring>

#include "brushes/layer_painters.h"
#include "brushes/pen_nibs.h"
#include "nib_fixture.h"
#include "raster/compositing_rows.h"

using namespace brush_test;
using namespace nib_test;
using compositing_rows::TRowForm;

namespace {

class DabCacheTest : public NibTest {};

bool SameDab(const TPixels& a, const TPixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    if (std::memcmp(a.PixelAt(0, y), b.PixelAt(0, y), size_t(a.Width) * 4) != 0) return false;
  return true;
}

TEST_F(DabCacheTest, RoundDabAfterChangesEqualsAFreshNibsDab) {
  struct TStep {
    int32_t Size, Hardness;
    uint8_t Alpha;
    bool AntiAliasing;
    int32_t Pressure, X, Y;
  };
  // Each step changes one or more inputs of the kept tables: side, strength, core, radius.
  const TStep steps[] = {
      {25, 0, 255, true, 128, 0x0A1234, 0x0B8000},   {25, 0, 255, true, 128, 0x0AF0F0, 0x0B0101},
      {26, 0, 255, true, 128, 0x0AF0F0, 0x0B0101},   {26, 60, 255, true, 128, 0x0AF0F0, 0x0B0101},
      {26, 60, 140, true, 128, 0x0AF0F0, 0x0B0101},  {26, 60, 140, true, 200, 0x0A0000, 0x0BFFFF},
      {26, 100, 140, true, 200, 0x0A0000, 0x0BFFFF}, {26, 150, 140, true, 60, 0x0A8000, 0x0B8000},
      {26, -40, 140, false, 60, 0x0A8000, 0x0B8000}, {1, 0, 255, true, 255, 0x0A7FFF, 0x0B0001},
      {100, 0, 255, true, 255, 0x0A4000, 0x0BC000},  {100, 30, 255, false, 0, 0x0A4000, 0x0BC000},
  };
  TRoundNib& kept = Make<TRoundNib>();
  for (const TStep& s : steps) {
    Editor->SetIsAntiAliasing(s.AntiAliasing);
    Editor->SetColor(MakeRGBA(40, 90, 200, s.Alpha));
    Editor->SetNib(&kept);
    kept.SetSize(s.Size);
    kept.SetHardness(s.Hardness);
    const TPixels& dab = DabAt(kept, s.X, s.Y, s.Pressure);
    TRoundNib& fresh = Make<TRoundNib>(false);
    fresh.SetSize(s.Size);
    fresh.SetHardness(s.Hardness);
    EXPECT_TRUE(SameDab(dab, DabAt(fresh, s.X, s.Y, s.Pressure)))
        << "size " << s.Size << " hardness " << s.Hardness << " pressure " << s.Pressure;
  }
}

TEST(VisiblePieceRectTest, BoundsOfTheVisiblePixelsClippedToTheCanvas) {
  TPixels canvas(40, 30);
  struct TCase {
    int32_t Width, Height, Left, Top;
    std::vector<TPoint> Visible;  // piece pixels with alpha
    TRect Expected;
  };
  const TCase cases[] = {
      {9, 9, 5, 5, {}, TRect{}},                                               // nothing shows
      {9, 9, 5, 5, {{0, 0}}, TRect{5, 5, 6, 6}},                               // top-left corner
      {9, 9, 5, 5, {{8, 8}, {3, 1}}, TRect{8, 6, 14, 14}},                     // spread
      {9, 9, -4, -2, {{4, 2}, {6, 5}, {1, 1}}, TRect{0, 0, 3, 4}},             // clipped at the top-left
      {9, 9, 35, 25, {{4, 4}, {2, 1}, {8, 8}}, TRect{37, 26, 40, 30}},         // clipped at the bottom-right
      {9, 9, -9, 5, {{8, 8}}, TRect{}},                                        // wholly outside
      {200, 3, -100, 2, {{130, 1}, {120, 0}, {150, 2}}, TRect{20, 2, 31, 4}},  // a wide area
  };
  for (const TCase& c : cases) {
    TPixels piece(c.Width, c.Height);
    piece.Clear();
    for (const TPoint& p : c.Visible) *piece.PixelAt(p.X, p.Y) = TBGRA{1, 2, 3, 9};
    EXPECT_EQ(VisiblePieceRect(c.Left, c.Top, &piece, &canvas), c.Expected)
        << c.Width << " x " << c.Height << " at " << c.Left << ", " << c.Top;
  }
}

TEST(VisiblePieceRectTest, SmallPiecesEqualThePixelByPixelBounds) {
  // Pieces on both sides of one, two, three and four eight-pixel steps a
  // row, with a few visible pixels (some outside the canvas, which do not
  // count), at every place across each edge of the canvas, in every row form
  // the processor has.
  TPixels canvas(37, 11);
  for (auto form : {TRowForm::Portable, TRowForm::AVX2, TRowForm::AVX512}) {
    if (form > compositing_rows::WidestRowForm()) continue;
    compositing_rows::TRowFormLimit limit(form);
    uint32_t seed = 99;
    for (int32_t w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 24, 25, 27, 31, 32, 33})
      for (int32_t h : {1, 2, 7, 9}) {
        TPixels piece(w, h);
        for (int32_t top = -h; top <= canvas.Height; ++top)
          for (int32_t left = -w; left <= canvas.Width; ++left) {
            piece.Clear();
            for (int32_t k = 0; k < 3; ++k) {
              seed = seed * 1103515245u + 12345u;
              TBGRA& p = *piece.PixelAt(int32_t(seed >> 8) % w, int32_t(seed >> 16) % h);
              p = TBGRA{7, 7, 7, uint8_t(k == 0 ? 255 : 1 + (seed >> 24) % 255)};
            }
            TRect expected{};
            for (int32_t y = 0; y < h; ++y)
              for (int32_t x = 0; x < w; ++x)
                if (piece.PixelAt(x, y)->A && IsXYInRect(canvas.Bounds, left + x, top + y))
                  expected = IncludePointInRect(expected, TPoint{left + x, top + y});
            ASSERT_EQ(VisiblePieceRect(left, top, &piece, &canvas), expected)
                << "form " << int(form) << " piece " << w << " x " << h << " at " << left << ", " << top;
          }
      }
  }
}

}  // namespace
