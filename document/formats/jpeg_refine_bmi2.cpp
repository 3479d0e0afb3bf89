// The refinement of a progressive band with bit deposits: the correction bits
// between two symbols are read in one go and dropped into their coefficients'
// places by one deposit, and the whole block's corrections are added at the
// end in four vector steps. Chosen at run time (BMI2, population count, AVX2).
#include "document/formats/jpeg_refine.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "document/formats/jpeg_common.h"

#define JPEG_REFINE_BMI2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace {

// Bit k of X at bit 63 - k.
inline uint64_t Reversed(uint64_t x) {
  x = __builtin_bswap64(x);
  x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
  x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
  return ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
}

// For each row-major coefficient, where its bit stands in a reversed
// zig-zag mask (bit 63 - k for position k): the mask byte and the bit in it.
struct TReversedPlaces {
  alignas(32) uint8_t Byte[64];
  alignas(32) uint8_t Bit[64];
  TReversedPlaces() {
    for (int k = 0; k < 64; ++k) {
      const int place = 63 - k, at = JPegZigZag[k];
      Byte[at] = uint8_t(place >> 3);
      Bit[at] = uint8_t(1 << (place & 7));
    }
  }
};
const TReversedPlaces Places;

// Adds Step (as P1 away from zero) to the 16 coefficients at At whose lane
// of On is set.
JPEG_REFINE_BMI2 inline void AddSteps(int16_t* at, __m256i on, __m256i step) {
  __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i negative = _mm256_srai_epi16(c, 15);  // 0 or -1
  const __m256i signedStep = _mm256_sub_epi16(_mm256_xor_si256(step, negative), negative);
  c = _mm256_add_epi16(c, _mm256_and_si256(signedStep, on));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), c);
}

// Adds the step (P1 away from zero) to every coefficient whose bit is set
// in Corrections (reversed zig-zag order).
JPEG_REFINE_BMI2 void AddCorrections(int16_t* block, uint64_t corrections, int32_t p1) {
  const __m256i mask = _mm256_set1_epi64x(int64_t(corrections));
  const __m256i step = _mm256_set1_epi16(int16_t(p1));
  for (int half = 0; half < 2; ++half) {
    const __m256i bit = _mm256_load_si256(reinterpret_cast<const __m256i*>(Places.Bit + 32 * half));
    const __m256i byte = _mm256_load_si256(reinterpret_cast<const __m256i*>(Places.Byte + 32 * half));
    const __m256i on = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(mask, byte), bit), bit);
    AddSteps(block + 32 * half, _mm256_cvtepi8_epi16(_mm256_castsi256_si128(on)), step);
    AddSteps(block + 32 * half + 16, _mm256_cvtepi8_epi16(_mm256_extracti128_si256(on, 1)), step);
  }
}

// The correction bits read so far, at their coefficients' places (reversed
// zig-zag order).
struct TCorrections {
  TJPegInput& Input;
  TJPegInput::TBits& Source;
  uint64_t Placed = 0;

  // The bits of Which (reversed order, at most 57 of them) in one read.
  JPEG_REFINE_BMI2 void ReadSome(uint64_t which, int32_t count) {
    if (Source.Count < count) Input.FillBits(Source);
    const uint64_t taken = (Source.Buffer >> 1) >> (63 - count);
    Source.Buffer <<= count;
    Source.Count -= count;
    Placed |= _pdep_u64(taken, which);
  }
  JPEG_REFINE_BMI2 void Read(uint64_t which) {
    const int32_t count = __builtin_popcountll(which);
    if (count <= 57) return ReadSome(which, count);
    const uint64_t last = _pdep_u64(0xFFFFFFFFull, which);  // the last 32 in the stream
    ReadSome(which ^ last, count - 32);
    ReadSome(last, 32);
  }
};

}  // namespace

bool JPegHasRefineBMI2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
                          __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
  return has;
}

JPEG_REFINE_BMI2 void JPegRefineBandBMI2(int16_t* block, int32_t ss, int32_t se, int32_t al,
                                         TJPegHuffmanDecoder& ac, TJPegInput& input,
                                         TJPegInput::TBits& scanBits, int32_t& eobRun) {
  TJPegInput::TBits bits = scanBits;  // in registers, not through the reference
  const int32_t p1 = 1 << al, m1 = -(1 << al);
  const uint64_t band = (~uint64_t(0) >> (63 - se)) & (~uint64_t(0) << ss);
  // The coefficients that take a correction bit: those of the band that
  // were non-zero before this scan (reversed, so that a deposit puts the
  // first bit read at the lowest position).
  uint64_t nonZero = JPegZigZagNonZero(block) & band;
  const uint64_t correctable = Reversed(nonZero);
  TCorrections corrections{input, bits};
  int32_t k = ss;
  if (eobRun == 0) {
    constexpr int32_t lookupShift = 64 - TJPegHuffmanDecoder::LookupBits;
    while (k <= se) {
      int32_t r, value;
      if (bits.Count < TJPegHuffmanDecoder::LookupBits) input.FillBits(bits);
      const int32_t fast = ac.FastValue[bits.Buffer >> lookupShift];
      const int32_t number = TJPegHuffmanDecoder::FastNumber(fast);
      if (fast && uint32_t(number + 1) <= 2) {
        // A code of size 1 with its sign bit, or the end-of-band and 16-zero
        // codes.
        bits.Buffer <<= TJPegHuffmanDecoder::FastBits(fast);
        bits.Count -= TJPegHuffmanDecoder::FastBits(fast);
        r = TJPegHuffmanDecoder::FastRun(fast);
        if (number == 0 && r != 15) {
          eobRun = 1;
          break;
        }
        value = number > 0 ? p1 : number < 0 ? m1 : 0;
      } else {
        const int32_t rs = ac.Decode(bits);
        r = rs >> 4;
        const int32_t s = rs & 15;
        value = 0;
        if (s) {
          value = input.ReadBit(bits) ? p1 : m1;
        } else if (r != 15) {
          eobRun = int32_t(input.ReadBits(bits, r)) + (1 << r);
          break;
        }
      }
      // Past R zero coefficients to the next one, the non-zero ones on the
      // way taking their corrections; with too few in the band, past its end.
      const uint64_t ahead = band & (~uint64_t(0) << k);
      const uint64_t target = _pdep_u64(uint64_t(1) << r, ahead & ~nonZero);
      const int32_t at = target ? __builtin_ctzll(target) : se + 1;
      corrections.Read(correctable & (~uint64_t(0) >> k) & (~uint64_t(0) << (64 - at)));
      if (value && at <= 63) {
        block[JPegZigZag[at]] = int16_t(value);
        nonZero |= uint64_t(1) << at;
      }
      k = at + 1;
    }
  }
  if (eobRun > 0) {
    if (k <= se) corrections.Read(correctable & (~uint64_t(0) >> k));
    --eobRun;
  }
  if (corrections.Placed) AddCorrections(block, corrections.Placed, p1);
  scanBits = bits;
}

#else

bool JPegHasRefineBMI2() { return false; }

void JPegRefineBandBMI2(int16_t* block, int32_t ss, int32_t se, int32_t al, TJPegHuffmanDecoder& ac,
                        TJPegInput& input, TJPegInput::TBits& bits, int32_t& eobRun) {
  JPegRefineBand(block, ss, se, al, ac, input, bits, eobRun);
}

#endif
