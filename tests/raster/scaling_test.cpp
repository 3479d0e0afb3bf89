#include "raster/scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/lookup_tables.h"
#include "raster/pixels.h"

namespace {

uint32_t Get(const TPixels& p, int32_t x, int32_t y) { return p.PixelAt(x, y)->Value(); }
void Put(TPixels& p, int32_t x, int32_t y, uint32_t v) { *p.PixelAt(x, y) = TBGRA::FromValue(v); }

// Random pixels; a third of them opaque and a sixth transparent, so that
// every branch of the alpha weighting is met.
void FillRandom(TPixels& p, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      uint32_t v = rng();
      uint32_t kind = rng() % 6;
      if (kind < 2) v |= 0xFF000000u;
      if (kind == 2) v &= 0x00FFFFFFu;
      Put(p, x, y, v);
    }
}

void FillWith(TPixels& p, uint32_t v) {
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) Put(p, x, y, v);
}

// ---- A slow resampler written straight from the rules, one line at a time ----

struct Tap {
  int64_t Index;
  uint32_t Weight;
};

std::vector<Tap> TapsOf(int64_t s, int64_t d, int64_t j) {
  std::vector<Tap> taps;
  if (s < d) {
    int64_t p = (j * s * 256) / d + (s * 128 / d - 128);
    int64_t i = p >= 0 ? p / 256 : -((-p + 255) / 256);
    uint32_t f = uint32_t(p - i * 256);
    if (i >= 0) taps.push_back({i, 255 - f});
    if (i + 1 <= s - 1) taps.push_back({i + 1, f});
  } else {
    // The first pixel of the box weighs 255 - (start and 255), those inside
    // 255, the last partial one (end and 255).
    int64_t start = j * s * 256 / d, end = (j + 1) * s * 256 / d;
    taps.push_back({start / 256, uint32_t(255 - start % 256)});
    for (int64_t i = start / 256 + 1; i < end / 256; ++i) taps.push_back({i, 255});
    if (end % 256) taps.push_back({end / 256, uint32_t(end % 256)});
  }
  return taps;
}

uint32_t Mix(const std::vector<uint32_t>& line, const std::vector<Tap>& taps, bool enlarge) {
  uint64_t sa = 0, w = 0, c[3] = {0, 0, 0};
  for (const Tap& t : taps) {
    uint32_t v = line[size_t(t.Index)], a = v >> 24;
    uint32_t aw = MultiplyTable[a][t.Weight];
    sa += aw;
    w += t.Weight;
    for (int k = 0; k < 3; ++k) c[k] += uint64_t(aw) * ((v >> (8 * k)) & 255);
  }
  if (sa == 0) return 0;
  uint32_t alpha = enlarge ? uint32_t(sa) : uint32_t((sa * 255 + w / 2) / w);
  return uint32_t(c[0] / sa) | uint32_t(c[1] / sa) << 8 | uint32_t(c[2] / sa) << 16 | alpha << 24;
}

std::vector<uint32_t> Resample(const std::vector<uint32_t>& line, int64_t d, int64_t j0, int64_t j1) {
  int64_t s = int64_t(line.size());
  std::vector<uint32_t> out;
  for (int64_t j = j0; j < j1; ++j)
    out.push_back(s == d ? line[size_t(j)] : Mix(line, TapsOf(s, d, j), s < d));
  return out;
}

// Source pixels the destination range needs along one axis.
int64_t Needed(int64_t s, int64_t d, int64_t j0, int64_t j1) {
  if (s == d) return j1 - j0;
  int64_t lo = s, hi = -1;
  for (int64_t j = j0; j < j1; ++j)
    for (const Tap& t : TapsOf(s, d, j)) lo = std::min(lo, t.Index), hi = std::max(hi, t.Index);
  return hi - lo + 1;
}

