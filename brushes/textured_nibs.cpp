/*
 * Turns pressure, size and colour into dab pictures for dry and drawing media, and gives filled
 * areas a matching grain. A Rebuild derives radius, strength and speckle odds from DabPressure and
 * writes Dab; ApplyToArea works on an area's alpha instead and leaves Dab alone. The speckled nibs
 * share one generator, SpeckledDab, and clear IsDabValid after a dab so that the next one gets new
 * random numbers. Those that streak must call KeepPrevious before Dab is overwritten and
 * CarryPrevious once the new dab is complete.
 */
#include "brushes/textured_nibs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "brushes/dab_shapes.h"
#include "brushes/editor.h"
#include "brushes/plain_dab.h"
#include "brushes/stroke.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "platform/system.h"
#include "raster/pixels.h"

using namespace dab_shapes;

namespace {

// P * 1024 div 255 scaled by Percent.
int32_t PressureShare(int32_t percent, uint8_t p) { return MulDiv64(percent, (p << 10) / 255, 100); }

// Smooths the alpha of a whole picture; the edge pixels repeat outwards.
// Used by the area textures.
template <TSmoothing K>
void SmoothAlpha(TPixels& p, std::vector<uint8_t>& scratch) {
  // The alphas first go into a side buffer with a one-pixel border, so writing results back cannot
  // feed smoothed values into neighbours still to be computed.
  const int32_t w = p.Width, h = p.Height;
  if (w == 0 || h == 0) return;
  const int32_t side = w + 2;
  scratch.resize(size_t(side) * (h + 2));
  for (int32_t y = -1; y <= h; ++y) {
    const TBGRA* s = Row(p, std::clamp(y, 0, h - 1));
    uint8_t* d = scratch.data() + size_t(y + 1) * side;
    for (int32_t x = 0; x < w; ++x) d[x + 1] = s[x].A;
    d[0] = d[1];
    d[w + 1] = d[w];
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* mid = scratch.data() + size_t(y + 1) * side;
    TBGRA* d = Row(p, y);
    for (int32_t x = 0; x < w; ++x)
      d[x].A = static_cast<uint8_t>(SmoothPixel<K>(mid - side, mid, mid + side, x + 1));
  }
}

// The carry opacity of the streaking nibs: (Base - 16 * Base div (P + 16)) mod 256.
uint8_t CarryOpacity(int32_t base, uint8_t p) {
  // The carry is 0 without pressure and grows with it: base 192 gives 192 - 3072 / 16 = 0 at P 0
  // and 192 - 3072 / 271 = 181 at P 255.
  return static_cast<uint8_t>((base - 16 * base / (p + 16)) & 255);
}

// A transparent picture of the given size.
std::unique_ptr<TPixels> ClearPicture(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  p->Clear();
  return p;
}

// The area's alpha masked by the texture's alpha scaled by Level (texture
// pixel (x + DX, y) meets area pixel (x, y)).
void MaskArea(TPixels& area, const TPixels& texture, int32_t dx, uint8_t level) {
  const uint8_t* scale = MultiplyTable[level];
  for (int32_t y = 0; y < area.Height && y < texture.Height; ++y) {
    TBGRA* d = Row(area, y);
    const TBGRA* t = texture.PixelAt(0, y) + dx;
    for (int32_t x = 0; x < area.Width; ++x) d[x].A = MultiplyTable[scale[t[x].A]][d[x].A];
  }
}

}  // namespace

// ---- Felt pen ----

TFeltNib::TFeltNib() {
  Hardness = 100;
  Size = 8;
}

void TFeltNib::Rebuild() {
  const uint8_t p = DabPressure;
  const int32_t s = PressureSize(Size, p);
  const int32_t r = std::min((s + 3 * Size) * 32, 12800);
  const bool aa = Editor->IsAntiAliasing;
  TDabSize d = DabSize(r, Hardness, aa, 160);
  // Dividing by S + 1 makes a wide pen weaker per dab: an alpha of 255 at S 8 leaves 28.
  const int32_t v = PressureAlpha(Editor->Color.A, p) / (s + 1);
  PlainDab(*Dab, d.N, TFallOff(d.Inner, d.R), v, SubX, SubY, RGBAToPixel(Editor->Color));
}

