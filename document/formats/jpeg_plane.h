#pragma once
// A progressive file's coefficient plane. New memory is mapped from the
// system, which hands it over as zero pages: a fresh plane needs no clearing
// pass of its own (one pass over tens of megabytes). Memory reused from an
// earlier decode is cleared where it may hold coefficients.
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
  // The items handed out since the memory was mapped; those past them are
  // still the system's zeros.
  size_t FTouched = 0;
};
