/*
 * Owns the picture's storage and the fields that describe it, copies raw rows in, blits the
 * picture to a canvas and works out where drawing lands. Size changes end in SetSize, which has
 * AllocBits provide the memory and then derives the row addressing and Bounds from it;
 * SetSizeCleared may put zeroed memory in place first. Drawing code gets its work area from
 * ClipToDrawing or PlaceRect and, if that is not empty, passes it to PlaceSource to read the
 * source.
 */
#include "raster/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/prefault.h"
#include "raster/allocation_budget.h"
#include "raster/pixel_rects.h"

using namespace pixel_rects;

TPixels::TPixels() {
  std::memset(&Header, 0, sizeof(Header));
  Header.biSize = sizeof(BITMAPINFOHEADER);
  Header.biPlanes = 1;
  Header.biBitCount = 32;
  Header.biCompression = BI_RGB;
}

TPixels::TPixels(int32_t width, int32_t height) : TPixels() { SetSize(width, height); }

TPixels::~TPixels() { TPixels::FreeBits(Bits); }

void TPixels::SetSize(int32_t width, int32_t height) {
  width = std::clamp(width, 0, MaxPixelsSize);
  height = std::clamp(height, 0, MaxPixelsSize);
  if (width != Width || height != Height) {
    // Runs before any field changes, so if it throws, Width, Height and the row addressing still
    // describe the old storage.
    AllocBits(width, height, Bits, Header);
    Width = width;
    Height = height;
    // The top row is the last one in memory. For 3 x 2 pixels Size is 24, ScanLine0 is Memory + 12
    // and the step is -12, so row 1 starts at Memory.
    ScanLine0 = Bits.Memory ? Bits.Memory + Bits.Size - ptrdiff_t(width) * 4 : nullptr;
    ScanLineStep = -width * 4;
    Bounds = TRect{0, 0, width, height};
  }
  // Done even when the size is unchanged, so calling SetSize with the current size still drops a
  // clip and an origin.
  ClipRect = Bounds;
  Origin = TPoint{0, 0};
}

void TPixels::SetSizeCleared(int32_t width, int32_t height) {
  width = std::clamp(width, 0, MaxPixelsSize);
  height = std::clamp(height, 0, MaxPixelsSize);
  const int32_t bytes = int32_t(int64_t(width) * height * 4);
  // Subclasses keep storage of their own kind.
  if (typeid(*this) == typeid(TPixels) && bytes != 0 && bytes != Bits.Size) {
    TAllocationBudget::Charge(bytes);
    auto* memory = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
    if (!memory) throw EOutOfMemory("Out of memory");
    // A cleared picture is read whole before it is drawn on (copied to the
    // working copy, its thumbnails): its untouched pages are mapped to the
    // zero page at once rather than by a read fault each.
    PrefaultForReading(memory, size_t(bytes));
    // The old storage is released only once the new block exists, so a failed allocation leaves
    // the picture as it was.
    FreeBits(Bits);
    Bits.Memory = memory;
    Bits.Size = bytes;
    // The storage fits now: SetSize only sizes the header and the fields.
    Width = Height = -1;
    // A clamped size is never -1, so SetSize takes its resizing branch; AllocBits then finds the
    // byte count equal to Bits.Size and keeps the zeroed block.
    SetSize(width, height);
    return;
  }
  // Reached by subclasses, by empty sizes and when the byte count is unchanged; the kept or
  // uninitialised pixels are then cleared explicitly.
  SetSize(width, height);
  Clear();
}

void TPixels::AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) {
  int32_t bytes = int32_t(int64_t(width) * height * 4);  // at most 2^30
  // Only the byte count matters here: going from 4 x 2 to 2 x 4 pixels keeps the same 32 bytes,
  // and just the header changes.
  if (bytes != bits.Size) {
    uint8_t* memory = nullptr;
    if (bytes != 0) {
      TAllocationBudget::Charge(bytes);
      memory = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
      if (!memory) throw EOutOfMemory("Out of memory");
    }
    FreeBits(bits);
    bits.Memory = memory;
    bits.Size = bytes;
  }
  header.biWidth = width;
  header.biHeight = height;
  header.biSizeImage = uint32_t(bytes);
}

void TPixels::FreeBits(TPixelBits& bits) {
  if (bits.Memory) {
    std::free(bits.Memory);
    // Resetting both fields makes a second call do nothing and lets AllocBits see that no storage
    // is held.
    bits.Memory = nullptr;
    bits.Size = 0;
  }
}

