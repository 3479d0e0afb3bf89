#include "brushes/plain_dab.h"

#include <algorithm>

#include "raster/compositing_rows.h"
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace dab_shapes {

namespace {

// Along a row the squared distance falls to the column nearest the centre
// and rises after it (the column offsets are exact and their squares and
// sums round monotonically), so the pixels past the radius are a run at
// each end and the core pixels one run between: only the ring between them
// needs the distance itself, and the runs are plain fills.
void RunsDab(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY, TBGRA c) {
  float cols[MaxDabSide];
  SquaredOffsets(n, subX, cols);
  const float outer = fall.OuterSquare(), core = fall.CoreSquare();
  const uint32_t color = c.Value() & 0x00FFFFFF;
  // Every pixel past OuterSquare stands in as Radius + 1, every one below
  // CoreSquare as Inner (see TFallOff::Distance).
  const TBGRA beyond = TBGRA::FromValue(color | uint32_t(uint8_t(fall.Fade(v, fall.Radius + 1))) << 24);
  const TBGRA inCore = TBGRA::FromValue(color | uint32_t(uint8_t(fall.Fade(v, fall.Inner))) << 24);
  for (int32_t i = 0; i < n; ++i) {
    const float y2 = Square256(Offset256(n, subY, i));
    TBGRA* row = Row(dab, i);
    int32_t in0 = 0, in1 = n;
    while (in0 < n && cols[in0] + y2 > outer) ++in0;
    while (in1 > in0 && cols[in1 - 1] + y2 > outer) --in1;
    int32_t core0 = in0, core1 = in1;
    while (core0 < in1 && !(cols[core0] + y2 < core)) ++core0;
    while (core1 > core0 && !(cols[core1 - 1] + y2 < core)) --core1;
    auto ring = [&](int32_t from, int32_t to) {
      for (int32_t j = from; j < to; ++j) {
        c.A = static_cast<uint8_t>(fall.Fade(v, fall.Distance(cols[j], y2)));
        row[j] = c;
      }
    };
    std::fill(row, row + in0, beyond);
    ring(in0, core0);
    std::fill(row + core0, row + core1, inCore);
    ring(core1, in1);
    std::fill(row + in1, row + n, beyond);
  }
}

}  // namespace

// The whole square of a small dab, a few pixels at a time: the square roots
// as Distance256 takes them (the same single-precision root, product and
// rounding), Distance's stand-ins chosen by compares, and the fall-off
// V - V * (D - Inner) div (R - Inner) in single precision, which is exact
// while the product stays below 2^24 (an integer quotient below 2^24 is
// never rounded across a whole number). Every form gives the same bytes.
namespace {

// Above this side the runs' fills outweigh the few distances of the ring.
constexpr int32_t WholeSquareSide = 16;
// Up to this side the eight-lane form works the whole square (its steps are
// cheaper than the runs' scans and ring up to about here).
constexpr int32_t EightsSide = 32;

// R - Inner, 1 when the fall-off has no ramp.
int64_t FallSpan(const TFallOff& fall) { return fall.Radius > fall.Inner ? int64_t(fall.Radius) - fall.Inner : 1; }

bool ExactInFloats(const TFallOff& fall, int32_t v) {
  return v >= 0 && int64_t(v) * FallSpan(fall) < (int64_t(1) << 24) && fall.Radius < INT32_MAX;
}

// The pixel of colour C for a stand-in distance D (see TFallOff::Distance).
uint32_t StandInPixel(const TFallOff& fall, int32_t v, TBGRA c, int32_t d) {
  return (c.Value() & 0x00FFFFFF) | uint32_t(uint8_t(fall.Fade(v, d))) << 24;
}

#if defined(__SSE2__)
#define PICTAVO_AVX2 __attribute__((target("avx2")))

// The eight-lane steps go with the compositing rows' (which the tests and
// benchmarks may hold to a narrower form).
bool HasEights() { return compositing_rows::WidestRowForm() >= compositing_rows::TRowForm::AVX2; }

// Pixels of the dab from their squared distances S (in pixels), eight or
// four at a time by the same operations: the square roots as Distance256
// takes them (the same single-precision root, product and rounding),
// Distance's stand-ins chosen by compares, and the fall-off in single
// precision (see above).
class TRingFade {
 public:
  PICTAVO_AVX2 TRingFade(const TFallOff& fall, int32_t v, TBGRA c)
      : BeyondPixels(_mm256_set1_epi32(int32_t(StandInPixel(fall, v, c, fall.Radius + 1)))),
        CorePixels(_mm256_set1_epi32(int32_t(StandInPixel(fall, v, c, fall.Inner)))),
        Outer(_mm256_set1_ps(fall.OuterSquare())),
        Core(_mm256_set1_ps(fall.CoreSquare())),
        Color(_mm256_set1_epi32(int32_t(c.Value() & 0x00FFFFFF))),
        Radius(_mm256_set1_epi32(fall.Radius)),
        Inner(_mm256_set1_epi32(fall.Inner)),
        Beyond(_mm256_set1_epi32(fall.Radius + 1)),
        Strength(_mm256_set1_epi32(v)),
        StrengthF(_mm256_set1_ps(float(v))),
        SpanF(_mm256_set1_ps(float(FallSpan(fall)))) {}

  PICTAVO_AVX2 __m256i Eight(__m256 s) const {
    __m256i d = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_sqrt_ps(s), _mm256_set1_ps(256.0f)));
    d = _mm256_blendv_epi8(d, Inner, _mm256_castps_si256(_mm256_cmp_ps(s, Core, _CMP_LT_OQ)));
    d = _mm256_blendv_epi8(d, Beyond, _mm256_castps_si256(_mm256_cmp_ps(s, Outer, _CMP_GT_OQ)));
    const __m256 share = _mm256_mul_ps(StrengthF, _mm256_cvtepi32_ps(_mm256_sub_epi32(d, Inner)));
    __m256i alpha = _mm256_sub_epi32(Strength, _mm256_cvttps_epi32(_mm256_div_ps(share, SpanF)));
    alpha = _mm256_blendv_epi8(Strength, alpha, _mm256_cmpgt_epi32(d, Inner));
    alpha = _mm256_andnot_si256(_mm256_cmpgt_epi32(d, Radius), alpha);
    return _mm256_or_si256(_mm256_slli_epi32(alpha, 24), Color);
  }

  PICTAVO_AVX2 __m128i Four(__m128 s) const {
    const __m128i inner = _mm256_castsi256_si128(Inner), strength = _mm256_castsi256_si128(Strength);
    __m128i d = _mm_cvtps_epi32(_mm_mul_ps(_mm_sqrt_ps(s), _mm_set1_ps(256.0f)));
    d = _mm_blendv_epi8(d, inner, _mm_castps_si128(_mm_cmplt_ps(s, _mm256_castps256_ps128(Core))));
    d = _mm_blendv_epi8(d, _mm256_castsi256_si128(Beyond),
                        _mm_castps_si128(_mm_cmpgt_ps(s, _mm256_castps256_ps128(Outer))));
    const __m128 share = _mm_mul_ps(_mm256_castps256_ps128(StrengthF), _mm_cvtepi32_ps(_mm_sub_epi32(d, inner)));
    __m128i alpha = _mm_sub_epi32(strength, _mm_cvttps_epi32(_mm_div_ps(share, _mm256_castps256_ps128(SpanF))));
    alpha = _mm_blendv_epi8(strength, alpha, _mm_cmpgt_epi32(d, inner));
    alpha = _mm_andnot_si128(_mm_cmpgt_epi32(d, _mm256_castsi256_si128(Radius)), alpha);
    return _mm_or_si128(_mm_slli_epi32(alpha, 24), _mm256_castsi256_si128(Color));
  }

  // A step wholly past the radius or wholly inside the core is one colour,
  // and so is a half step: only the halves the ring crosses take the square
  // roots and divisions (on processors that work eight lanes as two fours,
  // a half costs half a step).
  PICTAVO_AVX2 __m256i EightSkippingPlain(__m256 s) const {
    const int32_t pastBits = _mm256_movemask_ps(_mm256_cmp_ps(s, Outer, _CMP_GT_OQ));
    const int32_t coreBits = _mm256_movemask_ps(_mm256_cmp_ps(s, Core, _CMP_LT_OQ));
    if (pastBits == 0xFF) return BeyondPixels;
    if (coreBits == 0xFF) return CorePixels;
    if ((pastBits & 0xF) == 0xF || (coreBits & 0xF) == 0xF) {
      const __m128i low = _mm256_castsi256_si128((pastBits & 0xF) == 0xF ? BeyondPixels : CorePixels);
      return _mm256_set_m128i(Four(_mm256_extractf128_ps(s, 1)), low);
    }
    if ((pastBits >> 4) == 0xF || (coreBits >> 4) == 0xF) {
      const __m128i high = _mm256_castsi256_si128((pastBits >> 4) == 0xF ? BeyondPixels : CorePixels);
      return _mm256_set_m128i(high, Four(_mm256_castps256_ps128(s)));
    }
    return Eight(s);
  }

 private:
  // Every pixel past the radius, and every one inside the core.
  __m256i BeyondPixels, CorePixels;
  __m256 Outer, Core;
  __m256i Color, Radius, Inner, Beyond, Strength;
  __m256 StrengthF, SpanF;
};

