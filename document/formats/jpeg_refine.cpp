#include "document/formats/jpeg_refine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/formats/jpeg_common.h"

namespace {

inline int16_t ToWord(int32_t v) { return static_cast<int16_t>(v); }

// Where each row-major coefficient of a row stands in the zig-zag order, a
// mask per row and byte of the row's non-zero flags.
struct TRowBits {
  uint64_t Bits[8][256];
  TRowBits() {
    uint8_t position[64];
    for (int k = 0; k < 64; ++k) position[JPegZigZag[k]] = uint8_t(k);
    for (int row = 0; row < 8; ++row)
      for (int byte = 0; byte < 256; ++byte) {
        uint64_t bits = 0;
        for (int col = 0; col < 8; ++col)
          if (byte & (1 << col)) bits |= uint64_t(1) << position[row * 8 + col];
        Bits[row][byte] = bits;
      }
  }
};

}  // namespace

uint64_t JPegZigZagNonZero(const int16_t* block) {
  static const TRowBits table;
  uint64_t natural = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < 4; ++i) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8));
    // The saturating pack keeps every non-zero coefficient non-zero.
    const int32_t zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packs_epi16(a, b), zero));
    natural |= uint64_t(uint16_t(~zeros)) << (16 * i);
  }
#else
  for (int i = 0; i < 64; ++i) natural |= uint64_t(block[i] != 0) << i;
#endif
  uint64_t bits = 0;
  for (int row = 0; row < 8; ++row) bits |= table.Bits[row][(natural >> (8 * row)) & 255];
  return bits;
}

// The non-zero coefficients are kept as a mask in zig-zag order, so that a
// run finds its place and its corrections without a test per position.
void JPegRefineBand(int16_t* block, int32_t ss, int32_t se, int32_t al, TJPegHuffmanDecoder& ac,
                    TJPegInput& input, TJPegInput::TBits& scanBits, int32_t& eobRun) {
  TJPegInput::TBits bits = scanBits;  // in registers, not through the reference
  const int32_t p1 = 1 << al, m1 = -(1 << al);
  // A correction bit for each coefficient of Which, in zig-zag order; the
  // step's sign from the coefficient's without a branch (signs are random).
  auto correct = [&](uint64_t which) {
    for (; which; which &= which - 1) {
      int16_t& coef = block[JPegZigZag[__builtin_ctzll(which)]];
      const int32_t bit = int32_t(input.ReadBit(bits));
      const int32_t negative = int32_t(coef) >> 31;  // 0 or -1
      const int32_t step = p1 - (negative & (p1 - m1));
      coef = ToWord(coef + (step & -bit));
    }
  };
  const uint64_t band = (~uint64_t(0) >> (63 - se)) & (~uint64_t(0) << ss);
  uint64_t nonZero = JPegZigZagNonZero(block);
  int32_t k = ss;
  if (eobRun == 0) {
    for (; k <= se; ++k) {
      const int32_t rs = ac.Decode(bits);
      int32_t r = rs >> 4;
      const int32_t s = rs & 15;
      int32_t value = 0;
      if (s) {
        value = input.ReadBit(bits) ? p1 : m1;
      } else if (r != 15) {
        eobRun = int32_t(input.ReadBits(bits, r)) + (1 << r);
        break;
      }
      // Past R zero coefficients to the next one (the non-zero ones on the
      // way get their corrections); with too few in the band, past its end.
      const uint64_t ahead = band & (~uint64_t(0) << k);
      uint64_t zeros = ~nonZero & ahead;
      for (; r > 0 && zeros; --r) zeros &= zeros - 1;
      if (zeros) {
        const int32_t at = __builtin_ctzll(zeros);
        correct(nonZero & ahead & ((uint64_t(1) << at) - 1));
        k = at;
      } else {
        correct(nonZero & ahead);
        k = se + 1;
      }
      if (value && k <= 63) {
        block[JPegZigZag[k]] = ToWord(value);
        nonZero |= uint64_t(1) << k;
      }
    }
  }
  if (eobRun > 0) {
    if (k <= se) correct(nonZero & band & (~uint64_t(0) << k));
    --eobRun;
  }
  scanBits = bits;
}

void JPegRefineBandPlain(int16_t* block, int32_t ss, int32_t se, int32_t al, TJPegHuffmanDecoder& ac,
                         TJPegInput& input, TJPegInput::TBits& bits, int32_t& eobRun) {
  const int32_t p1 = 1 << al, m1 = -(1 << al);
  auto correct = [&](int16_t& coef) {
    if (input.ReadBit(bits)) coef = ToWord(coef >= 0 ? coef + p1 : coef + m1);
  };
  int32_t k = ss;
  if (eobRun == 0) {
    for (; k <= se; ++k) {
      int32_t rs = ac.Decode(bits);
      int32_t r = rs >> 4, s = rs & 15;
      int32_t value = 0;
      if (s) {
        value = input.ReadBit(bits) ? p1 : m1;
      } else if (r != 15) {
        eobRun = int32_t(input.ReadBits(bits, r)) + (1 << r);
        break;
      }
      for (; k <= se; ++k) {
        int16_t& coef = block[JPegZigZag[k]];
        if (coef != 0) {
          correct(coef);
        } else if (--r < 0) {
          break;
        }
      }
      if (value && k <= 63) block[JPegZigZag[k]] = ToWord(value);
    }
  }
  if (eobRun > 0) {
    for (; k <= se; ++k) {
      int16_t& coef = block[JPegZigZag[k]];
      if (coef != 0) correct(coef);
    }
    --eobRun;
  }
}