// ---- Felt brush ----

TFeltBrushNib::TFeltBrushNib() {
  Hardness = 100;
  Size = 4;
}

void TFeltBrushNib::Rebuild() {
  const uint8_t p = DabPressure;
  const int32_t r = std::min(p * Size, 12800);
  const bool aa = Editor->IsAntiAliasing;
  // The strength falls as the tip widens: at P 255 and Size 4, R is 1020 and an alpha of 255
  // becomes 255 * 2048 / 3068 = 170.
  const int32_t v = PressureAlpha(Editor->Color.A, p) * 2048 / (r + 2048);
  TDabSize d = DabSize(r, Hardness, aa, 160);
  const int32_t n = d.N;
  // Flatter than wide by K.
  const float k = std::sqrt(static_cast<float>(Size)) * p / 255.0f + 1.0f;
  // K is at least 1, so the divisor cannot be 0. Size 4 at full pressure gives K 3, and a width of
  // 9 then takes 9 / 3 + 2 = 5 rows.
  int32_t h = n / static_cast<int32_t>(std::nearbyintf(k)) + 2;
  if (aa && h % 2 == 0) ++h;
  const TFallOff fall(d.Inner, d.R);
  TBGRA c = RGBAToPixel(Editor->Color);
  Dab->SetSize(n, h);
  float cols[MaxDabSide];
  SquaredOffsets(n, SubX, cols);
  for (int32_t i = 0; i < h; ++i) {
    // Stretching the row offset by K makes the round fall-off end K times sooner vertically, which
    // gives the flat tip.
    const float y = k * (1.0f - h / 2.0f - SubY / 256.0f + i);
    const float y2 = y * y;
    TBGRA* row = Row(*Dab, i);
    for (int32_t j = 0; j < n; ++j) {
      c.A = static_cast<uint8_t>(fall.Fade(v, fall.Distance(cols[j], y2)));
      row[j] = c;
    }
  }
}

// ---- Pencil ----

TPencilNib::TPencilNib() {
  Hardness = 100;
  Size = 1;
}

void TPencilNib::Rebuild() {
  const uint8_t p = DabPressure;
  // The radius grows twice as fast above pressure 128: Size 1 gives 64 at P 0, 128 at P 128 and
  // 191 + 63 = 254 at P 255.
  int32_t r = Size * (p + 128) / 2;
  if (p > 128) r += Size * (p - 128) / 2;
  r = std::min(r, 12800);
  const bool aa = Editor->IsAntiAliasing;
  TDabSize d = DabSize(r, Hardness, aa, 96);
  if (!aa) d.Inner = d.R;  // a hard edge
  const uint8_t a = PressureAlpha(Editor->Color.A, p);
  PlainDab(*Dab, d.N, TFallOff(d.Inner, d.R), MultiplyTable[a][a], SubX, SubY, RGBAToPixel(Editor->Color));
}