// Up to EightsSide columns, eight pixels a step; the last step of a row
// stores only the columns the dab has.
PICTAVO_AVX2 void EightsDab(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY,
                            TBGRA c) {
  const int32_t steps = (n + 7) / 8, lastColumns = n - (steps - 1) * 8;
  // Step K's squared column offsets, as SquaredOffsets works them out (the
  // same conversion and products, lane by lane), kept in registers; the
  // spare lanes of the last step are worked, never stored.
  const __m256i order = _mm256_setr_epi32(0, 256, 512, 768, 1024, 1280, 1536, 1792);
  auto columns = [&](int32_t k) PICTAVO_AVX2 {
    const __m256 f = _mm256_mul_ps(
        _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(Offset256(n, subX, 8 * k)), order)),
        _mm256_set1_ps(1.0f / 256.0f));
    return _mm256_mul_ps(f, f);
  };
  const __m256i lastStored =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(lastColumns), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const TRingFade fade(fall, v, c);
  // One step a row has no plain steps to skip more often than not.
  auto pixels = [&](__m256 x2, __m256 y2) PICTAVO_AVX2 {
    const __m256 s = _mm256_add_ps(x2, y2);
    return steps == 1 ? fade.Eight(s) : fade.EightSkippingPlain(s);
  };
  // Where the rows follow each other in memory, a whole last step's spare
  // lanes fall on the rows next in memory, so the rows are worked in that
  // order and those pixels are written over after: plain stores but for the
  // rows too near the end of the storage (on some processors a masked store
  // costs many times a plain one).
  const ptrdiff_t rowStep = n > 1 ? Row(dab, 1) - Row(dab, 0) : 0;
  const bool downward = rowStep == -n, upward = rowStep == n;
  const int32_t spare = 8 * steps - n;
  auto lay = [&](int32_t i, __m256 y2, auto&& step) PICTAVO_AVX2 {
    TBGRA* row = Row(dab, i);
    for (int32_t k = 0; k + 1 < steps; ++k)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 8 * k), pixels(step(k), y2));
    const __m256i last = pixels(step(steps - 1), y2);
    // The pixels of the rows after this one in memory.
    const int32_t after = downward ? i * n : upward ? (n - 1 - i) * n : 0;
    if (after >= spare)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 8 * (steps - 1)), last);
    else
      _mm256_maskstore_epi32(reinterpret_cast<int*>(row + 8 * (steps - 1)), lastStored, last);
  };
  auto each = [&](auto&& step) PICTAVO_AVX2 {
    for (int32_t j = 0; j < n; ++j) {
      const int32_t i = downward ? n - 1 - j : j;
      lay(i, _mm256_set1_ps(Square256(Offset256(n, subY, i))), step);
    }
  };
  // The smallest (the pencil's usual sizes): one step a row, its columns
  // held in a register.
  if (steps == 1) {
    const __m256 x2 = columns(0);
    return each([x2](int32_t) PICTAVO_AVX2 { return x2; });
  }
  // Larger: the columns worked out once, stored whole and read per row.
  alignas(32) float cols[EightsSide];
  for (int32_t k = 0; k < steps; ++k) _mm256_store_ps(cols + 8 * k, columns(k));
  each([&cols](int32_t k) PICTAVO_AVX2 { return _mm256_load_ps(cols + 8 * k); });
}
#endif

}  // namespace

