#pragma once
// TBitmap: the class library's bitmap, stored bottom-up like a DIB (rows
// padded to 4 bytes), in 1, 4, 8 (indices into its colour table), 24 or 32
// bits per pixel, with a canvas for the 24- and 32-bit forms. Reads and
// writes uncompressed BMP files of those depths.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap_headers.h"
#include "platform/canvas.h"
#include "platform/graphics.h"

enum TPixelFormat : uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};

// Where a bitmap's transparent colour comes from: its bottom-left pixel, or
// the colour it was given.
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int32_t width, int32_t height, TPixelFormat format = pf32bit);
  ~TBitmap() override;

  void Draw(TCanvas* canvas, const TRect& rect) override;
  bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }
  int32_t GetWidth() const override { return FWidth; }
  int32_t GetHeight() const override { return FHeight; }
  void SetWidth(int32_t value) override { SetSize(value, FHeight); }
  void SetHeight(int32_t value) override { SetSize(FWidth, value); }
  // Keeps the pixels of the part both sizes share; new pixels are 0. Sizes are
  // limited to 0..32768.
  void SetSize(int32_t width, int32_t height);
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void Assign(TPersistent* source) override;

  // pfDevice means pf32bit; pf1bit, pf4bit, pf8bit, pf24bit and pf32bit are
  // kept as they are and every other format is stored as pf24bit. Changing
  // the format keeps the picture (converted; a new indexed format starts
  // with its standard colour table and takes each pixel's nearest entry).
  TPixelFormat GetPixelFormat() const { return FFormat; }
  void SetPixelFormat(TPixelFormat value);
  int32_t BitsPerPixel() const;

  // Row Y (0 = top) of the storage; raises EInvalidGraphicOperation outside.
  uint8_t* ScanLine(int32_t y);
  const uint8_t* ScanLine(int32_t y) const;
  // Bytes from a row to the row below it (negative: storage is bottom-up).
  int32_t RowStep() const { return -FStride; }
  int32_t BytesPerRow() const { return FStride; }
  // The whole storage, bottom row first.
  uint8_t* Bits() { return FBits.data(); }
  const uint8_t* Bits() const { return FBits.data(); }

  // The colour table of an indexed bitmap: 2, 16 or 256 entries for 1, 4 or
  // 8 bits (black and white at first for 1 bit).
  std::vector<RGBQUAD> Palette;

  // The colour drawn as transparent when Transparent is set: the bottom-left
  // pixel's (tmAuto) until one is given, which makes the mode tmFixed.
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor value);
  TTransparentMode GetTransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value) { FTransparentMode = value; }

  // The canvas over the pixels (24 and 32 bits; an indexed bitmap's canvas
  // has nothing to draw on). The same object for the bitmap's life.
  TCanvas* Canvas();

 protected:
  std::string ClassName() const override { return "TBitmap"; }

 private:
  void Reallocate(int32_t width, int32_t height, TPixelFormat format, bool keep,
                  const std::vector<RGBQUAD>* newPalette = nullptr);
  void AttachCanvas();
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FStride = 0;
  TPixelFormat FFormat = pf32bit;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = 0;
  std::vector<uint8_t> FBits;
  std::unique_ptr<TCanvas> FCanvas;
};
