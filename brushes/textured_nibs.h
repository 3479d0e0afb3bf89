#pragma once
// The nibs of the dry and drawing media. Each gives its dab its own texture:
// the felt pen a thin round dab that builds up along the stroke, the felt
// brush a flat chisel tip, the pencil a hard dab stronger than its colour;
// wax crayon, oil pastel, chalk, charcoal and spray dabs are random speckles,
// smoothed, and wax, oil pastel and charcoal carry part of the previous dab
// so that strokes streak. The speckled ones are drawn anew after every dab,
// and most give filled areas their own grain (ApplyToArea).
#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/pen_nibs.h"

// Felt pen (hardness 100, size 8).
class TFeltNib : public TPenNib {
 public:
  TFeltNib();
  void Rebuild() override;
};

// Felt brush: a flat chisel tip (hardness 100, size 4).
class TFeltBrushNib : public TPenNib {
 public:
  TFeltBrushNib();
  void Rebuild() override;
};

// Pencil (hardness 100, size 1): a hard dab, areas with a pencil grain.
class TPencilNib : public TPenNib {
 public:
  TPencilNib();
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void Rebuild() override;
};

// The speckled nibs: every dab drawn anew.
class TSpeckledNib : public TPenNib {
 public:
  void AfterDab(int32_t coverage) override;  // drops the dab

 protected:
  // Scratch buffers kept between dabs so that a rebuild allocates nothing.
  std::vector<uint8_t> Speckles;
  std::unique_ptr<TPixels> Previous;  // copy of the previous dab for the carry
  ~TSpeckledNib() override;
  // Copies the cached dab into Previous (before a rebuild that carries it).
  void KeepPrevious();
  // Lays Previous centred over the new dab with Opacity.
  void CarryPrevious(uint8_t opacity);
};

// Wax crayon (hardness 50, size 8).
class TWaxCrayonNib : public TSpeckledNib {
 public:
  TWaxCrayonNib();
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void Rebuild() override;
};

// Oil pastel (hardness 50, size 8).
class TOilPastelNib : public TSpeckledNib {
 public:
  TOilPastelNib();
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void Rebuild() override;
};

// Chalk (hardness 75, size 16).
class TChalkNib : public TSpeckledNib {
 public:
  TChalkNib();
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void Rebuild() override;
};

// Charcoal (hardness 10, size 8).
class TCharcoalNib : public TSpeckledNib {
 public:
  TCharcoalNib();
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void Rebuild() override;
};

// Spray (hardness 90, size 35).
class TSprayNib : public TSpeckledNib {
 public:
  TSprayNib();
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels* area) override;
  void Rebuild() override;
};

// The media's nibs, created by the brush set (nil until then).
extern TFeltNib* FeltNib;
extern TFeltBrushNib* FeltBrushNib;
extern TPencilNib* PencilNib;
extern TWaxCrayonNib* WaxCrayonNib;
extern TOilPastelNib* OilPastelNib;
extern TChalkNib* ChalkNib;
extern TCharcoalNib* CharcoalNib;
extern TSprayNib* SprayNib;