void TPencilNib::ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                             TPixels* area) {
  if (!area || area->GetEmpty()) return;
  if (!Editor->IsAntiAliasing) {
    TPenNib::ApplyToArea(x, y, pressure, areaLeft, areaTop, area);
    return;
  }
  const uint8_t p = PressureMagnitude(pressure);
  const uint8_t folded = FoldedPressureAlpha(Editor->Color.A, p);
  // The grain is one pixel larger on each side, so the smoothing below can read all four
  // neighbours of an area pixel at the edge.
  const int32_t w = area->Width + 2, h = area->Height + 2;
  TPixels grain(w, h);
  grain.Fill(TRGBA{0, 0, 0, 128});
  // One horizontal stroke per grain row, fading in and out along the row.
  struct TStroke {
    // Phase runs from -255 to 255 at 1 to 3 per pixel, so one fade in and out spans about 511
    // pixels at the slowest and 170 at the fastest.
    int32_t Phase, Speed;
    bool IsDouble;
  };
  std::vector<TStroke> strokes(static_cast<size_t>(h));
  for (TStroke& s : strokes) {
    s.Phase = Random(511) - 255;
    s.Speed = 1 + Random(3);
    s.IsDouble = Random(16) < 5;
  }
  auto drawStroke = [&](TStroke& s, int32_t row, int32_t col) {
    // The strength peaks at 255 where Phase is 0 and drops to 0 at both ends; Phase stays within
    // -255..255, so the byte never wraps.
    const uint8_t strength = static_cast<uint8_t>(255 - std::abs(s.Phase));
    const int32_t px = col * 65536 + 32768, py = row * 65536 + 32768;
    if (s.IsDouble) {
      grain.DrawPointAlpha(px - 16384, py - 16384, strength, true);
      grain.DrawPointAlpha(px + 16384, py - 16384, strength, true);
      grain.DrawPointAlpha(px - 16384, py + 16384, strength, true);
      grain.DrawPointAlpha(px + 16384, py + 16384, strength, true);
    } else {
      grain.DrawPointAlpha(px, py, strength, true);
    }
    s.Phase += s.Speed;
    // The stroke restarts at strength 0, which hides the change of speed and width.
    if (s.Phase > 255) {
      s.Phase = -255;
      s.Speed = 1 + Random(3);
      s.IsDouble = Random(16) < 5;
    }
  };
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col) drawStroke(strokes[size_t(row)], row, col);
  // The second pass runs right to left from new phases, crossing the fades of the first; IsDouble
  // carries over from where the first pass ended.
  for (TStroke& s : strokes) {
    s.Phase = Random(511) - 255;
    s.Speed = 1 + Random(3);
  }
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = w - 1; col >= 0; --col) drawStroke(strokes[size_t(row)], row, col);
  // The grain, smoothed and lifted by a random share, masks the area.
  const uint8_t* scale = MultiplyTable[folded];
  for (int32_t i = 0; i < area->Height; ++i) {
    const TBGRA* up = grain.PixelAt(1, i);
    const TBGRA* mid = grain.PixelAt(1, i + 1);
    const TBGRA* down = grain.PixelAt(1, i + 2);
    TBGRA* d = Row(*area, i);
    for (int32_t j = 0; j < area->Width; ++j) {
      // The weights 1, 1, 4, 1, 1 add up to 8 and the added 4 rounds, so an even grain of 128
      // stays 128.
      const int32_t s = (up[j].A + mid[j - 1].A + 4 * mid[j].A + mid[j + 1].A + down[j].A + 4) >> 3;
      const uint8_t texture = scale[UnionTable[s][128 + Random(128)]];
      d[j].A = MultiplyTable[texture][d[j].A];
    }
  }
}

// ---- The speckled nibs ----

TSpeckledNib::~TSpeckledNib() = default;

void TSpeckledNib::AfterDab(int32_t) { IsDabValid = false; }

void TSpeckledNib::KeepPrevious() {
  if (!Previous) Previous = std::make_unique<TPixels>();
  Previous->SetSize(Dab->Width, Dab->Height);
  Previous->CopyFrom(0, 0, Dab.get());
}

void TSpeckledNib::CarryPrevious(uint8_t opacity) {
  if (!Previous || Previous->GetEmpty()) return;
  // The offsets turn negative when the dab shrank: from 13 to 9, (9 - 13) / 2 = -2 on both axes
  // keeps the centres together.
  Dab->DrawOverOpacity((Dab->Width - Previous->Width) / 2, (Dab->Height - Previous->Height) / 2,
                       Previous.get(), opacity);
}

