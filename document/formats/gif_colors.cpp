#include "document/formats/gif_colors.h"

#include <immintrin.h>

#include "foundation/avx512_warnings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

void TGIFColors::Update(int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i)
    for (int32_t c = 0; c < 4; ++c) Planes[c][i] = uint8_t(Table[i] >> (8 * c));
}

namespace {

bool HasAVX2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool HasAVX512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

// One pixel: the colour of index I, or U (the pixel there) for the
// transparent index. Spelt as a mask so that it stays a select: noisy images
// defeat a branch.
inline uint32_t Pixel(uint8_t i, uint32_t u, const uint32_t* table, int32_t transparent) {
  const uint32_t keep = 0u - uint32_t(i == transparent);
  return (u & keep) | (table[i] & ~keep);
}

// Eight colours from the eight indices of V, lowest byte first.
inline void LookUpEight(uint32_t* p, uint64_t v, const uint32_t* table) {
  p[0] = table[v & 255], p[1] = table[(v >> 8) & 255], p[2] = table[(v >> 16) & 255];
  p[3] = table[(v >> 24) & 255], p[4] = table[(v >> 32) & 255], p[5] = table[(v >> 40) & 255];
  p[6] = table[(v >> 48) & 255], p[7] = table[v >> 56];
}

// Eight indices a load; a step holding the transparent index (a zero byte
// once each byte is compared with it) goes pixel by pixel.
void WritePlain(uint32_t* p, const uint8_t* indices, int32_t count, const uint32_t* table,
                int32_t transparent) {
  constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  const uint64_t clear = transparent < 0 ? 0 : uint64_t(transparent) * Ones;
  int32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    uint64_t v;
    std::memcpy(&v, indices + x, 8);
    const uint64_t same = v ^ clear;
    if (transparent < 0 || ((same - Ones) & ~same & Highs) == 0) {
      LookUpEight(p + x, v, table);
      continue;
    }
    for (int32_t k = x; k < x + 8; ++k) p[k] = Pixel(indices[k], p[k], table, transparent);
  }
  for (; x < count; ++x) p[x] = Pixel(indices[x], p[x], table, transparent);
}

// Without byte permutes, colours are looked up one by one: the processors'
// gathers are slower than scalar loads on some (on one Xeon three times), no
// faster on others. The indices are read eight to a load; a step of sixteen
// finds the transparent index's pixels with one compare and, where a step
// has some, puts the pixels there back over the colours with masked stores;
// a step of the transparent index alone is left as it is. Returns the pixels
// written.
__attribute__((target("avx2"))) int32_t WriteAVX2(uint32_t* p, const uint8_t* indices, int32_t count,
                                                  const uint32_t* table, int32_t transparent) {
  int32_t x = 0;
  if (transparent < 0) {
    for (; x + 8 <= count; x += 8) {
      uint64_t v;
      std::memcpy(&v, indices + x, 8);
      LookUpEight(p + x, v, table);
    }
    return x;
  }
  const __m128i clear = _mm_set1_epi8(char(transparent));
  for (; x + 16 <= count; x += 16) {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x));
    const __m128i kept = _mm_cmpeq_epi8(raw, clear);
    const uint32_t some = uint32_t(_mm_movemask_epi8(kept));
    const uint64_t first = uint64_t(_mm_cvtsi128_si64(raw)), second = uint64_t(_mm_extract_epi64(raw, 1));
    if (some == 0) {
      LookUpEight(p + x, first, table);
      LookUpEight(p + x + 8, second, table);
      continue;
    }
    if (some == 0xFFFF) continue;
    // The pixels the transparent index keeps, read before the colours go over them.
    const auto* const kept16 = reinterpret_cast<const __m256i*>(p + x);
    const __m256i low = _mm256_loadu_si256(kept16), high = _mm256_loadu_si256(kept16 + 1);
    LookUpEight(p + x, first, table);
    LookUpEight(p + x + 8, second, table);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p + x), _mm256_cvtepi8_epi32(kept), low);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p + x + 8), _mm256_cvtepi8_epi32(_mm_srli_si128(kept, 8)), high);
  }
  return x;
}