// The smooth stretch of Source into D (dw x dh) restricted to destination
// columns jx0..jx1-1 and rows jy0..jy1-1, as rows of pixel words.
std::vector<std::vector<uint32_t>> ReferenceSmooth(const TPixels& src, int64_t dw, int64_t dh, int64_t jx0,
                                                   int64_t jx1, int64_t jy0, int64_t jy1) {
  int64_t sw = src.Width, sh = src.Height, dc = jx1 - jx0, dr = jy1 - jy0;
  bool verticalFirst = Needed(sw, dw, jx0, jx1) * dr < dc * Needed(sh, dh, jy0, jy1);
  std::vector<std::vector<uint32_t>> out(static_cast<size_t>(dr),
                                         std::vector<uint32_t>(static_cast<size_t>(dc)));
  if (verticalFirst) {
    std::vector<std::vector<uint32_t>> mid(static_cast<size_t>(sw));
    for (int32_t x = 0; x < sw; ++x) {
      std::vector<uint32_t> column;
      for (int32_t y = 0; y < sh; ++y) column.push_back(Get(src, x, y));
      mid[size_t(x)] = Resample(column, dh, jy0, jy1);
    }
    for (int64_t r = 0; r < dr; ++r) {
      std::vector<uint32_t> row;
      for (int32_t x = 0; x < sw; ++x) row.push_back(mid[size_t(x)][size_t(r)]);
      out[size_t(r)] = Resample(row, dw, jx0, jx1);
    }
  } else {
    std::vector<std::vector<uint32_t>> mid;
    for (int32_t y = 0; y < sh; ++y) {
      std::vector<uint32_t> row;
      for (int32_t x = 0; x < sw; ++x) row.push_back(Get(src, x, y));
      mid.push_back(Resample(row, dw, jx0, jx1));
    }
    for (int64_t c = 0; c < dc; ++c) {
      std::vector<uint32_t> column;
      for (int32_t y = 0; y < sh; ++y) column.push_back(mid[size_t(y)][size_t(c)]);
      std::vector<uint32_t> r = Resample(column, dh, jy0, jy1);
      for (int64_t k = 0; k < dr; ++k) out[size_t(k)][size_t(c)] = r[size_t(k)];
    }
  }
  return out;
}

// ---- The computed arithmetic equals the tables and divisions it replaces ----

TEST(StretchArithmetic, MultiplyByteEqualsMultiplyTableInEveryCell) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b) ASSERT_EQ(MultiplyByte(a, b), MultiplyTable[a][b]) << a << " " << b;
}

TEST(StretchArithmetic, ExactDivisorEqualsDivision) {
  std::mt19937 rng(7);
  std::vector<uint32_t> divisors;
  for (uint32_t d = 1; d <= 4096; ++d) divisors.push_back(d);
  for (uint32_t d : {255u * 16385u, 255u * 16385u - 1, 65535u, 65536u, 65537u, (1u << 22) - 1, 1u << 22})
    divisors.push_back(d);
  for (int i = 0; i < 2000; ++i) divisors.push_back(1 + rng() % (255u * 16385u));
  const uint32_t limit = 1u << 30;
  for (uint32_t d : divisors) {
    TExactDivisor e = TExactDivisor::For(d);
    // The numerators where a rounding error would show: around multiples of
    // d, at the top of the range, and at random.
    std::vector<uint32_t> ns = {
        0, 1, d - 1, d, d + 1, limit - 1, limit - d, (limit - 1) / d * d, (limit - 1) / d * d - 1};
    for (int k = 0; k < 20; ++k) {
      uint32_t q = rng() % (limit / d);
      ns.push_back(q * d);
      ns.push_back(q * d + d - 1);
    }
    for (uint32_t n : ns) {
      if (n >= limit) continue;
      ASSERT_EQ(e.Divide(n), n / d) << n << " / " << d;
    }
  }
}

TEST(StretchArithmetic, SmallQuotientIsExactForEveryNumeratorOfEverySmallTotal) {
  for (uint32_t d = 1; d <= SmallQuotientLimit; ++d) {
    const float r = SmallReciprocal(d);
    for (uint32_t n = 0; n <= 255 * d; ++n)
      if (SmallQuotient(n, r) != n / d) FAIL() << n << " / " << d << " gives " << SmallQuotient(n, r);
  }
}

