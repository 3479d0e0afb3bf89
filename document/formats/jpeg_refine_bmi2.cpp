// The refinement of a progressive band with bit deposits: the correction bits
// between two symbols are read in one go and dropped into their coefficients'
// places by one deposit, and the whole block's corrections are added at the
// end in four vector steps. Chosen at run time (BMI2, population count, AVX2,
// and a processor whose deposit is not microcode).
#include "document/formats/jpeg_refine.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

#include <bit>
#include <cstring>

#include "document/formats/jpeg_common.h"

#define JPEG_REFINE_BMI2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace {

// Where each row-major coefficient's zero flag stands after the saturating
// packs of ZigZagMasks (four 16-byte chunks, two per pack), and for each half
// of the zig-zag order the byte shuffles that gather its flags from each
// chunk (the high bit set where a flag comes from another chunk).
struct TZigZagShuffles {
  alignas(32) uint8_t Index[2][4][32];
  TZigZagShuffles() {
    for (int half = 0; half < 2; ++half)
      for (int chunk = 0; chunk < 4; ++chunk)
        for (int at = 0; at < 32; ++at) {
          const int n = JPegZigZag[32 * half + at], group = n / 8;
          const int from = (group / 4) * 2 + group % 2, byte = n % 8 + (group / 2) % 2 * 8;
          Index[half][chunk][at] = from == chunk ? uint8_t(byte) : uint8_t(0x80);
        }
  }
};
const TZigZagShuffles Shuffles;

// The top bits of the 64 bytes of First and Second.
JPEG_REFINE_BMI2 inline uint64_t TopBits(__m256i first, __m256i second) {
  return uint64_t(uint32_t(_mm256_movemask_epi8(first))) | uint64_t(uint32_t(_mm256_movemask_epi8(second)))
                                                               << 32;
}

// The block's non-zero coefficients as masks: bit k for zig-zag position k
// (Natural), and bit 63 - k (Reversed).
JPEG_REFINE_BMI2 inline void ZigZagMasks(const int16_t* block, uint64_t& natural, uint64_t& reversed) {
  const __m256i* rows = reinterpret_cast<const __m256i*>(block);
  const __m256i zero = _mm256_setzero_si256();
  // Zero flags as bytes; the saturating pack keeps every non-zero one non-zero.
  const __m256i low =
      _mm256_cmpeq_epi8(_mm256_packs_epi16(_mm256_loadu_si256(rows), _mm256_loadu_si256(rows + 1)), zero);
  const __m256i high =
      _mm256_cmpeq_epi8(_mm256_packs_epi16(_mm256_loadu_si256(rows + 2), _mm256_loadu_si256(rows + 3)), zero);
  const __m256i chunks[4] = {_mm256_permute4x64_epi64(low, 0x44), _mm256_permute4x64_epi64(low, 0xEE),
                             _mm256_permute4x64_epi64(high, 0x44), _mm256_permute4x64_epi64(high, 0xEE)};
  __m256i ordered[2];
  for (int half = 0; half < 2; ++half) {
    const __m256i* index = reinterpret_cast<const __m256i*>(Shuffles.Index[half]);
    ordered[half] =
        _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(chunks[0], _mm256_load_si256(index)),
                                        _mm256_shuffle_epi8(chunks[1], _mm256_load_si256(index + 1))),
                        _mm256_or_si256(_mm256_shuffle_epi8(chunks[2], _mm256_load_si256(index + 2)),
                                        _mm256_shuffle_epi8(chunks[3], _mm256_load_si256(index + 3))));
  }
  natural = ~TopBits(ordered[0], ordered[1]);
  // The 64 flags back to front: each half's bytes reversed, the halves swapped.
  const __m256i backwards = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13,
                                             12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  reversed = ~TopBits(_mm256_permute4x64_epi64(_mm256_shuffle_epi8(ordered[1], backwards), 0x4E),
                      _mm256_permute4x64_epi64(_mm256_shuffle_epi8(ordered[0], backwards), 0x4E));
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
    if (__builtin_expect(Source.Count < count, 0)) Input.FillBits(Source);
    const uint64_t taken = _bzhi_u64(std::rotl(Source.Buffer, count), uint32_t(count));
    Source.Buffer <<= count;
    Source.Count -= count;
    Placed |= _pdep_u64(taken, which);
  }
  JPEG_REFINE_BMI2 void Read(uint64_t which) {
    const int32_t count = __builtin_popcountll(which);
    if (__builtin_expect(count <= 57, 1)) return ReadSome(which, count);
    const uint64_t last = _pdep_u64(0xFFFFFFFFull, which);  // the last 32 in the stream
    ReadSome(which ^ last, count - 32);
    ReadSome(last, 32);
  }
};

