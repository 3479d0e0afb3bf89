#include "raster/flood_fill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "foundation/lookup_tables.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"

namespace {

// The colour features that similarity compares.
struct TFeatures {
  int32_t A, Min, Chroma, NB, NG, NR;
};

inline TFeatures FeaturesOf(TBGRA p) {
  const uint8_t* m = MultiplyTable[p.A];
  const int32_t b = m[p.B], g = m[p.G], r = m[p.R];
  const int32_t mn = std::min(b, std::min(g, r)), mx = std::max(b, std::max(g, r));
  const int32_t s = m[mx - mn];
  const int32_t t = 255 - s + MultiplyTable[s][s];
  return TFeatures{p.A, mn, s, RatioTable[b - mn][t], RatioTable[g - mn][t], RatioTable[r - mn][t]};
}

class TSimilarity {
 public:
  TSimilarity(TBGRA seed, int32_t radius)
      : FSeed(seed), FSeedValue(seed.Value()), FRadius(radius), FR2(radius * radius), F(FeaturesOf(seed)) {}

  inline bool operator()(TBGRA p) const {
    const uint32_t v = p.Value();
    if (v == FSeedValue) return true;
    if (FRadius == 0) return p.A == 0 && FSeed.A == 0;
    const TFeatures q = FeaturesOf(p);
    const int32_t da = F.A - q.A;
    if (FR2 <= da * da) return false;
    const int32_t dk = F.Min - q.Min;
    if (FR2 < dk * dk) return false;
    const int32_t ds = F.Chroma - q.Chroma;
    if (FR2 < ds * ds) return false;
    const int32_t dh =
        (SquareTable4[F.NB - q.NB] + SquareTable16[F.NG - q.NG] + SquareTable9[F.NR - q.NR]) / 29;
    return FR2 >= dh;
  }

 private:
  TBGRA FSeed;
  uint32_t FSeedValue;
  int32_t FRadius;
  int32_t FR2;
  TFeatures F;
};

// Pending seeds: a ring of points whose capacity stays a power of two.
class TSeedRing {
 public:
  TSeedRing() : FItems(1024) {}
  bool Empty() const { return FCount == 0; }
  void Push(int32_t x, int32_t y) {
    if (FCount == FItems.size()) Grow();
    FItems[(FHead + FCount) & (FItems.size() - 1)] = TPoint{x, y};
    ++FCount;
  }
  // Oldest first: the fill then sweeps row by row, which keeps the rows it
  // touches in cache.
  TPoint Pop() {
    --FCount;
    TPoint p = FItems[FHead];
    FHead = (FHead + 1) & (FItems.size() - 1);
    return p;
  }

