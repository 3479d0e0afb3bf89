#pragma once
// TPNGImage: a graphic that reads PNG files of every standard colour type,
// bit depth and interlace into a DIB-like stored picture, keeps every chunk it
// read, and writes the picture back as a PNG file.
//
// The stored picture is a bottom-up DIB: 1, 4 or 8 bits of colour-table
// indices for grey and palette pictures, 24 bits blue-green-red for colour and
// 32 bits blue-green-red-alpha (straight) for the types with alpha; 16-bit
// samples keep their high byte. RowAddress(0) is the top row.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "platform/bitmap_headers.h"
#include "platform/graphics.h"
#include "raster/png_chunks.h"
#include "raster/png_key_mask.h"

class TBitmap;

// The largest stored picture, in bytes: a bigger one is refused before any
// memory is taken (as big as the largest TPixels).
constexpr int64_t MaxPNGStoredSize = int64_t(1) << 30;

// Bytes of one filtered row without its filter byte (0 for unknown types).
int64_t PNGRowBytes(int64_t width, uint8_t colorType, uint8_t bitDepth);

class TPNGImage : public TGraphic {
 public:
  TPNGImage();
  ~TPNGImage() override;
  TPNGImage(const TPNGImage&) = delete;
  TPNGImage& operator=(const TPNGImage&) = delete;

  // ---- TGraphic ----
  // A TPNGImage is copied, a TBitmap converted (AssignBitmap), a TPixels
  // converted (AssignPixelsToPNG); anything else is asked to assign itself.
  void Assign(TPersistent* source) override;
  // Stretches the stored picture into Rect, opaque (alpha is not blended).
  void Draw(TCanvas* canvas, const TRect& rect) override;
  bool GetEmpty() const override { return Chunks->Count() < 3; }
  int32_t GetWidth() const override { return Width; }
  int32_t GetHeight() const override { return Height; }
  // The stored colour table for grey and palette pictures, else nullptr.
  const RGBQUAD* GetPalette() const;
  bool GetTransparent() const override { return TransparencyMode() != 0; }
  // Refused: "Unsupported PNG operation (SetWidth)." and (SetHeight).
  void SetWidth(int32_t value) override;
  void SetHeight(int32_t value) override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // Through a TBitmap: its clipboard form in, the drawn picture out.
  void LoadFromClipboardFormat(TClipboardFormat format, TStream& data) override;
  void SaveToClipboardFormat(TClipboardFormat& format, TStream& data) override;

  // ---- Pixel access ----
  // The pixel's colour (blue, green, red of the stored form as a TColor: red
  // in the low byte); 0 outside the picture.
  virtual TColor GetPixel(int32_t x, int32_t y) const;
  // Sets the pixel's colour (alpha kept); indexed pictures take the nearest
  // colour of their table. Nothing outside the picture.
  virtual void SetPixel(int32_t x, int32_t y, TColor color);

  // ---- The picture ----
  // 0: opaque; 1: one transparent colour; 2: partial transparency (alpha).
  int32_t TransparencyMode() const;
  // The first chunk; raises "PNG Header chunk is missing." when there is none.
  TPNGChunkHeader* HeaderChunk() const;
  // Frees every chunk and the stored picture; gamma tables become the identity.
  void ClearChunks();
  // First byte of stored row Row, counted from the top.
  uint8_t* RowAddress(int32_t row) const { return Bits + RowBytes * int64_t(Height - 1 - row); }
  // Row layout of the file form: bytes of a row without its filter byte and
  // the byte distance of the filters' left neighbour.
  void GetRowLayout(int64_t& rowBytes, int32_t& pixelBytes) const;
  // Makes the stored picture for the header's values (zeroed). A colour type
  // and bit depth without a stored form get none; a picture larger than
  // MaxPNGStoredSize raises.
  void PrepareImage(int32_t width, int32_t height, uint8_t bitDepth, uint8_t colorType);
  // Hands the stored picture's memory (std::malloc'ed) to the caller and
  // forgets it, as FreeImage would.
  uint8_t* ReleaseBits();
  // Whether the header's colour type and bit depth have a stored form.
  bool HasStoredForm() const { return StoredDepth != 0; }
  // Bits per stored pixel (0 without a stored form).
  int32_t GetStoredDepth() const { return StoredDepth; }
  // A true-colour picture of 8 bits (with alpha: colour type 6, else 2) with
  // header, image data and end chunks, ready to be filled through RowAddress.
  void InitTrueColor(int32_t width, int32_t height, bool hasAlpha);
  // Copies picture, settings and every chunk of Source.
  void CopyFrom(const TPNGImage& source);
  // Builds a picture from a bitmap: palette pictures below 16 bits per pixel,
  // 8-bit colour above; Transparent adds a transparency chunk for Color.
  void AssignBitmap(const TBitmap& bitmap, bool transparent, TColor color);
  // Recomputes the gamma tables for a file gamma (times 100000; 0: nothing).
  void BuildGammaTables(uint32_t gamma);

  int32_t GetMaxIdatSize() const { return MaxIdatSize; }
  // At least 65535 and at most the largest chunk length.
  void SetMaxIdatSize(int32_t value);

  // Header values.
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t BitDepth = 0;
  uint8_t ColorType = 0;
  uint8_t CompressionLevel = 7;  // zlib level of the writer
  uint8_t FilterMethod = 0;
  uint8_t InterlaceMethod = 0;
  // The filter types (0 to 4) the writer may use.
  std::bitset<5> Filters{0b00010};
  TPNGChunkList* Chunks;
  std::array<uint8_t, 256> GammaTable;
  std::array<uint8_t, 256> InverseGammaTable;

  // The stored picture.
  BITMAPINFOHEADER Header{};
  std::array<RGBQUAD, 256> Colors{};
  uint8_t* Bits = nullptr;
  int64_t RowBytes = 0;
  bool IsIndexed = false;
  // Grey and colour pictures read with a colour key: the pixels that match it
  // (empty otherwise), as far as a TPixels can hold the picture.
  TPNGKeyMask KeyedPixels;
  // Set before loading: every stored row takes the room of a row of 32-bit
  // pixels (RowBytes = Width x 4, for pictures a TPixels can hold), so that
  // TakePNGPixels can turn the picture into a TPixels in the same memory.
  bool RowsAsPixels = false;
  // The file ended after its image data began and before its end chunk: what
  // was read is kept, the rows not reached stay zero, and the load notes say so.
  bool IsCutShort = false;

 protected:
  std::string ClassName() const override { return "TPNGImage"; }
  void AssignTo(TPersistent* dest) override;

 private:
  void FreeImage();
  int32_t MaxIdatSize = 65535;
  int32_t StoredDepth = 0;
};

// Unit start-up and shut-down: registers and unregisters the "PNG" file
// format ("Portable Network Graphics") with TPicture.
void InitializePNGImage();
void FinalizePNGImage();
