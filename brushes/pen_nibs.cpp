#include "brushes/pen_nibs.h"

#include <algorithm>

#include "brushes/dab_shapes.h"
#include "brushes/editor.h"
#include "brushes/stroke.h"
#include "foundation/changes.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "platform/system.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"

using namespace dab_shapes;

uint8_t PressureAlpha(uint8_t alpha, uint8_t pressure) {
  if (pressure < 128) return MultiplyTable[alpha][2 * pressure];
  return RatioTable[alpha][255 - 2 * (pressure - 128)];
}

uint8_t FoldedPressureAlpha(uint8_t alpha, uint8_t pressure) {
  if (pressure < 128) return MultiplyTable[alpha][2 * pressure];
  return MultiplyTable[alpha][255 - 2 * (pressure - 128)];
}

namespace {

// What the round and square nibs build a dab from: the colour, its alpha
// at the pressure, and the dab's size for a radius of Size * (Pressure +
// 128) / 512 pixels (half the size at pressure 128).
struct TSolidDab {
  uint8_t Alpha;
  TBGRA Color;
  TDabSize Size;
};

TSolidDab SolidDab(int32_t size, int32_t hardness, uint8_t pressure) {
  const int32_t r = std::min(size * (pressure + 128) / 2, 12800);
  return {PressureAlpha(Editor->Color.A, pressure), RGBAToPixel(Editor->Color),
          DabSize(r, hardness, Editor->IsAntiAliasing, 160)};
}

// The whole picture in its own drawing coordinates.
TRect WholeArea(const TPixels& p) { return MakeBounds(-p.Origin.X, -p.Origin.Y, p.Width, p.Height); }

// The random nib's speckle threshold: MulDiv(Density, P * 1024 div 255, 100).
int32_t SpeckleThreshold(int32_t density, uint8_t pressure) {
  return MulDiv64(density, pressure * 1024 / 255, 100);
}

}  // namespace

// ---- TPenNib ----

TPenNib::TPenNib() : Dab(std::make_unique<TPixels>()) {}

TPenNib::~TPenNib() = default;

void TPenNib::ReleaseDab() {
  IsDabValid = false;
  Dab->SetSize(0, 0);
}

void TPenNib::EditorChanged(TObject*, int32_t flags) {
  if (!IsSelected) return;
  if (flags & (edColorRGB | edColorAlpha | edAntiAliasing)) ReleaseDab();
  if (flags & edNibSize) IsDabValid = false;
}

void TPenNib::Selected() { IsDabValid = false; }

void TPenNib::Deselected() { ReleaseDab(); }

void TPenNib::GetCursorDab(int32_t pressure, TPixels*& dab, TPoint& hot) {
  EnsureDab(128, 128, PressureMagnitude(pressure));
  dab = Dab.get();
  hot = TPoint{Dab->Width / 2, Dab->Height / 2};
}

void TPenNib::GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot) {
  if (Editor->IsAntiAliasing)
    EnsureDab(uint8_t((x & 0xFFFF) >> 8), uint8_t((y & 0xFFFF) >> 8), PressureMagnitude(pressure));
  else
    EnsureDab(128, 128, PressureMagnitude(pressure));
  dab = Dab.get();
  hot = TPoint{Dab->Width / 2, Dab->Height / 2};
}

void TPenNib::ApplyToArea(int32_t, int32_t, int32_t pressure, int32_t, int32_t, TPixels* area) {
  if (!area) return;
  area->MultiplyAlpha(WholeArea(*area), FoldedPressureAlpha(Editor->Color.A, PressureMagnitude(pressure)));
}

void TPenNib::Rebuild() {}

void TPenNib::EnsureDab(uint8_t subX, uint8_t subY, uint8_t pressure) {
  if (IsDabValid && subX == SubX && subY == SubY && pressure == DabPressure) return;
  SubX = subX;
  SubY = subY;
  DabPressure = pressure;
  IsDabValid = false;
  Rebuild();
  IsDabValid = true;
}

void TPenNib::SetSize(int32_t value) {
  value = std::clamp(value, 1, 100);
  if (value == Size) return;
  if (IsSelected) {
    TUpdateScope scope(*Editor->Changes);
    Size = value;
    Editor->Changes->Changed(edNibSize);
  } else {
    Size = value;
  }
}

void TPenNib::SetHardness(int32_t value) {
  if (value == Hardness) return;
  if (IsSelected) {
    TUpdateScope scope(*Editor->Changes);
    Hardness = value;
    Invalidate();
    Editor->Changes->Changed(edNibHardness);
  } else {
    Hardness = value;
  }
}

// ---- TRoundNib ----

