#pragma once
// A progressive file's coefficient plane. New memory is zero as taken (a
// large plane is mapped from the system in huge pages, which it hands over
// cleared): a fresh plane needs no clearing pass of its own (one pass over
// tens of megabytes). Memory reused from an earlier decode is cleared where
// it may hold coefficients.
//
// A decode that makes a new picture gives the plane's memory back as its
// coefficients become pixels, so that the pixels take its place rather than
// stand beside it. The last stretch of a mapped plane is in 4 KB pages, given
// back in small steps: a whole huge page held at the end of each component's
// plane (three at 4:2:0) would stand beside an almost whole picture.
#include <cstddef>
#include <cstdint>

class TJPegCoefficientPlane {
 public:
  using value_type = int16_t;

  TJPegCoefficientPlane() = default;
  TJPegCoefficientPlane(TJPegCoefficientPlane&& other) noexcept { swap(other); }
  TJPegCoefficientPlane& operator=(TJPegCoefficientPlane&& other) noexcept {
    TJPegCoefficientPlane(static_cast<TJPegCoefficientPlane&&>(other)).swap(*this);
    return *this;
  }
  ~TJPegCoefficientPlane();

  void swap(TJPegCoefficientPlane& other) noexcept;

  int16_t* data() const { return FData; }
  size_t size() const { return FSize; }
  size_t capacity() const { return FCapacity; }

  // Makes the plane N coefficients, every one zero. SizedZero: the plane's
  // current Size items are known to be zero (cleared as they were used).
  void ResizeZeroed(size_t n, bool sizedZero);

  // The items before Done are transformed and needed no more: their memory
  // goes back to the system (and reads as zero if touched again), in aligned
  // steps, as each call to the system costs far more than a page fault.
  // Done at the plane's size gives back all of it. The next ResizeZeroed
  // maps the pages again.
  void GiveBackBefore(size_t done);

  // The steps of giving memory back: huge pages, and the 4 KB pages of the
  // last stretch.
  static constexpr size_t LargeStepBytes = size_t(2) << 20;
  static constexpr size_t SmallStepBytes = size_t(512) << 10;

 private:
  void Map(size_t n);
  void Unmap();

  int16_t* FData = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
  // The items handed out since the memory was taken; those past them are
  // still zero as taken.
  size_t FTouched = 0;
  // Mapped in huge pages; else from the heap.
  bool FMapped = false;
  // Where the 4 KB pages begin, in bytes from FData.
  size_t FSmallPagesFrom = 0;
  // Bytes from data() given back since the last ResizeZeroed.
  size_t FGivenBack = 0;
};