// AMD processors before family 19h take the deposit as microcode, tens to
// hundreds of cycles, far slower than the walk a bit at a time.
bool HasSlowDeposit() {
  unsigned int top = 0, vendor[3] = {}, signature = 0, unused = 0;
  if (!__get_cpuid(0, &top, &vendor[0], &vendor[2], &vendor[1]) || top < 1) return false;
  char name[13] = {};
  std::memcpy(name, vendor, 12);
  if (std::strcmp(name, "AuthenticAMD") != 0 && std::strcmp(name, "HygonGenuine") != 0) return false;
  __get_cpuid(1, &signature, &unused, &unused, &unused);
  const unsigned int base = (signature >> 8) & 15,
                     family = base == 15 ? base + ((signature >> 20) & 255) : base;
  return family < 0x19;
}

}  // namespace

bool JPegHasRefineBMI2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
                          __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt") &&
                          !HasSlowDeposit();
  return has;
}

JPEG_REFINE_BMI2 void JPegRefineBandBMI2(int16_t* block, int32_t ss, int32_t se, int32_t al,
                                         TJPegHuffmanDecoder& ac, TJPegInput& input,
                                         TJPegInput::TBits& scanBits, int32_t& eobRun) {
  TJPegInput::TBits bits = scanBits;  // in registers, not through the reference
  const int32_t p1 = 1 << al;
  const uint64_t band = (~uint64_t(0) >> (63 - se)) & (~uint64_t(0) << ss);
  const uint64_t reversedBand = (~uint64_t(0) >> ss) & (~uint64_t(0) << (63 - se));
  uint64_t nonZero, reversedNonZero;
  ZigZagMasks(block, nonZero, reversedNonZero);
  // The band's positions ahead that are still zero, and those ahead that take
  // a correction bit: the ones non-zero before this scan (reversed, so that a
  // deposit puts the first bit read at the lowest position).
  uint64_t zeros = band & ~nonZero;
  uint64_t correctable = reversedNonZero & reversedBand;
  TCorrections corrections{input, bits};
  if (eobRun == 0) {
    constexpr int32_t lookupShift = 64 - TJPegHuffmanDecoder::LookupBits;
    for (;;) {
      int32_t r, number;  // the run and the new coefficient's sign (0: none)
      if (__builtin_expect(bits.Count < TJPegHuffmanDecoder::LookupBits, 0)) input.FillBits(bits);
      const int32_t fast = ac.FastValue[bits.Buffer >> lookupShift];
      if (__builtin_expect(fast & TJPegHuffmanDecoder::FastSmall, 1)) {
        // A code of size 1 with its sign bit, or the end-of-band and 16-zero
        // codes.
        bits.Buffer <<= TJPegHuffmanDecoder::FastBits(fast);
        bits.Count -= TJPegHuffmanDecoder::FastBits(fast);
        if (fast & TJPegHuffmanDecoder::FastEndOfBand) {
          eobRun = 1;
          break;
        }
        r = TJPegHuffmanDecoder::FastRun(fast);
        number = TJPegHuffmanDecoder::FastNumber(fast);
      } else {
        const int32_t rs = ac.Decode(bits);
        r = rs >> 4;
        number = 0;
        if (rs & 15) {
          number = input.ReadBit(bits) ? 1 : -1;
        } else if (r != 15) {
          eobRun = int32_t(input.ReadBits(bits, r)) + (1 << r);
          break;
        }
      }
      // Past R zero coefficients to the next one, the non-zero ones on the
      // way taking their corrections.
      const uint64_t target = _pdep_u64(uint64_t(1) << r, zeros);
      if (__builtin_expect(target == 0, 0)) {
        // Too few zeros left in the band (a damaged file): past its end,
        // where the new coefficient lands.
        corrections.Read(correctable);
        correctable = 0;
        if (number && se < 63) block[JPegZigZag[se + 1]] = int16_t(number * p1);
        break;
      }
      const int32_t at = __builtin_ctzll(target);
      const uint64_t passed = _andn_u64(~uint64_t(0) >> at, correctable);
      corrections.Read(passed);
      correctable ^= passed;
      block[JPegZigZag[at]] = int16_t(number * p1);  // after 16 zeros, a zero stays
      zeros = _andn_u64(_blsmsk_u64(target), zeros);
      if (at >= se) break;
    }
  }
  if (eobRun > 0) {
    corrections.Read(correctable);  // the rest of the band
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
