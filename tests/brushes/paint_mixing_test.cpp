// Paint mixing: the worked mixes, the corner and direction tables, the built
// tables against the bytes once computed at start-up, and every
// operator and computed table checked against a slow plain-arithmetic version.
#include "brushes/paint_mixing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/lookup_tables.h"
#include "platform/system.h"
#include "raster/picture_tables.h"
#include "tests/support/table_checksums.h"

namespace {

// Checks the paint operators and their tables against a second implementation that uses int
// arithmetic and few shortcuts. The small helpers Ms, Cs, Us, Rs and Ls do byte-scaled multiply,
// complement, union, ratio and interpolation. SlowCorner and SlowWeights turn two colours into
// channel weights, SlowMix applies them, and SlowWeigh combines the mix with source and
// destination. The rounding and order of these steps matter, because results are compared bit for
// bit. Bgra takes red first although the pixel stores blue first.
constexpr TBGRA Bgra(int r, int g, int b, int a) {
  return TBGRA{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)};
}

std::string Show(TBGRA p) {
  return "(r" + std::to_string(p.R) + " g" + std::to_string(p.G) + " b" + std::to_string(p.B) + " a" +
         std::to_string(p.A) + ")";
}

// ---- Slow reference: plain integer arithmetic, bytes wrapped where the
// operators add bytes, following each step as written.
int Ms(int a, int b) { return (a * b + 127) / 255; }
// Defined as the rest of b after Ms, so Cs(a, b) + Ms(a, b) is exactly b and splitting a value
// loses nothing to rounding.
int Cs(int a, int b) { return b - Ms(a, b); }
// The alpha of two layers together: 128 and 128 give 256 - 64 = 192. With either side at 255 the
// result is 255, so it stays within a byte.
int Us(int a, int b) { return a + b - Ms(a, b); }
// The order of the tests avoids dividing by zero: 0 / 0 gives 0, and a larger a, including
// anything over 0, gives 255. The rounding term is b / 127, not half of b, so 1 / 2 gives 127.
// Changing it would break the exact comparisons.
int Rs(int a, int b) { return a == 0 ? 0 : b < a ? 255 : (a * 255 + b / 127) / b; }
// Branches on direction so that Ms gets a non-negative difference; its + 127 rounding would behave
// differently on a negative product. Weight 0 gives v and 255 gives t.
int Ls(int w, int v, int t) { return t >= v ? v + Ms(w, t - v) : v - Ms(w, v - t); }
int Wrap(int v) { return v & 255; }

// Channels are held as int so that sums can pass 255 until Wrap cuts them explicitly.
struct TSlow {
  int C[3];  // red, green, blue
  int A;
};
TSlow ToSlow(TBGRA p) { return {{p.R, p.G, p.B}, p.A}; }
TBGRA FromSlow(const TSlow& s) { return Bgra(s.C[0], s.C[1], s.C[2], s.A); }
int MaxOf(const TSlow& s) { return std::max({s.C[0], s.C[1], s.C[2]}); }
int MinOf(const TSlow& s) { return std::min({s.C[0], s.C[1], s.C[2]}); }

// Returns the amount to add to channel c of a colour whose largest channel is m. For m = 120 the
// divisor is 120 - 8 + 16 = 128, so 120 gains 119 and 60 gains 59, which keeps their proportion.
// At m = 255 the gain is 0.
int SlowBrighten(int m, int c) { return Wrap(Rs(c, Cs(16, m) + 16) - c); }

