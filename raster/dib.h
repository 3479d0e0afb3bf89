#pragma once
// TDIB: a graphic holding a device-independent bitmap of 1, 4, 8, 16, 24 or
// 32 bits per pixel over a reference-counted, copy-on-write image. It reads
// and writes BMP files and bare DIB blocks (the clipboard's CF_DIB, DIBs
// inside the native format) and is the scratch surface of conversions.
//
// Pixel memory is plain memory, rows bottom-up and padded to 4 bytes. A
// "memory image" only means that no canvas is bound to it; a run-length
// compressed image keeps its compressed bytes until its pixels are asked for.
// The canvas draws straight on 24- and 32-bit images; on the other depths it
// draws on a 32-bit copy that is written back (nearest colour of the table,
// or the bit fields) after every drawing call.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap_headers.h"
#include "platform/graphics.h"
#include "platform/streams.h"
#include "raster/pixels_conversions.h"

class TCanvas;
class TStream;

// The channel layout of a pixel format; only 8:8:8 (every depth but 16) and
// 5:5:5 or 5:6:5 (16 bits) make valid images.
struct TDIBChannelFormat {
  int32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
  int32_t RedBits = 0, GreenBits = 0, BlueBits = 0;
  int32_t RedShift = 0, GreenShift = 0, BlueShift = 0;
  int32_t RedLoss = 0, GreenLoss = 0, BlueLoss = 0;
  friend bool operator==(const TDIBChannelFormat&, const TDIBChannelFormat&) = default;
};

// The format of channel widths R:G:B (masks packed red highest).
TDIBChannelFormat MakeChannelFormat(int32_t r, int32_t g, int32_t b);
// The format of the masks' widths (their positions are not looked at).
TDIBChannelFormat MakeChannelFormatFromMasks(uint32_t r, uint32_t g, uint32_t b);
// The run of set bits starting at the lowest set bit among bits 0..30 (none:
// bit 31); 0 for an empty mask.
int32_t CountMaskBits(uint32_t mask);
// True when both formats have the same three masks.
bool SameChannelMasks(const TDIBChannelFormat& a, const TDIBChannelFormat& b);

using TDIBColorTable = std::array<RGBQUAD, 256>;

