#pragma once
// TPenNib: a nib with a size and a hardness whose dab is computed, cached and
// rebuilt only when what it depends on changes (sub-pixel position, pressure,
// colour, anti-aliasing, size, hardness). Its dab is a square picture of the
// current colour whose alpha falls from full strength in a hard core to
// nothing at the edge. TRoundNib, TSquareNib and TRandomNib are the plain dab
// shapes of the effect brushes and the bases of the medium nibs.
#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/nib.h"

class TPixels;

// The strength of a dab for pressure magnitude P (0..255) and colour alpha A:
// below 128 A scaled by 2P/255; from 128 up A raised towards 255 (exactly A
// at 128, 255 at 255).
uint8_t PressureAlpha(uint8_t alpha, uint8_t pressure);
// The folded form used for filled areas: never stronger than the colour.
uint8_t FoldedPressureAlpha(uint8_t alpha, uint8_t pressure);

class TPenNib : public TNib {
 public:
  // Size 1, hardness 0, an empty cached dab.
  TPenNib();
  ~TPenNib() override;

  // While selected: a colour or anti-aliasing change drops the dab and its
  // memory; a size change drops the dab.
  void EditorChanged(TObject* sender, int32_t flags) override;
  void Selected() override;    // drops the dab
  void Deselected() override;  // releases the dab and its memory
  // The dab at the pixel centre; Hot is the dab's middle pixel.
  void GetCursorDab(int32_t pressure, TPixels*& dab, TPoint& hot) override;
  // The dab for the position inside the pixel (the centre without anti-aliasing).
  void GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot) override;
  // Multiplies the area's alpha by the folded pressure alpha.
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;

  // Fills Dab for SubX, SubY, DabPressure and the current settings (nothing here).
  virtual void Rebuild();

  void Invalidate() { IsDabValid = false; }
  // Rebuilds the dab unless it is valid for exactly these three values.
  void EnsureDab(uint8_t subX, uint8_t subY, uint8_t pressure);
  // Clamped to 1..100; while selected announced as edNibSize.
  void SetSize(int32_t value);
  // Not clamped; while selected the dab is dropped and edNibHardness announced.
  void SetHardness(int32_t value);

  int32_t Size = 1;      // nib size in pixels, 1..100
  int32_t Hardness = 0;  // percent of the radius painted at full strength
  uint8_t SubX = 128;    // position inside the pixel (1/256) the dab was built for
  uint8_t SubY = 128;
  uint8_t DabPressure = 0;       // pressure magnitude the dab was built for
  bool IsDabValid = false;       // the dab matches the values above and the settings
  std::unique_ptr<TPixels> Dab;  // the cached dab

 protected:
  // Drops the dab and releases its pixel memory (size 0 x 0).
  void ReleaseDab();
};

// A round dab; the sub-pixel position shifts the circle without square roots.
class TRoundNib : public TPenNib {
 public:
  void Rebuild() override;

 private:
  // Kept between rebuilds, each for the inputs it was made for: the centred
  // distances of an N x N dab, and the alpha of every distance past the core
  // for one strength, core and radius.
  std::vector<uint16_t> CentredDistances;
  int32_t CentredSide = 0;
  std::vector<uint8_t> FadeAlphas;
  int32_t FadeStrength = -1, FadeInner = 0, FadeRadius = 0;
};

// A square dab.
class TSquareNib : public TPenNib {
 public:
  void Rebuild() override;
};

// A round dab of random speckles, drawn anew for every dab; its density is
// Editor->RandomDensity.
class TRandomNib : public TRoundNib {
 public:
  // Drops the dab on every editor change, selected or not.
  void EditorChanged(TObject* sender, int32_t flags) override;
  // Speckles the area with the pressure alpha.
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void AfterDab(int32_t coverage) override;  // drops the dab
  void Rebuild() override;
};
