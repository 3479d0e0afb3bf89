/*
 * Wraps a colour box in a popup and passes its choice on: the box's change event copies the colour
 * into Color before the popup's own OnChange runs, so a listener can read Color.
 */
#include "canvas/preview_color_popup.h"

#include "canvas/color_box.h"
#include "platform/colors.h"
#include "raster/pixels.h"

TPreviewColorPopup* PreviewColorPopup = nullptr;

TPreviewColorPopup::TPreviewColorPopup(TComponent* owner) : TPopupWidget(owner) {
  ColorBox = new TColorBox(this);
  ColorBox->SetBounds(0, 0, ColorBox->Width(), ColorBox->Height());
  ColorBox->SetParent(this);
  ColorBox->SetVisible(true);
  ColorBox->OnChange = MakeMethod(this, &TPreviewColorPopup::ColorBoxChanged);
  ColorBox->SetColor(ColorToRGBA(clWindow, 255));
  Color = ColorBox->ColorRGB;
  // The border is added on both sides, so that the box keeps its full size: a box 100 wide with a
  // border of 2 needs 104.
  SetBounds(Left(), Top(), ColorBox->Width() + 2 * BorderWidth, ColorBox->Height() + 2 * BorderWidth);
}

void TPreviewColorPopup::PaintNCFrame(TPixels* pixels) {
  const TRect window{0, 0, Width(), Height()};
  pixels->FrameRect(window, MakeRGBA(0, 0, 0, 255));
  pixels->FrameRect(InflateRectXY(window, -1, -1), MakeRGBA(255, 255, 255, 255));
}

void TPreviewColorPopup::ColorBoxChanged(TObject*) {
  Color = ColorBox->ColorRGB;
  if (OnChange) OnChange(this);
}

void InitializePreviewColorPopup() {
  if (!PreviewColorPopup) PreviewColorPopup = new TPreviewColorPopup(nullptr);
}

void FinalizePreviewColorPopup() {
  delete PreviewColorPopup;
  PreviewColorPopup = nullptr;
}