namespace {

// The shape of a speckled dab.
struct TSpeckleShape {
  int32_t N0;   // dab side before the spare border
  bool Border;  // the dab has one spare pixel on each side (wax, oil pastel)
};

// Builds the speckled dab: every pixel of the N0 x N0 grid through
// Paint(x^2, y^2), which draws its own random numbers and measures the
// distance only when it needs it; with anti-aliasing into a byte buffer
// smoothed into the dab.
template <TSmoothing K, typename TPaint>
void SpeckledDab(TPixels& dab, std::vector<uint8_t>& buffer, const TSpeckleShape& s, uint8_t subX,
                 uint8_t subY, bool aa, TBGRA c, const TPaint& paint) {
  const int32_t n0 = s.N0;
  float cols[MaxDabSide];
  SquaredOffsets(n0, subX, cols);
  // Raw speckles go straight into the dab, with no spare border even where Border is set.
  if (!aa) {
    dab.SetSize(n0, n0);
    for (int32_t i = 0; i < n0; ++i) {
      const float y2 = Square256(Offset256(n0, subY, i));
      TBGRA* row = Row(dab, i);
      for (int32_t j = 0; j < n0; ++j) {
        c.A = static_cast<uint8_t>(paint(cols[j], y2));
        row[j] = c;
      }
    }
    return;
  }
  const int32_t off = s.Border ? 1 : 0;
  const int32_t side = n0 + 2 * off;
  // Zeroed for each dab, because the border ring is not painted below and would otherwise keep
  // bytes of an earlier dab; N0 9 with Border gives an 11 x 11 buffer.
  buffer.assign(size_t(side) * side, 0);
  for (int32_t i = 0; i < n0; ++i) {
    const float y2 = Square256(Offset256(n0, subY, i));
    uint8_t* row = buffer.data() + size_t(i + off) * side + off;
    for (int32_t j = 0; j < n0; ++j) row[j] = static_cast<uint8_t>(paint(cols[j], y2));
  }
  SmoothInto<K>(dab, buffer.data(), side, c);
}

// The streaks of wax, oil pastel and chalk over a filled area.
template <TSmoothing K>
void StreakArea(TPixels& area, uint8_t p, uint8_t level, bool isChalk, uint8_t opacity) {
  const bool aa = Editor->IsAntiAliasing;
  const int32_t w = area.Width + 8, h = area.Height;
  const int32_t c = isChalk ? PressureShare(75, p) : PressureShare(50, p);
  const int32_t d = isChalk ? 2816 : 4608;
  auto acc = ClearPicture(w, h);
  auto noise = ClearPicture(w, h);
  auto previous = ClearPicture(w, h);
  std::vector<uint8_t> scratch;
  auto fillNoise = [&](TPixels& pic) {
    for (int32_t y = 0; y < h; ++y) {
      // At full pressure C is 512 for wax and oil pastel, which sets about 11% of the pixels, and
      // 768 for chalk, about 27%.
      TBGRA* row = Row(pic, y);
      for (int32_t x = 0; x < w; ++x) row[x].A = Random(d) <= c ? 255 : 0;
    }
    if (aa) SmoothAlpha<K>(pic, scratch);
  };
  for (int32_t i = 1; i <= 8; ++i) {
    if (isChalk) {
      // The old noise has to be saved before fillNoise overwrites it.
      previous->CopyFrom(0, 0, noise.get());
      fillNoise(*noise);
      acc->EraseFrom(i, 0, noise.get());
      previous->CopyAlphaFrom(i - 1, 0, noise.get());
      previous->FillRectAround(previous->Bounds, MakeBounds(i - 1, 0, w, h), TRGBA{});
      acc->MixFromMasked(i, 0, previous.get(), noise.get());
      acc->UniteAlpha(i, 0, noise.get());
    } else {
      std::swap(previous, noise);
      fillNoise(*noise);
      // The previous noise already holds a share of the one before it, so a speckle fades
      // geometrically along the streak: at opacity 181 to about 71%, then 50%. The first pass has
      // nothing to take over.
      if (i > 1) noise->UniteAlphaOpacity(0, 0, previous.get(), opacity);
      acc->UniteAlpha(i, 0, noise.get());
    }
  }
  MaskArea(area, *acc, 8, level);
}

}  // namespace