void TRoundNib::Rebuild() {
  const auto [a, paint, s] = SolidDab(Size, Hardness, DabPressure);
  TBGRA c = paint;  // a local of its own, so that the pixel loop keeps it in a register
  const int32_t n = s.N;
  TFallOff fall(s.Inner, s.R);
  Dab->SetSize(n, n);
  // The circle moves with the sub-pixel position linearly: towards the pen
  // the distance shrinks by the offset, away from it grows by it.
  const int32_t dx = SubX - 128, dy = SubY - 128;
  const int64_t span = int64_t(s.R) - s.Inner;
  if (n > MaxDabSide || span > 65536) {
    // Beyond any size the nib makes (a hardness far below zero): directly.
    for (int32_t i = 0; i < n; ++i) {
      const int32_t v = 2 * i - n + 1;
      const int32_t oy = v == 0 ? std::abs(dy) : (v < 0 ? dy : -dy);
      TBGRA* row = Row(*Dab, i);
      for (int32_t j = 0; j < n; ++j) {
        const int32_t u = 2 * j - n + 1;
        const int32_t ox = u == 0 ? std::abs(dx) : (u < 0 ? dx : -dx);
        const int32_t d = SqrtTable[(u * u + v * v) >> 2] + ox + oy;
        c.A = static_cast<uint8_t>(fall.Fade(a, d));
        row[j] = c;
      }
    }
    return;
  }
  // The distances from the centre depend on N alone.
  if (CentredSide != n) {
    CentredDistances.resize(size_t(n) * n);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t v = 2 * i - n + 1;
      for (int32_t j = 0; j < n; ++j) {
        const int32_t u = 2 * j - n + 1;
        CentredDistances[size_t(i) * n + j] = uint16_t(SqrtTable[(u * u + v * v) >> 2]);
      }
    }
    CentredSide = n;
  }
  // Alpha by distance past the core: index 0 the core (and anything nearer),
  // index Span + 1 beyond the radius; without a fall-off only those two.
  const int32_t last = span > 0 ? int32_t(span) + 1 : 1;
  if (FadeStrength != a || FadeInner != s.Inner || FadeRadius != s.R) {
    FadeAlphas.resize(size_t(last) + 1);
    FadeAlphas[0] = a;
    for (int32_t k = 1; k < last; ++k) FadeAlphas[k] = static_cast<uint8_t>(fall.Fade(a, s.Inner + k));
    FadeAlphas[last] = 0;
    FadeStrength = a;
    FadeInner = s.Inner;
    FadeRadius = s.R;
  }
  // Without a fall-off every distance up to the radius is in the core.
  const int32_t edge = span > 0 ? s.Inner : s.R;
  const uint8_t* fade = FadeAlphas.data();
  const uint32_t color = c.Value() & 0x00FFFFFF;
  int32_t cols[MaxDabSide];
  for (int32_t j = 0; j < n; ++j) {
    const int32_t u = 2 * j - n + 1;
    cols[j] = (u == 0 ? std::abs(dx) : (u < 0 ? dx : -dx)) - edge;
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t v = 2 * i - n + 1;
    const int32_t oy = v == 0 ? std::abs(dy) : (v < 0 ? dy : -dy);
    const uint16_t* base = &CentredDistances[size_t(i) * n];
    TBGRA* row = Row(*Dab, i);
    for (int32_t j = 0; j < n; ++j) {
      const int32_t k = std::clamp(base[j] + cols[j] + oy, 0, last);
      row[j] = TBGRA::FromValue(color | uint32_t(fade[k]) << 24);
    }
  }
}

// ---- TSquareNib ----

void TSquareNib::Rebuild() {
  const auto [a, paint, s] = SolidDab(Size, Hardness, DabPressure);
  TBGRA c = paint;  // a local of its own, so that the pixel loop keeps it in a register
  const int32_t n = s.N;
  TFallOff fall(s.Inner, s.R);
  Dab->SetSize(n, n);
  int32_t cols[MaxDabSide];
  for (int32_t j = 0; j < n; ++j) cols[j] = std::abs(Offset256(n, SubX, j));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t y = std::abs(Offset256(n, SubY, i));
    TBGRA* row = Row(*Dab, i);
    // The offsets are whole 1/256 steps, so max(|x|, |y|) * 256 is exact.
    for (int32_t j = 0; j < n; ++j) {
      c.A = static_cast<uint8_t>(fall.Fade(a, std::max(cols[j], y)));
      row[j] = c;
    }
  }
}

// ---- TRandomNib ----

void TRandomNib::EditorChanged(TObject*, int32_t) { IsDabValid = false; }

void TRandomNib::AfterDab(int32_t) { IsDabValid = false; }

void TRandomNib::Rebuild() {
  const uint8_t p = DabPressure;
  const uint8_t a = PressureAlpha(Editor->Color.A, p);
  TBGRA c = RGBAToPixel(Editor->Color);
  const int32_t r = std::min((Size + PressureSize(Size, p)) * 64, 12800);
  const TDabSize s = DabSize(r, Hardness, Editor->IsAntiAliasing, 96);
  const int32_t n = s.N;
  TFallOff fall(s.Inner, s.R);
  const int32_t density = Editor->RandomDensity;
  const int32_t g = SpeckleThreshold(density, p);
  const int32_t l = MulDiv64(density + (100 - density) * n, 1024, 100);
  Dab->SetSize(n, n);
  float cols[MaxDabSide];
  SquaredOffsets(n, SubX, cols);
  for (int32_t i = 0; i < n; ++i) {
    const float y2 = Square256(Offset256(n, SubY, i));
    TBGRA* row = Row(*Dab, i);
    for (int32_t j = 0; j < n; ++j) {
      c.A = 0;
      if (Random(l) <= g) c.A = static_cast<uint8_t>(fall.Fade(a, fall.Distance(cols[j], y2)));
      row[j] = c;
    }
  }
}

void TRandomNib::ApplyToArea(int32_t, int32_t, int32_t pressure, int32_t, int32_t, TPixels* area) {
  if (!area) return;
  const uint8_t p = PressureMagnitude(pressure);
  const uint8_t* scale = MultiplyTable[PressureAlpha(Editor->Color.A, p)];
  const int32_t g = SpeckleThreshold(Editor->RandomDensity, p);
  for (int32_t i = 0; i < area->Height; ++i) {
    TBGRA* d = Row(*area, i);
    for (TBGRA* e = d + area->Width; d != e; ++d) d->A = Random(1025) <= g ? scale[d->A] : 0;
  }
}