bool TPixels::GetTransparent() const { return AlphaKind() != akOpaque; }

// Without any overlap the result may have its sides crossed, which IsEmpty reports as empty.
void TPixels::SetClipRect(const TRect& rect) { ClipRect = Intersect(rect, Bounds); }

void TPixels::Draw(TCanvas* canvas, const TRect& rect) {
  if (canvas && !GetEmpty()) DrawTo(canvas, rect, canvas->CopyMode);
}

void TPixels::DrawTo(TCanvas* canvas, const TRect& rect, TCopyMode rop) {
  if (!canvas || GetEmpty()) return;
  // Nearest-pixel stretch with the given copy mode; the canvas's own mode is
  // restored even when the blit raises.
  struct TRestoreMode {
    TCanvas* Canvas;
    TCopyMode Mode;
    ~TRestoreMode() { Canvas->CopyMode = Mode; }
  } restore{canvas, canvas->CopyMode};
  canvas->CopyMode = rop;
  // The whole picture is the source area; ClipRect limits drawing into the picture, not drawing
  // from it.
  canvas->DrawSurface(rect, TSurface{Bits.Memory, Width, Height}, Bounds, false);
}

void TPixels::CopyFromBits32(const void* bits, int32_t rowStep, int32_t height, int32_t width) {
  int32_t rows = std::min(height, Height), cols = std::min(width, Width);
  if (rows <= 0 || cols <= 0 || !bits) return;
  const uint8_t* src = static_cast<const uint8_t*>(bits);
  // Rows are copied one at a time because ScanLine walks down the picture while its memory runs
  // bottom-up, and the source may have a row step of its own.
  for (int32_t y = 0; y < rows; ++y, src += rowStep) std::memcpy(ScanLine(y), src, size_t(cols) * 4);
}

void TPixels::CopyFromBits24(const void* bits, int32_t rowStep, int32_t height, int32_t width) {
  int32_t rows = std::min(height, Height), cols = std::min(width, Width);
  if (rows <= 0 || cols <= 0 || !bits) return;
  const uint8_t* src = static_cast<const uint8_t*>(bits);
  for (int32_t y = 0; y < rows; ++y, src += rowStep) {
    const uint8_t* s = src;
    uint8_t* d = ScanLine(y);
    for (int32_t x = 0; x < cols; ++x, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }
}

TRect TPixels::ClipToDrawing(const TRect& rect) const {
  return Intersect(Offset(rect, Origin.X, Origin.Y), ClipRect);
}

TRect TPixels::PlaceRect(int32_t x, int32_t y, const TPixels* source) const {
  if (!source) return TRect{};
  // X and Origin are added in 64 bits and Offset saturates, so an extreme position gives an empty
  // area instead of wrapping into view.
  return Intersect(Offset(source->Bounds, int64_t(x) + Origin.X, int64_t(y) + Origin.Y), ClipRect);
}

TPixels::TPlacedSource TPixels::PlaceSource(int32_t x, int32_t y, const TPixels* source,
                                            const TRect& work) const {
  TPlacedSource placed;
  int32_t dx = Clamp32(int64_t(x) + Origin.X), dy = Clamp32(int64_t(y) + Origin.Y);
  // Only a picture drawn onto itself at an offset needs the copy: rows written earlier would
  // otherwise be read back as source.
  if (source == this && (dx != 0 || dy != 0) && !IsEmpty(work)) {
    // Convention 3: the part under the work area, copied to a picture placed
    // at the work area's top-left corner.
    int32_t w = work.Width(), h = work.Height();
    placed.Copy = std::make_unique<TPixels>(w, h);
    for (int32_t j = 0; j < h; ++j)
      std::memcpy(placed.Copy->ScanLine(j), PixelAt(work.Left - dx, work.Top - dy + j), size_t(w) * 4);
    // Pixels points at the heap object Copy owns, so it stays valid when the struct is moved but
    // not after the struct is gone.
    placed.Pixels = placed.Copy.get();
    placed.DX = work.Left;
    placed.DY = work.Top;
  } else {
    // The source is borrowed, so it must stay alive and keep its size while the placed source is
    // in use.
    placed.Pixels = source;
    placed.DX = dx;
    placed.DY = dy;
  }
  return placed;
}
