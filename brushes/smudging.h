#pragma once
// What the painters that smudge share: the memory of the previous dab of
// each mirrored copy, and softening the canvas under a filled area.
#include <cstdint>

#include "brushes/layer_painters.h"

// The previous-dab memory of a dab at the 16.16 position (X, Y): its pixel.
inline TLastDab LastDabAt(int32_t x, int32_t y) { return TLastDab{true, x >> 16, y >> 16}; }

// Mixes Canvas under Area (first pixel at Left, Top) toward the canvas
// convolved with the soften kernel, by Area's alpha.
void SoftenUnderArea(TPixels* canvas, int32_t left, int32_t top, const TPixels* area);

// A painter that smudges from its previous dab, one per mirrored copy;
// forgetting the trail clears them, then resets as TBase does.
template <class TBase>
class TSmudgingPainter : public TBase {
 public:
  using TBase::TBase;
  void ResetLastDab() override {
    LastDabs.Clear();
    TBase::ResetLastDab();
  }

  TLastDabs LastDabs;
};