 private:
  void Grow() {
    std::vector<TPoint> items(FItems.size() * 2);
    for (size_t i = 0; i < FCount; ++i) items[i] = FItems[(FHead + i) & (FItems.size() - 1)];
    FItems.swap(items);
    FHead = 0;
  }
  std::vector<TPoint> FItems;
  size_t FHead = 0;
  size_t FCount = 0;
};

inline void Raise(uint8_t& a, uint8_t v) {
  if (a < v) a = v;
}

// One line of the smoothing pass: N alphas at Cur with the neighbour lines'
// alphas at Before and After (nullptr: outside the box, all 0), all Step bytes apart.
void SmoothLine(uint8_t* cur, const uint8_t* before, const uint8_t* after, int32_t n, ptrdiff_t step,
                bool columns) {
  auto C = [&](int32_t i) -> uint8_t& { return cur[i * step]; };
  auto Bf = [&](int32_t i) -> bool { return before && before[i * step] == 255; };
  auto Af = [&](int32_t i) -> bool { return after && after[i * step] == 255; };
  int32_t i = 0;
  for (;;) {
    const int32_t u0 = i;
    while (i < n && C(i) != 255) {
      if (columns && Bf(i) && Af(i)) Raise(C(i), 128);
      ++i;
    }
    const int32_t u1 = i;
    int32_t e = u1 - 1;
    bool allBefore = true, allAfter = true;
    while (e >= 0 && C(e) != 255) {
      const bool b = allBefore && Bf(e), a = allAfter && Af(e);
      if (!b && !a) break;
      allBefore = b;
      allAfter = a;
      --e;
    }
    for (int32_t x = u0; x <= e; ++x)
      if (Bf(x) || Af(x)) Raise(C(x), 128);
    if (e + 1 <= u1 - 1) {
      if (e < 0 || C(e) != 255) {
        for (int32_t x = e + 1; x < u1; ++x) Raise(C(x), uint8_t(int64_t(255) * (x - e) / (u1 - e)));
      } else {
        for (int32_t x = e + 1; x < u1; ++x) Raise(C(x), 128);
      }
    }
    while (i < n && C(i) == 255) ++i;
    if (i >= n) return;
    const int32_t j = i;
    int32_t l = j;
    allBefore = allAfter = true;
    while (l < n && C(l) != 255) {
      const bool b = allBefore && Bf(l), a = allAfter && Af(l);
      if (!b && !a) break;
      allBefore = b;
      allAfter = a;
      ++l;
    }
    if (l == j) continue;
    if (l < n && C(l) == 255) {
      for (int32_t x = j; x < l; ++x) Raise(C(x), 128);
    } else {
      for (int32_t x = j; x < l; ++x) {
        const int32_t v = int32_t(int64_t(255) * (x - j + 1) / (l - j + 1));
        Raise(C(x), v == 0 ? 254 : uint8_t(255 - v));
      }
    }
    i = l;
  }
}

void SmoothEdges(TPixels& mask, const TRect& box) {
  const int32_t w = box.Right - box.Left, h = box.Bottom - box.Top;
  auto alphaAt = [&](int32_t x, int32_t y) { return &mask.PixelAt(x, y)->A; };
  for (int32_t y = box.Top; y < box.Bottom; ++y)
    SmoothLine(alphaAt(box.Left, y), y > box.Top ? alphaAt(box.Left, y - 1) : nullptr,
               y + 1 < box.Bottom ? alphaAt(box.Left, y + 1) : nullptr, w, 4, false);
  for (int32_t x = box.Left; x < box.Right; ++x)
    SmoothLine(alphaAt(x, box.Top), x > box.Left ? alphaAt(x - 1, box.Top) : nullptr,
               x + 1 < box.Right ? alphaAt(x + 1, box.Top) : nullptr, h, mask.ScanLineStep, true);
}

inline void Include(TRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  r.Left = std::min(r.Left, left);
  r.Top = std::min(r.Top, top);
  r.Right = std::max(r.Right, right);
  r.Bottom = std::max(r.Bottom, bottom);
}

void FillGlobal(TPixels& mask, const TPixels& source, const TRect& work, const TSimilarity& similar,
                TBGRA fill, TRect& bounds) {
  const int32_t dx = mask.Origin.X, dy = mask.Origin.Y;
  TBGRA clear = fill;
  clear.A = 0;
  for (int32_t y = work.Top; y < work.Bottom; ++y) {
    TBGRA* d = mask.PixelAt(work.Left, y);
    const TBGRA* s = source.PixelAt(work.Left - dx, y - dy);
    int32_t first = -1, last = -1;
    for (int32_t x = work.Left; x < work.Right; ++x, ++d, ++s) {
      if (similar(*s)) {
        *d = fill;
        if (first < 0) first = x;
        last = x;
      } else {
        *d = clear;
      }
    }
    if (first >= 0) Include(bounds, first, y, last + 1, y + 1);
  }
}

// The contiguous fill works on two bit planes over the work area, one bit per
// pixel, 64 pixels to a word: Similar (filled in lazily a word at a time, the
// first time the fill looks at it) and Filled. The mask is written once at the
// end from Filled, so every mask pixel is stored once and every source pixel's
// similarity is decided once.
class TFillPlanes {
 public:
  TFillPlanes(const TPixels& source, const TRect& work, int32_t dx, int32_t dy, const TSimilarity& similar,
              uint32_t seedValue)
      : FSource(source),
        FSimilar(similar),
        FSeedValue(seedValue),
        FLeft(work.Left),
        FTop(work.Top),
        FWidth(work.Right - work.Left),
        FHeight(work.Bottom - work.Top),
        FWords((size_t(FWidth) + 63) / 64),
        FDx(dx),
        FDy(dy) {
    const size_t words = FWords * size_t(FHeight);
    // Similar bits are written before they are read (Known guards them).
    try {
      FSimilarBits = SimilarStore.Take(words, false);
      FFilledBits = FilledStore.Take(words, true);
      FKnown = KnownStore.Take((words + 63) / 64, true);
    } catch (...) {
      SimilarStore.Give(FSimilarBits);
      FilledStore.Give(FFilledBits);
      throw;
    }
  }
  ~TFillPlanes() {
    SimilarStore.Give(FSimilarBits);
    FilledStore.Give(FFilledBits);
    KnownStore.Give(FKnown);
  }
  TFillPlanes(const TFillPlanes&) = delete;
  TFillPlanes& operator=(const TFillPlanes&) = delete;