// ---- Wax crayon ----

TWaxCrayonNib::TWaxCrayonNib() {
  Hardness = 50;
  Size = 8;
}

void TWaxCrayonNib::Rebuild() {
  KeepPrevious();
  const uint8_t p = DabPressure;
  // From pressure 128 up the size keeps growing slowly past Size: Size 8 at P 192 gives 8 + 8 * 64
  // / 512 = 9, and a radius of (8 + 63) * 16 = 1136.
  const int32_t s = p >= 128 ? Size + MulDiv64(Size, p - 128, 512) : PressureSize(Size, p);
  const int32_t r = std::min((Size + 7 * s) * 16, 12800);
  const bool aa = Editor->IsAntiAliasing;
  TDabSize d = DabSize(r, Hardness, aa, 96);
  if (!aa) d.Inner = d.R;
  const TFallOff fall(d.Inner, d.R);
  const int32_t a = PressureAlpha(Editor->Color.A, p);
  // The odds of a speckle are (G + 1) / L. L grows with the side, so a row holds about the same
  // number at any width: P 127 gives G 256 and a side of 9 gives L 5120, about 5% a pixel or half
  // a speckle a row.
  const int32_t g = MulDiv64(50, ((p + 128) << 10) / 255, 200);
  const int32_t l = MulDiv64(50 * d.N + 50, 1024, 100);
  SpeckledDab<TSmoothing::Box>(
      *Dab, Speckles, TSpeckleShape{d.N, true}, SubX, SubY, aa, RGBAToPixel(Editor->Color),
      [&](float x2, float y2) { return Random(l) <= g ? fall.Fade(a, fall.Distance(x2, y2)) : 0; });
  CarryPrevious(CarryOpacity(192, p));
}

// The position is not used, so the grain is drawn afresh for each call and is not tied to the
// canvas.
void TWaxCrayonNib::ApplyToArea(int32_t, int32_t, int32_t pressure, int32_t, int32_t, TPixels* area) {
  if (!area || area->GetEmpty()) return;
  const uint8_t p = PressureMagnitude(pressure);
  StreakArea<TSmoothing::Box>(*area, p, PressureAlpha(Editor->Color.A, p), false, CarryOpacity(192, p));
}

// ---- Oil pastel ----

TOilPastelNib::TOilPastelNib() {
  Hardness = 50;
  Size = 8;
}

void TOilPastelNib::Rebuild() {
  KeepPrevious();
  const uint8_t p = DabPressure;
  const int32_t r = std::min((Size + 7 * PressureSize(Size, p)) * 16, 12800);
  const bool aa = Editor->IsAntiAliasing;
  const TDabSize d = DabSize(r, Hardness, aa, 96);
  const TFallOff fall(d.Inner, d.R);
  const int32_t a = PressureAlpha(Editor->Color.A, p);
  // G reaches 512 at full pressure, so a side of 9 with L 5120 sets about 10% of the pixels.
  const int32_t g = PressureShare(50, p);
  const int32_t l = MulDiv64(50 * d.N + 50, 1024, 100);
  SpeckledDab<TSmoothing::BoxStrong>(
      *Dab, Speckles, TSpeckleShape{d.N, true}, SubX, SubY, aa, RGBAToPixel(Editor->Color),
      [&](float x2, float y2) { return Random(l) <= g ? fall.Fade(a, fall.Distance(x2, y2)) : 0; });
  CarryPrevious(CarryOpacity(128, p));
}

void TOilPastelNib::ApplyToArea(int32_t, int32_t, int32_t pressure, int32_t, int32_t, TPixels* area) {
  if (!area || area->GetEmpty()) return;
  const uint8_t p = PressureMagnitude(pressure);
  StreakArea<TSmoothing::BoxStrong>(*area, p, PressureAlpha(Editor->Color.A, p), false, CarryOpacity(128, p));
}

