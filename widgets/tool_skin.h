#pragma once
// TToolSkin: a button icon drawn as a strip of four equal pictures side by
// side (normal, hot, down, disabled, in TGadgetState order), each scaled to
// Skins.Size x Factor / 10000 of its designed size and recoloured so that grey
// artwork takes the colours of the current scheme.
#include <array>
#include <cstdint>
#include <string>

#include "widgets/appearance.h"
#include "widgets/skin.h"

class TToolSkin : public TFileSkin {
 public:
  // FileName relative to ImagesFolder (stored with "\") unless absolute.
  TToolSkin(const std::string& fileName, int32_t factor);
  ~TToolSkin() override;

  int32_t Factor = 100;
  bool Valid = false;
  int32_t FrameWidth = 0;
  int32_t FrameHeight = 0;
  std::array<TPixels*, 4> Frames{};

  // The picture of a state; nil when the file is missing.
  TPixels* GetFrame(TGadgetState state);

  void Apply(TPixels* picture) override;
  void Unload() override;
};
