#include "brushes/bristle_nibs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "brushes/dab_shapes.h"
#include "brushes/editor.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "platform/system.h"
#include "raster/pixels.h"

using namespace dab_shapes;

namespace {

// Paint used up when Depletion reaches it: the brush is dry.
constexpr int32_t MaxDepletion = 255 * 65536;

struct TStyleTraits {
  bool WideRadius;   // R = Size * P (else Size * (P + 128) div 2)
  bool HasDouble;    // bristles may be drawn as four points
  bool Smooth;       // a final smoothing pass
  bool KeepPeaks;    // the smoothing keeps peaks
  int32_t MinSpeed;  // range of a moved bristle's new speed
  int32_t MaxSpeed;
};

constexpr TStyleTraits Traits(TBristleStyle style) {
  switch (style) {
    case TBristleStyle::Brush:
      return {true, true, true, true, 4, 7};
    case TBristleStyle::Acrylic:
      return {true, false, false, false, 4, 11};
    case TBristleStyle::ColorTubs:
      return {false, false, true, false, 8, 15};
    case TBristleStyle::Quorin:
      return {false, true, true, false, 4, 7};
    case TBristleStyle::WaterColor:
      return {true, false, false, false, 8, 23};
  }
  return {};
}

// The cosines and sines of the 4096 bristle angles, made on first use.
struct TAngles {
  double Cos[4096], Sin[4096];
  TAngles() {
    for (int32_t q = 0; q < 4096; ++q) {
      const double angle = q * (2 * std::numbers::pi / 4096);
      Cos[q] = std::cos(angle);
      Sin[q] = std::sin(angle);
    }
  }
};

const TAngles& Angles() {
  static const TAngles angles;
  return angles;
}

// Angle Q of the bristle's ring.
void PlaceBristleAt(TBristle& b, int32_t q) {
  const TAngles& angles = Angles();
  b.X = RoundInt(b.Radius * angles.Cos[q]);
  b.Y = RoundInt(b.Radius * angles.Sin[q]);
}

// A random angle on the bristle's ring.
void PlaceBristle(TBristle& b) { PlaceBristleAt(b, Random(4096)); }

// Two random numbers per bristle: its angle and its speed.
constexpr uint32_t CreationRandomCount = 2 * TBristles::BristleCount;

}  // namespace

// ---- TBristles ----

void TBristles::CreateBristles(int32_t minSpeed, int32_t maxSpeed) {
  Bristles.clear();
  Pending = true;
  Seed = RandSeed;
  MinSpeed = minSpeed;
  MaxSpeed = maxSpeed;
  RandSeed = RandomSeedAfter(RandSeed, CreationRandomCount);
}

void TBristles::MakeBristles() {
  Pending = false;
  // The shared generator's steps from the seed CreateBristles saw, on a copy.
  uint32_t seed = Seed;
  Bristles.assign(BristleCount, TBristle{});
  int32_t ring = 0, k = 0;
  for (TBristle& b : Bristles) {
    b.Radius = ring * 65536 + k * 65536 / (2 * ring + 2);
    PlaceBristleAt(b, RandomFrom(seed, 4096));
    b.Phase = -255;
    b.Speed = MinSpeed + RandomFrom(seed, MaxSpeed - MinSpeed + 1);
    b.IsDouble = false;
    if (++k == 2 * ring + 2) {
      ++ring;
      k = 0;
    }
  }
}

void TBristles::Deplete(int32_t coverage, int32_t size, uint8_t colorAlpha, int32_t k) {
  // 64-bit throughout: 65536 times the coverage of even a small opaque dab
  // passes the 32-bit range.
  const int64_t b = int64_t(size) * size * colorAlpha * k;
  if (b <= 0 || coverage <= 0) return;
  const int64_t used = (int64_t(65536) * coverage + b - 1) / b;
  Depletion = static_cast<int32_t>(std::min<int64_t>(int64_t(Depletion) + used, MaxDepletion));
}

void TBristles::RebuildBristleDab(TPenNib& nib, TBristleStyle style) {
  // One copy of the rebuild per style, each with its own choices made at
  // compile time.
  switch (style) {
    case TBristleStyle::Brush:
      return RebuildFor<TBristleStyle::Brush>(nib);
    case TBristleStyle::Acrylic:
      return RebuildFor<TBristleStyle::Acrylic>(nib);
    case TBristleStyle::ColorTubs:
      return RebuildFor<TBristleStyle::ColorTubs>(nib);
    case TBristleStyle::Quorin:
      return RebuildFor<TBristleStyle::Quorin>(nib);
    case TBristleStyle::WaterColor:
      return RebuildFor<TBristleStyle::WaterColor>(nib);
  }
}

