#include "canvas/selection_block.h"

#include <cmath>
#include <cstring>

#include "foundation/error_messages.h"
#include "foundation/memory_streams.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "platform/streams.h"

namespace {

constexpr size_t TailSize = 16 + 4 + 64;  // rectangle, colour, corners
constexpr size_t BmpHeaders = 14 + 40;

uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

[[noreturn]] void Damaged() { RaiseError(txtSelectionDamaged, ""); }

// The length of the graphic's file at Data (Available bytes before the
// tail), from its own header; every field that sizes or places the pixels
// is checked against the picture limit and the length.
size_t PictureLength(const uint8_t* d, size_t available) {
  if (available < BmpHeaders || d[0] != 'B' || d[1] != 'M') Damaged();
  const uint64_t length = U32(d + 2);
  const uint64_t offset = U32(d + 10);
  const uint8_t* info = d + 14;
  const int32_t width = I32(info + 4), height = I32(info + 8);
  const uint32_t compression = U32(info + 16);
  if (U32(info) != 40 || U16(info + 12) != 1 || U16(info + 14) != 32 ||
      (compression != 0 && compression != 3))
    Damaged();
  if (width <= 0 || width > MaxPixelsSize || height == 0 || height < -MaxPixelsSize || height > MaxPixelsSize)
    Damaged();
  const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
  const uint64_t masks = compression == 3 ? 12 : 0;
  if (offset < BmpHeaders + masks || offset + uint64_t(width) * rows * 4 > length) Damaged();
  if (length != available) Damaged();
  return size_t(length);
}

size_t MetafileLength(const uint8_t* d, size_t available) {
  // The enhanced-metafile header: type 1, its size, ..., " EMF" at 40, the file length at 48.
  if (available < 88 || U32(d) != 1 || U32(d + 40) != 0x464D4520) Damaged();
  const uint64_t length = U32(d + 48);
  if (length != available) Damaged();
  return size_t(length);
}

// Reads the graphic's file where it lies in the block (the stream only borrows it).
void ReadGraphic(TGraphic& graphic, const uint8_t* d, size_t length) {
  TLocalMemoryStream stream(const_cast<uint8_t*>(d), int32_t(length));
  try {
    graphic.LoadFromStream(stream);
  } catch (const Exception&) {
    Damaged();
  }
}

void Put32(TStream& stream, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  stream.WriteBuffer(b, 4);
}

}  // namespace

bool WriteSelectionBlock(TStream& stream, TGraphic* graphic, const TRect& rect, TColor backgroundColor,
                         const TQuad& corners) {
  uint8_t kind = 0;
  if (dynamic_cast<TPixels*>(graphic))
    kind = sbPixels;
  else if (dynamic_cast<TMetafile*>(graphic))
    kind = sbMetafile;
  else
    return false;
  stream.WriteBuffer(&kind, 1);
  graphic->SaveToStream(stream);
  Put32(stream, uint32_t(rect.Left));
  Put32(stream, uint32_t(rect.Top));
  Put32(stream, uint32_t(rect.Right));
  Put32(stream, uint32_t(rect.Bottom));
  Put32(stream, uint32_t(backgroundColor));
  for (const TFloatPoint& p : corners) {
    stream.WriteBuffer(&p.X, 8);
    stream.WriteBuffer(&p.Y, 8);
  }
  return true;
}

bool ReadSelectionBlock(const uint8_t* data, size_t size, TSelectionBlock& block) {
  if (size < 1) Damaged();
  const uint8_t kind = data[0];
  if (kind != sbPixels && kind != sbMetafile) return false;
  // The graphic's own length must fill the block up to the fixed tail.
  if (size < 1 + TailSize) Damaged();
  const size_t available = size - 1 - TailSize;
  const uint8_t* g = data + 1;
  const size_t length = kind == sbPixels ? PictureLength(g, available) : MetafileLength(g, available);

  const uint8_t* tail = g + length;
  const TRect rect{I32(tail), I32(tail + 4), I32(tail + 8), I32(tail + 12)};
  if (rect.Left > rect.Right || rect.Top > rect.Bottom || int64_t(rect.Right) - rect.Left > MaxPixelsSize ||
      int64_t(rect.Bottom) - rect.Top > MaxPixelsSize)
    Damaged();
  // Only a plain RGB colour travels; the high byte is not ours to interpret.
  const TColor background = TColor(U32(tail + 16) & 0xFFFFFF);
  TQuad corners;
  for (int i = 0; i < 4; ++i) {
    std::memcpy(&corners[i].X, tail + 20 + 16 * i, 8);
    std::memcpy(&corners[i].Y, tail + 28 + 16 * i, 8);
    if (!std::isfinite(corners[i].X) || !std::isfinite(corners[i].Y)) Damaged();
  }
  if (!IsValidQuad(corners)) Damaged();

  std::unique_ptr<TGraphic> graphic;
  if (kind == sbPixels) {
    graphic = std::make_unique<TPixels>();
  } else {
    auto metafile = std::make_unique<TMetafile>();
    metafile->Enhanced = true;
    graphic = std::move(metafile);
  }
  ReadGraphic(*graphic, g, length);
  if (kind == sbMetafile && !static_cast<TMetafile*>(graphic.get())->IsEmf()) Damaged();
  if (graphic->GetEmpty()) Damaged();
  block.Kind = kind;
  block.Graphic = std::move(graphic);
  block.Rect = rect;
  block.BackgroundColor = background;
  block.Corners = corners;
  return true;
}