  int32_t Width() const { return FWidth; }
  size_t Words() const { return FWords; }
  uint64_t* FilledRow(int32_t row) { return FFilledBits + size_t(row) * FWords; }

  // Similar bits of word K of work row Row, decided on first use; bits past
  // the row's end are 0.
  inline uint64_t Similar(int32_t row, size_t k) {
    const size_t at = size_t(row) * FWords + k;
    if (FKnown[at / 64] >> (at % 64) & 1) return FSimilarBits[at];
    return Learn(row, k, at);
  }

 private:
  // Storage of one plane kept between fills of this thread: a fresh large
  // block costs a page fault per page on every fill, which on a busy or
  // virtual machine is most of a fill's time. Blocks above KeepBytes are
  // freed after their fill.
  class TPlaneStore {
   public:
    static constexpr size_t KeepBytes = size_t(8) << 20;
    ~TPlaneStore() { std::free(FBlock); }
    uint64_t* Take(size_t words, bool zero) {
      words = std::max<size_t>(words, 1);
      uint64_t* p;
      if (FBlock && FWords >= words) {
        p = FBlock;
        FTaken = FWords;
      } else {
        std::free(FBlock);
        p = static_cast<uint64_t*>(std::malloc(words * sizeof(uint64_t)));
        if (!p) throw std::bad_alloc();
        FTaken = words;
      }
      FBlock = nullptr;
      if (zero) std::memset(p, 0, words * sizeof(uint64_t));
      return p;
    }
    void Give(uint64_t* p) {
      if (!p) return;
      if (FBlock || FTaken * sizeof(uint64_t) > KeepBytes) {
        std::free(p);
        return;
      }
      FBlock = p;
      FWords = FTaken;
    }

   private:
    uint64_t* FBlock = nullptr;  // free for the next fill
    size_t FWords = 0;
    size_t FTaken = 0;
  };
  static thread_local TPlaneStore SimilarStore, FilledStore, KnownStore;

  // The first look at a word: it and the other words of its group of
  // LearnWords are decided and kept, so that the source is read in runs long
  // enough for the memory to stream them in (out of line, so that the
  // look-ups of known words stay small enough to inline).
  static constexpr size_t LearnWords = 4;
  __attribute__((noinline)) uint64_t Learn(int32_t row, size_t k, size_t at) {
    const size_t first = k & ~(LearnWords - 1), last = std::min(first + LearnWords, FWords);
    const size_t rowAt = size_t(row) * FWords;
    // The fill goes on along the row, one way or the other: ask for the
    // pixels of the groups on both sides not decided yet, so that they come
    // in while this one is worked on.
    for (const ptrdiff_t next : {ptrdiff_t(first) - ptrdiff_t(LearnWords), ptrdiff_t(last)}) {
      if (next < 0 || size_t(next) >= FWords) continue;
      const size_t i = rowAt + size_t(next);
      if (FKnown[i / 64] >> (i % 64) & 1) continue;
      const int32_t x = int32_t(next) * 64;
      const char* p = reinterpret_cast<const char*>(FSource.PixelAt(FLeft + x - FDx, FTop + row - FDy));
      const int32_t bytes = std::min(int32_t(LearnWords) * 64, FWidth - x) * 4;
      for (int32_t o = 0; o < bytes; o += 64) __builtin_prefetch(p + o);
    }
    for (size_t w = first; w < last; ++w) {
      const size_t i = rowAt + w;
      if (FKnown[i / 64] >> (i % 64) & 1) continue;
      FKnown[i / 64] |= uint64_t(1) << (i % 64);
      FSimilarBits[i] = Decide(row, w);
    }
    return FSimilarBits[at];
  }

