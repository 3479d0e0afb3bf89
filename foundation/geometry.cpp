/*
 * Holds the geometry routines that need rounding, roots or trigonometry, or are too long for the
 * header. Size fitting compares aspects by cross-multiplying in 64 bits, which avoids both
 * division and overflow. Rectangles are moved one axis at a time by a shared helper. The vector
 * routines test for zero lengths or determinants before dividing, and return zeros then.
 */
#include "foundation/geometry.h"

#include <cmath>
#include <numbers>

#include "foundation/numbers.h"
#include "platform/system.h"

namespace {

// One axis of MoveRectInside: [lo, hi) into [boundLo, boundHi).
void MoveSpanInside(int32_t& lo, int32_t& hi, int32_t boundLo, int32_t boundHi) {
  // Widths and shifts are taken in 64 bits because the difference of two 32-bit edges can
  // overflow. A smaller span moves just far enough: [-5, 5) into [0, 100) becomes [0, 10). A
  // larger one is moved to cover the bounds: [10, 210) becomes [0, 200).
  int64_t w = int64_t(hi) - lo, bw = int64_t(boundHi) - boundLo;
  int64_t shift = 0;
  if (w < bw) {
    if (lo < boundLo)
      shift = int64_t(boundLo) - lo;
    else if (hi > boundHi)
      shift = int64_t(boundHi) - hi;
  } else {
    if (lo > boundLo)
      shift = int64_t(boundLo) - lo;
    else if (hi < boundHi)
      shift = int64_t(boundHi) - hi;
  }
  lo = int32_t(lo + shift);
  hi = int32_t(hi + shift);
}

}  // namespace

TPoint RoundFloatPoint(TFloatPoint p) { return TPoint{RoundInt(p.X), RoundInt(p.Y)}; }

void FitSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& newWidth,
             int32_t& newHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) {
    newWidth = 0;
    newHeight = 0;
    return;
  }
  // True when the picture is flatter than the box, so the width is the limit. For 400 x 200 in 100
  // x 100, 20000 < 40000 gives width 100 and height 200 * 100 / 400 = 50.
  if (int64_t(height) * boxWidth < int64_t(width) * boxHeight) {
    newWidth = boxWidth;
    newHeight = MulDivRound(height, boxWidth, width);
    if (newHeight > boxHeight) {
      newWidth = MulDivRound(boxWidth, boxHeight, newHeight);
      newHeight = boxHeight;
    }
  } else {
    newHeight = boxHeight;
    newWidth = MulDivRound(width, boxHeight, height);
    if (newWidth > boxWidth) {
      newHeight = MulDivRound(boxHeight, boxWidth, newWidth);
      newWidth = boxWidth;
    }
  }
}

void ShrinkSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& newWidth,
                int32_t& newHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) {
    newWidth = 0;
    newHeight = 0;
    return;
  }
  if (int64_t(height) * boxWidth < int64_t(width) * boxHeight) {
    // Each side is scaled only when it exceeds the box, so 50 x 20 in 100 x 100 passes both tests
    // unchanged.
    if (width > boxWidth) {
      height = MulDivRound(height, boxWidth, width);
      width = boxWidth;
    }
    if (height > boxHeight) {
      width = MulDivRound(width, boxHeight, height);
      height = boxHeight;
    }
  } else {
    if (height > boxHeight) {
      width = MulDivRound(width, boxHeight, height);
      height = boxHeight;
    }
    if (width > boxWidth) {
      height = MulDivRound(height, boxWidth, width);
      width = boxWidth;
    }
  }
  newWidth = width;
  newHeight = height;
}

TRect MoveRectInside(const TRect& r, const TRect& bounds) {
  if (r.Right < r.Left || r.Bottom < r.Top || bounds.Right < bounds.Left || bounds.Bottom < bounds.Top)
    return TRect{0, 0, 0, 0};
  TRect m = r;
  MoveSpanInside(m.Left, m.Right, bounds.Left, bounds.Right);
  MoveSpanInside(m.Top, m.Bottom, bounds.Top, bounds.Bottom);
  return m;
}

TRect ClampRectInside(const TRect& r, const TRect& bounds) {
  // Left stops one short of the far bound and Right one past the near bound, so [-20, -10) against
  // [0, 100) becomes [0, 1). Bounds must be at least one pixel wide and high, or the clamp limits
  // cross.
  return TRect{
      ClampInt(r.Left, bounds.Left, bounds.Right - 1), ClampInt(r.Top, bounds.Top, bounds.Bottom - 1),
      ClampInt(r.Right, bounds.Left + 1, bounds.Right), ClampInt(r.Bottom, bounds.Top + 1, bounds.Bottom)};
}

TFloatPoint RotateFloatPoint(TFloatPoint p, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  // With Y pointing down, a positive angle turns counter-clockwise on the screen: pi/2 takes (1,
  // 0) to (0, -1).
  return TFloatPoint{p.X * c + p.Y * s, -p.X * s + p.Y * c};
}

double GetFloatPointLength(TFloatPoint v) { return std::sqrt(v.X * v.X + v.Y * v.Y); }

TFloatPoint NormalizeFloatPoint(TFloatPoint v) {
  double length = GetFloatPointLength(v);
  if (length == 0) return TFloatPoint{0, 0};
  return TFloatPoint{v.X / length, v.Y / length};
}

double GetFloatPointAngle(TFloatPoint v) {
  constexpr double pi = std::numbers::pi;
  if (v.Y == 0) {
    if (v.X == 0) return 0;
    return v.X > 0 ? pi / 2 : 3 * pi / 2;
  }
  // The arctangent gives the tilt from the vertical. Downward vectors are mirrored, so (1, 1)
  // gives pi - pi/4 = 3*pi/4; up-left ones come out negative and gain a full turn, so (-1, -1)
  // gives 7*pi/4.
  double a = std::atan(v.X / std::fabs(v.Y));
  if (v.Y > 0) a = pi - a;
  if (a < 0) a += 2 * pi;
  return a;
}

void ProjectFloatPoint(TFloatPoint p, TFloatPoint direction, double& along, double& across) {
  double lengthSquared = direction.X * direction.X + direction.Y * direction.Y;
  if (lengthSquared == 0) {
    along = 0;
    across = 0;
    return;
  }
  // Along counts lengths of the direction, while Across is a distance in pixels: (3, 4) on (2, 0)
  // gives 1.5 and 4.
  along = (p.X * direction.X + p.Y * direction.Y) / lengthSquared;
  across = std::fabs(p.X * direction.Y - p.Y * direction.X) / std::sqrt(lengthSquared);
}

TFloatPoint SolveInBasis(TFloatPoint p, TFloatPoint a, TFloatPoint b) {
  // Cramer's rule: with A = (2, 0), B = (0, 4) and P = (2, 2) the determinant is 8 and the result
  // (1, 0.5).
  double det = a.X * b.Y - a.Y * b.X;
  if (std::fabs(det) < 1e-19) return TFloatPoint{0, 0};
  return TFloatPoint{(b.Y * p.X - b.X * p.Y) / det, (a.X * p.Y - a.Y * p.X) / det};
}