// ---- Chalk ----

TChalkNib::TChalkNib() {
  Hardness = 75;
  Size = 16;
}

void TChalkNib::Rebuild() {
  const uint8_t p = DabPressure;
  const int32_t r = std::min((PressureSize(Size, p) + Size) * 64, 12800);
  const bool aa = Editor->IsAntiAliasing;
  const TDabSize d = DabSize(r, Hardness, aa, 96);
  const TFallOff fall(d.Inner, d.R);
  // Chalk speckles have half the strength but lie denser: full pressure gives G 768 and a side of
  // 17 gives L 5120, about 15% of the pixels.
  const int32_t a = PressureAlpha(Editor->Color.A, p) >> 1;
  const int32_t g = PressureShare(75, p);
  const int32_t l = MulDiv64(25 * d.N + 75, 1024, 100);
  SpeckledDab<TSmoothing::CrossStrong>(
      *Dab, Speckles, TSpeckleShape{d.N, false}, SubX, SubY, aa, RGBAToPixel(Editor->Color),
      [&](float x2, float y2) { return Random(l) <= g ? fall.Fade(a, fall.Distance(x2, y2)) : 0; });
}

void TChalkNib::ApplyToArea(int32_t, int32_t, int32_t pressure, int32_t, int32_t, TPixels* area) {
  if (!area || area->GetEmpty()) return;
  const uint8_t p = PressureMagnitude(pressure);
  // The opacity of 0 has no effect, as the chalk branch of StreakArea does not read it.
  StreakArea<TSmoothing::CrossStrong>(*area, p, PressureAlpha(Editor->Color.A, p) >> 1, true, 0);
}

// ---- Charcoal ----

namespace {

// The charcoal's strength: no rising pressure alpha, a fixed share of the
// colour that grows from pressure 128 up.
uint8_t CharcoalAlpha(uint8_t colorAlpha, uint8_t p) {
  if (p < 128) return MultiplyTable[colorAlpha][63];
  // Q runs from 0 to 254, so the share starts at the 63 used below 128 and moves towards 127
  // without a jump.
  const int32_t q = 2 * (p - 128);
  return MultiplyTable[colorAlpha][ComplementTable[q][63] + MultiplyTable[q][127]];
}

}  // namespace

TCharcoalNib::TCharcoalNib() {
  Hardness = 10;
  Size = 8;
}

void TCharcoalNib::Rebuild() {
  KeepPrevious();
  const uint8_t p = DabPressure;
  // The size is 1 up to P 64, then rises linearly to Size at P 128 and stays there.
  const int32_t s = p >= 128 ? Size : MulDiv64(Size - 1, std::max(p - 64, 0), 64) + 1;
  const int32_t r = std::min(s * 128, 12800);
  const bool aa = Editor->IsAntiAliasing;
  const TDabSize d = DabSize(r, Hardness, aa, 96);
  const TFallOff fall(d.Inner, d.R);
  const int32_t alpha = CharcoalAlpha(Editor->Color.A, p);
  // The core keeps a pixel at odds of 922 / H, and H grows with the side: 1024 for a side of 1,
  // about 90%, and 2048 for 11, about 45%.
  const int32_t h = MulDiv64(10 * d.N + 90, 1024, 100);
  // At P 128 the rim's odds start near the core's value and fall linearly to the edge; more
  // pressure raises L and thins the rim.
  const int32_t l = MulDiv64((d.R - d.Inner) * h, p, 128);
  SpeckledDab<TSmoothing::CrossStrong>(*Dab, Speckles, TSpeckleShape{d.N, false}, SubX, SubY, aa,
                                       RGBAToPixel(Editor->Color), [&](float x2, float y2) -> int32_t {
                                         const int32_t dist = fall.Distance(x2, y2);
                                         if (!fall.Inside(dist)) return 0;
                                         if (fall.InCore(dist)) return Random(h) > 921 ? 0 : alpha;
                                         return 921 * (d.R - dist) >= Random(l) ? fall.Scale(alpha, dist) : 0;
                                       });
  CarryPrevious(CarryOpacity(32, p));
}

