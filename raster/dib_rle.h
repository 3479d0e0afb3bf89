#pragma once
// Run-length decoding of 4- and 8-bit DIBs (BI_RLE4, BI_RLE8). The decoder
// walks the compressed bytes and hands every pixel it places to a writer, so
// the same walk fills an index plane or 32-bit pixels. Coordinates start at
// (0, 0) on the bottom row; nothing outside Width x Height is ever handed out,
// however the data moves the position.
#include <algorithm>
#include <cstddef>
#include <cstdint>

// Calls Put(x, y, index) for every pixel the data sets, x < Width and
// y < Height, y = 0 the bottom row. Ends at the end-of-bitmap escape, at the
// end of the data, or once y passes the last row.
template <typename TPut>
void DecodeRLE(const uint8_t* data, size_t size, bool rle4, int32_t width, int32_t height, TPut&& put) {
  if (width <= 0 || height <= 0) return;
  size_t p = 0;
  int32_t x = 0, y = 0;
  // Positions past the right edge all mean "off the row": saturate there.
  auto advance = [&](int32_t by) { x = int32_t(std::min<int64_t>(int64_t(x) + by, width)); };
  while (p + 2 <= size && y < height) {
    const uint8_t count = data[p], value = data[p + 1];
    p += 2;
    if (count != 0) {
      const int32_t n = std::min<int32_t>(count, width - x);
      if (rle4) {
        const uint8_t nibbles[2] = {uint8_t(value >> 4), uint8_t(value & 15)};
        for (int32_t i = 0; i < n; ++i) put(x + i, y, nibbles[i & 1]);
      } else {
        for (int32_t i = 0; i < n; ++i) put(x + i, y, value);
      }
      advance(count);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta: right and up by the next two bytes
        if (p + 2 > size) return;
        advance(data[p]);
        y += data[p + 1];
        p += 2;
        break;
      default: {  // absolute run of Value pixels
        const size_t bytes = rle4 ? (size_t(value) + 1) / 2 : value;
        const size_t have = std::min(bytes, size - p);
        const int32_t pixels = int32_t(rle4 ? std::min<size_t>(value, have * 2) : have);
        const int32_t n = std::min(pixels, width - x);
        const uint8_t* s = data + p;
        if (rle4) {
          for (int32_t i = 0; i < n; ++i)
            put(x + i, y, (i & 1) ? uint8_t(s[i >> 1] & 15) : uint8_t(s[i >> 1] >> 4));
        } else {
          for (int32_t i = 0; i < n; ++i) put(x + i, y, s[i]);
        }
        if (have < bytes) return;  // the data ends inside the run
        advance(value);
        p += bytes;
        p += p & 1;  // runs are padded to an even offset
        break;
      }
    }
  }
}

// Decodes into bottom-up rows of 8-bit indices (RLE8) or packed 4-bit indices
// (RLE4, high nibble first). Bits holds Height rows of RowBytes bytes; pixels
// the data does not set are left as they are.
void DecodeRLEToIndices(const uint8_t* data, size_t size, bool rle4, int32_t width, int32_t height,
                        uint8_t* bits, int32_t rowBytes);
