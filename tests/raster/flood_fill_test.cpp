#include "raster/flood_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/system.h"
#include "raster/pixels.h"

namespace {

constexpr TBGRA Black{0, 0, 0, 255};
constexpr TBGRA White{255, 255, 255, 255};
constexpr TRGBA Red{255, 0, 0, 255};

// A picture from rows of characters: '#' black, '.' white, ' ' transparent.
std::unique_ptr<TPixels> Picture(const std::vector<std::string>& rows) {
  auto p = std::make_unique<TPixels>(int32_t(rows[0].size()), int32_t(rows.size()));
  for (int32_t y = 0; y < p->Height; ++y)
    for (int32_t x = 0; x < p->Width; ++x) {
      char c = rows[size_t(y)][size_t(x)];
      *p->PixelAt(x, y) = c == '#' ? Black : c == '.' ? White : TBGRA{9, 8, 7, 0};
    }
  return p;
}

std::vector<std::string> Alphas(const TPixels& mask, char on = 'X') {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < mask.Height; ++y) {
    std::string row;
    for (int32_t x = 0; x < mask.Width; ++x) row += mask.PixelAt(x, y)->A ? on : '-';
    rows.push_back(row);
  }
  return rows;
}

std::unique_ptr<TPixels> Fill(const TPixels& source, int32_t x, int32_t y, int32_t tolerance, bool global,
                              bool antiAliased, TRect& bounds, TRGBA color = Red) {
  TPixels* mask = nullptr;
  CreateFloodFillMask(source, x, y, tolerance, global, color, mask, bounds, antiAliased);
  return std::unique_ptr<TPixels>(mask);
}

}  // namespace

TEST(FloodFill, ContiguousFillsTheFourConnectedRegion) {
  auto source = Picture({
      "..#.....",
      "..#.##..",
      "###.#...",
      "....#.#.",
  });
  TRect bounds;
  auto mask = Fill(*source, 0, 0, 0, false, false, bounds);
  EXPECT_EQ(Alphas(*mask), (std::vector<std::string>{"XX------", "XX------", "--------", "--------"}));
  EXPECT_EQ(bounds, (TRect{0, 0, 2, 2}));
  // The fill colour with its alpha; unfilled pixels the colour with alpha 0.
  EXPECT_EQ(*mask->PixelAt(0, 0), (TBGRA{0, 0, 255, 255}));
  EXPECT_EQ(*mask->PixelAt(7, 3), (TBGRA{0, 0, 255, 0}));

  // Around the corner at (3, 2) and stopped at the diagonal gap near (5, 3).
  mask = Fill(*source, 3, 0, 0, false, false, bounds);
  EXPECT_EQ(Alphas(*mask), (std::vector<std::string>{"---XXXXX", "---X--XX", "---X-XXX", "XXXX-X-X"}));
  EXPECT_EQ(bounds, (TRect{0, 0, 8, 4}));
}

TEST(FloodFill, GlobalFillsEverySimilarPixel) {
  auto source = Picture({"#..#", "....", "#..#"});
  TRect bounds;
  auto mask = Fill(*source, 0, 0, 0, true, false, bounds);
  EXPECT_EQ(Alphas(*mask), (std::vector<std::string>{"X--X", "----", "X--X"}));
  EXPECT_EQ(bounds, (TRect{0, 0, 4, 3}));
  // 100 %: every pixel is similar, even black to white and opaque to clear.
  auto mixed = Picture({"# .", ".# "});
  mask = Fill(*mixed, 0, 0, 100, true, false, bounds);
  EXPECT_EQ(Alphas(*mask), (std::vector<std::string>{"XXX", "XXX"}));
}

TEST(FloodFill, ToleranceZeroAndTransparentSeeds) {
  auto source = Picture({"  .", " # ", "   "});
  // Transparent pixels of any colour bytes count as equal at tolerance 0.
  source->PixelAt(2, 2)->R = 200;
  TRect bounds;
  auto mask = Fill(*source, 0, 0, 0, true, false, bounds);
  EXPECT_EQ(Alphas(*mask), (std::vector<std::string>{"XX-", "X-X", "XXX"}));
  // A near colour is similar at some tolerance but not at 0.
  auto grey = std::make_unique<TPixels>(2, 1);
  *grey->PixelAt(0, 0) = Black;
  *grey->PixelAt(1, 0) = TBGRA{10, 10, 10, 255};
  mask = Fill(*grey, 0, 0, 0, true, false, bounds);
  EXPECT_EQ(Alphas(*mask)[0], "X-");
  mask = Fill(*grey, 0, 0, 10, true, false, bounds);
  EXPECT_EQ(Alphas(*mask)[0], "XX");
  // Alpha must differ by less than the radius (25 at 10 %), strictly.
  *grey->PixelAt(1, 0) = TBGRA{0, 0, 0, 231};
  mask = Fill(*grey, 0, 0, 10, true, false, bounds);
  EXPECT_EQ(Alphas(*mask)[0], "XX");
  grey->PixelAt(1, 0)->A = 230;
  mask = Fill(*grey, 0, 0, 10, true, false, bounds);
  EXPECT_EQ(Alphas(*mask)[0], "X-");
}

