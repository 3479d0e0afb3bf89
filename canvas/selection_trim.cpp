/*
 * Finds how far a picture's edges can be cut by measuring four border strips, deriving one set of
 * tolerances from them and walking inward from the sides that are not clipped. TrimToObject drives
 * this: it builds the borders, passes them through GetStripStats and MakeBounds, then scans until
 * IsBackgroundStrip refuses a strip. Candidates are measured by the same GetStripStats as the
 * borders, so a change to its weights shifts both sides of the comparison. The scans read whole
 * rows and columns of the untrimmed picture, so their order does not matter.
 */
#include "canvas/selection_trim.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::array<int32_t, 4> Channels(TBGRA p) { return {p.R, p.G, p.B, p.A}; }

// The range a candidate's statistics must lie in, from the four borders.
struct TBackgroundBounds {
  std::array<int32_t, 3> Low{}, High{};
  std::array<double, 4> DevLow{}, DevHigh{}, StepLow{}, StepHigh{}, StepLimit{};
};

// The four borders are pooled into one range, so a strip near the left edge may also look like the
// bottom border.
TBackgroundBounds MakeBounds(const std::array<TStripStats, 4>& s) {
  TBackgroundBounds b;
  for (int d = 0; d < 3; ++d) {
    int32_t m = 255, M = 0;
    for (const TStripStats& x : s) m = std::min(m, x.DiffMin[d]), M = std::max(M, x.DiffMax[d]);
    // The slack is a sixteenth of the spread, rounded, and the range is held within 0..255.
    // Channel differences of 10..50 give 48 / 16 = 3 and so 7..53; purely grey borders give 0..0,
    // and one coloured pixel then ends the scan.
    const int32_t o = (M - m + 8) / 16;
    b.Low[d] = o < m ? m - o : 0;
    b.High[d] = M < 255 - o ? M + o : 255;
  }
  for (int c = 0; c < 4; ++c) {
    double devMin = 1e300, devMax = 0, stepMin = 1e300, stepMax = 0;
    int32_t maxStep = 0;
    for (const TStripStats& x : s) {
      devMin = std::min(devMin, x.Deviation[c]), devMax = std::max(devMax, x.Deviation[c]);
      stepMin = std::min(stepMin, x.Step[c]), stepMax = std::max(stepMax, x.Step[c]);
      maxStep = std::max(maxStep, x.MaxStep[c]);
    }
    // The added and subtracted 1 keeps flat borders usable: deviations of 3..6 allow 1..10, and
    // deviations of 0 still allow up to 1.
    b.DevLow[c] = 2.0 / 3.0 * devMin - 1;
    b.DevHigh[c] = 1.5 * devMax + 1;
    b.StepLow[c] = 2.0 / 3.0 * stepMin - 1;
    b.StepHigh[c] = 1.5 * stepMax + 1;
    // There is no such slack here. With flat borders the limit is 0, so one pixel that differs
    // from the strip before is enough to stop.
    b.StepLimit[c] = 1.5 * maxStep;
  }
  return b;
}

bool IsBackgroundStrip(const TBackgroundBounds& b, const std::vector<TBGRA>& previous,
                       const std::vector<TBGRA>& candidate) {
  TStripStats s;
  GetStripStats(candidate, s);
  // These are the extremes of the strip, not averages, so a single pixel outside the range rejects
  // it.
  for (int d = 0; d < 3; ++d)
    if (s.DiffMin[d] < b.Low[d] || s.DiffMax[d] > b.High[d]) return false;
  for (int c = 0; c < 4; ++c) {
    if (s.Deviation[c] < b.DevLow[c] || s.Deviation[c] > b.DevHigh[c]) return false;
    if (s.Step[c] < b.StepLow[c] || s.Step[c] > b.StepHigh[c]) return false;
  }
  const size_t n = candidate.size();
  // Without a strip of equal length, or with a single pixel, the strip's own statistics decide
  // alone.
  if (n != previous.size() || n <= 1) return true;
  std::array<int64_t, 4> sum{};
  for (size_t i = 0; i < n; ++i) {
    const auto a = Channels(candidate[i]), p = Channels(previous[i]);
    for (int c = 0; c < 4; ++c) sum[c] += std::abs(a[c] - p[c]);
  }
  for (int c = 0; c < 4; ++c)
    if (double(sum[c]) / double(n) > b.StepLimit[c]) return false;
  return true;
}

std::vector<TBGRA> Column(const TPixels& p, int32_t x) {
  std::vector<TBGRA> strip(size_t(p.Height));
  for (int32_t y = 0; y < p.Height; ++y) strip[size_t(y)] = *p.PixelAt(x, y);
  return strip;
}

// Relies on the pixels of a row lying next to each other in memory; a column has to be collected
// pixel by pixel.
std::vector<TBGRA> Row(const TPixels& p, int32_t y) {
  return std::vector<TBGRA>(p.PixelAt(0, y), p.PixelAt(0, y) + p.Width);
}

}  // namespace

