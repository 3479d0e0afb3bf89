#pragma once
// TColorButton: a flat button showing a colour swatch, for dialogs that open
// the colour chooser under it.
#include "foundation/rgba_colors.h"
#include "widgets/gadgets.h"

class TColorButton : public TFlatGadget {
 public:
  explicit TColorButton(TComponent* owner) : TFlatGadget(owner) {}
  TRGBA Color() const { return FColor; }
  void SetColor(TRGBA value);
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TColorButton"; }

 private:
  TRGBA FColor{};
};