void PlainDabFours(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY, TBGRA c) {
  dab.SetSize(n, n);
  if (n > WholeSquareSide || !ExactInFloats(fall, v)) return RunsDab(dab, n, fall, v, subX, subY, c);
#if defined(__SSE2__)
  alignas(16) float cols[WholeSquareSide];
  SquaredOffsets(n, subX, cols);
  // The spare lanes of the last group of four: worked, never stored.
  for (int32_t j = n; j < (n + 3) / 4 * 4; ++j) cols[j] = 0.0f;
  const int64_t span = FallSpan(fall);
  const __m128i color = _mm_set1_epi32(int32_t(c.Value() & 0x00FFFFFF));
  const __m128 outer = _mm_set1_ps(fall.OuterSquare()), core = _mm_set1_ps(fall.CoreSquare());
  const __m128i radius = _mm_set1_epi32(fall.Radius), inner = _mm_set1_epi32(fall.Inner);
  const __m128i beyond = _mm_set1_epi32(fall.Radius + 1), strength = _mm_set1_epi32(v);
  const __m128 strengthF = _mm_set1_ps(float(v)), spanF = _mm_set1_ps(float(span)), scale = _mm_set1_ps(256.0f);
  auto select = [](__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
  };
  for (int32_t i = 0; i < n; ++i) {
    const __m128 y2 = _mm_set1_ps(Square256(Offset256(n, subY, i)));
    TBGRA* row = Row(dab, i);
    for (int32_t j = 0; j < n; j += 4) {
      const __m128 s = _mm_add_ps(_mm_load_ps(cols + j), y2);
      __m128i d = _mm_cvtps_epi32(_mm_mul_ps(_mm_sqrt_ps(s), scale));
      d = select(_mm_castps_si128(_mm_cmplt_ps(s, core)), inner, d);
      d = select(_mm_castps_si128(_mm_cmpgt_ps(s, outer)), beyond, d);
      const __m128 share = _mm_mul_ps(strengthF, _mm_cvtepi32_ps(_mm_sub_epi32(d, inner)));
      __m128i alpha = _mm_sub_epi32(strength, _mm_cvttps_epi32(_mm_div_ps(share, spanF)));
      alpha = select(_mm_cmpgt_epi32(d, inner), alpha, strength);
      alpha = _mm_andnot_si128(_mm_cmpgt_epi32(d, radius), alpha);
      const __m128i pixels = _mm_or_si128(_mm_slli_epi32(alpha, 24), color);
      if (j + 4 <= n) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), pixels);
      } else {
        alignas(16) uint32_t last[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(last), pixels);
        for (int32_t k = j; k < n; ++k) row[k] = TBGRA::FromValue(last[k - j]);
      }
    }
  }
#else
  RunsDab(dab, n, fall, v, subX, subY, c);
#endif
}

// Small dabs (the pencil's and felt pen's usual sizes) are dominated by
// their rows' fixed costs: the smallest take one step of eight per row, the
// larger ones up to EightsSide whole rows of such steps.
void PlainDab(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY, TBGRA c) {
#if defined(__SSE2__)
  if (n <= EightsSide && HasEights() && ExactInFloats(fall, v)) {
    dab.SetSize(n, n);
    return EightsDab(dab, n, fall, v, subX, subY, c);
  }
#endif
  PlainDabFours(dab, n, fall, v, subX, subY, c);
}

}  // namespace dab_shapes