// Takes two passes over the strip because the deviation needs the finished mean. An empty strip
// leaves zeros.
void GetStripStats(const std::vector<TBGRA>& strip, TStripStats& s) {
  s = TStripStats{};
  const int32_t n = int32_t(strip.size());
  if (n == 0) return;
  s.DiffMin = {255, 255, 255};
  std::array<int64_t, 4> total{};
  for (const TBGRA& p : strip) {
    const auto c = Channels(p);
    const int32_t diffs[3] = {std::abs(c[0] - c[1]), std::abs(c[1] - c[2]), std::abs(c[2] - c[0])};
    for (int d = 0; d < 3; ++d)
      s.DiffMin[d] = std::min(s.DiffMin[d], diffs[d]), s.DiffMax[d] = std::max(s.DiffMax[d], diffs[d]);
    for (int k = 0; k < 4; ++k) total[k] += c[k];
  }
  for (int k = 0; k < 4; ++k) s.Mean[k] = double(total[k]) / n;
  const int32_t h = n / 2;
  for (int32_t i = 0; i < n; ++i) {
    // The weight rises to 1 in the middle and falls again, so the ends of a strip count least.
    // Five pixels get 1/2, 1, 1, 2/3, 1/3; a single pixel has h = 0 and takes the second branch
    // with weight 1.
    const double w = i < h ? double(i + 1) / h : double(n - i) / (n - h);
    const auto c = Channels(strip[size_t(i)]);
    for (int k = 0; k < 4; ++k) s.Deviation[k] += w * std::abs(c[k] - s.Mean[k]);
  }
  for (int k = 0; k < 4; ++k) s.Deviation[k] /= n;
  if (n <= 1) return;
  for (int32_t i = 1; i < n; ++i) {
    // Two or three pixels make h - 1 zero, but i starts at 1 and then goes to the second branch,
    // so that division is not reached.
    const double w = i < h ? double(i) / (h - 1) : double(n - i) / (n - h);
    const auto a = Channels(strip[size_t(i)]), b = Channels(strip[size_t(i - 1)]);
    for (int k = 0; k < 4; ++k) {
      const int32_t step = std::abs(a[k] - b[k]);
      s.Step[k] += w * step;
      s.MaxStep[k] = std::max(s.MaxStep[k], step);
    }
  }
  for (int k = 0; k < 4; ++k) s.Step[k] /= (n - 1);
}

TRect TrimToObject(const TPixels& c, const std::array<bool, 4>& clipped) {
  const int32_t w = c.Width, h = c.Height;
  // Must come before the borders are built, since they read corner pixels.
  if (w == 0 || h == 0) return TRect{};
  // A clipped side's border is one colour from the corners of its unclipped neighbours.
  auto constantStrip = [&](int side) {
    // A left or right side takes its corners from top and bottom, and the other way round. With
    // left and top clipped but not bottom, the left border becomes the bottom left pixel repeated.
    const bool vertical = side == sdLeft || side == sdRight;
    const int first = vertical ? sdTop : sdLeft, second = vertical ? sdBottom : sdRight;
    const int32_t x = side == sdRight ? w - 1 : 0, y = side == sdBottom ? h - 1 : 0;
    const TBGRA a = vertical ? *c.PixelAt(x, 0) : *c.PixelAt(0, y);
    const TBGRA b = vertical ? *c.PixelAt(x, h - 1) : *c.PixelAt(w - 1, y);
    TBGRA colour{};
    if (!clipped[first] && !clipped[second])
      colour = MixPixel(a, b, 128);
    else if (!clipped[first])
      colour = a;
    else if (!clipped[second])
      colour = b;
    return std::vector<TBGRA>(size_t(vertical ? h : w), colour);
  };
  std::array<std::vector<TBGRA>, 4> borders;
  borders[sdLeft] = clipped[sdLeft] ? constantStrip(sdLeft) : Column(c, 0);
  borders[sdTop] = clipped[sdTop] ? constantStrip(sdTop) : Row(c, 0);
  borders[sdRight] = clipped[sdRight] ? constantStrip(sdRight) : Column(c, w - 1);
  borders[sdBottom] = clipped[sdBottom] ? constantStrip(sdBottom) : Row(c, h - 1);
  std::array<TStripStats, 4> stats;
  // A constant strip has deviation and step 0, which lowers DevLow and StepLow to -1, so a clipped
  // side switches off the lower limits for the whole picture.
  for (int i = 0; i < 4; ++i) GetStripStats(borders[size_t(i)], stats[size_t(i)]);
  const TBackgroundBounds bounds = MakeBounds(stats);

  // Scans inward from a side; the index of the first strip that is not background.
  auto scan = [&](int side, int32_t from, int32_t to, int32_t step, bool columns) {
    // The first candidate is the border itself, which passes its own limits, so the real
    // comparison starts one strip further in.
    std::vector<TBGRA> previous = borders[size_t(side)];
    int32_t i = from;
    for (; i != to; i += step) {
      std::vector<TBGRA> candidate = columns ? Column(c, i) : Row(c, i);
      if (!IsBackgroundStrip(bounds, previous, candidate)) break;
      previous = std::move(candidate);
    }
    return i;
  };
  TRect r{0, 0, w, h};
  if (!clipped[sdLeft]) r.Left = scan(sdLeft, 0, w - 1, 1, true);
  if (!clipped[sdTop]) r.Top = scan(sdTop, 0, h - 1, 1, false);
  // The scan gives the last column to keep and the edge is exclusive, hence the 1: stopping at
  // column 7 gives Right = 8. If ten columns are background and neither side is clipped, Left ends
  // at 9 and Right at 0.
  if (!clipped[sdRight]) r.Right = scan(sdRight, w - 1, -1, -1, true) + 1;
  if (!clipped[sdBottom]) r.Bottom = scan(sdBottom, h - 1, -1, -1, false) + 1;
  return IsEmptyRect(r) ? TRect{} : r;
}