int SlowDensity(int64_t n, int64_t i) {
  int64_t d = 240 * n, b = 239 * (255 - n) + 4080 - 240 * i, e = 16 * i, v;
  // Without n the quadratic term vanishes and the formula below would divide by zero, so the
  // linear equation is solved instead. For i = 128 that is 255 * 2048 / 34305, about 15.
  if (n == 0) {
    v = (255 * e + b / 2) / b;
  } else {
    // The discriminant is cut to an integer after dividing by 65536, and the root is scaled back
    // by 256. That loss of precision is part of the expected result; a more exact root would give
    // other bytes.
    int64_t s = std::llround(std::sqrt(double((b * b + 4 * d * e) / 65536)) * 256.0);
    v = (255 * (s - b) + d) / (2 * d);
  }
  return int(std::clamp<int64_t>(v, 0, 255));
}

// Describes a hue as a point between two corners, coded 4 for red, 2 for green and 1 for blue.
// Lower holds the channels at the maximum, upper those above the minimum, and f says how far the
// middle channel has risen. Orange (255, 128, 0) gives lower 4, upper 6 and f = 128. A grey gives
// chroma 0, f = 0, lower 7 and upper 0.
void SlowCorner(const TSlow& p, int& chroma, int& f, int& lower, int& upper) {
  int mx = MaxOf(p), mn = MinOf(p), mid = p.C[0] + p.C[1] + p.C[2] - mx - mn;
  chroma = mx - mn;
  f = Rs(mid - mn, chroma);
  lower = 4 * (p.C[0] == mx) + 2 * (p.C[1] == mx) + (p.C[2] == mx);
  upper = 4 * (p.C[0] != mn) + 2 * (p.C[1] != mn) + (p.C[2] != mn);
}

int CornerChannel(const TCornerColor* k, int index, int ch) {
  return ch == 0 ? k[index].R : ch == 1 ? k[index].G : k[index].B;
}

// The hue-mix weights t of P and Q.
void SlowWeights(const TSlow& p, const TSlow& q, const TCornerColor* k, int k0, int t[3]) {
  int cp, fp, lp, up, cq, fq, lq, uq;
  SlowCorner(p, cp, fp, lp, up);
  SlowCorner(q, cq, fq, lq, uq);
  // Splits 255 over the four corner pairs, as in bilinear interpolation. With fp = fq = 128 the
  // shares are o = 64, wq = 64, wp = 64 and w0 = 63. Deriving w0 last keeps the sum at 255.
  int o = Ms(fq, fp), wq = fq - o, wp = fp - o, w0 = Wrap(255 - fp - wq);
  int h[3];
  for (int c = 0; c < 3; ++c)
    h[c] = Wrap(Ms(w0, CornerChannel(k, 8 * lp + lq, c)) + Ms(wq, CornerChannel(k, 8 * lp + uq, c)) +
                Ms(wp, CornerChannel(k, 8 * up + lq, c)) + Ms(o, CornerChannel(k, 8 * up + uq, c)));
  // The less colourful paint limits the strength s. At s = 0 the weights are the neutral k0, and
  // at 255 they are the corner weights h.
  int s = LightenRampTable[255 - std::max({h[0], h[1], h[2]})][std::min(cp, cq)];
  for (int c = 0; c < 3; ++c) t[c] = Wrap(Cs(s, k0) + Ms(s, h[c]));
}

// Hue mix with the larger side of each channel from hi (hi = q for the plain mix).
void SlowMix(const TSlow& p, const TSlow& q, const TSlow& hi, const TCornerColor* k, int k0, int x[3]) {
  int t[3];
  // A weight of 0 keeps the smaller of the two channels and 255 the larger. Blue and yellow have a
  // smaller value of 0 in each channel, so the green weight of 128 alone leaves (0, 128, 0).
  // Passing another hi changes just the larger side, not the weights.
  SlowWeights(p, q, k, k0, t);
  for (int c = 0; c < 3; ++c)
    x[c] = Wrap(Cs(t[c], std::min(p.C[c], q.C[c])) + Ms(t[c], std::max(p.C[c], hi.C[c])));
}

TSlow SlowBrightenBy(TSlow s, int a) {
  // The maximum is read before the loop because the channels are overwritten in place. The gain
  // fades as a rises and is gone at 255.
  int m = MaxOf(s);
  for (int& c : s.C) c = Wrap(c + Cs(a, SlowBrighten(m, c)));
  return s;
}

