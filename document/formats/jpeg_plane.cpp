#include "document/formats/jpeg_plane.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/huge_pages.h"
#include "platform/prefault.h"

TJPegCoefficientPlane::~TJPegCoefficientPlane() { Unmap(); }

void TJPegCoefficientPlane::swap(TJPegCoefficientPlane& other) noexcept {
  std::swap(FData, other.FData);
  std::swap(FSize, other.FSize);
  std::swap(FCapacity, other.FCapacity);
  std::swap(FTouched, other.FTouched);
  std::swap(FMapped, other.FMapped);
  std::swap(FSmallPagesFrom, other.FSmallPagesFrom);
  std::swap(FGivenBack, other.FGivenBack);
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

// The plane's last whole huge page and the part past it are 4 KB pages: at
// the end of a decode, when the picture is nearly whole, each plane then
// holds at most a small step beyond its coefficients still to be
// transformed. Bytes: the plane's used length, and that of its memory.
size_t SmallPagesStart(size_t used, size_t length) {
  const size_t wholeHugePages = used / HugePageBytes;
  return wholeHugePages >= 2 ? std::min(length, (wholeHugePages - 1) * HugePageBytes) : 0;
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
    FSmallPagesFrom = SmallPagesStart(n * sizeof(int16_t), n * sizeof(int16_t));
    return;
  }
  const size_t bytes = WholeHugePages(n * sizeof(int16_t));
  void* pages = MapHugePages(bytes);
  if (!pages) throw std::bad_alloc();
  FData = static_cast<int16_t*>(pages);
  FCapacity = bytes / sizeof(int16_t);
  FMapped = true;
  FSmallPagesFrom = SmallPagesStart(n * sizeof(int16_t), bytes);
#ifdef MADV_NOHUGEPAGE
  if (FSmallPagesFrom < bytes)
    madvise(reinterpret_cast<uint8_t*>(pages) + FSmallPagesFrom, bytes - FSmallPagesFrom, MADV_NOHUGEPAGE);
#endif
}

void TJPegCoefficientPlane::Unmap() {
  if (FMapped)
    UnmapHugePages(FData, FCapacity * sizeof(int16_t));
  else
    std::free(FData);
  FData = nullptr;
  FSize = FCapacity = FTouched = FSmallPagesFrom = FGivenBack = 0;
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
  FGivenBack = 0;
}

void TJPegCoefficientPlane::GiveBackBefore(size_t done) {
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  if (!FData) return;
  const uintptr_t base = uintptr_t(FData);
  uintptr_t to;
  if (done >= FSize) {
    // All of it: a mapping to its end (whole huge pages), heap memory to the
    // last page wholly its own.
    to = FMapped ? base + FCapacity * sizeof(int16_t) : (base + FSize * sizeof(int16_t)) & ~(page - 1);
  } else {
    const uintptr_t end = base + done * sizeof(int16_t);
    const uintptr_t step = done * sizeof(int16_t) < FSmallPagesFrom ? LargeStepBytes : SmallStepBytes;
    to = end & ~(step - 1);
  }
  // No page before the plane's own; none given back twice.
  const uintptr_t from = std::max((base + page - 1) & ~(page - 1), base + FGivenBack);
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  FGivenBack = to - base;
}
