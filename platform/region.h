#pragma once
// TRegion: a set of pixels made of rectangles (the system's region), for clip
// regions and window shapes. Value type.
#include <memory>
#include <vector>

#include "platform/types.h"

enum TRegionCombine : uint8_t { rcAnd, rcOr, rcXor, rcDiff, rcCopy };

class TRegion {
 public:
  TRegion();
  explicit TRegion(const TRect& rect);
  // An ellipse inscribed in Rect.
  static TRegion Ellipse(const TRect& rect);
  // A polygon, alternate (even-odd) filling.
  static TRegion Polygon(const TPoint* points, int32_t count);
  ~TRegion();
  TRegion(const TRegion& other);
  TRegion& operator=(const TRegion& other);
  TRegion(TRegion&&) noexcept;
  TRegion& operator=(TRegion&&) noexcept;

  bool IsEmpty() const;
  TRect BoundingBox() const;
  bool Contains(const TPoint& p) const;
  bool Intersects(const TRect& rect) const;
  // The non-overlapping rectangles the region consists of.
  std::vector<TRect> Rects() const;

  void Offset(int32_t dx, int32_t dy);
  // This := This <op> Other.
  void Combine(const TRegion& other, TRegionCombine op);
  void Unite(const TRect& rect) { Combine(TRegion(rect), rcOr); }
  void Intersect(const TRect& rect) { Combine(TRegion(rect), rcAnd); }
  void Subtract(const TRect& rect) { Combine(TRegion(rect), rcDiff); }

  friend bool operator==(const TRegion& a, const TRegion& b);

  struct TImpl;
  const TImpl& Impl() const { return *FImpl; }

 private:
  std::unique_ptr<TImpl> FImpl;
};