TEST(FloodFill, TransparentColourFillsNothingContiguously) {
  auto source = Picture({"..", ".."});
  TPixels mask(2, 2);
  mask.Fill(TRGBA{1, 2, 3, 4});
  TRect bounds{1, 1, 2, 2};
  FloodFill(mask, *source, 0, 0, 0, TRGBA{255, 0, 0, 0}, false, false, bounds);
  EXPECT_EQ(bounds, (TRect{0, 0, 0, 0}));
  EXPECT_EQ(Alphas(mask), (std::vector<std::string>{"--", "--"}));  // still cleared
}

TEST(FloodFill, SeedOutsideSourceOrMaskDoesNothing) {
  auto source = Picture({"....", "....", "....", "...."});
  TPixels mask(2, 2);
  mask.Fill(TRGBA{1, 2, 3, 4});
  TRect bounds{1, 1, 2, 2};
  const TPoint seeds[] = {{-1, 0}, {0, 4}, {3, 3}, {2, 0}};
  for (TPoint seed : seeds) {
    for (bool global : {false, true}) {
      FloodFill(mask, *source, seed.X, seed.Y, 50, Red, global, true, bounds);
      EXPECT_EQ(bounds, (TRect{0, 0, 0, 0}));
      for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(mask.PixelAt(x, y)->A, 4);
    }
  }
  // A mask origin moves the seed's mask pixel: (1, 1) of the source is (0, 0) of the mask.
  mask.Origin = TPoint{-1, -1};
  FloodFill(mask, *source, 1, 1, 0, Red, false, false, bounds);
  EXPECT_EQ(bounds, (TRect{0, 0, 2, 2}));
  mask.Origin = TPoint{3, 3};
  FloodFill(mask, *source, 0, 0, 0, Red, false, false, bounds);
  EXPECT_EQ(bounds, (TRect{0, 0, 0, 0}));
  // A new mask for a refused seed is empty, not garbage.
  TPixels* made = nullptr;
  CreateFloodFillMask(*source, 9, 9, 0, false, Red, made, bounds, false);
  std::unique_ptr<TPixels> owned(made);
  EXPECT_EQ(owned->SumAlpha(), 0);
}

TEST(FloodFill, ContiguousMatchesAReferenceOnRandomPictures) {
  RandSeed = 1234;
  for (int round = 0; round < 20; ++round) {
    TPixels source(23, 17);
    for (int32_t y = 0; y < source.Height; ++y)
      for (int32_t x = 0; x < source.Width; ++x) *source.PixelAt(x, y) = Random(3) ? White : Black;
    const int32_t sx = Random(23), sy = Random(17);
    TRect bounds;
    auto mask = Fill(source, sx, sy, 0, false, false, bounds);
    // Breadth-first reference.
    std::vector<uint8_t> seen(23 * 17, 0);
    std::deque<TPoint> queue{{sx, sy}};
    seen[size_t(sy * 23 + sx)] = 1;
    const TBGRA seed = *source.PixelAt(sx, sy);
    TRect expected{sx, sy, sx + 1, sy + 1};
    while (!queue.empty()) {
      TPoint p = queue.front();
      queue.pop_front();
      expected = TRect{std::min(expected.Left, p.X), std::min(expected.Top, p.Y),
                       std::max(expected.Right, p.X + 1), std::max(expected.Bottom, p.Y + 1)};
      const TPoint next[] = {{p.X - 1, p.Y}, {p.X + 1, p.Y}, {p.X, p.Y - 1}, {p.X, p.Y + 1}};
      for (TPoint n : next) {
        if (n.X < 0 || n.Y < 0 || n.X >= 23 || n.Y >= 17 || seen[size_t(n.Y * 23 + n.X)]) continue;
        if (!(*source.PixelAt(n.X, n.Y) == seed)) continue;
        seen[size_t(n.Y * 23 + n.X)] = 1;
        queue.push_back(n);
      }
    }
    for (int32_t y = 0; y < 17; ++y)
      for (int32_t x = 0; x < 23; ++x)
        ASSERT_EQ(mask->PixelAt(x, y)->A != 0, seen[size_t(y * 23 + x)] != 0)
            << round << " " << x << "," << y;
    EXPECT_EQ(bounds, expected);
  }
}