template <TBristleStyle style>
void TBristles::RebuildFor(TPenNib& nib) {
  constexpr TStyleTraits t = Traits(style);
  const uint8_t p = nib.DabPressure;
  const int32_t size = nib.Size;
  const bool smooth = Editor->IsAntiAliasing;
  const TBGRA c = RGBAToPixel(Editor->Color);
  int32_t a = MultiplyTable[Editor->Color.A][255 - Depletion / 65536];

  int32_t r = std::min(t.WideRadius ? size * p : size * (p + 128) / 2, 12800);
  int32_t n0, inner;
  if (smooth) {
    TDabSize s = AntiAliasedSize(r, nib.Hardness, 128, 96);
    n0 = s.N;
    r = s.R;
    inner = s.Inner;
  } else {
    n0 = (r - 64) / 128 + 1;
    inner = r;  // a hard edge
  }
  const int32_t n = n0 + 2;

  // The body's strength and the bristles' (A_b before fading).
  if (smooth && (style == TBristleStyle::ColorTubs || style == TBristleStyle::Quorin) && p < 128)
    a = MultiplyTable[a][2 * p];
  int32_t bodyA = a;
  if (smooth && style == TBristleStyle::WaterColor) bodyA = MultiplyTable[a][(p + 255) >> 1];

  Work.assign(size_t(n) * n, 0);
  uint8_t* work = Work.data();

  // The body.
  const TFallOff fall(inner, r);
  const uint8_t subX = smooth ? nib.SubX : 128, subY = smooth ? nib.SubY : 128;
  // The body's strength through the style's own map.
  // (Kept while style, pressure, size and anti-aliasing stay.)
  const int32_t mapKey = int32_t(style) | p << 8 | size << 16 | int32_t(smooth) << 24;
  if (mapKey != BodyMapKey) {
    for (int32_t v = 0; v < 256; ++v) {
      if (style == TBristleStyle::Brush)
        BodyMap[v] = MultiplyTable[v][p / 2];
      else if (style == TBristleStyle::Acrylic && smooth)
        BodyMap[v] = static_cast<uint8_t>(MultiplyTable[v][128] / size);
      else
        BodyMap[v] = static_cast<uint8_t>(v);
    }
    BodyMapKey = mapKey;
  }
  const uint8_t* map = BodyMap;
  // Colour tubs and quorin keep a pixel's paint, or thin it, at random.
  const bool speckled = smooth && (style == TBristleStyle::ColorTubs || style == TBristleStyle::Quorin);
  const int32_t sizeSquare = size * size;
  const uint8_t* keep = style == TBristleStyle::Quorin ? ComplementTable[p] : nullptr;
  const uint8_t* thin =
      style == TBristleStyle::Quorin ? MultiplyTable[(ComplementTable[96][p] + 96) & 255] : MultiplyTable[p];
  float cols[MaxDabSide];
  SquaredOffsets(n, subX, cols);
  auto body = [&](uint8_t* row, int32_t j, float y2) {
    const int32_t d = fall.Distance(cols[j], y2);
    int32_t v = map[fall.Fade(bodyA, d)];
    if (speckled && fall.Inside(d)) {
      const bool kept = Random(sizeSquare) < size;
      v = kept ? (keep ? keep[v] : v) : thin[v];
    }
    row[j] = static_cast<uint8_t>(v);
  };
  // The squared offsets fall toward the middle column and rise after it, so
  // each row is: clear (beyond the radius), rim, core, rim, clear. The clear
  // parts stay 0 (the work buffer starts cleared and every map keeps 0 at 0)
  // and draw nothing; the plain core is one value.
  const float outer = fall.OuterSquare(), core = fall.CoreSquare();
  const uint8_t coreValue = map[fall.Fade(bodyA, fall.Inner)];
  for (int32_t i = 0; i < n; ++i) {
    const float y2 = Square256(Offset256(n, subY, i));
    uint8_t* row = work + ptrdiff_t(i) * n;
    int32_t left = 0, right = n;
    while (left < right && cols[left] + y2 > outer) ++left;
    while (right > left && cols[right - 1] + y2 > outer) --right;
    int32_t coreLeft = left, coreRight = left;
    while (coreLeft < right && !(cols[coreLeft] + y2 < core)) ++coreLeft;
    if (coreLeft < right) {
      coreRight = right;
      while (!(cols[coreRight - 1] + y2 < core)) --coreRight;
    } else {
      coreLeft = coreRight = right;
    }
    for (int32_t j = left; j < coreLeft; ++j) body(row, j, y2);
    if (speckled) {
      for (int32_t j = coreLeft; j < coreRight; ++j) body(row, j, y2);
    } else if (coreRight > coreLeft) {
      std::memset(row + coreLeft, coreValue, size_t(coreRight - coreLeft));
    }
    for (int32_t j = coreRight; j < right; ++j) body(row, j, y2);
  }

  // The bristles, with anti-aliasing only: the inner rings up to the radius.
  if (smooth) {
    const int32_t originX = n * 32768 + nib.SubX * 256 - 32768;
    const int32_t originY = n * 32768 + nib.SubY * 256 - 32768;
    for (TBristle& b : GetBristles()) {
      const int32_t rb = b.Radius / 256;
      if (rb >= r) break;
      const int32_t ab = rb > inner ? fall.Fade(a, rb) : a;
      int32_t strength = ab;
      if (style == TBristleStyle::Brush || style == TBristleStyle::Quorin)
        strength = MultiplyTable[ab][p / 2 + 128];
      else if (style == TBristleStyle::Acrylic)
        strength = ab / 2;
      const uint8_t alpha = ComplementTable[std::abs(b.Phase)][strength];
      const int32_t x = b.X + originX, y = b.Y + originY;
      if (t.HasDouble && b.IsDouble) {
        PointAlphaInto(work, n, x - 16384, y - 16384, alpha);
        PointAlphaInto(work, n, x + 16384, y - 16384, alpha);
        PointAlphaInto(work, n, x - 16384, y + 16384, alpha);
        PointAlphaInto(work, n, x + 16384, y + 16384, alpha);
      } else {
        PointAlphaInto(work, n, x, y, alpha);
      }
      // Bristles fade in twice as fast as they fade out.
      b.Phase += b.Speed;
      if (b.Phase < 0) b.Phase += b.Speed;
      if (b.Phase > 255) {
        PlaceBristle(b);
        b.Phase = -255;
        b.Speed = t.MinSpeed + Random(t.MaxSpeed - t.MinSpeed + 1);
        if (t.HasDouble) b.IsDouble = Random(16) < 5;
      }
    }
  }

  // The final pass, with anti-aliasing only.
  if (smooth && t.Smooth && t.KeepPeaks)
    SmoothInto<TSmoothing::CrossPeaks>(*nib.Dab, work, n, c);
  else if (smooth && t.Smooth)
    SmoothInto<TSmoothing::Cross>(*nib.Dab, work, n, c);
  else
    BytesInto(*nib.Dab, work, n, c);
}

