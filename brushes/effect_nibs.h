#pragma once
// TEffectNibs: the four plain nibs (round, square, bristle, random) one effect
// brush offers; the user picks the shape. Not a nib itself.
#include <cstdint>
#include <memory>

#include "platform/object.h"

class TPenNib;

enum TNibKind : uint8_t { nkRound = 0, nkSquare = 1, nkBrush = 2, nkRandom = 3 };
constexpr int32_t NibKindCount = 4;

class TEffectNibs : public TObject {
 public:
  // The four nibs, all given Hardness inside one bracket of Editor->Changes.
  explicit TEffectNibs(int32_t hardness);
  ~TEffectNibs() override;
  TEffectNibs(const TEffectNibs&) = delete;
  TEffectNibs& operator=(const TEffectNibs&) = delete;

  // The first kind whose nib is the editor's current nib; false and nkRound
  // when none is.
  bool FindSelected(TNibKind& kind) const;
  TPenNib* GetNib(TNibKind kind) const { return Nibs[kind].get(); }

  std::unique_ptr<TPenNib> Nibs[NibKindCount];  // indexed by kind
};

// The nib sets of the nine effect brushes; created and freed by the brush set.
extern TEffectNibs* EffectDrawNibs;
extern TEffectNibs* EffectEraseNibs;
extern TEffectNibs* EffectColorNibs;
extern TEffectNibs* EffectSmearNibs;
extern TEffectNibs* EffectLightenNibs;
extern TEffectNibs* EffectDarkenNibs;
extern TEffectNibs* EffectSoftenNibs;
extern TEffectNibs* EffectSharpenNibs;
extern TEffectNibs* EffectEdgesNibs;
