#pragma once
// Small rectangle helpers of the picture code's clipping (half-open
// rectangles; Left >= Right or Top >= Bottom is empty). Coordinates are
// computed in 64 bits and clamped, so huge origins and offsets cannot overflow.
#include <algorithm>
#include <cstdint>

#include "platform/types.h"

namespace pixel_rects {

inline bool IsEmpty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

inline TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

inline int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// R moved by (DX, DY), saturating at the ends of the 32-bit range.
inline TRect Offset(const TRect& r, int64_t dx, int64_t dy) {
  return TRect{Clamp32(r.Left + dx), Clamp32(r.Top + dy), Clamp32(r.Right + dx), Clamp32(r.Bottom + dy)};
}

// R shrunk by N on every side.
inline TRect Shrink(const TRect& r, int32_t n) {
  return TRect{Clamp32(int64_t(r.Left) + n), Clamp32(int64_t(r.Top) + n), Clamp32(int64_t(r.Right) - n),
               Clamp32(int64_t(r.Bottom) - n)};
}

// Calls F(band) for the part of Rect outside Hole, in the order top, left,
// right, bottom; the whole Rect once when they do not meet.
template <typename F>
void ForEachBandAround(const TRect& rect, const TRect& hole, F&& f) {
  TRect i = Intersect(rect, hole);
  if (IsEmpty(i)) {
    f(rect);
    return;
  }
  f(TRect{rect.Left, rect.Top, rect.Right, i.Top});
  f(TRect{rect.Left, i.Top, i.Left, i.Bottom});
  f(TRect{i.Right, i.Top, rect.Right, i.Bottom});
  f(TRect{rect.Left, i.Bottom, rect.Right, rect.Bottom});
}

}  // namespace pixel_rects
