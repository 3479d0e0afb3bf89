#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "picture_test_helpers.h"
#include "raster/compositing_rows.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

using namespace picture_test;

namespace {

struct TMaskResult {
  std::unique_ptr<TPixels> Mask;
  TRect Bounds;
};

TMaskResult CreateMask(const TRaster& raster, TRGBA color, bool smooth, TPoint origin = {},
                       TRect clip = TRect{0, 0, 16384, 16384}) {
  TPixels* mask = reinterpret_cast<TPixels*>(1);
  TRect bounds{1, 2, 3, 4};
  TPixels::CreatePolygonMask(raster, color, mask, bounds, origin, clip, smooth);
  return TMaskResult{std::unique_ptr<TPixels>(mask), bounds};
}

TRaster Polygon(std::vector<TPoint> points) {
  TRaster r;
  RasterPolygon(int32_t(points.size()), points.data(), true, r);
  return r;
}

// Alpha of raster pixel (x, y) in a mask placed at Bounds (origin 0).
int AlphaAt(const TMaskResult& m, int32_t x, int32_t y) {
  if (x < m.Bounds.Left || x >= m.Bounds.Right || y < m.Bounds.Top || y >= m.Bounds.Bottom) return 0;
  return m.Mask->PixelAt(x - m.Bounds.Left, y - m.Bounds.Top)->A;
}

const TRGBA kColor{10, 20, 30, 200};

using compositing_rows::TRowForm;

// The forms of the vector parts this processor has, narrowest (the plain
// one) first.
std::vector<TRowForm> ProcessorForms() {
  std::vector<TRowForm> forms;
  for (TRowForm form : {TRowForm::Portable, TRowForm::AVX2, TRowForm::AVX512})
    if (form <= compositing_rows::WidestRowForm()) forms.push_back(form);
  return forms;
}

TEST(PolygonMaskTest, OnePointLinesAndSquares) {
  TRaster dot;
  RasterLine(3, 4, 3, 4, dot);
  TMaskResult m = CreateMask(dot, kColor, false);
  ASSERT_TRUE(m.Mask);
  EXPECT_EQ(m.Bounds, (TRect{3, 4, 4, 5}));
  EXPECT_EQ(*m.Mask->PixelAt(0, 0), (TBGRA{30, 20, 10, 200}));
  m = CreateMask(dot, kColor, true);  // a small smooth dot
  EXPECT_EQ(m.Bounds, (TRect{3, 4, 5, 6}));
  EXPECT_EQ(AlphaAt(m, 3, 4), 200);
  EXPECT_EQ(AlphaAt(m, 4, 4) + AlphaAt(m, 4, 5) + AlphaAt(m, 3, 5), 0);

  // A horizontal line: one run, at a top and a bottom at once: no span.
  TRaster line = Polygon({{2, 3}, {9, 3}});
  m = CreateMask(line, kColor, false);
  EXPECT_EQ(m.Bounds, (TRect{2, 3, 10, 4}));
  for (int32_t x = 2; x <= 9; ++x) EXPECT_EQ(AlphaAt(m, x, 3), 200);

  // A closed square: inside and outline at the colour's alpha, colour everywhere.
  TRaster square;
  RasterRectangle(1, 1, 6, 5, square);
  m = CreateMask(square, kColor, false);
  EXPECT_EQ(m.Bounds, (TRect{1, 1, 7, 6}));
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(*m.Mask->PixelAt(x, y), (TBGRA{30, 20, 10, 200}));
  // Smooth: vertices on pixel centres cover their pixels fully; the widened border stays clear.
  m = CreateMask(square, TRGBA{10, 20, 30, 128}, true);
  EXPECT_EQ(m.Bounds, (TRect{1, 1, 8, 7}));
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 7; ++x)
      EXPECT_EQ(AlphaAt(m, x + 1, y + 1), x < 6 && y < 5 ? 128 : 0) << x << "," << y;
}

TEST(PolygonMaskTest, TheTipOfAVKeepsItsBoundaryButGetsNoSpan) {
  // A "V" with a dent: the local bottom of the dent at (6, 5) is no crossing.
  TRaster v = Polygon({{0, 0}, {6, 5}, {12, 0}, {6, 9}});
  TMaskResult m = CreateMask(v, kColor, false);
  EXPECT_EQ(AlphaAt(m, 6, 5), 200);  // the dent's tip, on the outline
  EXPECT_EQ(AlphaAt(m, 6, 4), 0);    // above the tip: outside
  EXPECT_EQ(AlphaAt(m, 6, 7), 200);  // inside, below the dent
  EXPECT_EQ(AlphaAt(m, 3, 4), 200);  // inside a wing
  EXPECT_EQ(AlphaAt(m, 1, 3), 0);    // outside, left of the left wing
}

