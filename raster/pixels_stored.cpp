// TPixels's stored-form overrides: they forward to TPixelsStoredForms
// (raster/pixels_stored_forms.cpp), which holds the BMP, DIB and clipboard forms.
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"

void TPixels::LoadFromStream(TStream& stream) { TPixelsStoredForms::LoadFromStream(*this, stream); }

void TPixels::SaveToStream(TStream& stream) { TPixelsStoredForms::SaveToStream(*this, stream); }

void TPixels::ReadData(TStream& stream) { TPixelsStoredForms::ReadData(*this, stream); }

void TPixels::WriteData(TStream& stream) { TPixelsStoredForms::WriteData(*this, stream); }

void TPixels::LoadFromClipboardFormat(TClipboardFormat format, TStream& data) {
  TPixelsStoredForms::LoadFromClipboardFormat(*this, format, data);
}

void TPixels::SaveToClipboardFormat(TClipboardFormat& format, TStream& data) {
  TPixelsStoredForms::SaveToClipboardFormat(*this, format, data);
}

// The stored forms go first. They return false only for a kind of source they do not take, with
// the picture still unchanged, and the base class then gets the original source, not the graphic
// unwrapped from a TPicture.
void TPixels::Assign(TPersistent* source) {
  if (!TPixelsStoredForms::Assign(*this, source)) TGraphic::Assign(source);
}

// The stored forms take a TPNGImage and nothing else; other destinations are left to the base
// class.
void TPixels::AssignTo(TPersistent* dest) {
  if (!TPixelsStoredForms::AssignTo(*this, dest)) TGraphic::AssignTo(dest);
}

void TPixels::InvertAlpha() { TPixelsStoredForms::InvertAlpha(*this); }

void TPixels::RenderGraphic(TGraphic* graphic, bool antiAliased) {
  TPixelsStoredForms::RenderGraphic(*this, graphic, antiAliased);
}

// Either pointer may be null: without an image the picture becomes empty, without a mask it keeps
// the alpha the image gave it.
void TPixels::AssignImageAndMask(TDIB* image, TDIB* mask) {
  TPixelsStoredForms::AssignImageAndMask(*this, image, mask);
}