TEST(FloodFill, SmoothingPutsHalfAlphaAlongStraightEdges) {
  auto source = Picture({
      "........",
      "........",
      "..####..",
      "..####..",
      "..####..",
      "..####..",
      "........",
      "........",
  });
  TRect bounds;
  auto mask = Fill(*source, 3, 3, 0, false, true, bounds);
  EXPECT_EQ(bounds, (TRect{1, 1, 7, 7}));
  const uint8_t expected[6][6] = {
      {0, 128, 128, 128, 128, 0},     {128, 255, 255, 255, 255, 128}, {128, 255, 255, 255, 255, 128},
      {128, 255, 255, 255, 255, 128}, {128, 255, 255, 255, 255, 128}, {0, 128, 128, 128, 128, 0},
  };
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(mask->PixelAt(x + 1, y + 1)->A, expected[y][x]) << x << "," << y;
  EXPECT_EQ(mask->PixelAt(0, 0)->A, 0);
  // The colour's alpha scales the smoothed mask.
  mask = Fill(*source, 3, 3, 0, false, true, bounds, TRGBA{255, 0, 0, 128});
  EXPECT_EQ(mask->PixelAt(3, 3)->A, 128);
  EXPECT_EQ(mask->PixelAt(1, 3)->A, 64);
}

TEST(FloodFill, SmoothingRampsAcrossStairSteps) {
  // A staircase of steps four pixels wide.
  auto source = Picture({
      "................",
      "############....",
      "########........",
      "####............",
      "................",
  });
  TRect bounds;
  auto mask = Fill(*source, 0, 1, 0, false, true, bounds);
  // Row 2 from the step's end: a ramp falling away from the filled part.
  const TBGRA* row = mask->PixelAt(0, 2);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(row[x].A, 255);
  bool falling = true;
  for (int32_t x = 9; x < 12; ++x) falling &= row[x].A <= row[x - 1].A;
  EXPECT_TRUE(falling);
  EXPECT_GT(row[8].A, 0);
  EXPECT_LT(row[8].A, 255);
  EXPECT_LT(row[11].A, row[8].A);
  // Filled pixels are never lowered.
  for (int32_t y = 1; y <= 3; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      if (*source->PixelAt(x, y) == Black) {
        EXPECT_EQ(mask->PixelAt(x, y)->A, 255);
      }
    }
}

// Wide pictures (rows of several 64-pixel words, odd widths, a mask origin
// that moves the work area) and a tolerance: the contiguous fill must be the
// 4-connected part, around the seed, of what the global fill finds similar.
TEST(FloodFill, ContiguousIsTheConnectedPartOfTheGlobalFill) {
  struct TCase {
    int32_t Width, Height, OriginX, OriginY, Tolerance, Holes;
  };
  const TCase cases[] = {
      {130, 40, 0, 0, 20, 3},     {200, 31, -5, 3, 20, 4},    {64, 64, 7, -2, 0, 3},
      {191, 50, 3, 0, 35, 2},     {2100, 1000, -1, 0, 20, 9},  // a mask past the caches
      {2047, 1030, 3, -1, 20, 9},  // streamed from an unaligned start, a row ending inside a word
      {300, 80, 0, 0, 3, 2},       // near colours on both sides of the tolerance, mixed with black
  };
  RandSeed = 99;
  for (const TCase& c : cases) {
    TPixels source(c.Width, c.Height);
    for (int32_t y = 0; y < c.Height; ++y)
      for (int32_t x = 0; x < c.Width; ++x)
        *source.PixelAt(x, y) = Random(c.Holes) == 0 ? Black
                                : Random(4) == 0     ? TBGRA{uint8_t(240 + Random(16)), 245, 240, 255}
                                                     : TBGRA{250, 245, 240, 255};
    const int32_t sx = Random(c.Width), sy = Random(c.Height);
    TPixels global(c.Width, c.Height), mask(c.Width, c.Height);
    global.Clear();
    mask.Clear();
    global.Origin = mask.Origin = TPoint{c.OriginX, c.OriginY};
    const int32_t mx = sx + c.OriginX, my = sy + c.OriginY;
    if (mx < 0 || my < 0 || mx >= c.Width || my >= c.Height) continue;
    TRect globalBounds, bounds;
    FloodFill(global, source, sx, sy, c.Tolerance, Red, true, false, globalBounds);
    FloodFill(mask, source, sx, sy, c.Tolerance, Red, false, false, bounds);
    // Breadth-first over the similar pixels of the global mask (pixels
    // outside the work area stay clear).
    std::vector<uint8_t> seen(size_t(c.Width) * c.Height, 0);
    std::deque<TPoint> queue{{mx, my}};
    seen[size_t(my) * c.Width + mx] = 1;
    TRect expected{mx, my, mx + 1, my + 1};
    while (!queue.empty()) {
      const TPoint p = queue.front();
      queue.pop_front();
      expected = TRect{std::min(expected.Left, p.X), std::min(expected.Top, p.Y),
                       std::max(expected.Right, p.X + 1), std::max(expected.Bottom, p.Y + 1)};
      const TPoint next[] = {{p.X - 1, p.Y}, {p.X + 1, p.Y}, {p.X, p.Y - 1}, {p.X, p.Y + 1}};
      for (TPoint n : next) {
        if (n.X < 0 || n.Y < 0 || n.X >= c.Width || n.Y >= c.Height) continue;
        uint8_t& s = seen[size_t(n.Y) * c.Width + n.X];
        if (s || global.PixelAt(n.X, n.Y)->A == 0) continue;
        s = 1;
        queue.push_back(n);
      }
    }
    int64_t wrong = 0;
    for (int32_t y = 0; y < c.Height; ++y)
      for (int32_t x = 0; x < c.Width; ++x) {
        const TBGRA p = *mask.PixelAt(x, y);
        const bool inWork =
            x - c.OriginX >= 0 && x - c.OriginX < c.Width && y - c.OriginY >= 0 && y - c.OriginY < c.Height;
        if (!inWork) continue;
        const TBGRA want = seen[size_t(y) * c.Width + x] ? TBGRA{0, 0, 255, 255} : TBGRA{0, 0, 255, 0};
        wrong += !(p == want);
      }
    EXPECT_EQ(wrong, 0) << c.Width << " x " << c.Height;
    EXPECT_EQ(bounds, expected) << c.Width << " x " << c.Height;
  }
}

