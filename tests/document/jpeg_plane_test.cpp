// The progressive coefficient plane: whatever an earlier decode left in its
// memory (a decode that failed, a larger picture), a plane resized for the
// next decode reads as zeros, whether new (from the heap when small, mapped
// in huge pages from 2 MB) or reused.
#include "document/formats/jpeg_plane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Items of the plane's size that are not zero.
size_t NonZero(const TJPegCoefficientPlane& plane) {
  size_t count = 0;
  for (size_t i = 0; i < plane.size(); ++i) count += plane.data()[i] != 0;
  return count;
}

void Scribble(TJPegCoefficientPlane& plane) {
  for (size_t i = 0; i < plane.size(); ++i) plane.data()[i] = int16_t(i * 7 + 1);
}

TEST(JPegCoefficientPlane, ResizedPlanesReadAsZeros) {
  // Sizes in items: within one page, past a 2 MB huge page, not a whole page.
  for (size_t big : {size_t(1000), size_t(3) << 20, (size_t(1) << 20) + 333}) {
    SCOPED_TRACE(big);
    TJPegCoefficientPlane plane;
    plane.ResizeZeroed(big, false);
    ASSERT_GE(plane.capacity(), big);
    EXPECT_EQ(NonZero(plane), 0u) << "new";
    // A failed decode leaves coefficients; the next one takes fewer items.
    Scribble(plane);
    const int16_t* memory = plane.data();
    plane.ResizeZeroed(big / 3, false);
    EXPECT_EQ(plane.data(), memory) << "reused";
    EXPECT_EQ(NonZero(plane), 0u) << "smaller after a failed decode";
    // That one succeeds and clears what it used: the larger size again must
    // not keep the first decode's coefficients past it.
    plane.ResizeZeroed(big, true);
    EXPECT_EQ(NonZero(plane), 0u) << "larger after a cleared smaller one";
    // A cleared plane of the same size needs nothing done; a larger one
    // than it holds is new memory.
    plane.ResizeZeroed(big, true);
    EXPECT_EQ(NonZero(plane), 0u);
    Scribble(plane);
    plane.ResizeZeroed(plane.capacity() + 1, true);
    EXPECT_EQ(NonZero(plane), 0u) << "grown";
  }
}

TEST(JPegCoefficientPlane, MovesKeepTheMemoryAndItsState) {
  TJPegCoefficientPlane a;
  a.ResizeZeroed(5000, false);
  Scribble(a);
  TJPegCoefficientPlane b(static_cast<TJPegCoefficientPlane&&>(a));
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.capacity(), 0u);
  ASSERT_EQ(b.size(), 5000u);
  b.ResizeZeroed(4000, false);
  EXPECT_EQ(NonZero(b), 0u);
  a = static_cast<TJPegCoefficientPlane&&>(b);
  a.ResizeZeroed(5000, true);  // the tail past 4000 still holds the scribble
  EXPECT_EQ(NonZero(a), 0u);
}

}  // namespace
