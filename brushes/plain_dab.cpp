#include "brushes/plain_dab.h"

#include <algorithm>

namespace dab_shapes {

// Along a row the squared distance falls to the column nearest the centre
// and rises after it (the column offsets are exact and their squares and
// sums round monotonically), so the pixels past the radius are a run at
// each end and the core pixels one run between: only the ring between them
// needs the distance itself, and the runs are plain fills.
void PlainDab(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY, TBGRA c) {
  dab.SetSize(n, n);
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

}  // namespace dab_shapes
