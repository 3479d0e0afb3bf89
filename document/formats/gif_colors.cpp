#include "document/formats/gif_colors.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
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

void WritePlain(uint32_t* p, const uint8_t* indices, int32_t count, const uint32_t* table,
                int32_t transparent) {
  if (transparent < 0) {
    for (int32_t x = 0; x < count; ++x) p[x] = table[indices[x]];
    return;
  }
  for (int32_t x = 0; x < count; ++x) {
    const uint8_t i = indices[x];
    const uint32_t v = table[i];
    p[x] = i == transparent ? p[x] : v;  // a select: noisy images defeat a branch
  }
}

// Sixteen pixels a step, two gathers of eight colours; the transparent
// index's lanes are left out of the gathers, which keep the pixels there.
// Two gathers in flight and no blend after them: a quarter faster than one
// gather of eight a step. Returns the pixels written (a last step of eight
// included).
__attribute__((target("avx2"))) inline __m256i GatherEight(const int* colors, const __m256i i,
                                                           const __m256i clear, const uint32_t* p) {
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i take = _mm256_xor_si256(_mm256_cmpeq_epi32(i, clear), _mm256_set1_epi32(-1));
  return _mm256_mask_i32gather_epi32(old, colors, i, take, 4);
}

__attribute__((target("avx2"))) int32_t WriteAVX2(uint32_t* p, const uint8_t* indices, int32_t count,
                                                  const uint32_t* table, int32_t transparent) {
  const int* colors = reinterpret_cast<const int*>(table);
  // No index matches -1, so every lane is gathered when nothing is transparent.
  const __m256i clear = _mm256_set1_epi32(transparent);
  int32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x));
    const __m256i low = GatherEight(colors, _mm256_cvtepu8_epi32(raw), clear, p + x);
    const __m256i high = GatherEight(colors, _mm256_cvtepu8_epi32(_mm_srli_si128(raw, 8)), clear, p + x + 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + x), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + x + 8), high);
  }
  if (x + 8 <= count) {
    const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + x),
                        GatherEight(colors, _mm256_cvtepu8_epi32(raw), clear, p + x));
    x += 8;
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
    // (maskz: the plain form trips GCC 12's uninitialised warning in its header)
    const __m512i idx = _mm512_maskz_permutexvar_epi8(~__mmask64(0), order, raw);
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