TEST(StretchArithmetic, DivideBy255IsExactOverEveryProductOfBytes) {
  for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(DivideBy255(x), x / 255) << x;
}

// ---- StretchDraw ----

TEST(StretchDraw, SameSizeIsAnExactCopy) {
  for (bool smooth : {false, true}) {
    TPixels src(7, 5), dst(9, 8);
    FillRandom(src, 1);
    FillWith(dst, 0x12345678);
    dst.StretchDraw(TRect{2, 1, 9, 6}, &src, smooth);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 9; ++x) {
        bool in = x >= 2 && y >= 1 && y < 6;
        ASSERT_EQ(Get(dst, x, y), in ? Get(src, x - 2, y - 1) : 0x12345678u) << x << "," << y;
      }
  }
}

TEST(StretchDraw, NearestRepeatsAndDropsWholePixels) {
  struct Case {
    int32_t sw, dw;
    std::vector<int32_t> columns;  // source column of each destination column
  };
  const Case cases[] = {{1, 3, {0, 0, 0}},
                        {4, 2, {0, 2}},
                        {3, 7, {0, 0, 0, 1, 1, 2, 2}},
                        {5, 3, {0, 1, 3}},
                        {2, 5, {0, 0, 0, 1, 1}}};
  for (const Case& c : cases) {
    TPixels src(c.sw, 2), dst(c.dw, 4);
    FillRandom(src, uint32_t(c.sw * 31 + c.dw));
    dst.StretchDraw(TRect{0, 0, c.dw, 4}, &src, false);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < c.dw; ++x)
        ASSERT_EQ(Get(dst, x, y), Get(src, c.columns[size_t(x)], y / 2)) << c.sw << "->" << c.dw << " " << x;
  }
}

TEST(StretchDraw, SmoothEnlargementOfOnePixelFadesTowardTheBorders) {
  TPixels src(1, 1), dst(4, 4);
  Put(src, 0, 0, 0xFF336699);
  dst.StretchDraw(TRect{0, 0, 4, 4}, &src, true);
  // Weights along each axis: centre on centre, taps outside the source weigh 0.
  const uint32_t w[4] = {160, 224, 223, 159};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      uint32_t v = Get(dst, x, y);
      EXPECT_EQ(v & 0xFFFFFF, 0x336699u) << x << "," << y;
      EXPECT_EQ(v >> 24, MultiplyTable[w[y]][w[x]]) << x << "," << y;
    }
}

TEST(StretchDraw, SmoothReductionAveragesWeightedByAlpha) {
  struct Case {
    int32_t w, h;
    std::vector<uint32_t> pixels;
    uint32_t expected;
  };
  const Case cases[] = {
      // An opaque 2 x 2 block: the mean colour (truncated per pass), alpha 255.
      {2, 2, {0xFF000010, 0xFF000020, 0xFF0000C8, 0xFF000032}, 0xFF00004A},
      // A tie of the pass orders goes horizontal first: rows (3+1)/2 and 0,
      // then 2/2 = 1 (vertical first would give columns 1 and 0, then 0).
      {2, 2, {0xFF000003, 0xFF000001, 0xFF000000, 0xFF000000}, 0xFF000001},
      // Half transparent: the opaque half's colour, half the alpha.
      {2, 1, {0xFFFF0000, 0x000000FF}, 0x80FF0000},
      // Fully transparent: 0.
      {2, 2, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}, 0},
  };
  for (const Case& c : cases) {
    TPixels src(c.w, c.h), dst(1, 1);
    for (int32_t i = 0; i < c.w * c.h; ++i) Put(src, i % c.w, i / c.w, c.pixels[size_t(i)]);
    dst.StretchDraw(TRect{0, 0, 1, 1}, &src, true);
    EXPECT_EQ(Get(dst, 0, 0), c.expected) << std::hex << c.pixels[0];
  }
}