  // Bit i of First / Second set where pixel i of the N (at most 64) at S
  // has the value A / B: one pass over the pixels, thirty-two to a step with
  // AVX2 (chosen at run time), else sixteen.
  static void EqualBits(const uint32_t* s, int32_t n, uint32_t a, uint32_t b, uint64_t& first,
                        uint64_t& second) {
#if defined(__SSE2__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && n == 64) return EqualBits64AVX2(s, a, b, first, second);
#endif
    EqualBitsNarrow(s, n, a, b, first, second);
  }

#if defined(__SSE2__)
  // The compares of 32 pixels with V narrowed to a bit per pixel: the packs
  // work within each 128-bit half, the permutation puts the pixels back in
  // order.
  __attribute__((target("avx2"))) static uint64_t Equal32(const __m256i* q, __m256i v) {
    const __m256i lo = _mm256_packs_epi32(_mm256_cmpeq_epi32(_mm256_loadu_si256(q), v),
                                          _mm256_cmpeq_epi32(_mm256_loadu_si256(q + 1), v));
    const __m256i hi = _mm256_packs_epi32(_mm256_cmpeq_epi32(_mm256_loadu_si256(q + 2), v),
                                          _mm256_cmpeq_epi32(_mm256_loadu_si256(q + 3), v));
    const __m256i bytes =
        _mm256_permutevar8x32_epi32(_mm256_packs_epi16(lo, hi), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return uint32_t(_mm256_movemask_epi8(bytes));
  }
  __attribute__((target("avx2"))) static void EqualBits64AVX2(const uint32_t* s, uint32_t a, uint32_t b,
                                                              uint64_t& first, uint64_t& second) {
    const __m256i va = _mm256_set1_epi32(int32_t(a)), vb = _mm256_set1_epi32(int32_t(b));
    const __m256i* q = reinterpret_cast<const __m256i*>(s);
    first = Equal32(q, va) | Equal32(q + 4, va) << 32;
    second = Equal32(q, vb) | Equal32(q + 4, vb) << 32;
  }
#endif

  static void EqualBitsNarrow(const uint32_t* s, int32_t n, uint32_t a, uint32_t b, uint64_t& first,
                              uint64_t& second) {
    uint64_t x = 0, y = 0;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi32(int32_t(a)), vb = _mm_set1_epi32(int32_t(b));
    for (; i + 16 <= n; i += 16) {
      const __m128i* q = reinterpret_cast<const __m128i*>(s + i);
      const __m128i p0 = _mm_loadu_si128(q), p1 = _mm_loadu_si128(q + 1), p2 = _mm_loadu_si128(q + 2),
                    p3 = _mm_loadu_si128(q + 3);
      // The compares' all-ones lanes narrowed to one byte per pixel, in order.
      auto mask16 = [&](__m128i v) {
        const __m128i lo = _mm_packs_epi32(_mm_cmpeq_epi32(p0, v), _mm_cmpeq_epi32(p1, v));
        const __m128i hi = _mm_packs_epi32(_mm_cmpeq_epi32(p2, v), _mm_cmpeq_epi32(p3, v));
        return uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))));
      };
      x |= mask16(va) << i;
      y |= mask16(vb) << i;
    }
#endif
    for (; i < n; ++i) {
      x |= uint64_t(s[i] == a) << i;
      y |= uint64_t(s[i] == b) << i;
    }
    first = x;
    second = y;
  }

  uint64_t Decide(int32_t row, size_t k) const {
    const int32_t first = int32_t(k * 64);
    const int32_t n = std::min(64, FWidth - first);
    const uint32_t* s =
        reinterpret_cast<const uint32_t*>(FSource.PixelAt(FLeft + first - FDx, FTop + row - FDy));
    // Pixels equal to the seed are similar, and pixels of the colour decided
    // last (a wall, the border of a region, holes of one colour) take its
    // answer: both found in one pass, then the rest tested one by one.
    uint64_t bits, same;
    EqualBits(s, n, FSeedValue, FHasOther ? FOtherValue : FSeedValue, bits, same);
    uint64_t others = ~bits & (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1);
    if (!others) return bits;
    if (FHasOther) {
      same &= others;
      if (FOtherSimilar) bits |= same;
      others &= ~same;
    }
    while (others) {
      const int32_t i = __builtin_ctzll(others);
      others &= others - 1;
      if (FHasOther && s[i] == FOtherValue) {
        if (FOtherSimilar) bits |= uint64_t(1) << i;
        continue;
      }
      FHasOther = true;
      FOtherValue = s[i];
      FOtherSimilar = FSimilar(reinterpret_cast<const TBGRA*>(s)[i]);
      if (FOtherSimilar) bits |= uint64_t(1) << i;
    }
    return bits;
  }

  const TPixels& FSource;
  const TSimilarity& FSimilar;
  uint32_t FSeedValue;
  int32_t FLeft, FTop, FWidth, FHeight;
  size_t FWords;
  int32_t FDx, FDy;
  uint64_t* FSimilarBits = nullptr;
  uint64_t* FFilledBits = nullptr;
  uint64_t* FKnown = nullptr;
  // The last pixel value other than the seed's that was decided, and how.
  mutable bool FHasOther = false;
  mutable bool FOtherSimilar = false;
  mutable uint32_t FOtherValue = 0;
};