TSlow SlowRetone(TSlow d, int n) {
  // The colour is first stretched until its largest channel is 255, then scaled by the density for
  // the new alpha n. Black has m = 0, where Rs returns 0, so it stays black.
  int m = MaxOf(d), t = SlowDensity(Rs(d.A, n), m);
  for (int& c : d.C) c = Ms(t, Rs(c, m));
  return d;
}

TSlow SlowWeigh(int ws, const TSlow& s, const int x[3], int wd, const TSlow& d, int a) {
  // The mix x gets whatever the source and destination weights leave, so the three weights add up
  // to 255.
  int wx = Wrap(255 - ws - wd);
  TSlow r{{}, a};
  for (int c = 0; c < 3; ++c) r.C[c] = Wrap(Ms(ws, s.C[c]) + Ms(wx, x[c]) + Ms(wd, d.C[c]));
  return r;
}

TBGRA SlowMixPaintColors(TBGRA sa, TBGRA sb, uint8_t amount) {
  TSlow a = ToSlow(sa), b = ToSlow(sb);
  // Tested before the destination, so two transparent pixels keep the destination's colour.
  if (a.A == 0) return FromSlow({{b.C[0], b.C[1], b.C[2]}, Cs(amount, b.A)});
  if (b.A == 0) return FromSlow({{a.C[0], a.C[1], a.C[2]}, Ms(amount, a.A)});
  int x[3];
  SlowMix(a, b, b, PaintMixCorners, 128, x);
  // Alpha moves from the destination's towards the source's by amount. It has to be worked out
  // before the next two lines scale the alphas down.
  int alpha = Wrap(b.A + (a.A >= b.A ? Ms(amount, a.A - b.A) : -Ms(amount, b.A - a.A)));
  // At 128 both paints count in full. Below that the source fades and above it the destination
  // does: amount 64 scales the source alpha by 128 / 255, and 255 removes the destination's.
  if (amount < 128) a.A = Ms(2 * amount, a.A);
  if (amount > 128) b.A = Ms(510 - 2 * amount, b.A);
  // Starts at the stronger paint and moves towards the mix by the ratio of weaker to stronger.
  // Equal strengths give the pure mix, and a strength of 0 leaves the stronger colour as it is.
  TSlow& moved = a.A > b.A ? a : b;
  int w = Rs(std::min(a.A, b.A), std::max(a.A, b.A));
  TSlow r{{}, alpha};
  for (int c = 0; c < 3; ++c) r.C[c] = Ls(w, moved.C[c], x[c]);
  return FromSlow(r);
}

TBGRA SlowBlendPaintOver(TBGRA ss, TBGRA sd, uint8_t amount) {
  TSlow s = ToSlow(ss), d = ToSlow(sd);
  int a = Ms(amount, s.A);
  if (a == 0) return sd;
  if (d.A == 0) return FromSlow({{s.C[0], s.C[1], s.C[2]}, a});
  int u = Us(a, d.A), x[3];
  SlowMix(s, d, d, PaintOverCorners, 64, x);
  // The source counts where the destination is not covered, the destination where the source is
  // not, and the mix where they overlap. Half a share (128) over opaque paint gives weights 0, 127
  // and 128 for source, destination and mix.
  return FromSlow(SlowWeigh(Ms(Rs(a, u), 255 - d.A), s, x, Ms(Rs(d.A, u), 255 - a), d, u));
}

// The start the brightening blends share, for paint S of share A over D:
// no share leaves D; onto nothing the paint is brightened by A at alpha A;
// else U is the alpha both make and S becomes the paint brightened by U.
// Returns the finished pixel in the first two cases.
std::optional<TBGRA> SlowBrightenedStart(TSlow& s, const TSlow& d, TBGRA sd, int a, int& u) {
  if (a == 0) return sd;
  if (d.A == 0) {
    TSlow r = SlowBrightenBy(s, a);
    r.A = a;
    return FromSlow(r);
  }
  u = Us(a, d.A);
  s = SlowBrightenBy(s, u);
  return std::nullopt;
}

