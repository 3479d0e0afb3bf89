// Paint-mixing operators and their tables.
#include "brushes/paint_mixing.h"

#include "foundation/lookup_tables.h"
#include "raster/picture_tables.h"

// Computed at build time (brushes/paint_mixing_tables_generator).
extern const TPoint PaintDirections[256];
extern const uint8_t PaintBrighten[256][256];
extern const uint8_t PaintDensity[256][256];

namespace {

struct TCornerEntry {
  int32_t Index;
  TCornerColor Color;
};

constexpr TCornerEntry MixCornerEntries[] = {
    {12, {128, 0, 128}}, {14, {0, 128, 0}},   {20, {128, 128, 0}}, {21, {0, 128, 128}}, {22, {64, 128, 0}},
    {28, {0, 0, 128}},   {29, {0, 0, 128}},   {30, {0, 128, 0}},   {33, {128, 0, 128}}, {34, {128, 128, 0}},
    {35, {0, 0, 128}},   {42, {0, 128, 128}}, {43, {0, 0, 128}},   {46, {128, 0, 0}},   {49, {0, 128, 0}},
    {50, {64, 128, 0}},  {51, {0, 128, 0}},   {53, {128, 0, 0}}};

constexpr TCornerEntry OverCornerEntries[] = {
    {12, {64, 0, 64}}, {14, {0, 64, 0}},  {20, {64, 64, 0}}, {21, {0, 64, 64}}, {22, {64, 96, 0}},
    {28, {0, 0, 64}},  {29, {0, 0, 0}},   {30, {0, 96, 0}},  {33, {64, 0, 64}}, {34, {64, 64, 0}},
    {35, {0, 0, 64}},  {42, {0, 64, 64}}, {43, {0, 0, 0}},   {46, {0, 0, 0}},   {49, {0, 64, 0}},
    {50, {64, 96, 0}}, {51, {0, 96, 0}},  {53, {0, 0, 0}}};

struct TCornerTable {
  TCornerColor Entries[64];
};

template <size_t N>
constexpr TCornerTable MakeCorners(uint8_t fill, const TCornerEntry (&entries)[N]) {
  TCornerTable t{};
  for (auto& e : t.Entries) e = {fill, fill, fill};
  for (const auto& e : entries) t.Entries[e.Index] = e.Color;
  return t;
}

constinit const TCornerTable MixCorners = MakeCorners(128, MixCornerEntries);
constinit const TCornerTable OverCorners = MakeCorners(96, OverCornerEntries);

inline uint8_t M(uint32_t a, uint32_t b) { return MultiplyTable[a][b]; }
inline uint8_t C(uint32_t a, uint32_t b) { return ComplementTable[a][b]; }
inline uint8_t U(uint32_t a, uint32_t b) { return UnionTable[a][b]; }
inline uint8_t R(uint32_t a, uint32_t b) { return RatioTable[a][b]; }
// v moved toward t by w/255.
inline uint8_t L(uint32_t w, int32_t v, int32_t t) { return uint8_t(v + LerpTable[w][256 + t - v]); }

inline uint8_t Max3(uint8_t a, uint8_t b, uint8_t c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
inline uint8_t Min3(uint8_t a, uint8_t b, uint8_t c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }

// A colour's channels in corner order (red, green, blue) with its hue data.
struct THue {
  uint8_t Ch[3];
  uint8_t Chroma;
  uint8_t Fraction;  // where the hue lies between the lower and upper corner
  uint8_t Lower;     // channels equal to the largest
  uint8_t Upper;     // channels not equal to the smallest
};

inline THue HueOf(TBGRA p) {
  THue h;
  h.Ch[0] = p.R;
  h.Ch[1] = p.G;
  h.Ch[2] = p.B;
  uint8_t mx = Max3(p.R, p.G, p.B), mn = Min3(p.R, p.G, p.B);
  uint8_t mid = uint8_t(p.R + p.G + p.B - mx - mn);
  h.Chroma = uint8_t(mx - mn);
  h.Fraction = R(uint8_t(mid - mn), h.Chroma);
  h.Lower = uint8_t(4 * (p.R == mx) + 2 * (p.G == mx) + (p.B == mx));
  h.Upper = uint8_t(4 * (p.R != mn) + 2 * (p.G != mn) + (p.B != mn));
  return h;
}

// The per-channel weights t (red, green, blue) of the hue mix of P and Q: how
// far each mixed channel lies from the smaller of the two toward the larger.
inline void HueWeights(const THue& p, const THue& q, const TCornerColor* k, uint8_t k0, uint8_t t[3]) {
  uint8_t o = M(q.Fraction, p.Fraction);
  uint8_t wq = uint8_t(q.Fraction - o);
  uint8_t wp = uint8_t(p.Fraction - o);
  uint8_t w0 = uint8_t(255 - p.Fraction - wq);
  const TCornerColor& x00 = k[8 * p.Lower + q.Lower];
  const TCornerColor& x01 = k[8 * p.Lower + q.Upper];
  const TCornerColor& x10 = k[8 * p.Upper + q.Lower];
  const TCornerColor& x11 = k[8 * p.Upper + q.Upper];
  uint8_t h[3] = {uint8_t(M(w0, x00.R) + M(wq, x01.R) + M(wp, x10.R) + M(o, x11.R)),
                  uint8_t(M(w0, x00.G) + M(wq, x01.G) + M(wp, x10.G) + M(o, x11.G)),
                  uint8_t(M(w0, x00.B) + M(wq, x01.B) + M(wp, x10.B) + M(o, x11.B))};
  uint8_t s = LightenRampTable[255 - Max3(h[0], h[1], h[2])][p.Chroma < q.Chroma ? p.Chroma : q.Chroma];
  uint8_t base = C(s, k0);
  for (int i = 0; i < 3; ++i) t[i] = uint8_t(base + M(s, h[i]));
}

// The hue mix of P and Q, channels in corner order.
inline void HueMix(TBGRA p, TBGRA q, const TCornerColor* k, uint8_t k0, uint8_t x[3]) {
  THue hp = HueOf(p), hq = HueOf(q);
  uint8_t t[3];
  HueWeights(hp, hq, k, k0, t);
  for (int i = 0; i < 3; ++i) {
    uint8_t lo = hp.Ch[i] < hq.Ch[i] ? hp.Ch[i] : hq.Ch[i];
    uint8_t hi = hp.Ch[i] < hq.Ch[i] ? hq.Ch[i] : hp.Ch[i];
    x[i] = uint8_t(C(t[i], lo) + M(t[i], hi));
  }
}

// The hue mix of S with D where the larger side of each channel comes from
// the re-toned D' (fractions, corners and chromas from S and the plain D).
inline void HueMixRetoned(TBGRA s, TBGRA d, TBGRA dr, uint8_t x[3]) {
  THue hs = HueOf(s), hd = HueOf(d);
  uint8_t t[3];
  HueWeights(hs, hd, OverCorners.Entries, 64, t);
  const uint8_t drc[3] = {dr.R, dr.G, dr.B};
  for (int i = 0; i < 3; ++i) {
    uint8_t lo = hs.Ch[i] < hd.Ch[i] ? hs.Ch[i] : hd.Ch[i];
    uint8_t hi = hs.Ch[i] < drc[i] ? drc[i] : hs.Ch[i];
    x[i] = uint8_t(C(t[i], lo) + M(t[i], hi));
  }
}

// S brought towards full intensity by a (its alpha is kept).
inline TBGRA BrightenBy(TBGRA s, uint8_t a) {
  const uint8_t* row = PaintBrighten[Max3(s.R, s.G, s.B)];
  s.B = uint8_t(s.B + C(a, row[s.B]));
  s.G = uint8_t(s.G + C(a, row[s.G]));
  s.R = uint8_t(s.R + C(a, row[s.R]));
  return s;
}

// D scaled so that its largest channel becomes the density at alpha ratio
// R[D alpha][n].
inline TBGRA Retone(TBGRA d, uint8_t n) {
  uint8_t m = Max3(d.R, d.G, d.B);
  uint8_t t = PaintDensity[R(d.A, n)][m];
  d.B = M(t, R(d.B, m));
  d.G = M(t, R(d.G, m));
  d.R = M(t, R(d.R, m));
  return d;
}

// ws*S + wx*X + wd*D channel by channel (X in corner order), alpha a.
inline TBGRA Weigh(uint8_t ws, TBGRA s, uint8_t wx, const uint8_t x[3], uint8_t wd, TBGRA d, uint8_t a) {
  return TBGRA{uint8_t(M(ws, s.B) + M(wx, x[2]) + M(wd, d.B)), uint8_t(M(ws, s.G) + M(wx, x[1]) + M(wd, d.G)),
               uint8_t(M(ws, s.R) + M(wx, x[0]) + M(wd, d.R)), a};
}

inline TBGRA WithAlpha(TBGRA p, uint8_t a) {
  p.A = a;
  return p;
}

}  // namespace

const TPoint (&DirectionTable)[256] = PaintDirections;
const uint8_t (&BrightenTable)[256][256] = PaintBrighten;
const uint8_t (&DensityTable)[256][256] = PaintDensity;
const TCornerColor (&PaintMixCorners)[64] = MixCorners.Entries;
const TCornerColor (&PaintOverCorners)[64] = OverCorners.Entries;

TBGRA MixPaintColors(TBGRA source, TBGRA dest, uint8_t amount) {
  if (source.A == 0) return WithAlpha(dest, C(amount, dest.A));
  if (dest.A == 0) return WithAlpha(source, M(amount, source.A));
  uint8_t alpha = uint8_t(dest.A + LerpTable[amount][256 + source.A - dest.A]);
  uint8_t sa = source.A, da = dest.A;
  if (amount < 128)
    sa = M(2 * amount, sa);
  else if (amount > 128)
    da = M(510 - 2 * amount, da);
  TBGRA moved = sa > da ? source : dest;
  uint8_t w = sa > da ? R(da, sa) : R(sa, da);
  // The hue mix is only moved toward by w, and the mix of two equal colours
  // is that colour (each channel lies between its two equal sides): both
  // cases keep the moved colour, so the smudges skip the costly mix under
  // the mask's empty corners and over flat paint.
  if (w == 0 || (source.R == dest.R && source.G == dest.G && source.B == dest.B))
    return WithAlpha(moved, alpha);
  uint8_t x[3];
  HueMix(source, dest, MixCorners.Entries, 128, x);
  return TBGRA{L(w, moved.B, x[2]), L(w, moved.G, x[1]), L(w, moved.R, x[0]), alpha};
}

TBGRA BlendPaintOver(TBGRA source, TBGRA dest, uint8_t amount) {
  uint8_t a = M(amount, source.A);
  if (a == 0) return dest;
  if (dest.A == 0) return WithAlpha(source, a);
  uint8_t u = U(a, dest.A);
  uint8_t x[3];
  HueMix(source, dest, OverCorners.Entries, 64, x);
  uint8_t ws = M(R(a, u), 255 - dest.A), wd = M(R(dest.A, u), 255 - a);
  return Weigh(ws, source, uint8_t(255 - ws - wd), x, wd, dest, u);
}

TBGRA AcrylicBlend(TBGRA source, TBGRA dest, uint8_t amount) {
  uint8_t a = M(source.A, amount);
  if (a == 0) return dest;
  if (dest.A == 0) return WithAlpha(BrightenBy(source, a), a);
  uint8_t u = U(a, dest.A);
  TBGRA s = BrightenBy(source, u);
  uint8_t x[3];
  HueMix(s, dest, OverCorners.Entries, 64, x);
  uint8_t a2 = a < 128 ? uint8_t(2 * a) : 255;
  uint8_t u2 = U(a2, dest.A);
  uint8_t ws = M(R(a2, u2), 255 - dest.A), wd = M(R(dest.A, u2), 255 - a2);
  if (a > 128) {
    ws = uint8_t(ws + M(2 * a - 256, 255 - ws));
    wd = C(2 * a - 256, wd);
  }
  return Weigh(ws, s, uint8_t(255 - ws - wd), x, wd, dest, u);
}

TBGRA FeltBlend(TBGRA source, TBGRA dest, uint8_t amount) {
  uint8_t a = M(amount, source.A);
  if (a == 0) return dest;
  if (dest.A == 0) return WithAlpha(BrightenBy(source, a), a);
  uint8_t u = U(a, dest.A);
  TBGRA s = BrightenBy(source, u);
  uint8_t w1 = R(C(dest.A, a), u), w2 = R(C(a, dest.A), u);
  uint8_t k = R(a, u) >> 3;
  auto channel = [&](uint8_t sc, uint8_t tc) {
    uint8_t v = sc < tc ? uint8_t(sc + M(w2, tc - sc)) : uint8_t(tc + M(w1, sc - tc));
    return uint8_t(C(k, v) + M(k, sc));
  };
  return TBGRA{channel(s.B, dest.B), channel(s.G, dest.G), channel(s.R, dest.R), u};
}

TBGRA WaxCrayonBlend(TBGRA source, TBGRA dest, uint8_t amount) {
  uint8_t a = M(amount, source.A);
  if (a == 0) return dest;
  if (dest.A == 0) return WithAlpha(source, a);
  uint8_t u = U(a, dest.A);
  uint8_t w = R(M(dest.A, 255 - a / 8), u);
  return TBGRA{uint8_t(C(w, source.B) + M(w, dest.B)), uint8_t(C(w, source.G) + M(w, dest.G)),
               uint8_t(C(w, source.R) + M(w, dest.R)), u};
}

TBGRA QuorinBlend(TBGRA source, TBGRA dest, uint8_t amount) {
  uint8_t a = M(amount, source.A);
  if (a == 0) return dest;
  if (dest.A == 0) return WithAlpha(BrightenBy(source, a), a);
  uint8_t u = U(a, dest.A);
  TBGRA s = BrightenBy(source, u);
  uint8_t x[3];
  HueMixRetoned(s, dest, Retone(dest, u), x);
  uint8_t ws = M(R(a, u), 255 - dest.A), wd = M(R(dest.A, u), 255 - a);
  return Weigh(ws, s, uint8_t(255 - ws - wd), x, wd, dest, u);
}

TBGRA WaterColorBlend(TBGRA source, TBGRA dest, uint8_t amount) {
  if (source.A == 0) return dest;
  if (dest.A == 0) return BrightenBy(source, source.A);
  uint8_t u0 = U(source.A, dest.A);
  uint8_t mx = source.A > dest.A ? source.A : dest.A;
  uint8_t n = uint8_t(mx + LerpTable[amount][256 + u0 - mx]);
  TBGRA s = BrightenBy(source, n);
  uint8_t x[3];
  HueMixRetoned(s, dest, Retone(dest, n), x);
  uint8_t ws = M(R(source.A, u0), 255 - dest.A), wd = M(R(dest.A, u0), 255 - source.A);
  return Weigh(ws, s, uint8_t(255 - ws - wd), x, wd, dest, n);
}