thread_local TFillPlanes::TPlaneStore TFillPlanes::SimilarStore, TFillPlanes::FilledStore,
    TFillPlanes::KnownStore;

// Bits [from, to) of a word (0 <= from < to <= 64).
inline uint64_t BitRange(int32_t from, int32_t to) {
  return (~uint64_t(0) << from) & (~uint64_t(0) >> (64 - to));
}

// Writes N mask pixels from the low N bits of Bits: the more common value
// first over all of them, then the others one by one.
inline void WriteMaskBits(TBGRA* d, uint64_t bits, int32_t n, TBGRA fill, TBGRA clear) {
  const uint64_t all = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  bits &= all;
  if (__builtin_popcountll(bits) * 2 < n) {
    std::fill(d, d + n, clear);
  } else {
    std::fill(d, d + n, fill);
    bits = ~bits & all;
    std::swap(fill, clear);
  }
  for (; bits; bits &= bits - 1) d[__builtin_ctzll(bits)] = fill;
}

#if defined(__SSE2__)
// A mask row of N pixels from its bits, four pixels to a streaming store.
void StreamMaskRow(TBGRA* d, const uint64_t* bits, int32_t n, TBGRA fill, TBGRA clear) {
  auto bit = [bits](int32_t i) { return (bits[i >> 6] >> (i & 63)) & 1; };
  int32_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(d + i) & 15); ++i) d[i] = bit(i) ? fill : clear;
  const __m128i f = _mm_set1_epi32(int32_t(fill.Value())), c = _mm_set1_epi32(int32_t(clear.Value()));
  // The four pixels of every nibble of bits (lane j for bit j), made once a
  // row: a group of four is then one load and one store.
  __m128i groups[16];
  const __m128i lanes = _mm_set_epi32(8, 4, 2, 1);
  for (int32_t nibble = 0; nibble < 16; ++nibble) {
    const __m128i m = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(nibble), lanes), lanes);
    groups[nibble] = _mm_or_si128(_mm_and_si128(m, f), _mm_andnot_si128(m, c));
  }
  auto store4 = [&groups](TBGRA* at, uint32_t nibble) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(at), groups[nibble]);
  };
  if ((i & 63) == 0) {
    // The row's start is aligned (as in every picture of this program): a
    // word of bits at a time, a word of one value (most of a large region)
    // as 64 pixels alike.
    for (; i + 64 <= n; i += 64) {
      uint64_t word = bits[i >> 6];
      __m128i* out = reinterpret_cast<__m128i*>(d + i);
      if (word == 0 || word == ~uint64_t(0)) {
        const __m128i v = word ? f : c;
        for (int32_t j = 0; j < 16; ++j) _mm_stream_si128(out + j, v);
        continue;
      }
      for (int32_t j = 0; j < 64; j += 4, word >>= 4) store4(d + i + j, uint32_t(word & 15));
    }
  }
  // Bits [i, i + 4) of the row, which may straddle two words.
  auto fourBits = [bits](int32_t at) {
    const int32_t k = at >> 6, b = at & 63;
    uint64_t v = bits[k] >> b;
    if (b > 60) v |= bits[k + 1] << (64 - b);
    return uint32_t(v & 15);
  };
  for (; i + 4 <= n; i += 4) store4(d + i, fourBits(i));
  for (; i < n; ++i) d[i] = bit(i) ? fill : clear;
}
#endif