TBGRA SlowAcrylicBlend(TBGRA ss, TBGRA sd, uint8_t amount) {
  TSlow s = ToSlow(ss), d = ToSlow(sd);
  int a = Ms(s.A, amount);
  int u = 0;
  if (const auto done = SlowBrightenedStart(s, d, sd, a, u)) return *done;
  int x[3];
  SlowMix(s, d, d, PaintOverCorners, 64, x);
  // The colour weights use a doubled share, so opaque paint is already fully mixed at a = 128,
  // while the resulting alpha still follows the real share.
  int a2 = a < 128 ? 2 * a : 255, u2 = Us(a2, d.A);
  int ws = Ms(Rs(a2, u2), 255 - d.A), wd = Ms(Rs(d.A, u2), 255 - a2);
  // Past 128 the weights move on from the mix to the source. At a = 255 over opaque paint the
  // source gets 254 and the destination 0, so the new paint covers the old.
  if (a > 128) {
    ws = Wrap(ws + Ms(2 * a - 256, 255 - ws));
    wd = Cs(2 * a - 256, wd);
  }
  return FromSlow(SlowWeigh(ws, s, x, wd, d, u));
}

TBGRA SlowFeltBlend(TBGRA ss, TBGRA sd, uint8_t amount) {
  TSlow s = ToSlow(ss), d = ToSlow(sd);
  int a = Ms(amount, s.A);
  int u = 0;
  if (const auto done = SlowBrightenedStart(s, d, sd, a, u)) return *done;
  // w1 and w2 are the parts where just the source or just the destination lies. The smaller
  // channel is raised by the part belonging to the larger one, so overlapping ink keeps the darker
  // value. k then pulls up to 31 / 255 towards the source: opaque white over opaque black gives
  // 31.
  int w1 = Rs(Cs(d.A, a), u), w2 = Rs(Cs(a, d.A), u), k = Rs(a, u) / 8;
  TSlow r{{}, u};
  for (int c = 0; c < 3; ++c) {
    int sc = s.C[c], tc = d.C[c];
    int v = sc < tc ? sc + Ms(w2, tc - sc) : tc + Ms(w1, sc - tc);
    r.C[c] = Wrap(Cs(k, v) + Ms(k, sc));
  }
  return FromSlow(r);
}

TBGRA SlowWaxCrayonBlend(TBGRA ss, TBGRA sd, uint8_t amount) {
  TSlow s = ToSlow(ss), d = ToSlow(sd);
  int a = Ms(amount, s.A);
  if (a == 0) return sd;
  if (d.A == 0) return FromSlow({{s.C[0], s.C[1], s.C[2]}, a});
  // The source can hide at most 31 / 255 of the old paint's alpha, so full wax over opaque paint
  // keeps 224 / 255 of the old colour.
  int u = Us(a, d.A), w = Rs(Ms(d.A, 255 - a / 8), u);
  TSlow r{{}, u};
  for (int c = 0; c < 3; ++c) r.C[c] = Wrap(Cs(w, s.C[c]) + Ms(w, d.C[c]));
  return FromSlow(r);
}

TBGRA SlowQuorinBlend(TBGRA ss, TBGRA sd, uint8_t amount) {
  TSlow s = ToSlow(ss), d = ToSlow(sd);
  int a = Ms(amount, s.A);
  int u = 0;
  if (const auto done = SlowBrightenedStart(s, d, sd, a, u)) return *done;
  int x[3];
  // The re-toned destination enters as the larger side alone; the weights and the final weighing
  // still use the destination as it was.
  SlowMix(s, d, SlowRetone(d, u), PaintOverCorners, 64, x);
  return FromSlow(SlowWeigh(Ms(Rs(a, u), 255 - d.A), s, x, Ms(Rs(d.A, u), 255 - a), d, u));
}

