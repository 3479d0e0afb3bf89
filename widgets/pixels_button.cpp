/*
 * Draws a flat button from its own, already scaled copy of a picture, with a look chosen from the
 * enabled, hot, pressed and checked states. SetPicture scales once, to the size the button has
 * then; Paint just centres the copy, so after a resize SetPicture has to be called again for a new
 * fit.
 */
#include "widgets/pixels_button.h"

#include "foundation/geometry.h"
#include "platform/colors.h"
#include "raster/pixels.h"

TPixelsButton::TPixelsButton(TComponent* owner) : TFlatGadget(owner) { ControlStyle &= ~csDoubleClicks; }

TPixelsButton::~TPixelsButton() { delete Picture; }

void TPixelsButton::SetPicture(const TPixels* picture, TColor backgroundColor) {
  // Freed before picture is read, so the caller must not pass the button's own Picture.
  delete Picture;
  Picture = nullptr;
  if (picture && !picture->GetEmpty()) {
    int32_t w, h;
    FitSize(picture->Width, picture->Height, Width(), Height(), w, h);
    auto copy = std::make_unique<TPixels>(w, h);
    copy->Fill(MakeRGBA(0, 0, 0, 0));
    copy->StretchDraw({0, 0, w, h}, picture, true);
    copy->FlattenRect({0, 0, w, h}, backgroundColor);
    Picture = copy.release();
  }
  Invalidate();
}

void TPixelsButton::Paint(TPixels* pixels) {
  TRect r{0, 0, Width(), Height()};
  bool pressed = Checked() || (Hot && Down);
  int32_t x = 0, y = 0;
  if (Picture) x = (Width() - Picture->Width) / 2, y = (Height() - Picture->Height) / 2;
  TRGBA frame = MakeRGBA(0, 0, 0, 64);
  TRGBA band = BlendRGBA(ColorToRGBA(clHighlight, 255), ColorToRGBA(clWindow, 255), 128);
  if (Enabled() && (Hot || Checked())) {
    if (!Picture) {
      if (pressed)
        pixels->FillRectAround(r, InflateRectXY(r, -2, -2), ColorToRGBA(clHighlight, 255));
      else
        pixels->FrameRect(r, band);
      return;
    }
    pixels->DrawOver(x, y, Picture);
    pixels->FrameRectOver(r, frame);
    // Laid over picture and frame together; a pressed or checked button is lightened at 32, half
    // the 64 of a merely hot one.
    pixels->ApplyRect(r, MakeRGBA(255, 255, 255, 255), pressed ? 32 : 64, LightenPixel);
  } else if (Enabled()) {
    if (Picture) pixels->DrawOver(x, y, Picture);
    pixels->FrameRectOver(r, frame);
  } else {
    if (Picture) pixels->DrawOverOpacity(x, y, Picture, 128);
    if (Checked())
      pixels->FillRectAround(r, InflateRectXY(r, -2, -2), band);
    else
      pixels->FrameRectOver(r, frame);
  }
}