// Entry i = (i, i, i, 0).
void GreyColorTable(TDIBColorTable& table);
// The RGBQUAD of a colour as a 32-bit word: R shl 16 or G shl 8 or B.
constexpr uint32_t PackRGBQuad(uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}
inline RGBQUAD MakeRGBQuad(uint8_t r, uint8_t g, uint8_t b) { return RGBQUAD{b, g, r, 0}; }
// Exchanges bytes 0 and 2 and clears byte 3 (palette entry <-> RGBQUAD).
constexpr uint32_t SwapRedBlue(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
void SwapRedBlueTable(uint32_t* entries);  // 256 entries

// The clipboard's format number of a device-independent bitmap.
constexpr TClipboardFormat CF_DIB = 8;
// The largest pixel memory of one image (also the decoded size of a
// compressed one): larger DIBs are refused before anything is allocated.
constexpr int64_t MaxDIBImageSize = int64_t(1) << 30;
// The largest width and height of a DIB (what a core header can say).
constexpr int32_t MaxDIBSide = 65535;

// Makes sure Count bytes of Stream can be read before anything that large is
// allocated: a stream that knows its size and holds fewer raises the stream
// read error at once; one that cannot tell its size is read into a buffer
// that grows only as bytes arrive (charged to the open allocation budgets as
// they do), and Stream() then reads from that buffer.
class TStagedStream {
 public:
  TStagedStream(TStream& stream, int64_t count);
  TStream& Stream() { return FStaged ? *FStaged : FStream; }

 private:
  TStream& FStream;
  std::unique_ptr<TMemoryStream> FStaged;
};

// One image, shared by every TDIB that shows it.
class TDIBSharedImage {
 public:
  TDIBSharedImage();
  ~TDIBSharedImage();
  TDIBSharedImage(const TDIBSharedImage&) = delete;
  TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;

  // Makes the image (after emptying it). Raises EInvalidGraphicOperation
  // "PixelFormat in invalid" / "Bitcount in invalid (%d)" for a format or
  // depth it cannot hold, EInvalidGraphic "DIB is too large" beyond
  // MaxDIBImageSize. A compressed image gets no pixel memory here.
  void Allocate(int32_t width, int32_t height, int32_t bitCount, const TDIBChannelFormat& format,
                const TDIBColorTable& colors, bool memoryImage, bool compressed);
  // Reads a bare DIB (header, masks, colours, pixels); nothing at all in the
  // stream leaves the image empty.
  void ReadFromStream(TStream& stream, bool memoryImage);
  // An uncompressed copy of Source (run-length data decoded).
  void ExpandFrom(const TDIBSharedImage& source, bool memoryImage);
  // An exact copy of Source, compressed data included.
  void CopyFrom(const TDIBSharedImage& source, bool memoryImage);
  // New colour table (the first PaletteCount entries go into BitmapInfo).
  void SetColors(const TDIBColorTable& colors);
  void Clear();

  int32_t RefCount = 0;
  void Reference() { ++RefCount; }
  // Drops one reference and frees the image with the last.
  void Release();

  int32_t BitCount = 0;
  std::vector<uint8_t> BitmapInfo;  // BITMAPINFOHEADER, 16-bit masks, PaletteCount colours
  int32_t BitmapInfoSize = 0;
  bool PaletteChanged = false;
  TDIBColorTable ColorTable{};
  int32_t ColorTableOffset = 40;
  bool IsCompressed = false;
  int32_t Height = 0;
  int32_t Width = 0;
  bool IsMemoryImage = true;
  int32_t ScanLineStep = 0;
  int32_t PaletteCount = 0;
  uint8_t* Bits = nullptr;  // the bottom row
  int32_t ImageSize = 0;
  TDIBChannelFormat PixelFormat;
  uint8_t* ScanLine0 = nullptr;  // the top row
  int32_t RowBytes = 0;

  const BITMAPINFOHEADER& Header() const {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(BitmapInfo.data());
  }

 private:
  void FreePixels();
};

// The image every empty TDIB shows (8:8:8, grey colour table, no pixels).
TDIBSharedImage* EmptyDIBImage();

// The image's pixel data for decoding (no data for an empty image).
TDIBSource DIBSourceOf(const TDIBSharedImage& image);

class TDIB : public TGraphic {
 public:
  TDIB();
  ~TDIB() override;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;

  // nil: empty; a TDIB: shares its image; a TBitmap: its depth and pixels; a
  // TPicture: its graphic; another graphic: drawn on a black 24-bit image.
  void Assign(TPersistent* source) override;
  // Stretches the whole image into Rect with the canvas's copy mode.
  void Draw(TCanvas* canvas, const TRect& rect) override;
  bool GetEmpty() const override { return ImageSize == 0; }
  int32_t GetWidth() const override { return Width; }
  int32_t GetHeight() const override { return Height; }
  // The image's colour table when it has one (PaletteCount > 0), else nullptr.
  const RGBQUAD* GetPalette() const;
  // Takes 256 palette entries (red in the low byte) as the colour table.
  void SetPalette(const std::array<uint32_t, 256>& entries);
  // Value <= 0 empties; on an empty TDIB the other side becomes at least 1
  // and the depth 8; otherwise the other side and the depth are kept.
  void SetWidth(int32_t value) override;
  void SetHeight(int32_t value) override;
  // BITMAPFILEHEADER then the bare DIB; an empty stream changes nothing.
  // Raises EInvalidGraphic "DIB is invalid" for a short or foreign header.
  void LoadFromStream(TStream& stream) override;
  // Nothing for an empty TDIB.
  void SaveToStream(TStream& stream) override;
  void LoadFromClipboardFormat(TClipboardFormat format, TStream& data) override;
  // Format := CF_DIB; Data receives the bare DIB.
  void SaveToClipboardFormat(TClipboardFormat& format, TStream& data) override;
  // The bare DIB: header, masks, colours, pixels (still compressed when the
  // image is). Reading replaces the image only when it succeeds.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;

  // A new image of that size and depth (pixels zeroed) with ColorTable and
  // RequestedPixelFormat, unless all already match; a side <= 0 empties.
  void SetSize(int32_t width, int32_t height, int32_t bitCount);
  // Writes ColorTable into the image when it differs.
  void UpdatePalette();
  // The canvas over the pixels. The image becomes private and uncompressed
  // first; ask for the canvas again after sharing the image or writing
  // pixels directly.
  TCanvas* Canvas();
  // The pixel memory (bottom row) and the top row, made private and
  // uncompressed first.
  uint8_t* Bits();
  uint8_t* ScanLine0();
  // The image shown (never nullptr).
  const TDIBSharedImage* Image() const { return FImage; }
  bool IsCompressed() const { return FImage->IsCompressed; }
  int32_t PaletteCount() const { return FImage->PaletteCount; }

  // Copies of the image's values, refreshed whenever it changes.
  int32_t BitCount = 0;
  int32_t Height = 0;
  int32_t ScanLineStep = 0;
  TDIBChannelFormat PixelFormat;
  int32_t ImageSize = 0;
  int32_t Width = 0;
  int32_t RowBytes = 0;
  // Edited by callers before UpdatePalette or SetSize.
  TDIBColorTable ColorTable{};
  TDIBChannelFormat RequestedPixelFormat;
  // Set whenever a new image or new colours are made (no change event).
  bool Modified = false;

 protected:
  std::string ClassName() const override { return "TDIB"; }

 private:
  void EnsureWritable(bool pixelAccess);
  void ShareImage(TDIBSharedImage* image);
  void BindCanvas();
  void CanvasChanged(TObject* sender);
  void LoadScratch();
  void StoreScratch();
  void AssignGraphic(TGraphic* graphic);

  TDIBSharedImage* FImage = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
  std::vector<uint8_t> FScratch;  // 32-bit copy the canvas draws on (depths other than 24, 32)
  bool FScratchStale = true;      // the pixels may have changed since FScratch was made
};

// Unit start-up and shut-down: registers and unregisters TDIB with TPicture
// for "dib" and "bmp".
void InitializeDIB();
void FinalizeDIB();