TBGRA SlowWaterColorBlend(TBGRA ss, TBGRA sd, uint8_t amount) {
  TSlow s = ToSlow(ss), d = ToSlow(sd);
  if (s.A == 0) return sd;
  if (d.A == 0) return FromSlow(SlowBrightenBy(s, s.A));
  // Amount does not scale the source here. It sets how far alpha climbs from the larger of the two
  // towards their union: for 128 and 128, amount 0 gives 128, amount 128 gives 160 and amount 255
  // gives 192. The colour weights below use u0 and so do not depend on amount.
  int u0 = Us(s.A, d.A), mx = std::max(s.A, d.A), n = Wrap(mx + Ms(amount, u0 - mx));
  TSlow sb = SlowBrightenBy(s, n);
  int x[3];
  SlowMix(sb, d, SlowRetone(d, n), PaintOverCorners, 64, x);
  return FromSlow(SlowWeigh(Ms(Rs(s.A, u0), 255 - d.A), sb, x, Ms(Rs(d.A, u0), 255 - s.A), d, n));
}

TBGRA RandomPixel() {
  // Favour the edges: transparent, opaque, pure and grey colours.
  auto channel = [] {
    int k = Random(8);
    return k == 0 ? 0 : k == 1 ? 255 : Random(256);
  };
  // The order in which the four calls run is up to the compiler, so the pixel sequence may differ
  // between builds. Fast and slow versions still receive the same pixels.
  TBGRA p = Bgra(channel(), channel(), channel(), channel());
  if (Random(8) == 0) p.G = p.B = p.R;
  return p;
}

// ---- Worked mixes.

TEST(PaintMixingTest, WorkedMixes) {
  const TBGRA blue = Bgra(0, 0, 255, 255), yellow = Bgra(255, 255, 0, 255);
  struct TCase {
    const char* Name;
    TPixelOperator Op;
    TBGRA Source, Dest;
    uint8_t Amount;
    TBGRA Expected;
  } cases[] = {
      {"blue into yellow mixes green", MixPaintColors, blue, yellow, 128, Bgra(0, 128, 0, 255)},
      {"yellow into blue mixes green", MixPaintColors, yellow, blue, 128, Bgra(0, 128, 0, 255)},
      {"transparent source at full amount clears", MixPaintColors, Bgra(9, 9, 9, 0), Bgra(10, 20, 30, 200),
       255, Bgra(10, 20, 30, 0)},
      {"transparent source thins", MixPaintColors, Bgra(9, 9, 9, 0), Bgra(10, 20, 30, 200), 64,
       Bgra(10, 20, 30, ComplementTable[64][200])},
      {"onto nothing the source is scaled", MixPaintColors, Bgra(10, 20, 30, 200), Bgra(1, 2, 3, 0), 100,
       Bgra(10, 20, 30, MultiplyTable[100][200])},
      {"greys mix to the midpoint", MixPaintColors, Bgra(100, 100, 100, 255), Bgra(200, 200, 200, 255), 128,
       Bgra(150, 150, 150, 255)},
      {"amount 0 leaves the destination", BlendPaintOver, Bgra(1, 2, 3, 255), Bgra(40, 50, 60, 70), 0,
       Bgra(40, 50, 60, 70)},
      {"over nothing the source is scaled", BlendPaintOver, Bgra(1, 2, 3, 200), Bgra(40, 50, 60, 0), 100,
       Bgra(1, 2, 3, MultiplyTable[100][200])},
      {"full wax moves old paint by 31/255", WaxCrayonBlend, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 255),
       255, Bgra(31, 31, 31, 255)},
      {"full wax on white", WaxCrayonBlend, Bgra(0, 0, 0, 255), Bgra(255, 255, 255, 255), 255,
       Bgra(224, 224, 224, 255)},
      {"wax over nothing", WaxCrayonBlend, Bgra(5, 6, 7, 255), Bgra(0, 0, 0, 0), 80, Bgra(5, 6, 7, 80)},
      {"wet layer of nothing", WaterColorBlend, Bgra(5, 6, 7, 0), Bgra(8, 9, 10, 11), 200,
       Bgra(8, 9, 10, 11)},
      {"acrylic amount 0", AcrylicBlend, Bgra(5, 6, 7, 255), Bgra(8, 9, 10, 11), 0, Bgra(8, 9, 10, 11)},
      {"felt amount 0", FeltBlend, Bgra(5, 6, 7, 255), Bgra(8, 9, 10, 11), 0, Bgra(8, 9, 10, 11)},
      {"quorin amount 0", QuorinBlend, Bgra(5, 6, 7, 255), Bgra(8, 9, 10, 11), 0, Bgra(8, 9, 10, 11)},
  };
  for (const auto& c : cases) {
    TBGRA got = c.Op(c.Source, c.Dest, c.Amount);
    EXPECT_EQ(got, c.Expected) << c.Name << ": got " << Show(got) << ", want " << Show(c.Expected);
  }
}