// The fast passes against the slow resampler over sizes that enlarge, shrink,
// keep one axis, and mix them, with clipping and an origin.
TEST(StretchDraw, SmoothMatchesTheRulesInEveryPassOrder) {
  struct Case {
    int32_t sw, sh, dw, dh;
    TRect clip;  // in destination stored coordinates; empty = whole picture
    TPoint origin;
    int32_t translucentEvery = 0;  // opaque cases: every Nth pixel left as it is
    // When set, source pixels outside it get alpha 0 over their colour, as
    // the clear margins around a skin's artwork.
    TRect artwork{};
  };
  const Case cases[] = {
      {5, 4, 13, 9, {}, {}},
      {13, 9, 5, 4, {}, {}},
      {17, 3, 4, 11, {}, {}},
      {3, 17, 11, 4, {}, {}},
      {9, 9, 9, 20, {}, {}},
      {9, 9, 20, 9, {}, {}},
      {1, 1, 6, 3, {}, {}},
      {1, 7, 1, 2, {}, {}},
      {64, 48, 21, 16, {}, {}},
      {21, 16, 64, 48, {}, {}},
      {30, 30, 31, 29, {}, {}},
      {40, 10, 12, 33, {3, 2, 9, 30}, {}},
      {12, 33, 40, 10, {5, 1, 37, 7}, {2, -1}},
      {7, 5, 23, 19, {1, 1, 22, 18}, {-3, 4}},
      // Whole-number ratios, each met opaque and translucent.
      {48, 30, 16, 10, {}, {}},
      {48, 30, 16, 10, {}, {}},
      {40, 36, 20, 9, {}, {}},
      {40, 36, 20, 9, {}, {}},
      {16, 16, 48, 48, {}, {}},
      {16, 16, 48, 48, {}, {}},
      {72, 72, 18, 24, {2, 3, 15, 20}, {}},
      {72, 72, 18, 24, {2, 3, 15, 20}, {}},
      // Shrinking by 3 on both axes (the one-pass form), with a tail of
      // columns, clipped, and opaque with a few translucent pixels.
      {99, 63, 33, 21, {}, {}},
      {99, 63, 33, 21, {}, {}},
      {102, 60, 34, 20, {4, 3, 31, 19}, {}},
      {102, 60, 34, 20, {4, 3, 31, 19}, {}},
      {96, 48, 32, 16, {}, {}, 29},
      // The skins' shrinks (a tool frame, a two-part half, a view of one),
      // their rows 23, 105 and 40 pixels wide: the last group of eight
      // overlaps the one before it in both passes.
      {72, 72, 23, 23, {}, {}},
      {72, 72, 23, 23, {}, {}},
      {72, 72, 23, 23, {}, {}, 7},
      {256, 128, 105, 52, {}, {}},
      {256, 128, 105, 52, {}, {}},
      {105, 52, 40, 18, {}, {}},
      {105, 52, 40, 18, {}, {}},
      // Destination rows of 8 to 17 pixels each way, enlarging and shrinking,
      // clipped to leave a short tail.
      {50, 31, 9, 17, {}, {}},
      {50, 31, 9, 17, {}, {}},
      {6, 5, 15, 10, {}, {}},
      {6, 5, 15, 10, {}, {}},
      {31, 50, 17, 9, {2, 2, 12, 9}, {}},
      {5, 6, 10, 15, {1, 2, 11, 14}, {}},
      // Clear margins, whole groups of taps in them, both pass orders,
      // shrinking and enlarging, opaque and translucent artwork.
      {72, 72, 23, 23, {}, {}, 0, {30, 20, 50, 60}},
      {72, 72, 23, 23, {}, {}, 0, {30, 20, 50, 60}},
      {256, 128, 105, 52, {}, {}, 0, {100, 10, 140, 100}},
      {256, 128, 105, 52, {}, {}, 0, {100, 10, 140, 100}},
      {20, 40, 61, 83, {}, {}, 0, {3, 20, 9, 30}},
      {20, 40, 61, 83, {}, {}, 0, {3, 20, 9, 30}},
  };
  for (bool vector : {false, true}) {
    StretchVectorKernels = vector;
    uint32_t seed = 100;
    for (const Case& c : cases) {
      TPixels src(c.sw, c.sh), dst(c.dw + 6, c.dh + 6);
      FillRandom(src, ++seed);
      // Opaque on every other case, so that the opaque fast paths run too.
      if (seed % 2 || c.translucentEvery)
        for (int32_t y = 0; y < c.sh; ++y)
          for (int32_t x = 0; x < c.sw; ++x)
            if (!c.translucentEvery || (y * c.sw + x) % c.translucentEvery)
              Put(src, x, y, Get(src, x, y) | 0xFF000000u);
      if (c.artwork.Right > c.artwork.Left)
        for (int32_t y = 0; y < c.sh; ++y)
          for (int32_t x = 0; x < c.sw; ++x)
            if (x < c.artwork.Left || x >= c.artwork.Right || y < c.artwork.Top || y >= c.artwork.Bottom)
              Put(src, x, y, Get(src, x, y) & 0x00FFFFFFu);
      FillWith(dst, 0xDEADBEEF);
      if (c.clip.Right > c.clip.Left) dst.SetClipRect(c.clip);
      dst.Origin = c.origin;
      const TRect rect{1, 2, 1 + c.dw, 2 + c.dh};
      dst.StretchDraw(rect, &src, true);
      const int64_t dl = rect.Left + c.origin.X, dt = rect.Top + c.origin.Y;
      const TRect& k = dst.ClipRect;
      const int64_t x0 = std::max<int64_t>(dl, k.Left), x1 = std::min<int64_t>(dl + c.dw, k.Right);
      const int64_t y0 = std::max<int64_t>(dt, k.Top), y1 = std::min<int64_t>(dt + c.dh, k.Bottom);
      auto ref = ReferenceSmooth(src, c.dw, c.dh, x0 - dl, x1 - dl, y0 - dt, y1 - dt);
      for (int32_t y = 0; y < dst.Height; ++y)
        for (int32_t x = 0; x < dst.Width; ++x) {
          bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
          uint32_t want = in ? ref[size_t(y - y0)][size_t(x - x0)] : 0xDEADBEEFu;
          ASSERT_EQ(Get(dst, x, y), want) << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " at " << x
                                          << "," << y << (vector ? " (vector)" : " (scalar)");
        }
    }
  }
  StretchVectorKernels = true;
}

