/*
 * Turns the stored rows of a DIB into 32-bit blue, green, red, alpha pixels. DecodeDIBToBGRA first
 * clips the job to the smaller of picture and target. Run-length data then goes through DecodeRLE,
 * whose callback places single pixels; other data goes a row at a time through DecodeRow. For
 * 16-bit and bit-field data the channels are built once per call by MakeChannel, which leaves a
 * shift, a mask and mostly a table look-up for each pixel.
 */
#include "raster/pixels_conversions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "raster/dib_rle.h"

namespace {

// One colour channel of a bit-field pixel: (value >> Shift) & Mask indexes a
// table that widens it to 8 bits, or for a rounded field wider than 8 bits
// is scaled on the spot.
struct TChannel {
  uint32_t Shift = 0;
  uint32_t Mask = 0;
  bool Scaled = false;  // rounded and wider than the table
  std::array<uint8_t, 256> Scale{};
};

inline uint8_t Widen(const TChannel& c, uint32_t v) {
  const uint32_t field = (v >> c.Shift) & c.Mask;
  // 64 bits, since a field of more than 24 bits times 255 passes 32. Half the mask is added to
  // round to the nearest.
  if (c.Scaled) return uint8_t((uint64_t(field) * 255 + c.Mask / 2) / c.Mask);
  return c.Scale[field];
}

// The run of set bits from the lowest, its top 8 bits repeated downwards.
TChannel MakeRepeatedChannel(uint32_t mask) {
  // The mask must not be zero, or the search for its lowest set bit has no end; MakeChannel
  // answers zero itself.
  TChannel c;
  uint32_t shift = 0;
  while (!(mask & (uint32_t(1) << shift))) ++shift;
  uint32_t bits = 0;
  while (shift + bits < 32 && (mask & (uint32_t(1) << (shift + bits)))) ++bits;
  // A 10-bit run at shift 20 becomes 8 bits at shift 22: the lowest 2 bits are dropped, and the
  // table is never indexed past 255.
  if (bits > 8) {
    shift += bits - 8;
    bits = 8;
  }
  c.Shift = shift;
  c.Mask = (uint32_t(1) << bits) - 1;
  for (uint32_t v = 0; v <= c.Mask; ++v) {
    uint32_t wide = 0, got = 0;
    while (got < 8) wide = (wide << bits) | v, got += bits;
    // For 5 bits and v = 3, two copies make 0001100011, 10 bits; dropping the lowest 2 leaves 24.
    // Rounding would give 25.
    c.Scale[v] = uint8_t(wide >> (got - 8));
  }
  return c;
}

// The whole mask from its lowest set bit, gaps included, scaled to 0..255.
TChannel MakeRoundedChannel(uint32_t mask) {
  TChannel c;
  while (!(mask & 1)) mask >>= 1, ++c.Shift;
  c.Mask = mask;
  c.Scaled = mask > 255;
  if (!c.Scaled)
    for (uint32_t v = 0; v <= mask; ++v) c.Scale[v] = uint8_t((v * 255 + mask / 2) / mask);
  return c;
}

TChannel MakeChannel(uint32_t mask, TFieldWidening widening) {
  // The default channel masks everything away and reads entry 0 of a zeroed table, so a missing
  // field decodes as 0.
  if (mask == 0) return TChannel{};
  return widening == TFieldWidening::Round ? MakeRoundedChannel(mask) : MakeRepeatedChannel(mask);
}

const RGBQUAD* BlackTable() {
  static const std::array<RGBQUAD, 256> table{};
  return table.data();
}

inline void PutColor(uint8_t* d, const RGBQUAD& c) {
  d[0] = c.rgbBlue;
  d[1] = c.rgbGreen;
  d[2] = c.rgbRed;
  d[3] = 255;
}

// One stored row of Cols pixels into 32-bit pixels.
// Ch holds red, green, blue and alpha; Alpha tells 32-bit pixels to keep theirs.
void DecodeRow(const TDIBSource& s, const uint8_t* src, uint8_t* d, int32_t cols, const TChannel* ch,
               bool alpha) {
  const RGBQUAD* colors = s.Colors ? s.Colors : BlackTable();
  switch (s.BitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
      for (int32_t x = 0; x < cols; ++x, d += 4) PutColor(d, colors[(src[x >> 3] >> (7 - (x & 7))) & 1]);
      break;
    case 4:
      for (int32_t x = 0; x < cols; ++x, d += 4)
        PutColor(d, colors[(x & 1) ? (src[x >> 1] & 15) : (src[x >> 1] >> 4)]);
      break;
    case 8:
      for (int32_t x = 0; x < cols; ++x, d += 4) PutColor(d, colors[src[x]]);
      break;
    case 16:
      for (int32_t x = 0; x < cols; ++x, d += 4, src += 2) {
        const uint32_t v = uint32_t(src[0]) | (uint32_t(src[1]) << 8);
        d[0] = Widen(ch[2], v);
        d[1] = Widen(ch[1], v);
        d[2] = Widen(ch[0], v);
        d[3] = 255;
      }
      break;
    case 24:
      for (int32_t x = 0; x < cols; ++x, d += 4, src += 3) {
        d[0] = src[0];
        d[1] = src[1];
        d[2] = src[2];
        d[3] = 255;
      }
      break;
    case 32:
      if (s.Compression == BI_RGB) {
        for (int32_t x = 0; x < cols; ++x, d += 4, src += 4) {
          d[0] = src[0];
          d[1] = src[1];
          d[2] = src[2];
          d[3] = alpha ? src[3] : 255;
        }
      } else {
        for (int32_t x = 0; x < cols; ++x, d += 4, src += 4) {
          uint32_t v;
          // Copied, as a row need not be aligned for 32-bit reads.
          std::memcpy(&v, src, 4);
          d[0] = Widen(ch[2], v);
          d[1] = Widen(ch[1], v);
          d[2] = Widen(ch[0], v);
          d[3] = alpha ? Widen(ch[3], v) : 255;
        }
      }
      break;
  }
}

}  // namespace

