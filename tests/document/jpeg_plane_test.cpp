// The progressive coefficient plane: whatever an earlier decode left in its
// memory (a decode that failed, a larger picture), a plane resized for the
// next decode reads as zeros, whether new (from the heap when small, mapped
// in huge pages from 2 MB) or reused. And a plane given back as a decode
// turns its coefficients into pixels holds little memory past what it still
// has to transform: at the end of a decode beside an almost whole picture,
// three planes each holding a whole huge page took 6 MB more than the picture.
#include "document/formats/jpeg_plane.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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

// Bytes of the system's pages resident in From..To (whole pages inside it).
size_t ResidentBytes(const void* from, const void* to) {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (uintptr_t(from) + page - 1) & ~(page - 1), end = uintptr_t(to) & ~(page - 1);
  if (end <= begin) return 0;
  std::vector<unsigned char> resident((end - begin) / page);
  if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return SIZE_MAX;
  size_t bytes = 0;
  for (unsigned char r : resident) bytes += (r & 1) ? page : 0;
  return bytes;
}

TEST(JPegCoefficientPlane, GivesBackWhatIsDoneInSmallStepsNearTheEnd) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  constexpr size_t large = TJPegCoefficientPlane::LargeStepBytes, small = TJPegCoefficientPlane::SmallStepBytes;
  // Items: the luma and chroma planes of a 4000 x 3000 4:2:0 picture, one of
  // whole huge pages, one of a huge page and a half, one of half a huge page.
  for (size_t items : {size_t(12000000), size_t(3008000), size_t(4) << 20, size_t(3) << 19, size_t(1) << 19}) {
    SCOPED_TRACE(items);
    TJPegCoefficientPlane plane;
    for (int decode = 0; decode < 2; ++decode) {
      SCOPED_TRACE(decode);
      plane.ResizeZeroed(items, decode > 0);
      ASSERT_EQ(NonZero(plane), 0u);
      Scribble(plane);  // every page resident
      const int16_t* begin = plane.data();
      // Bands as a decode transforms them, about 190 of them.
      const size_t band = items / 190 + 1;
      size_t cleared = 0;
      for (size_t done = band; done < items; done += band) {
        // The decode clears each band as it transforms it.
        std::fill(plane.data() + cleared, plane.data() + done, int16_t(0));
        cleared = done;
        plane.GiveBackBefore(done);
        // Past the items still to be transformed, a plane holds less than
        // one huge page; in the last huge page's worth, when the picture is
        // nearly whole, less than a small step.
        const bool nearEnd = (items - done) * sizeof(int16_t) <= large;
        const size_t held = ResidentBytes(begin, begin + done);
        ASSERT_LT(held, (nearEnd ? small : large) + page) << done;
        // Nothing still to be transformed went back.
        ASSERT_EQ(plane.data()[done], int16_t(done * 7 + 1)) << done;
        ASSERT_EQ(plane.data()[items - 1], int16_t((items - 1) * 7 + 1)) << done;
      }
      // The last band gives back the whole plane, which reads as zeros.
      std::fill(plane.data() + cleared, plane.data() + items, int16_t(0));
      plane.GiveBackBefore(items);
      EXPECT_LE(ResidentBytes(begin, begin + plane.capacity()), 2 * page);
      EXPECT_EQ(NonZero(plane), 0u);
    }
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