// The shrink by 3 on both axes has a one-pass vector form of its own; the two
// scalar passes are what it must give byte for byte. Sizes leave tails of
// columns past the groups of 8 (every destination width from 1 to 40, over one
// and three rows), clip, or miss the factor by a pixel (the general passes
// then); fills send whole groups, single pixels or whole rows down the slow
// path (opacity is checked once per row, then group by group) and put every
// channel sum at the ends of the divisions.
TEST(StretchDraw, ShrinkByThreeEqualsTheScalarPasses) {
  struct Size {
    int32_t sw, sh, dw, dh;
    TRect clip;  // empty = whole picture
  };
  std::vector<Size> sizes = {
      {3, 3, 1, 1, {}},
      {21, 6, 7, 2, {}},
      {24, 3, 8, 1, {}},
      {27, 9, 9, 3, {}},
      {48, 6, 16, 2, {}},
      {69, 15, 23, 5, {}},
      {123, 12, 41, 4, {3, 2, 38, 5}},
      {75, 75, 25, 25, {}},
      {76, 74, 25, 25, {}},
      {74, 75, 25, 25, {}},
      // The last group's loads ending at the last source pixel, and reading
      // on past a clip into the rest of the row.
      {51, 3, 17, 1, {}},
      {72, 6, 24, 2, {1, 1, 17, 3}},
      // A clip starting one pixel in: the groups' loads off their usual
      // alignment.
      {120, 9, 40, 3, {2, 1, 41, 4}},
  };
  for (int32_t dw = 1; dw <= 40; ++dw)
    for (int32_t dh : {1, 3}) sizes.push_back({3 * dw, 3 * dh, dw, dh, {}});
  // Each fill maps a random word and the pixel's index to the pixel.
  using TFill = uint32_t (*)(uint32_t, int32_t);
  const std::pair<const char*, TFill> fills[] = {
      {"opaque", [](uint32_t v, int32_t) { return v | 0xFF000000u; }},
      {"opaque near 0 and 255",
       [](uint32_t v, int32_t) {
         static constexpr uint32_t ends[8] = {0, 1, 2, 3, 252, 253, 254, 255};
         return 0xFF000000u | ends[v & 7] | ends[v >> 3 & 7] << 8 | ends[v >> 6 & 7] << 16;
       }},
      {"opaque with a few translucent",
       [](uint32_t v, int32_t i) {
         const uint32_t alpha = i % 37 == 5 ? 254u : i % 53 == 7 ? 0u : 255u;
         return (v & 0x00FFFFFFu) | alpha << 24;
       }},
      {"alpha 0, 255 and between", [](uint32_t v, int32_t) { return v % 3 ? v : v | 0xFF000000u; }},
      {"transparent", [](uint32_t v, int32_t) { return v & 0x00FFFFFFu; }},
  };
  std::mt19937 rng(42);
  for (const Size& c : sizes)
    for (const auto& [name, fill] : fills) {
      TPixels src(c.sw, c.sh);
      for (int32_t y = 0; y < c.sh; ++y)
        for (int32_t x = 0; x < c.sw; ++x) Put(src, x, y, fill(rng(), y * c.sw + x));
      std::vector<uint32_t> results[2];
      for (bool vector : {false, true}) {
        StretchVectorKernels = vector;
        TPixels dst(c.dw + 2, c.dh + 2);
        FillWith(dst, 0xDEADBEEF);
        if (c.clip.Right > c.clip.Left) dst.SetClipRect(c.clip);
        dst.StretchDraw(TRect{1, 1, 1 + c.dw, 1 + c.dh}, &src, true);
        for (int32_t y = 0; y < dst.Height; ++y)
          for (int32_t x = 0; x < dst.Width; ++x) results[vector].push_back(Get(dst, x, y));
      }
      StretchVectorKernels = true;
      const auto [scalar, vector] = std::mismatch(results[0].begin(), results[0].end(), results[1].begin());
      ASSERT_TRUE(scalar == results[0].end())
          << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << ", " << name << ": pixel "
          << scalar - results[0].begin() << " is " << std::hex << *vector << ", not " << *scalar;
    }
}