void TCharcoalNib::ApplyToArea(int32_t, int32_t, int32_t pressure, int32_t, int32_t, TPixels* area) {
  if (!area || area->GetEmpty()) return;
  const uint8_t p = PressureMagnitude(pressure);
  const bool aa = Editor->IsAntiAliasing;
  int32_t b = PressureShare(90, p);
  if (aa) b *= 2;
  const int32_t w = area->Width, h = area->Height;
  // Rows of varying density in a period of 8, each a running blend of noise.
  TPixels texture(w, h);
  for (int32_t i = 0; i < h; ++i) {
    // E swings between 1025 on rows 0, 8, 16 and 512 on rows 4, 12, 20, so the latter get about
    // twice the noise: at B 306 about 60% against 30%.
    const int32_t e = (std::abs(i % 8 - 4) + 4) * 1025 / 8;
    int32_t f = 0;
    TBGRA* row = Row(texture, i);
    for (int32_t x = 0; x < w; ++x) {
      const int32_t n = b >= Random(e) ? Random(256) : 0;
      // About a quarter of the last value stays and three quarters come from the new noise, so
      // grains trail off to the right.
      f = MultiplyTable[64][f] + ComplementTable[64][n];
      row[x].A = static_cast<uint8_t>(f);
    }
  }
  if (aa) {
    std::vector<uint8_t> scratch;
    SmoothAlpha<TSmoothing::CrossStrong>(texture, scratch);
  }
  MaskArea(*area, texture, 0, CharcoalAlpha(Editor->Color.A, p));
}

// ---- Spray ----

TSprayNib::TSprayNib() {
  Hardness = 90;
  Size = 35;
}

void TSprayNib::Rebuild() {
  const uint8_t p = DabPressure;
  const int32_t r = std::min((PressureSize(Size, p) + Size) * 64, 12800);
  const bool aa = Editor->IsAntiAliasing;
  const TDabSize d = DabSize(r, Hardness, aa, 96);
  const TFallOff fall(d.Inner, d.R);
  const int32_t a = Editor->Color.A;
  const int32_t g = 409;
  // L shrinks as pressure rises, so the specks get denser, while A ignores pressure. Size 1 at P
  // 127 gives L 1024 and odds of 410 / 1024, about 40%.
  const int32_t l = MulDiv64(255 - p, MulDiv64(60 * Size + 40, 1024, 100), 128);
  SpeckledDab<TSmoothing::BoxPeaks>(*Dab, Speckles, TSpeckleShape{d.N, false}, SubX, SubY, aa,
                                    RGBAToPixel(Editor->Color), [&](float x2, float y2) -> int32_t {
                                      if (Random(l) > g) return 0;
                                      return MultiplyTable[fall.Fade(a, fall.Distance(x2, y2))][Random(256)];
                                    });
}

void TSprayNib::ApplyToArea(int32_t, int32_t, int32_t pressure, int32_t, int32_t, TPixels* area) {
  if (!area || area->GetEmpty()) return;
  const uint8_t p = PressureMagnitude(pressure);
  const bool aa = Editor->IsAntiAliasing;
  // With anti-aliasing twice as many pixels are hit, but at random strengths averaging half, so
  // the mean cover stays about the same: 90% * 1/2 against 45% at full pressure.
  const int32_t c = PressureShare(aa ? 90 : 45, p);
  const uint8_t level = Editor->Color.A;
  for (int32_t i = 0; i < area->Height; ++i) {
    TBGRA* d = Row(*area, i);
    for (TBGRA* e = d + area->Width; d != e; ++d) {
      // A pixel that is missed keeps T at 0, which clears the area there.
      uint8_t t = 0;
      if (Random(1025) <= c) t = aa ? MultiplyTable[level][Random(256)] : level;
      d->A = MultiplyTable[t][d->A];
    }
  }
}
