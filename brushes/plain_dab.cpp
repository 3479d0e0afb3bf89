#include "brushes/plain_dab.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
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

// Small dabs (the pencil's and felt pen's usual sizes) are dominated by
// their rows' fixed costs, so each pixel's alpha is Fade(V, Distance) over
// the whole square: the square roots of a row four at a time (the same
// single-precision root, product and rounding as Distance256), Distance's
// stand-ins chosen by compares, and only the fall-off pixel by pixel.
void PlainDab(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY, TBGRA c) {
  dab.SetSize(n, n);
  // Above this side the runs' fills outweigh the few distances of the ring.
  constexpr int32_t WholeSquareSide = 16;
  if (n > WholeSquareSide) return RunsDab(dab, n, fall, v, subX, subY, c);
  alignas(16) float cols[MaxDabSide + 3];
  SquaredOffsets(n, subX, cols);
  // The spare lanes of the last group of four: read, never stored.
  for (int32_t j = n; j < (n + 3) / 4 * 4; ++j) cols[j] = 0.0f;
  const uint32_t color = c.Value() & 0x00FFFFFF;
  alignas(16) int32_t distances[MaxDabSide + 3];
#if defined(__SSE2__)
  // OuterSquare is infinite where Distance never stands in for the radius.
  const __m128 outer = _mm_set1_ps(fall.OuterSquare()), core = _mm_set1_ps(fall.CoreSquare());
  const __m128i beyond = _mm_set1_epi32(fall.Radius < INT32_MAX ? fall.Radius + 1 : fall.Radius);
  const __m128i inner = _mm_set1_epi32(fall.Inner);
#endif
  for (int32_t i = 0; i < n; ++i) {
    const float y2 = Square256(Offset256(n, subY, i));
#if defined(__SSE2__)
    const __m128 y2s = _mm_set1_ps(y2), scale = _mm_set1_ps(256.0f);
    for (int32_t j = 0; j < n; j += 4) {
      const __m128 s = _mm_add_ps(_mm_load_ps(cols + j), y2s);
      __m128i d = _mm_cvtps_epi32(_mm_mul_ps(_mm_sqrt_ps(s), scale));
      const __m128i inCore = _mm_castps_si128(_mm_cmplt_ps(s, core));
      d = _mm_or_si128(_mm_andnot_si128(inCore, d), _mm_and_si128(inCore, inner));
      const __m128i past = _mm_castps_si128(_mm_cmpgt_ps(s, outer));
      d = _mm_or_si128(_mm_andnot_si128(past, d), _mm_and_si128(past, beyond));
      _mm_store_si128(reinterpret_cast<__m128i*>(distances + j), d);
    }
#else
    for (int32_t j = 0; j < n; ++j) distances[j] = fall.Distance(cols[j], y2);
#endif
    TBGRA* row = Row(dab, i);
    for (int32_t j = 0; j < n; ++j)
      row[j] = TBGRA::FromValue(color | uint32_t(uint8_t(fall.Fade(v, distances[j]))) << 24);
  }
}

}  // namespace dab_shapes
