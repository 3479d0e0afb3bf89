/*
 * Holds an area as a QRegion behind a private TImpl and converts the program's rectangles and
 * points to Qt's types on the way in and back again on the way out. Copies are deep, so changing
 * one region leaves its copies alone. The methods dereference FImpl unchecked, so each constructor
 * allocates one, and moves swap pointers instead of leaving a null behind.
 */
#include "platform/region.h"

#include <QPolygon>
#include <QRegion>

#include "platform/qt/qt_surface.h"

struct TRegion::TImpl {
  QRegion Region;
};

namespace {

QRect ToQRect(const TRect& r) {
  // Zero-sized or inverted rectangles become a null QRect, which makes an empty region.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return QRect();
  return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

TRect FromQRect(const QRect& r) {
  if (r.isEmpty()) return TRect{};
  // QRect::right() is left + width - 1, so the exclusive edge comes from the width: left 10 and
  // width 5 give Right 15, not 14.
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

TRegion::TRegion() : FImpl(std::make_unique<TImpl>()) {}
TRegion::TRegion(const TRect& rect) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Region = QRegion(ToQRect(rect));
}
TRegion::~TRegion() = default;
TRegion::TRegion(const TRegion& other) : FImpl(std::make_unique<TImpl>(*other.FImpl)) {}
TRegion& TRegion::operator=(const TRegion& other) {
  if (this != &other) *FImpl = *other.FImpl;
  return *this;
}
TRegion::TRegion(TRegion&& other) noexcept : FImpl(std::make_unique<TImpl>()) {
  std::swap(FImpl, other.FImpl);
}
TRegion& TRegion::operator=(TRegion&& other) noexcept {
  // The source is left holding this object's former region, not an empty one.
  std::swap(FImpl, other.FImpl);
  return *this;
}

TRegion TRegion::Ellipse(const TRect& rect) {
  TRegion r;
  r.FImpl->Region = QRegion(ToQRect(rect), QRegion::Ellipse);
  return r;
}

TRegion TRegion::Polygon(const TPoint* points, int32_t count) {
  TRegion r;
  if (!points || count < 3) return r;
  QPolygon polygon(count);
  for (int32_t i = 0; i < count; ++i) polygon.setPoint(i, points[i].X, points[i].Y);
  // Where the outline crosses itself, parts enclosed twice count as outside.
  r.FImpl->Region = QRegion(polygon, Qt::OddEvenFill);
  return r;
}

bool TRegion::IsEmpty() const { return FImpl->Region.isEmpty(); }
TRect TRegion::BoundingBox() const { return FromQRect(FImpl->Region.boundingRect()); }
bool TRegion::Contains(const TPoint& p) const { return FImpl->Region.contains(QPoint(p.X, p.Y)); }
bool TRegion::Intersects(const TRect& rect) const { return FImpl->Region.intersects(ToQRect(rect)); }

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> result;
  for (const QRect& r : FImpl->Region) result.push_back(FromQRect(r));
  return result;
}

void TRegion::Offset(int32_t dx, int32_t dy) { FImpl->Region.translate(dx, dy); }

void TRegion::Combine(const TRegion& other, TRegionCombine op) {
  // Both may name the same QRegion; each operator builds its result before assigning, so combining
  // a region with itself works.
  QRegion& a = FImpl->Region;
  const QRegion& b = other.FImpl->Region;
  switch (op) {
    case rcAnd:
      a = a.intersected(b);
      break;
    case rcOr:
      a = a.united(b);
      break;
    case rcXor:
      a = a.xored(b);
      break;
    case rcDiff:
      a = a.subtracted(b);
      break;
    case rcCopy:
      a = b;
      break;
  }
}

bool operator==(const TRegion& a, const TRegion& b) { return a.FImpl->Region == b.FImpl->Region; }

const QRegion& QtRegion(const TRegion& region) { return region.Impl().Region; }