TEST(PaintMixingTest, GreysMixToTheMidpointAtEveryLevel) {
  // The steps 17 and 15 both divide 255, so black and white are among the levels. The level may be
  // off by one from rounding, but the channels must agree exactly.
  for (int p = 0; p < 256; p += 17)
    for (int q = 0; q < 256; q += 15) {
      TBGRA got = MixPaintColors(Bgra(p, p, p, 255), Bgra(q, q, q, 255), 128);
      int mid = (p + q) / 2;
      EXPECT_LE(std::abs(got.R - mid), 1) << p << " " << q;
      EXPECT_TRUE(got.R == got.G && got.G == got.B) << p << " " << q;
    }
}

TEST(PaintMixingTest, FaintInkOnNothingLooksBrighter) {
  for (TPixelOperator op : {FeltBlend, AcrylicBlend, QuorinBlend}) {
    TBGRA ink = Bgra(40, 80, 120, 255);
    // At alpha 40 the red channel 40 gains 39, less the 6 that Cs takes off, and becomes 73.
    TBGRA got = op(ink, Bgra(0, 0, 0, 0), 40);
    EXPECT_EQ(got.A, MultiplyTable[40][255]);
    EXPECT_GT(got.R, ink.R);
    EXPECT_GT(got.G, ink.G);
    EXPECT_GT(got.B, ink.B);
    // Full-strength ink keeps its colour.
    EXPECT_EQ(op(ink, Bgra(0, 0, 0, 0), 255), ink);
  }
}

TEST(PaintMixingTest, OverBlackTheLargerSideComesFromTheSource) {
  // Black re-tones to black, so each mixed channel lies between 0 and the
  // brightened source; over opaque paint the new alpha is full, which leaves
  // the source unbrightened, so nothing exceeds the source.
  const TBGRA black = Bgra(0, 0, 0, 255);
  for (TBGRA s : {Bgra(200, 40, 10, 255), Bgra(10, 250, 90, 128), Bgra(77, 77, 77, 200)}) {
    TBGRA q = QuorinBlend(s, black, 200), w = WaterColorBlend(s, black, 200);
    EXPECT_EQ(q.A, 255);
    EXPECT_EQ(w.A, 255);
    EXPECT_LE(q.R, s.R);
    EXPECT_LE(q.G, s.G);
    EXPECT_LE(q.B, s.B);
    EXPECT_LE(w.R, s.R);
    EXPECT_LE(w.G, s.G);
    EXPECT_LE(w.B, s.B);
    // The bounds above would also hold for plain black, so the exact result is checked as well.
    EXPECT_EQ(q, SlowQuorinBlend(s, black, 200));
    EXPECT_EQ(w, SlowWaterColorBlend(s, black, 200));
  }
}