// The byte interleaving below takes four indices from each quarter of a
// vector into each 16-pixel store; the indices are put in this order first
// so that the stores come out in pixel order: position 16 L + 4 k + i takes
// pixel 16 k + 4 L + i.
constexpr std::array<uint8_t, 64> InterleaveOrder = [] {
  std::array<uint8_t, 64> order{};
  for (int q = 0; q < 64; ++q) order[size_t(q)] = uint8_t(16 * ((q / 4) % 4) + 4 * (q / 16) + q % 4);
  return order;
}();

// 64 pixels a step: each byte of the colours is looked up in its plane of
// 256 (two 128-byte permutes and a choice on the index's top bit), the four
// bytes interleaved into pixels, and the transparent index's pixels masked
// out of the stores. The last step's loads and stores are masked to Count.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void WriteAVX512(uint32_t* p, const uint8_t* indices,
                                                                        int32_t count,
                                                                        const TGIFColors& colors,
                                                                        int32_t transparent) {
  __m512i t[16];
  for (int i = 0; i < 16; ++i) t[i] = _mm512_load_si512(colors.Planes[i / 4] + 64 * (i % 4));
  const __m512i order = _mm512_loadu_si512(InterleaveOrder.data());
  const __m512i clear = _mm512_set1_epi8(char(transparent));
  for (int32_t x = 0; x < count; x += 64) {
    const int32_t n = std::min(64, count - x);
    const __mmask64 valid = n == 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1;
    const __m512i raw = _mm512_maskz_loadu_epi8(valid, indices + x);
    __mmask64 write = valid;
    if (transparent >= 0) write &= ~_mm512_cmpeq_epi8_mask(raw, clear);
    const __m512i idx = _mm512_permutexvar_epi8(order, raw);
    const __mmask64 upper = _mm512_movepi8_mask(idx);
    __m512i plane[4];
    for (int c = 0; c < 4; ++c)
      plane[c] = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t[4 * c], idx, t[4 * c + 1]),
                                        _mm512_permutex2var_epi8(t[4 * c + 2], idx, t[4 * c + 3]));
    const __m512i bgLow = _mm512_unpacklo_epi8(plane[0], plane[1]),
                  bgHigh = _mm512_unpackhi_epi8(plane[0], plane[1]);
    const __m512i raLow = _mm512_unpacklo_epi8(plane[2], plane[3]),
                  raHigh = _mm512_unpackhi_epi8(plane[2], plane[3]);
    const __m512i out[4] = {_mm512_unpacklo_epi16(bgLow, raLow), _mm512_unpackhi_epi16(bgLow, raLow),
                            _mm512_unpacklo_epi16(bgHigh, raHigh), _mm512_unpackhi_epi16(bgHigh, raHigh)};
    for (int k = 0; k < 4; ++k)
      _mm512_mask_storeu_epi32(p + x + 16 * k, __mmask16(write >> (16 * k)), out[k]);
  }
}

}  // namespace

bool WriteIndicesAs(TIndexForm form, uint32_t* p, const uint8_t* indices, int32_t count,
                    const TGIFColors& colors, int32_t transparent) {
  switch (form) {
    case TIndexForm::AVX512:
      if (!HasAVX512()) return false;
      WriteAVX512(p, indices, count, colors, transparent);
      return true;
    case TIndexForm::AVX2: {
      if (!HasAVX2()) return false;
      const int32_t done = WriteAVX2(p, indices, count, colors.Table, transparent);
      WritePlain(p + done, indices + done, count - done, colors.Table, transparent);
      return true;
    }
    case TIndexForm::Plain:
      WritePlain(p, indices, count, colors.Table, transparent);
      return true;
  }
  return false;
}

namespace {

TIndexForm IndexFormLimit = TIndexForm::AVX512;

TIndexForm AvailableForm() {
  return HasAVX512() ? TIndexForm::AVX512 : HasAVX2() ? TIndexForm::AVX2 : TIndexForm::Plain;
}

}  // namespace

TIndexForm LimitIndexForms(TIndexForm widest) { return std::exchange(IndexFormLimit, widest); }

TIndexForm WidestIndexForm() { return std::min(AvailableForm(), IndexFormLimit); }

void WriteIndices(uint32_t* p, const uint8_t* indices, int32_t count, const TGIFColors& colors,
                  int32_t transparent) {
  WriteIndicesAs(WidestIndexForm(), p, indices, count, colors, transparent);
}