// Random convex polygons: a hard mask row runs from the leftmost to the
// rightmost outline pixel of that row, exactly.
TEST(PolygonMaskTest, ConvexPolygonsFillBetweenTheirOutlineExtremes) {
  RandSeed = 99;
  for (int round = 0; round < 300; ++round) {
    int32_t n = 3 + Random(8);
    double cx = 45 + Random(60), cy = 45 + Random(60), rx = 1 + Random(40), ry = 1 + Random(40);
    std::vector<TPoint> points;
    for (int32_t i = 0; i < n; ++i) {
      double a = 6.283185307 * (i + RandomFloat() * 0.8) / n;
      points.push_back(
          TPoint{int32_t(std::lround(cx + rx * std::cos(a))), int32_t(std::lround(cy + ry * std::sin(a)))});
    }
    TRaster r = Polygon(points);
    TMaskResult m = CreateMask(r, kColor, false);
    ASSERT_TRUE(m.Mask);
    TRect b;
    GetRasterBounds(r, false, b);
    ASSERT_EQ(m.Bounds, b);
    std::vector<int32_t> lo(size_t(b.Height()), INT32_MAX), hi(size_t(b.Height()), INT32_MIN);
    for (int32_t i = 0; i < r.Count; ++i) {
      int32_t x = r.Points[i].X >> 16, y = (r.Points[i].Y >> 16) - b.Top;
      lo[size_t(y)] = std::min(lo[size_t(y)], x);
      hi[size_t(y)] = std::max(hi[size_t(y)], x);
    }
    int32_t wrong = 0;
    for (int32_t y = b.Top; y < b.Bottom; ++y)
      for (int32_t x = b.Left; x < b.Right; ++x) {
        bool inside = x >= lo[size_t(y - b.Top)] && x <= hi[size_t(y - b.Top)];
        wrong += AlphaAt(m, x, y) != (inside ? 200 : 0);
      }
    EXPECT_EQ(wrong, 0) << "round " << round;
  }
}

TEST(PolygonMaskTest, SmoothCoverageMatchesTheArea) {
  // A circle of radius 20 whose outline runs through pixel positions: the
  // coverage is the disc widened by half a pixel, within a fraction of the perimeter.
  TRaster circle;
  RasterEllipse(10, 10, 50, 50, circle);
  TMaskResult m = CreateMask(circle, TRGBA{0, 0, 0, 255}, true);
  double sum = 0;
  int32_t partial = 0;
  for (int32_t y = 0; y < m.Mask->Height; ++y)
    for (int32_t x = 0; x < m.Mask->Width; ++x) {
      int a = m.Mask->PixelAt(x, y)->A;
      sum += a / 255.0;
      partial += a > 0 && a < 255;
    }
  double area = 3.14159265 * 20.5 * 20.5;
  EXPECT_NEAR(sum, area, 2 * 3.14159 * 20.5 * 0.15);
  EXPECT_GT(partial, 40);
  EXPECT_EQ(AlphaAt(m, 30, 30), 255);

  // With a translucent colour: interior at the colour's alpha, edges lower.
  m = CreateMask(circle, TRGBA{0, 0, 0, 128}, true);
  EXPECT_EQ(AlphaAt(m, 30, 30), 128);
  int32_t above = 0;
  for (int32_t y = 0; y < m.Mask->Height; ++y)
    for (int32_t x = 0; x < m.Mask->Width; ++x) above += m.Mask->PixelAt(x, y)->A > 128;
  EXPECT_EQ(above, 0);
  m = CreateMask(circle, TRGBA{0, 0, 0, 0}, true);
  EXPECT_EQ(m.Mask->MaxAlpha(), 0);
}