// ---- Tables.

TEST(PaintMixingTest, DirectionTableIsTheUnitCircle) {
  // A turn has 256 steps in 16.16 fixed point, so 64 is a quarter turn and step 32 is 65536 /
  // sqrt(2), rounded to 46341.
  EXPECT_EQ(DirectionTable[0], (TPoint{65536, 0}));
  EXPECT_EQ(DirectionTable[64], (TPoint{0, 65536}));
  EXPECT_EQ(DirectionTable[128], (TPoint{-65536, 0}));
  EXPECT_EQ(DirectionTable[192], (TPoint{0, -65536}));
  EXPECT_EQ(DirectionTable[32], (TPoint{46341, 46341}));
  for (int h = 0; h < 256; ++h) {
    double r = std::hypot(double(DirectionTable[h].X), double(DirectionTable[h].Y));
    EXPECT_NEAR(r, 65536.0, 1.0) << h;
    // The opposite angle must match exactly, so rounding has to be symmetric about the X axis. The
    // mask sends h = 0 to itself.
    EXPECT_EQ(DirectionTable[h].X, DirectionTable[(256 - h) & 255].X) << h;
    EXPECT_EQ(DirectionTable[h].Y, -DirectionTable[(256 - h) & 255].Y) << h;
  }
}

TEST(PaintMixingTest, CornerTables) {
  // An index is 8 times the first paint's corner code plus the second's. Blue with red is 8 * 1 +
  // 4 = 12, and red with blue is 8 * 4 + 1 = 33.
  struct TCase {
    int Index;
    TCornerColor Mix, Over;
  } cases[] = {
      {12, {128, 0, 128}, {64, 0, 64}}, {14, {0, 128, 0}, {0, 64, 0}},   {20, {128, 128, 0}, {64, 64, 0}},
      {21, {0, 128, 128}, {0, 64, 64}}, {22, {64, 128, 0}, {64, 96, 0}}, {28, {0, 0, 128}, {0, 0, 64}},
      {29, {0, 0, 128}, {0, 0, 0}},     {30, {0, 128, 0}, {0, 96, 0}},   {33, {128, 0, 128}, {64, 0, 64}},
      {34, {128, 128, 0}, {64, 64, 0}}, {35, {0, 0, 128}, {0, 0, 64}},   {42, {0, 128, 128}, {0, 64, 64}},
      {43, {0, 0, 128}, {0, 0, 0}},     {46, {128, 0, 0}, {0, 0, 0}},    {49, {0, 128, 0}, {0, 64, 0}},
      {50, {64, 128, 0}, {64, 96, 0}},  {51, {0, 128, 0}, {0, 96, 0}},   {53, {128, 0, 0}, {0, 0, 0}},
  };
  bool listed[64] = {};
  for (const auto& c : cases) {
    listed[c.Index] = true;
    EXPECT_EQ(PaintMixCorners[c.Index], c.Mix) << c.Index;
    EXPECT_EQ(PaintOverCorners[c.Index], c.Over) << c.Index;
  }
  // Pairs outside the list must hold the neutral weights, so a stray entry is caught too.
  for (int i = 0; i < 64; ++i) {
    if (listed[i]) continue;
    EXPECT_EQ(PaintMixCorners[i], (TCornerColor{128, 128, 128})) << i;
    EXPECT_EQ(PaintOverCorners[i], (TCornerColor{96, 96, 96})) << i;
  }
}