// Masks of two million pixels and more are written with streaming stores,
// a word of like bits at a time, and the fill's bit planes are kept for the
// next fill: a large fill, a small one and a large one again must each give
// the breadth-first reference's mask, pixel for pixel, and its bounds.
TEST(FloodFill, LargeAndSmallFillsInTurnMatchAReference) {
  struct TCase {
    int32_t Width, Height, BlackPercent;
  };
  // (45 % black: the white region around the seed is a small cluster far
  // from the edges of a large mask.)
  const TCase cases[] = {{2100, 1024, 2}, {70, 40, 30}, {2100, 1024, 30}, {4096, 600, 1}, {2100, 1024, 45}};
  RandSeed = 99;
  for (const TCase& c : cases) {
    TPixels source(c.Width, c.Height);
    for (int32_t y = 0; y < c.Height; ++y)
      for (int32_t x = 0; x < c.Width; ++x)
        *source.PixelAt(x, y) = int32_t(Random(100)) < c.BlackPercent ? Black : White;
    *source.PixelAt(c.Width / 2, c.Height / 2) = White;
    TRect bounds;
    auto mask = Fill(source, c.Width / 2, c.Height / 2, 0, false, false, bounds);
    std::vector<uint8_t> seen(size_t(c.Width) * size_t(c.Height), 0);
    std::vector<TPoint> stack{{c.Width / 2, c.Height / 2}};
    seen[size_t(c.Height / 2) * size_t(c.Width) + size_t(c.Width / 2)] = 1;
    while (!stack.empty()) {
      const TPoint p = stack.back();
      stack.pop_back();
      const TPoint next[] = {{p.X - 1, p.Y}, {p.X + 1, p.Y}, {p.X, p.Y - 1}, {p.X, p.Y + 1}};
      for (TPoint n : next) {
        if (n.X < 0 || n.Y < 0 || n.X >= c.Width || n.Y >= c.Height) continue;
        uint8_t& s = seen[size_t(n.Y) * size_t(c.Width) + size_t(n.X)];
        if (s || !(*source.PixelAt(n.X, n.Y) == White)) continue;
        s = 1;
        stack.push_back(n);
      }
    }
    const TBGRA fill{Red.B, Red.G, Red.R, 255}, clear{Red.B, Red.G, Red.R, 0};
    int64_t wrong = 0;
    TRect expected{c.Width, c.Height, 0, 0};
    for (int32_t y = 0; y < c.Height; ++y)
      for (int32_t x = 0; x < c.Width; ++x) {
        const bool in = seen[size_t(y) * size_t(c.Width) + size_t(x)] != 0;
        wrong += !(*mask->PixelAt(x, y) == (in ? fill : clear));
        if (in)
          expected = TRect{std::min(expected.Left, x), std::min(expected.Top, y),
                           std::max(expected.Right, x + 1), std::max(expected.Bottom, y + 1)};
      }
    EXPECT_EQ(wrong, 0) << c.Width << " x " << c.Height;
    EXPECT_EQ(bounds, expected) << c.Width << " x " << c.Height;
  }
}
