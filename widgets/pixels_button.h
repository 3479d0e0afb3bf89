#pragma once
// TPixelsButton: a flat button showing a picture scaled to fit it, flattened
// onto a background colour.
#include <memory>

#include "foundation/rgba_colors.h"
#include "widgets/gadgets.h"

class TPixels;

class TPixelsButton : public TFlatGadget {
 public:
  explicit TPixelsButton(TComponent* owner);
  ~TPixelsButton() override;

  // The button's own copy; nil shows no picture.
  TPixels* Picture = nullptr;
  // Nil frees the copy; otherwise the picture is scaled smoothly into the
  // largest size of its aspect ratio inside the button, onto BackgroundColor.
  void SetPicture(const TPixels* picture, TColor backgroundColor);
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TPixelsButton"; }
};