TEST(StretchDraw, SelfSourceGivesWhatASeparateCopyGives) {
  const TRect rects[] = {{3, 2, 20, 9}, {-4, -3, 12, 30}, {0, 0, 24, 16}, {5, 5, 9, 7}, {0, 0, 12, 16}};
  for (bool smooth : {false, true})
    for (const TRect& r : rects) {
      TPixels self(24, 16), other(24, 16), copy(24, 16);
      FillRandom(self, 5);
      FillRandom(other, 5);
      FillRandom(copy, 5);
      self.StretchDraw(r, &self, smooth);
      other.StretchDraw(r, &copy, smooth);
      ASSERT_EQ(std::memcmp(self.Bits.Memory, other.Bits.Memory, size_t(self.Bits.Size)), 0)
          << smooth << " " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

TEST(StretchDraw, EmptySourceOrAreaChangesNothing) {
  TPixels src(4, 4), empty, dst(8, 8);
  FillRandom(src, 9);
  FillWith(dst, 0x01020304);
  dst.StretchDraw(TRect{0, 0, 8, 8}, &empty, true);
  dst.StretchDraw(TRect{0, 0, 8, 8}, nullptr, true);
  dst.StretchDraw(TRect{5, 5, 2, 8}, &src, true);
  dst.StretchDraw(TRect{20, 0, 30, 8}, &src, false);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(Get(dst, x, y), 0x01020304u);
}

// Colours under alpha 0 stretch to alpha 0 everywhere, both ways and in both
// kernels: the navigator skips the stretch of a layer without alpha, as
// blending what it would give changes nothing.
TEST(StretchDraw, NoAlphaStretchesToNoAlpha) {
  const TRect rects[] = {{0, 0, 50, 40}, {3, 2, 17, 11}, {-5, -7, 61, 33},
                         {1, 1, 38, 24}, {0, 0, 1, 1},   {7, 3, 150, 9}};
  for (bool vector : {false, true}) {
    StretchVectorKernels = vector;
    for (bool smooth : {false, true})
      for (const TRect& rect : rects) {
        TPixels src(37, 23), dst(50, 40);
        FillRandom(src, uint32_t(rect.Right));
        for (int32_t y = 0; y < src.Height; ++y)
          for (int32_t x = 0; x < src.Width; ++x) src.PixelAt(x, y)->A = 0;
        dst.Clear();
        dst.StretchDraw(rect, &src, smooth);
        for (int32_t y = 0; y < dst.Height; ++y)
          for (int32_t x = 0; x < dst.Width; ++x)
            ASSERT_EQ(dst.PixelAt(x, y)->A, 0) << vector << smooth << x << "," << y;
      }
  }
  StretchVectorKernels = true;
}

// Positions at the size limit pass 2^31 in 1/256 pixels; a narrow clip keeps
// the test fast.
TEST(StretchDraw, PicturesAtTheSizeLimitDoNotOverflow) {
  for (bool vector : {false, true}) {
    StretchVectorKernels = vector;
    TPixels src(16384, 2), dst(16384, 2);
    for (int32_t x = 0; x < 16384; ++x)
      for (int32_t y = 0; y < 2; ++y) Put(src, x, y, 0xFF000000u | uint32_t(x) | uint32_t(y) << 16);
    dst.SetClipRect(TRect{16370, 0, 16384, 2});
    // Nearest: each destination column reads floor(j*sw/dw) of a rectangle that
    // reaches far left of the picture (j up to 49151).
    dst.StretchDraw(TRect{-32768, 0, 16384, 2}, &src, false);
    for (int32_t x = 16370; x < 16384; ++x)
      ASSERT_EQ(Get(dst, x, 1), 0xFF010000u | uint32_t(int64_t(x + 32768) * 16384 / 49152)) << x;
    // Smooth, enlarging and shrinking, against the rules.
    for (TRect r : {TRect{-32768, 0, 16384, 2}, TRect{11000, 0, 16384, 2}}) {
      dst.StretchDraw(r, &src, true);
      const int64_t dw = r.Right - r.Left;
      auto ref = ReferenceSmooth(src, dw, 2, 16370 - r.Left, 16384 - r.Left, 0, 2);
      for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 16370; x < 16384; ++x)
          ASSERT_EQ(Get(dst, x, y), ref[size_t(y)][size_t(x - 16370)]) << x;
    }
    TPixels tall(3, 16384);
    FillWith(tall, 0);
    for (int32_t y = 0; y < 16384; ++y) Put(tall, 1, y, 0xFF000000u | uint32_t(y));
    TPixels out(3, 16384);
    out.SetClipRect(TRect{0, 16380, 3, 16384});
    out.StretchDraw(TRect{0, 10923, 3, 16384}, &tall, true);
    auto ref = ReferenceSmooth(tall, 3, 5461, 0, 3, 5457, 5461);
    for (int32_t y = 16380; y < 16384; ++y)
      for (int32_t x = 0; x < 3; ++x) ASSERT_EQ(Get(out, x, y), ref[size_t(y - 16380)][size_t(x)]) << y;
  }
  StretchVectorKernels = true;
}

}  // namespace
