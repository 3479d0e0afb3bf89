#pragma once
// A progressive file's coefficient plane. New memory is zero as taken (a
// large plane is mapped from the system in huge pages, which it hands over
// cleared): a fresh plane needs no clearing pass of its own (one pass over
// tens of megabytes). Memory reused from an earlier decode is cleared where
// it may hold coefficients.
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
};
