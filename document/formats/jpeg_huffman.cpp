#include "document/formats/jpeg_huffman.h"

#include <cstring>

void TJPegHuffmanDecoder::ReadTable(TJPegSegment& segment, bool isAC) {
  uint8_t counts[17] = {};
  int32_t total = 0;
  for (int l = 1; l <= 16; ++l) {
    counts[l] = segment.Byte();
    total += counts[l];
  }
  Count = total > 256 ? 256 : total;
  std::memset(Values, 0, sizeof(Values));
  for (int32_t i = 0; i < Count; ++i) Values[i] = segment.Byte();

  // Canonical codes (T.81 Annex C). Codes of a length that no longer fit in
  // it (an over-full table) are left out, so every index stays below Count.
  std::memset(Fast, 0, sizeof(Fast));
  Shortest = 16;
  int32_t code = 0, k = 0;
  for (int l = 1; l <= 16; ++l) {
    int32_t n = counts[l];
    if (k + n > Count) n = Count - k;
    if (n > 0) {
      if (l < Shortest) Shortest = l;
      ValOffset[l] = k - code;
      int32_t last = code + n - 1;
      if (last > (1 << l) - 1) last = (1 << l) - 1;
      MaxCode[l] = code <= last ? last : -1;
      if (l <= LookupBits) {
        for (int32_t c = code; c <= last; ++c) {
          int32_t shift = LookupBits - l;
          uint16_t entry = uint16_t((l << 8) | Values[c + ValOffset[l]]);
          for (int32_t f = c << shift, e = (c + 1) << shift; f < e; ++f) Fast[f] = entry;
        }
      }
      code += n;
      k += n;
    } else {
      MaxCode[l] = -1;
      ValOffset[l] = 0;
    }
    code <<= 1;
    if (code > (1 << 17)) code = 1 << 17;  // keeps an over-full table's codes out of range
  }
  MaxCode[17] = -1;
  for (int32_t i = 0; i < (1 << LookupBits); ++i) {
    FastValue[i] = 0;
    const int32_t fast = Fast[i];
    if (!fast) continue;
    const int32_t l = fast >> 8, rs = fast & 255;
    // A DC symbol is the size alone (above 16 only in a damaged file, which
    // the long way refuses).
    const int32_t run = isAC ? rs >> 4 : 0, size = isAC ? rs & 15 : rs;
    if (size == 0) {
      // A DC difference of 0; the end of the block and the run of 16 zeros.
      if (!isAC)
        FastValue[i] = l;
      else if (rs == 0 || rs == 0xF0)
        FastValue[i] = (run << 8) + FastSmall + (rs == 0 ? FastEndOfBand : 0) + l;
      continue;
    }
    if (l + size > LookupBits) continue;
    const int32_t bits = (i >> (LookupBits - l - size)) & ((1 << size) - 1);
    const int32_t value = bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;  // EXTEND
    FastValue[i] = value * 65536 + (run << 8) + (isAC && size == 1 ? FastSmall : 0) + l + size;
  }
}

uint8_t TJPegHuffmanDecoder::DecodeSlow(uint32_t peek) {
  for (int32_t l = Shortest; l <= 16; ++l) {
    int32_t code = int32_t(peek >> (16 - l));
    if (code <= MaxCode[l]) {
      Input.DropBits(l);
      int32_t index = code + ValOffset[l];
      return index >= 0 && index < Count ? Values[index] : 0;
    }
  }
  Input.DropBits(16);
  return 0;
}