TEST(PaintMixingTest, BrightenAndDensityTablesMatchTheirFormulas) {
  // Counted instead of checked one by one, so a wrong formula gives one failure and not thousands.
  uint64_t mismatches = 0;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      mismatches += BrightenTable[a][b] != SlowBrighten(a, b);
      mismatches += DensityTable[a][b] != SlowDensity(a, b);
      // Brightening never leaves the byte range.
      EXPECT_LE(b + BrightenTable[a][b], 255);
    }
  EXPECT_EQ(mismatches, 0u);
  // The density is 255 times the positive root of D x^2 + b x - E = 0, to
  // within the square-root table's step (coarsest where D is smallest).
  for (int n = 0; n < 256; ++n)
    for (int i = 0; i < 256; ++i) {
      double d = 240.0 * n, b = 239.0 * (255 - n) + 4080 - 240.0 * i, e = 16.0 * i;
      double x = n == 0 ? e / b : (-b + std::sqrt(b * b + 4 * d * e)) / (2 * d);
      EXPECT_NEAR(DensityTable[n][i], std::clamp(255 * x, 0.0, 255.0), n == 1 ? 4.0 : 2.0) << n << " " << i;
    }
}

// The tables are computed at build time: every byte as the start-up used to
// compute them (the CRC-32s of those tables, taken before the move).
TEST(PaintMixingTest, BuiltTablesHoldTheBytesOnceComputedAtStartUp) {
  // The checksums cover raw bytes, so a change of element type or layout shows up even when the
  // values stay equal.
  ExpectTableChecksums({
      {"Direction", DirectionTable, sizeof DirectionTable, 0xae513f8c},
      {"Brighten", BrightenTable, sizeof BrightenTable, 0x512b46de},
      {"Density", DensityTable, sizeof DensityTable, 0x621c3436},
  });
}

// ---- Every operator against its slow version over random pixels.

TEST(PaintMixingTest, OperatorsMatchSlowVersions) {
  struct TCase {
    const char* Name;
    TPixelOperator Fast;
    TPixelOperator Slow;
  } cases[] = {
      {"MixPaintColors", MixPaintColors, SlowMixPaintColors},
      {"BlendPaintOver", BlendPaintOver, SlowBlendPaintOver},
      {"AcrylicBlend", AcrylicBlend, SlowAcrylicBlend},
      {"FeltBlend", FeltBlend, SlowFeltBlend},
      {"WaxCrayonBlend", WaxCrayonBlend, SlowWaxCrayonBlend},
      {"QuorinBlend", QuorinBlend, SlowQuorinBlend},
      {"WaterColorBlend", WaterColorBlend, SlowWaterColorBlend},
  };
  for (const auto& c : cases) {
    // Reseeding gives each operator the same sequence, so a failure does not depend on which
    // operators ran before it.
    RandSeed = 20061215;
    uint32_t fast = 0, slow = 0;
    int reported = 0;
    for (int i = 0; i < 200000; ++i) {
      TBGRA s = RandomPixel(), d = RandomPixel();
      // Now and then the same colour at another alpha (flat paint smudged
      // into itself).
      if (Random(8) == 0) {
        // Alpha is left alone, so the colours match while the coverage may differ.
        d.B = s.B;
        d.G = s.G;
        d.R = s.R;
      }
      int k = Random(8);
      // The values 0, 255 and 128 are drawn more often because the operators change branch there,
      // as MixPaintColors does around 128.
      uint8_t amount = uint8_t(k == 0 ? 0 : k == 1 ? 255 : k == 2 ? 128 : Random(256));
      TBGRA f = c.Fast(s, d, amount), r = c.Slow(s, d, amount);
      // The running hashes wrap at 32 bits and take in each result, so differences beyond the
      // three that are printed still count in the final comparison.
      fast = fast * 31 + f.Value();
      slow = slow * 31 + r.Value();
      if (f != r && reported++ < 3)
        ADD_FAILURE() << c.Name << " " << Show(s) << " over " << Show(d) << " amount " << int(amount)
                      << ": got " << Show(f) << ", want " << Show(r);
    }
    EXPECT_EQ(fast, slow) << c.Name;
  }
}

}  // namespace