void FillContiguous(TPixels& mask, const TPixels& source, const TRect& work, const TSimilarity& similar,
                    uint32_t seedValue, TBGRA fill, int32_t seedX, int32_t seedY, TRect& bounds) {
  TFillPlanes planes(source, work, mask.Origin.X, mask.Origin.Y, similar, seedValue);
  const int32_t height = work.Bottom - work.Top;
  TSeedRing seeds;
  seeds.Push(seedX - work.Left, seedY - work.Top);
  while (!seeds.Empty()) {
    const TPoint p = seeds.Pop();
    uint64_t* filled = planes.FilledRow(p.Y);
    const size_t k = size_t(p.X) / 64;
    const int32_t b = p.X % 64;
    if (filled[k] >> b & 1) continue;
    // The span through the seed: the run of similar, unfilled bits around it
    // (the seed itself is similar: it was pushed as such, or is the seed pixel).
    int32_t left, right;
    const uint64_t seedOpen = planes.Similar(p.Y, k) & ~filled[k];
    {
      uint64_t stop = ~seedOpen & ((uint64_t(1) << b) - 1);
      size_t w = k;
      while (!stop && w > 0) {
        --w;
        stop = ~(planes.Similar(p.Y, w) & ~filled[w]);
      }
      left = stop ? int32_t(w * 64) + 64 - __builtin_clzll(stop) : 0;
    }
    {
      // (2 << 63 is 0 in 64 bits: no bits above the last one.)
      uint64_t stop = ~seedOpen & ~((uint64_t(2) << b) - 1);
      size_t w = k;
      while (!stop && w + 1 < planes.Words()) {
        ++w;
        stop = ~(planes.Similar(p.Y, w) & ~filled[w]);
      }
      // Bits past the row's end are never similar, so a stop is always found.
      right = stop ? int32_t(w * 64) + __builtin_ctzll(stop) : planes.Width();
    }
    const size_t firstWord = size_t(left) / 64;
    if (firstWord == size_t(right - 1) / 64) {
      // Most spans lie within one word: the same as below, without the
      // walk over words and the runs carried from one to the next.
      const int32_t at = int32_t(firstWord * 64);
      const uint64_t span = BitRange(left - at, right - at);
      filled[firstWord] |= span;
      for (const int32_t y : {p.Y - 1, p.Y + 1}) {
        if (uint32_t(y) >= uint32_t(height)) continue;
        uint64_t open = planes.Similar(y, firstWord) & ~planes.FilledRow(y)[firstWord] & span;
        while (open) {
          const int32_t first = __builtin_ctzll(open);
          seeds.Push(at + first, y);
          open &= open + (uint64_t(1) << first);
        }
      }
      continue;
    }
    for (size_t w = firstWord; w * 64 < size_t(right); ++w)
      filled[w] |= BitRange(std::max(left - int32_t(w * 64), 0), std::min(right - int32_t(w * 64), 64));
    // One seed per run of similar, unfilled pixels above and below the span.
    for (int32_t side = -1; side <= 1; side += 2) {
      const int32_t y = p.Y + side;
      if (y < 0 || y >= height) continue;
      const uint64_t* near = planes.FilledRow(y);
      bool inRun = false;
      for (size_t w = size_t(left) / 64; w * 64 < size_t(right); ++w) {
        const int32_t from = std::max(left - int32_t(w * 64), 0), to = std::min(right - int32_t(w * 64), 64);
        uint64_t open = planes.Similar(y, w) & ~near[w] & BitRange(from, to);
        const bool carry = to == 64 && (open >> 63 & 1);
        // A run carried over from the previous word already has its seed.
        if (inRun && (open & 1)) open &= open + 1;
        inRun = carry;
        while (open) {
          const int32_t first = __builtin_ctzll(open);
          seeds.Push(int32_t(w * 64) + first, y);
          open &= open + (uint64_t(1) << first);
        }
      }
    }
  }
  // The bounds, from the filled bits (every row's first and last).
  for (int32_t row = 0; row < height; ++row) {
    const uint64_t* filled = planes.FilledRow(row);
    size_t first = 0, last = planes.Words();
    while (first < last && !filled[first]) ++first;
    if (first == last) continue;
    while (!filled[last - 1]) --last;
    Include(bounds, work.Left + int32_t(first * 64) + __builtin_ctzll(filled[first]), work.Top + row,
            work.Left + int32_t(last * 64) - __builtin_clzll(filled[last - 1]), work.Top + row + 1);
  }
  // The mask, from the filled bits. A mask far larger than the caches is
  // written with streaming stores, which skip reading the old bytes in.
  TBGRA clear = fill;
  clear.A = 0;
  const bool stream = int64_t(planes.Width()) * height >= (int64_t(1) << 21);
  for (int32_t row = 0; row < height; ++row) {
    TBGRA* d = mask.PixelAt(work.Left, work.Top + row);
    const uint64_t* filled = planes.FilledRow(row);
#if defined(__SSE2__)
    if (stream) {
      StreamMaskRow(d, filled, planes.Width(), fill, clear);
      continue;
    }
#endif
    for (size_t w = 0; w < planes.Words(); ++w, d += 64)
      WriteMaskBits(d, filled[w], std::min(64, planes.Width() - int32_t(w * 64)), fill, clear);
  }
#if defined(__SSE2__)
  if (stream) _mm_sfence();
#else
  (void)stream;
#endif
}

}  // namespace