// ---- The nibs ----

TBrushNib::TBrushNib() {
  WantsCoverage = true;
  CreateBristles(16, 79);
}
void TBrushNib::BeginSession() {
  Depletion = 0;
  TRoundNib::BeginSession();
}
void TBrushNib::AfterDab(int32_t coverage) {
  Deplete(coverage, Size, Editor->Color.A, 8);
  Invalidate();
}
void TBrushNib::Rebuild() { RebuildBristleDab(*this, TBristleStyle::Brush); }

TAcrylicNib::TAcrylicNib() {
  Hardness = 100;
  Size = 12;
  WantsCoverage = true;
  CreateBristles(16, 79);
}
void TAcrylicNib::BeginSession() {
  Depletion = 0;
  TPenNib::BeginSession();
}
void TAcrylicNib::AfterDab(int32_t coverage) {
  Deplete(coverage, Size, Editor->Color.A, 2);
  Invalidate();
}
void TAcrylicNib::Rebuild() { RebuildBristleDab(*this, TBristleStyle::Acrylic); }

TColorTubsNib::TColorTubsNib() {
  Hardness = 100;
  Size = 12;
  WantsCoverage = true;
  CreateBristles(16, 79);
}
void TColorTubsNib::BeginSession() {
  Depletion = 0;
  TPenNib::BeginSession();
}
void TColorTubsNib::AfterDab(int32_t coverage) {
  Deplete(coverage, Size, Editor->Color.A, 8);
  Invalidate();
}
void TColorTubsNib::Rebuild() { RebuildBristleDab(*this, TBristleStyle::ColorTubs); }

TQuorinNib::TQuorinNib() {
  Hardness = 75;
  Size = 12;
  WantsCoverage = true;
  CreateBristles(16, 79);
}
void TQuorinNib::BeginSession() {
  Depletion = 0;
  TPenNib::BeginSession();
}
// Its paint never runs out, and the dab is kept while position and pressure stay.
void TQuorinNib::AfterDab(int32_t) {}
void TQuorinNib::Rebuild() { RebuildBristleDab(*this, TBristleStyle::Quorin); }

TWaterColorNib::TWaterColorNib() {
  Hardness = 100;
  Size = 6;
  WantsCoverage = true;
  CreateBristles(8, 39);
}
void TWaterColorNib::BeginSession() {
  Depletion = 0;
  TPenNib::BeginSession();
}
void TWaterColorNib::AfterDab(int32_t coverage) {
  Deplete(coverage, Size, Editor->Color.A, 8);
  Invalidate();
}
void TWaterColorNib::Rebuild() { RebuildBristleDab(*this, TBristleStyle::WaterColor); }