TEST(PolygonMaskTest, BoundsFollowOriginAndClip) {
  TRaster square;
  RasterRectangle(1, 1, 6, 5, square);
  struct Case {
    TPoint origin;
    TRect clip;
    bool smooth;
    TRect bounds;  // empty: no mask
  };
  const Case cases[] = {
      {{10, 20}, {0, 0, 100, 100}, false, {11, 21, 17, 26}},
      {{0, 0}, {3, 0, 100, 3}, false, {3, 1, 7, 3}},
      {{-4, -4}, {0, 0, 100, 100}, true, {0, 0, 4, 3}},
      {{0, 0}, {20, 20, 30, 30}, false, {}},                          // polygon outside the clip
      {{0, 0}, {3, 3, 3, 9}, false, {}},                              // empty clip
      {{16380, 0}, {0, 0, 20000, 100}, false, {16381, 1, 16384, 6}},  // at most 16384
  };
  for (const Case& c : cases) {
    TMaskResult m = CreateMask(square, kColor, c.smooth, c.origin, c.clip);
    EXPECT_EQ(m.Bounds, c.bounds);
    EXPECT_EQ(m.Mask != nullptr, c.bounds.Right > c.bounds.Left);
    if (m.Mask) {
      EXPECT_EQ(m.Mask->Width, c.bounds.Width());
      EXPECT_EQ(m.Mask->Height, c.bounds.Height());
    }
  }
  // A clipped mask holds the same alphas as the whole one at those places.
  TMaskResult whole = CreateMask(square, kColor, true, TPoint{}, TRect{0, 0, 100, 100});
  TMaskResult part = CreateMask(square, kColor, true, TPoint{}, TRect{3, 2, 5, 100});
  for (int32_t y = part.Bounds.Top; y < part.Bounds.Bottom; ++y)
    for (int32_t x = part.Bounds.Left; x < part.Bounds.Right; ++x)
      EXPECT_EQ(AlphaAt(part, x, y), AlphaAt(whole, x, y));
  EXPECT_FALSE(CreateMask(TRaster{}, kColor, true).Mask);
}

// Masks of random outlines that cross themselves (rows with many spans, runs
// that overlap), clipped and whole, hard and smooth, in colours whose
// transparent and inside words are and are not made of four equal bytes: the
// bytes are fixed by these fingerprints, taken when each row was still
// cleared first and its spans filled over it.
TEST(PolygonMaskTest, SelfCrossingOutlinesKeepTheirBytes) {
  struct TCase {
    TRGBA Color;
    bool Smooth;
    uint64_t Fingerprint;
  };
  const TCase cases[] = {
      {{255, 255, 255, 255}, false, 0x63a9b6fbd9e6eb5eull},
      {{255, 255, 255, 255}, true, 0xf58d7563387ed999ull},
      {{0, 0, 0, 255}, false, 0xaca1c6eb95be1baaull},
      {{0, 0, 0, 255}, true, 0x8a025db477afbd04ull},
      {{10, 20, 30, 128}, false, 0x2276416b276f5017ull},
      {{10, 20, 30, 128}, true, 0x3d056d164e15972full},
  };
  for (TRowForm form : ProcessorForms())
    for (const TCase& c : cases) {
      compositing_rows::TRowFormLimit limit(form);
      uint64_t hash = 14695981039346656037ull;
      auto add = [&hash](uint32_t v) {
        for (int k = 0; k < 4; ++k) hash = (hash ^ ((v >> (8 * k)) & 255)) * 1099511628211ull;
      };
      std::mt19937 rng(7);
      for (int shape = 0; shape < 12; ++shape) {
        std::vector<TPoint> points;
        for (int i = 0; i < 6 + shape * 3; ++i)
          points.push_back(TPoint{int32_t(rng() % 90), int32_t(rng() % 70)});
        for (TRect clip : {TRect{0, 0, 16384, 16384}, TRect{15, 12, 71, 50}}) {
          TMaskResult m = CreateMask(Polygon(points), c.Color, c.Smooth, TPoint{}, clip);
          ASSERT_TRUE(m.Mask);
          add(uint32_t(m.Bounds.Left)), add(uint32_t(m.Bounds.Top)), add(uint32_t(m.Bounds.Right));
          add(uint32_t(m.Bounds.Bottom));
          for (int32_t y = 0; y < m.Mask->Height; ++y)
            for (int32_t x = 0; x < m.Mask->Width; ++x) add(m.Mask->PixelAt(x, y)->Value());
        }
      }
      EXPECT_EQ(hash, c.Fingerprint) << "colour alpha " << int(c.Color.A) << (c.Smooth ? " smooth" : " hard")
                                     << ", form " << int(form);
    }
}

// The mask's bounds and words, row by row from the top; no words: no mask.
struct TMaskWords {
  TRect Bounds;
  std::vector<uint32_t> Words;
  bool operator==(const TMaskWords&) const = default;
};

TMaskWords MaskWords(TRowForm form, const TRaster& raster, TRGBA color, bool smooth, TPoint origin,
                     TRect clip) {
  compositing_rows::TRowFormLimit limit(form);
  TMaskResult m = CreateMask(raster, color, smooth, origin, clip);
  TMaskWords w{m.Bounds, {}};
  if (m.Mask)
    for (int32_t y = 0; y < m.Mask->Height; ++y)
      for (int32_t x = 0; x < m.Mask->Width; ++x) w.Words.push_back(m.Mask->PixelAt(x, y)->Value());
  return w;
}

