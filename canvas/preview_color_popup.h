#pragma once
// TPreviewColorPopup: the small popup with a colour box that picks the
// preview's background colour. Its one instance lives from the unit's start
// to its end; the main form connects its OnChange to the preview.
#include "foundation/rgba_colors.h"
#include "platform/method.h"
#include "widgets/popup_widget.h"

class TColorBox;

class TPreviewColorPopup : public TPopupWidget {
 public:
  explicit TPreviewColorPopup(TComponent* owner);

  // A black outline with a white one inside it.
  void PaintNCFrame(TPixels* pixels) override;

  TColorBox* ColorBox = nullptr;  // owned as a child component
  TRGBA Color{};
  TNotifyEvent OnChange;

 protected:
  std::string ClassName() const override { return "TPreviewColorPopup"; }

 private:
  void ColorBoxChanged(TObject* sender);
};

extern TPreviewColorPopup* PreviewColorPopup;
// Made after the colour boxes' unit, freed before it.
void InitializePreviewColorPopup();
void FinalizePreviewColorPopup();
