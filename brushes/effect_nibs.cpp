#include "brushes/effect_nibs.h"

#include "brushes/bristle_nibs.h"
#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "foundation/changes.h"

TEffectNibs::TEffectNibs(int32_t hardness) {
  // Created round, square, random, bristle; kept by kind.
  Nibs[nkRound] = new TRoundNib;
  Nibs[nkSquare] = new TSquareNib;
  Nibs[nkRandom] = new TRandomNib;
  Nibs[nkBrush] = new TBrushNib;
  TUpdateScope scope(*Editor->Changes);
  for (TPenNib* nib : Nibs) nib->SetHardness(hardness);
}

TEffectNibs::~TEffectNibs() {
  for (TPenNib*& nib : Nibs) {
    delete nib;
    nib = nullptr;
  }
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