// Every vector form against the plain one, byte for byte: rectangles and
// thin diamonds of every width up to 40 (spans and row tails of every length
// against the vectors' 8 and 16 words, spans of one pixel), self-crossing
// polygons, and rasters of scattered points with fractions (no path between
// them: runs of one point, lines far apart); whole, and cut by clips and
// moved by origins so that spans run into the rows' ends; in colours of
// alpha 0, 255 and translucent, hard and smooth.
TEST(PolygonMaskTest, EveryFormGivesThePlainFormsBytes) {
  std::vector<TRaster> rasters;
  for (int32_t w = 1; w <= 40; ++w) {
    TRaster r;
    RasterRectangle(3, 2, 3 + w - 1, 2 + w % 7 + 1, r);
    rasters.push_back(r);
    rasters.push_back(Polygon({{3 + w, 1}, {3 + 2 * w, 9}, {3 + w, 17}, {3, 9}}));
  }
  std::mt19937 rng(11);
  for (int shape = 0; shape < 40; ++shape) {
    std::vector<TPoint> points;
    for (int i = 0; i < 3 + shape; ++i) points.push_back(TPoint{int32_t(rng() % 120), int32_t(rng() % 60)});
    rasters.push_back(Polygon(points));
  }
  for (int shape = 0; shape < 20; ++shape) {
    TRaster r;
    for (int i = 0; i < 1 + shape * 5; ++i)
      r.Points.push_back(TPoint{int32_t(rng() % (70 << 16)), int32_t(rng() % (50 << 16))});
    r.Count = int32_t(r.Points.size());
    rasters.push_back(r);
  }
  const TRGBA colors[] = {
      {255, 255, 255, 255}, {10, 20, 30, 255}, {10, 20, 30, 0}, {10, 20, 30, 77}, {200, 200, 200, 128}};
  int compared = 0;
  for (size_t k = 0; k < rasters.size(); ++k) {
    const TRaster& raster = rasters[k];
    TRect whole;
    GetRasterBounds(raster, true, whole);
    const int32_t cx = (whole.Left + whole.Right) / 2, cy = (whole.Top + whole.Bottom) / 2;
    const struct {
      TPoint Origin;
      TRect Clip;
    } places[] = {
        {{0, 0}, {0, 0, 16384, 16384}},
        {{5, -2}, {cx + 5, 0, 16384, 16384}},            // the left part cut off
        {{0, 0}, {0, cy, cx + 1, cy + 3}},               // rows cut at both ends
        {{-cx, 0}, {0, 0, int32_t(k % 17) + 1, 16384}},  // narrow, as wide as a tail
    };
    for (const auto& place : places)
      for (const TRGBA& color : colors)
        for (bool smooth : {false, true}) {
          const TMaskWords plain =
              MaskWords(TRowForm::Portable, raster, color, smooth, place.Origin, place.Clip);
          for (TRowForm form : ProcessorForms()) {
            if (form == TRowForm::Portable) continue;
            ++compared;
            ASSERT_EQ(MaskWords(form, raster, color, smooth, place.Origin, place.Clip), plain)
                << "raster " << k << ", form " << int(form) << ", alpha " << int(color.A)
                << (smooth ? " smooth" : " hard") << ", clip " << place.Clip.Left << "," << place.Clip.Top
                << "," << place.Clip.Right << "," << place.Clip.Bottom;
          }
        }
  }
  if (compositing_rows::WidestRowForm() != TRowForm::Portable) {
    EXPECT_GT(compared, 0);
  }
}

// The bounds' vector search for the extremes against the plain one: every
// count up to 40 (the vectors' tails), coordinates at the ends of the range.
TEST(PolygonMaskTest, RasterBoundsAreTheSameInEveryForm) {
  std::mt19937 rng(5);
  for (int32_t count = 1; count <= 40; ++count)
    for (int trial = 0; trial < 4; ++trial) {
      TRaster r;
      for (int32_t i = 0; i < count; ++i) {
        const uint32_t pick = rng() % 8;
        auto coordinate = [&]() {
          return pick == 0 ? INT32_MIN : pick == 1 ? INT32_MAX : int32_t(rng() % 2000000) - 1000000;
        };
        r.Points.push_back(TPoint{coordinate(), coordinate()});
      }
      r.Count = count;
      for (bool half : {false, true}) {
        TRect plain, vector;
        {
          compositing_rows::TRowFormLimit limit(TRowForm::Portable);
          GetRasterBounds(r, half, plain);
        }
        for (TRowForm form : ProcessorForms()) {
          compositing_rows::TRowFormLimit limit(form);
          GetRasterBounds(r, half, vector);
          EXPECT_EQ(vector, plain) << "count " << count << ", form " << int(form);
        }
      }
    }
}

}  // namespace
