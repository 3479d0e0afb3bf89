#include "brushes/effect_nibs.h"

#include "brushes/bristle_nibs.h"
#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "foundation/changes.h"

TEffectNibs::TEffectNibs(int32_t hardness) {
  // Created round, square, random, bristle; kept by kind.
  Nibs[nkRound] = std::make_unique<TRoundNib>();
  Nibs[nkSquare] = std::make_unique<TSquareNib>();
  Nibs[nkRandom] = std::make_unique<TRandomNib>();
  Nibs[nkBrush] = std::make_unique<TBrushNib>();
  TUpdateScope scope(*Editor->Changes);
  for (const auto& nib : Nibs) nib->SetHardness(hardness);
}

// Frees the nibs in kind order, not the array's reverse order, so their
// change handlers leave Editor->Changes as they always have.
TEffectNibs::~TEffectNibs() {
  for (auto& nib : Nibs) nib.reset();
}

bool TEffectNibs::FindSelected(TNibKind& kind) const {
  for (int32_t k = 0; k < NibKindCount; ++k)
    if (Nibs[k]->IsSelected) {
      kind = TNibKind(k);
      return true;
    }
  kind = nkRound;
  return false;
}
