#pragma once
// Two subclasses of TPixels: TDisplayPixels, an off-screen buffer with a
// canvas of its own (text and class-library drawing straight into its
// pixels), and TPicturePixels, the picture class of ".dib" and ".bmp" files,
// which draws itself alpha-blended over what the target canvas holds.
#include <cstdint>
#include <memory>
#include <string>

#include "raster/pixels.h"
#include "raster/text_attributes.h"

class TCanvas;

class TDisplayPixels : public TPixels {
 public:
  TDisplayPixels();
  TDisplayPixels(int32_t width, int32_t height);
  ~TDisplayPixels() override;

  // Storage is always replaced (contents not kept); the canvas, when there is
  // one, is bound to the new storage (or to none).
  void AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) override;
  void FreeBits(TPixelBits& bits) override;

  // The canvas over the pixels, made on first use; the same object for the
  // picture's life, bound to whatever storage it has.
  TCanvas* Canvas();
  bool HasCanvas() const { return FCanvas != nullptr; }

  // The platform's anti-aliased text in Color (system colours resolved), the
  // ink's top-left at (X, Y) plus Origin; every pixel of the ink rectangle
  // (clipped) ends up opaque.
  void TextOut(int32_t x, int32_t y, const std::string& text, const TTextAttr& attr, TColor color);

 protected:
  std::string ClassName() const override { return "TDisplayPixels"; }

 private:
  void BindCanvas(uint8_t* bits, int32_t width, int32_t height);
  std::unique_ptr<TCanvas> FCanvas;
};

class TPicturePixels : public TPixels {
 public:
  TPicturePixels() = default;
  // Blends the picture over the canvas's pixels under Rect (Rop is not used);
  // resampled when Rect is not the picture's size, smooth when IsAntiAliasing.
  void DrawTo(TCanvas* canvas, const TRect& rect, TCopyMode rop) override;
  bool IsAntiAliasing = false;

 protected:
  std::string ClassName() const override { return "TPicturePixels"; }
};