void FloodFill(TPixels& mask, const TPixels& source, int32_t x, int32_t y, int32_t tolerancePercent,
               TRGBA color, bool global, bool antiAliased, TRect& bounds) {
  bounds = TRect{0, 0, 0, 0};
  if (x < 0 || y < 0 || x >= source.Width || y >= source.Height) return;
  const int32_t ox = mask.Origin.X, oy = mask.Origin.Y;
  TRect work{std::max(ox, 0), std::max(oy, 0), std::min(int32_t(int64_t(source.Width) + ox), mask.Width),
             std::min(int32_t(int64_t(source.Height) + oy), mask.Height)};
  if (work.Left >= work.Right || work.Top >= work.Bottom) return;
  const int32_t mx = x + ox, my = y + oy;
  // The seed must have a mask pixel: nothing is read or written otherwise.
  if (mx < work.Left || my < work.Top || mx >= work.Right || my >= work.Bottom) return;

  const int32_t radius = std::clamp(tolerancePercent, 0, 100) * 256 / 100;
  const TSimilarity similar(*source.PixelAt(x, y), radius);
  TBGRA fill{color.B, color.G, color.R, antiAliased ? uint8_t(255) : color.A};
  TRect filled{mx, my, mx + 1, my + 1};

  if (global) {
    FillGlobal(mask, source, work, similar, fill, filled);
  } else {
    if (color.A == 0) {
      TBGRA clear = fill;
      clear.A = 0;
      for (int32_t row = work.Top; row < work.Bottom; ++row) {
        TBGRA* d = mask.PixelAt(work.Left, row);
        std::fill(d, d + (work.Right - work.Left), clear);
      }
      return;
    }
    FillContiguous(mask, source, work, similar, source.PixelAt(x, y)->Value(), fill, mx, my, filled);
  }

  if (antiAliased) {
    TRect box{std::max(filled.Left - 1, work.Left), std::max(filled.Top - 1, work.Top),
              std::min(filled.Right + 1, work.Right), std::min(filled.Bottom + 1, work.Bottom)};
    SmoothEdges(mask, box);
    if (color.A != 255) {
      const uint8_t* m = MultiplyTable[color.A];
      for (int32_t row = box.Top; row < box.Bottom; ++row) {
        TBGRA* d = mask.PixelAt(box.Left, row);
        for (int32_t i = box.Left; i < box.Right; ++i, ++d) d->A = m[d->A];
      }
    }
    filled = box;
  }
  bounds = filled;
}

void CreateFloodFillMask(const TPixels& source, int32_t x, int32_t y, int32_t tolerancePercent, bool global,
                         TRGBA color, TPixels*& mask, TRect& bounds, bool antiAliased) {
  auto result = std::make_unique<TPixels>(source.Width, source.Height);
  // A seed the fill turns down leaves the new mask untouched: make it empty.
  if (x < 0 || y < 0 || x >= source.Width || y >= source.Height) result->Clear();
  FloodFill(*result, source, x, y, tolerancePercent, color, global, antiAliased, bounds);
  mask = result.release();
}
