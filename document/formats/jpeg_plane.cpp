#include "document/formats/jpeg_plane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "document/formats/prefault.h"
#include "platform/huge_pages.h"

TJPegCoefficientPlane::~TJPegCoefficientPlane() { Unmap(); }

void TJPegCoefficientPlane::swap(TJPegCoefficientPlane& other) noexcept {
  std::swap(FData, other.FData);
  std::swap(FSize, other.FSize);
  std::swap(FCapacity, other.FCapacity);
  std::swap(FTouched, other.FTouched);
  std::swap(FMapped, other.FMapped);
}

namespace {

// Planes of a huge page and more are mapped in whole huge pages: a new plane
// then costs one fault per 2 MB instead of one per 4 KB, each of which costs
// microseconds on a virtual machine (a new 36 MB plane took longer than its
// decode). Without huge pages, planes come from the heap, zeroed: its reused blocks
// are cleared, but large ones it maps anew are not, and it keeps blocks it
// was given back for the next plane, where separate mappings of 4 KB pages
// made every page of every plane new each time.
bool HugePagesOffered() {
  static const bool offered = [] {
    FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f) return false;
    char text[128] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, f);
    std::fclose(f);
    return length > 0 && !std::strstr(text, "[never]");
  }();
  return offered;
}

}  // namespace

void TJPegCoefficientPlane::Map(size_t n) {
  if (n > (SIZE_MAX - 2 * HugePageBytes) / sizeof(int16_t)) throw std::bad_alloc();
  FTouched = 0;
  if (n * sizeof(int16_t) < HugePageBytes || !HugePagesOffered()) {
    FData = static_cast<int16_t*>(std::calloc(n ? n : 1, sizeof(int16_t)));
    if (!FData) throw std::bad_alloc();
    FCapacity = n;
    FMapped = false;
    return;
  }
  const size_t bytes = WholeHugePages(n * sizeof(int16_t));
  void* pages = MapHugePages(bytes);
  if (!pages) throw std::bad_alloc();
  FData = static_cast<int16_t*>(pages);
  FCapacity = bytes / sizeof(int16_t);
  FMapped = true;
}

void TJPegCoefficientPlane::Unmap() {
  if (FMapped)
    UnmapHugePages(FData, FCapacity * sizeof(int16_t));
  else
    std::free(FData);
  FData = nullptr;
  FSize = FCapacity = FTouched = 0;
  FMapped = false;
}

void TJPegCoefficientPlane::ResizeZeroed(size_t n, bool sizedZero) {
  if (n > FCapacity) {
    Unmap();
    Map(n);
  } else {
    // What may hold coefficients: the items handed out before, less the
    // ones known to be cleared.
    const size_t from = sizedZero ? FSize : 0;
    const size_t to = std::min(n, FTouched);
    if (to > from) std::memset(FData + from, 0, (to - from) * sizeof(int16_t));
  }
  // A kept plane whose pages went back to the system after the last decode,
  // or a new one: one call maps all its pages, cheaper than a fault per page
  // as the first scan writes them (and the same where no huge page is free).
  PrefaultForWriting(FData, n * sizeof(int16_t));
  FSize = n;
  FTouched = std::max(FTouched, n);
}
