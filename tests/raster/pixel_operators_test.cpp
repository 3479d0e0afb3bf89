/*
 * Checks the pixel operators, and the picture calls that apply an operator over an area, against
 * slow versions spelled out in plain arithmetic. The operators are compared through two running
 * hashes over many random pixels. The apply calls run with an operator that counts its calls and
 * mixes the count into its result, so a changed visiting order shows in the pixels. Both sides
 * share the global CallCount, which has to be reset before each of them runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "picture_test_helpers.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"

using namespace picture_test;

namespace {

// The operators written out with plain arithmetic.
TBGRA SlowMix(TBGRA s, TBGRA d, int w) {
  // The alpha moves from d.A towards s.A by w, and k is the source's share in that new alpha. With
  // w 128, an opaque source and a clear destination, n is 128 and Rf(128, 128) gives 255, so the
  // colour is wholly the source's. Rf returns early for a zero share or an n below the share, so
  // it never divides by zero.
  int n = Lf(w, d.A, s.A);
  int k = Rf(Mf(w, s.A), n);
  return TBGRA{uint8_t(Lf(k, d.B, s.B)), uint8_t(Lf(k, d.G, s.G)), uint8_t(Lf(k, d.R, s.R)), uint8_t(n)};
}

// Ranges from 16 for a grey to 79 for a full pure colour. For {0, 0, 200}, Mf(200, 200) is 157 and
// 157 / 4 + 16 gives 55.
int Strength(TBGRA d) {
  int mx = std::max({d.B, d.G, d.R}), mn = std::min({d.B, d.G, d.R});
  return Mf(mx, mx - mn) / 4 + 16;
}

// Only the alpha of the source counts, not its colour. At a = 0 row 255 is the identity and f is
// 255, so d is unchanged; at a = 255 row 0 turns the channels to 0.
TBGRA SlowDarken(TBGRA s, TBGRA d, int w) {
  int a = Mf(w, s.A);
  int f = 255 - Mf(a, Strength(d));
  auto c = [&](int v) { return uint8_t(Mf(f, DarkenRampTable[255 - a][v])); };
  return TBGRA{c(d.B), c(d.G), c(d.R), d.A};
}

// Lifts each channel towards 255 before the ramp. The lift matters at full strength: row 0 maps 0
// to 0, but f is then at least 16, so even black comes out as 255.
TBGRA SlowLighten(TBGRA s, TBGRA d, int w) {
  int a = Mf(w, s.A);
  int f = Mf(a, Strength(d));
  auto c = [&](int v) { return LightenRampTable[255 - a][Mf(255 - f, v) + f]; };
  return TBGRA{c(d.B), c(d.G), c(d.R), d.A};
}

TBGRA RandomPixel() {
  return TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), RandomAlpha()};
}

TEST(PixelOperatorsTest, OperatorsMatchTheirFormulasOverRandomInputs) {
  RandSeed = 7;
  uint64_t fast = 1, slow = 1;
  // Multiplying by an odd number is reversible modulo 2^64, so one differing result can't be
  // cancelled by equal results after it.
  auto mix = [](uint64_t h, TBGRA p) { return (h ^ p.Value()) * 1099511628211ull; };
  for (int i = 0; i < 200000; ++i) {
    TBGRA s = RandomPixel(), d = RandomPixel();
    uint8_t w = RandomAlpha();
    fast = mix(mix(mix(fast, MixPixel(s, d, w)), DarkenPixel(s, d, w)), LightenPixel(s, d, w));
    slow = mix(mix(mix(slow, SlowMix(s, d, w)), SlowDarken(s, d, w)), SlowLighten(s, d, w));
  }
  EXPECT_EQ(fast, slow);
}

TEST(PixelOperatorsTest, OperatorEdgeCases) {
  RandSeed = 11;
  for (int i = 0; i < 2000; ++i) {
    TBGRA s = RandomPixel(), d = RandomPixel();
    uint8_t w = RandomAlpha();
    // Full amount: the source pixel; a transparent source carries no colour.
    EXPECT_EQ(MixPixel(s, d, 255), (s.A ? s : TBGRA{d.B, d.G, d.R, 0}));
    EXPECT_EQ(MixPixel(s, d, 0), d);
    EXPECT_EQ(DarkenPixel(s, d, w).A, d.A);
    EXPECT_EQ(LightenPixel(s, d, w).A, d.A);
    TBGRA clear = s;
    clear.A = 0;
    EXPECT_EQ(DarkenPixel(clear, d, w), d);
    EXPECT_EQ(LightenPixel(clear, d, w), d);
  }
  // Full strength darkens a colour and lightens it, more for coloured pixels.
  TBGRA grey{128, 128, 128, 255}, red{0, 0, 200, 255}, black{0, 0, 0, 255};
  EXPECT_LT(DarkenPixel(black, grey, 255).G, 128);
  EXPECT_GT(LightenPixel(black, grey, 255).G, 128);
  EXPECT_LT(DarkenPixel(black, red, 255).R, 200);
}

// An operator whose result depends on the call's place in the sequence, so
// the comparison checks the call order as well as the arguments.
uint32_t CallCount = 0;
// The low bits of the count go into G and the higher ones into R, because a round can make 24 x 24
// = 576 calls, more than one byte tells apart.
TBGRA Recording(TBGRA s, TBGRA d, uint8_t w) {
  ++CallCount;
  return TBGRA{uint8_t(s.B + 3 * d.B + w), uint8_t(s.G ^ d.R ^ CallCount), uint8_t(d.G + (CallCount >> 8)),
               uint8_t(s.A + d.A + w)};
}

// The random test draws a kind with Random(6), so a new kind needs that bound raised as well as a
// case in SlowApply and FastApply.
enum TApplyKind { kRect, kFrom, kFromMasked, kFromMaskedOpacity, kMask, kMaskOpacity };

// The slow side: every stored pixel of ClipRect is visited in row order;
// sources and masks are read from snapshots taken before the operation.
void SlowApply(TPixels& dest, TApplyKind kind, const TRect& rect, int32_t x, int32_t y, const TPixels* source,
               const TPixels* mask, TRGBA color, uint8_t amount, TPixelOperator op) {
  std::unique_ptr<TPixels> s = source ? Clone(*source) : nullptr;
  std::unique_ptr<TPixels> m = mask ? Clone(*mask) : nullptr;
  std::unique_ptr<TPixels> before = Clone(dest);
  const TRect& c = dest.ClipRect;
  for (int32_t py = c.Top; py < c.Bottom; ++py)
    for (int32_t px = c.Left; px < c.Right; ++px) {
      // ClipRect is in stored coordinates, while rect, x and y are relative to Origin. With x
      // equal to -Origin.X, sx comes out as px itself.
      int64_t cx = int64_t(px) - dest.Origin.X, cy = int64_t(py) - dest.Origin.Y;
      TBGRA& d = *dest.PixelAt(px, py);
      if (kind == kRect) {
        if (cx >= rect.Left && cx < rect.Right && cy >= rect.Top && cy < rect.Bottom)
          d = op(RGBAToPixel(color), d, amount);
        continue;
      }
      int64_t sx = cx - x, sy = cy - y;
      auto inside = [&](const TPixels* p) {
        return p && sx >= 0 && sy >= 0 && sx < p->Width && sy < p->Height;
      };
      TBGRA sp{}, mp{};
      if (kind == kFrom || kind == kFromMasked || kind == kFromMaskedOpacity) {
        if (!inside(s.get())) continue;
        sp = *s->PixelAt(int32_t(sx), int32_t(sy));
      }
      // The masked kinds that also read a source need the pixel inside both pictures, which may
      // differ in size. Elsewhere the operator isn't called, so the call counts check the clipping
      // too.
      if (kind != kFrom) {
        if (!inside(m.get())) continue;
        mp = *m->PixelAt(int32_t(sx), int32_t(sy));
      }
      switch (kind) {
        case kFrom:
          d = op(sp, d, amount);
          break;
        case kFromMasked:
          d = op(sp, d, mp.A);
          break;
        case kFromMaskedOpacity:
          d = op(sp, d, uint8_t(Mf(amount, mp.A)));
          break;
        case kMask:
          d = op(d, d, mp.A);
          break;
        case kMaskOpacity:
          d = op(d, d, uint8_t(Mf(amount, mp.A)));
          break;
        default:
          break;
      }
    }
}

void FastApply(TPixels& dest, TApplyKind kind, const TRect& rect, int32_t x, int32_t y, const TPixels* source,
               const TPixels* mask, TRGBA color, uint8_t amount, TPixelOperator op) {
  switch (kind) {
    case kRect:
      dest.ApplyRect(rect, color, amount, op);
      break;
    case kFrom:
      dest.ApplyFrom(x, y, source, amount, op);
      break;
    case kFromMasked:
      dest.ApplyFromMasked(x, y, source, mask, op);
      break;
    case kFromMaskedOpacity:
      dest.ApplyFromMaskedOpacity(x, y, source, mask, amount, op);
      break;
    case kMask:
      dest.ApplyMask(x, y, mask, op);
      break;
    case kMaskOpacity:
      dest.ApplyMaskOpacity(x, y, mask, amount, op);
      break;
  }
}

TEST(PixelOperatorsTest, ApplyOperationsMatchASlowVersionOverRandomPlacements) {
  RandSeed = 1234;
  uint64_t fastSum = 1, slowSum = 1;
  int32_t differences = 0;
  for (int round = 0; round < 600; ++round) {
    auto dest = RandomPicture(1 + Random(24), 1 + Random(24));
    RandomClip(*dest);
    dest->Origin = TPoint{Random(9) - 4, Random(9) - 4};
    auto kind = TApplyKind(Random(6));
    auto other = RandomPicture(1 + Random(20), 1 + Random(20));
    auto mask = RandomPicture(1 + Random(20), 1 + Random(20));
    // A source or mask that is the destination itself, now and then.
    const TPixels* source = Random(4) == 0 ? dest.get() : other.get();
    const TPixels* m = Random(4) == 0 ? dest.get() : mask.get();
    int32_t x = Random(31) - 12, y = Random(31) - 12;
    if (Random(5) == 0) x = -dest->Origin.X, y = -dest->Origin.Y;  // zero offset: in place
    TRect rect{Random(30) - 8, Random(30) - 8, Random(30) - 8, Random(30) - 8};
    TRGBA color{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), RandomAlpha()};
    uint8_t amount = RandomAlpha();

    auto slow = Clone(*dest);
    // FastApply has already changed dest when the slow side runs, so a source or mask that was
    // dest must be read from the slow copy, which still holds the old pixels.
    const TPixels* slowSource = source == dest.get() ? slow.get() : source;
    const TPixels* slowMask = m == dest.get() ? slow.get() : m;
    CallCount = 0;
    FastApply(*dest, kind, rect, x, y, source, m, color, amount, Recording);
    uint32_t fastCalls = CallCount;
    CallCount = 0;
    SlowApply(*slow, kind, rect, x, y, slowSource, slowMask, color, amount, Recording);
    EXPECT_EQ(fastCalls, CallCount) << "round " << round;
    fastSum = Checksum(*dest, fastSum);
    slowSum = Checksum(*slow, slowSum);
    // Only the first three differing rounds are described; the chained sums below still fail for
    // later ones.
    if (!SamePixels(*dest, *slow) && ++differences <= 3)
      ADD_FAILURE() << "round " << round << " kind " << kind << ": " << FirstDifference(*dest, *slow);
  }
  EXPECT_EQ(fastSum, slowSum);
}

TEST(PixelOperatorsTest, ZeroAmountsStillCallTheOperator) {
  TPixels p(4, 3);
  p.Clear();
  CallCount = 0;
  // An amount of 0 can't be skipped as having no effect, since the operator passed in may change
  // the pixel anyway, as Recording does.
  p.ApplyRect(TRect{0, 0, 4, 3}, TRGBA{1, 2, 3, 4}, 0, Recording);
  EXPECT_EQ(CallCount, 12u);
  TPixels mask(2, 2);
  mask.Clear();
  CallCount = 0;
  p.ApplyMaskOpacity(3, 2, &mask, 0, Recording);  // one pixel of the mask is inside
  EXPECT_EQ(CallCount, 1u);
  CallCount = 0;
  p.ApplyFrom(0, 0, nullptr, 255, Recording);
  p.ApplyFromMasked(0, 0, &mask, nullptr, Recording);
  EXPECT_EQ(CallCount, 0u);
}

}  // namespace
