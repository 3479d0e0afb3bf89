#pragma once
// TPNGKeyMask: the pixels of a grey or colour PNG whose samples equal the
// colour key of its transparency chunk, found while the rows are read (the
// stored picture keeps neither 16-bit samples whole nor samples before gamma,
// so the key cannot be matched afterwards).
#include <cstdint>
#include <vector>

struct TPNGKeyMask {
  // The part of the picture the mask covers, from the top left.
  int32_t Width = 0;
  int32_t Height = 0;
  // One bit a pixel, rows from the top, (Width + 7) / 8 bytes a row.
  std::vector<uint8_t> Bits;

  bool Empty() const { return Bits.empty(); }
  void Reset(int32_t width, int32_t height) {
    Width = width, Height = height;
    Bits.assign(size_t((width + 7) / 8) * size_t(height), 0);
  }
  void Clear() { *this = TPNGKeyMask{}; }
  void Set(int32_t x, int32_t y) { Bits[Index(x, y)] |= uint8_t(0x80 >> (x & 7)); }
  // False outside the covered part.
  bool Has(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height || Bits.empty()) return false;
    return (Bits[Index(x, y)] >> (7 - (x & 7))) & 1;
  }

 private:
  size_t Index(int32_t x, int32_t y) const { return size_t((Width + 7) / 8) * size_t(y) + size_t(x >> 3); }
};