// Judges only the pairing of depth and compression; sizes and pointers are checked by
// DecodeDIBToBGRA.
bool CanDecodeDIB(const TDIBSource& s) {
  switch (s.Compression) {
    case BI_RGB:
      return s.BitCount == 1 || s.BitCount == 4 || s.BitCount == 8 || s.BitCount == 16 || s.BitCount == 24 ||
             s.BitCount == 32;
    case BI_BITFIELDS:
      return s.BitCount == 16 || s.BitCount == 32;
    case BI_RLE8:
      return s.BitCount == 8;
    case BI_RLE4:
      return s.BitCount == 4;
    default:
      return false;
  }
}

void DecodeDIBToBGRA(const TDIBSource& s, uint8_t* top, ptrdiff_t step, int32_t outWidth, int32_t outHeight,
                     const TDIBDecodeOptions& options) {
  if (!CanDecodeDIB(s) || !top || s.Width <= 0 || s.Height == 0 || !s.Data) return;
  // Widened before the sign is turned, as -INT32_MIN does not fit 32 bits.
  const int64_t rows = s.Height < 0 ? -int64_t(s.Height) : s.Height;
  const int32_t cols = std::min(outWidth, s.Width);
  const int32_t outRows = int32_t(std::min<int64_t>(outHeight, rows));
  if (cols <= 0 || outRows <= 0) return;

  if (s.Compression == BI_RLE8 || s.Compression == BI_RLE4) {
    const RGBQUAD* colors = s.Colors ? s.Colors : BlackTable();
    const int64_t bottom = rows - 1;  // RLE rows run bottom-up
    // The full row count goes in, not outRows, because the top rows come last in the data: with 10
    // rows and outRows 4, only y from 6 up is written.
    DecodeRLE(s.Data, s.Size, s.Compression == BI_RLE4, cols, int32_t(std::min<int64_t>(rows, INT32_MAX)),
              [&](int32_t x, int32_t y, uint8_t index) {
                const int64_t row = bottom - y;
                if (row < outRows) PutColor(top + row * step + ptrdiff_t(x) * 4, colors[index]);
              });
    return;
  }

  TChannel ch[4];
  if (s.BitCount == 16 || (s.BitCount == 32 && s.Compression == BI_BITFIELDS)) {
    uint32_t masks[4] = {s.Masks[0], s.Masks[1], s.Masks[2], options.KeepAlpha ? s.AlphaMask : 0};
    // Plain 16-bit pixels are 5-5-5 whatever Masks holds.
    if (s.Compression == BI_RGB) masks[0] = 0x7C00, masks[1] = 0x3E0, masks[2] = 0x1F;
    for (int i = 0; i < 4; ++i) ch[i] = MakeChannel(masks[i], options.Widening);
  }
  const int64_t rowBytes = DIBRowBytes(s.Width, s.BitCount);
  // Width and depth are at least 1 here, so rowBytes is at least 4 and the division holds.
  const int64_t stored = std::min<int64_t>(rows, int64_t(s.Size) / rowBytes);  // whole rows present
  for (int64_t r = 0; r < stored; ++r) {
    // Stored row r is picture row r from the top (top-down) or from the bottom.
    const int64_t row = s.Height < 0 ? r : rows - 1 - r;
    // Not a break: in bottom-up data the rows below the target come first and the wanted ones
    // follow.
    if (row >= outRows) continue;
    DecodeRow(s, s.Data + r * rowBytes, top + row * step, cols, ch, options.KeepAlpha);
  }
}
