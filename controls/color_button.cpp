/*
 * Shows a colour as a button face, with a frame that tells the state. The colour goes over white
 * with a black middle block, so a translucent one is seen against both. The frame is drawn last,
 * over the colour; a new colour just asks for a repaint.
 */
#include "controls/color_button.h"

#include "raster/pixels.h"

void TColorButton::SetColor(TRGBA value) {
  if (value == FColor) return;
  FColor = value;
  Invalidate();
}

void TColorButton::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  const TRect r{0, 0, w, h};
  const TRect inner{2, 2, w - 2, h - 2};
  pixels->FillRect(r, MakeRGBA(255, 255, 255, 255));
  pixels->FillRect({w / 3, h / 3, w * 2 / 3, h * 2 / 3}, MakeRGBA(0, 0, 0, 255));
  pixels->FillRectOver(r, FColor);
  const TRGBA highlight = ColorToRGBA(clHighlight, 255);
  const TRGBA halfHighlight = BlendRGBA(highlight, ColorToRGBA(clWindow, 255), 128);
  if (Enabled()) {
    if (Checked() || (Hot && Down))
      pixels->FillRectOverAround(r, inner, highlight);
    else if (Hot)
      pixels->FrameRectOver(r, halfHighlight);
    else
      pixels->FrameRectOver(r, MakeRGBA(0, 0, 0, 64));
  } else if (Checked()) {
    // Disabled but checked, it keeps the two-pixel ring, in the paler mix.
    pixels->FillRectOverAround(r, inner, halfHighlight);
  } else {
    pixels->FrameRectOver(r, MakeRGBA(0, 0, 0, 64));
  }
}
