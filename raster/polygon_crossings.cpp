#include "raster/polygon_crossings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "foundation/avx512_warnings.h"

namespace polygon_crossings {

namespace {

// How the crossings are found without walking the points one by one: the
// line of every point (its coordinate's pixel) goes into an array, vector
// compares of each line with the one before it give two bit sets, the
// points that start a run (a line other than the previous point's) and the
// runs that are entered from below (a larger line). A run, from its start to
// the point before the next start, crosses its line exactly when the run
// after it is entered the same way as it is (from below and leaving upward,
// or the other way round): the walk over the starts is a loop over set bits,
// with no branch on the points.

// The lines and the two bit sets of one axis.
struct TStarts {
  std::vector<int32_t> Lines;  // [0]: point Count - 1's line, [1 + i]: point i's
  std::vector<uint64_t> Start, Up;
};

void FinishStarts(TStarts& s, int32_t from, int32_t n) {
  const int32_t* l = s.Lines.data();
  for (int32_t i = from; i < n; ++i) {
    s.Start[size_t(i) >> 6] |= uint64_t(l[i + 1] != l[i]) << (i & 63);
    s.Up[size_t(i) >> 6] |= uint64_t(l[i + 1] > l[i]) << (i & 63);
  }
}

void PrepareStarts(TStarts& s, int32_t n) {
  s.Lines.resize(size_t(n) + 1 + 16);  // room for a last vector's loads
  s.Start.assign((size_t(n) + 63) / 64, 0);
  s.Up.assign((size_t(n) + 63) / 64, 0);
}

#if defined(__SSE2__)

#define POLYGON_AVX2 __attribute__((target("avx2")))
#define POLYGON_AVX512 __attribute__((target("avx2,avx512f")))

template <bool Rows>
POLYGON_AVX2 void FindStartsAVX2(const TPoint* p, int32_t n, TStarts& s) {
  PrepareStarts(s, n);
  int32_t* lines = s.Lines.data();
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // Two blocks of four points; the shuffle takes one coordinate of each
    // point (in the order 0 1 4 5 2 3 6 7), the permute puts them in order.
    const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
    const __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 4)));
    const __m256 c = Rows ? _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))
                          : _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256i v = _mm256_permute4x64_epi64(_mm256_castps_si256(c), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lines + 1 + i), _mm256_srai_epi32(v, 16));
  }
  for (; i < n; ++i) lines[i + 1] = (Rows ? p[i].Y : p[i].X) >> 16;
  lines[0] = lines[n];
  uint8_t* start = reinterpret_cast<uint8_t*>(s.Start.data());
  uint8_t* up = reinterpret_cast<uint8_t*>(s.Up.data());
  for (i = 0; i + 8 <= n; i += 8) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lines + 1 + i));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lines + i));
    start[i >> 3] = uint8_t(~_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(here, before))));
    up[i >> 3] = uint8_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(here, before))));
  }
  FinishStarts(s, i, n);
}

template <bool Rows>
POLYGON_AVX512 void FindStartsAVX512(const TPoint* p, int32_t n, TStarts& s) {
  PrepareStarts(s, n);
  int32_t* lines = s.Lines.data();
  const __m512i pick = Rows ? _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31)
                            : _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i a = _mm512_loadu_si512(p + i);
    const __m512i b = _mm512_loadu_si512(p + i + 8);
    _mm512_storeu_si512(lines + 1 + i, _mm512_srai_epi32(_mm512_permutex2var_epi32(a, pick, b), 16));
  }
  for (; i < n; ++i) lines[i + 1] = (Rows ? p[i].Y : p[i].X) >> 16;
  lines[0] = lines[n];
  uint8_t* start = reinterpret_cast<uint8_t*>(s.Start.data());
  uint8_t* up = reinterpret_cast<uint8_t*>(s.Up.data());
  for (i = 0; i + 16 <= n; i += 16) {
    const __m512i here = _mm512_loadu_si512(lines + 1 + i);
    const __m512i before = _mm512_loadu_si512(lines + i);
    const uint16_t starts = _mm512_cmpneq_epi32_mask(here, before);
    const uint16_t ups = _mm512_cmpgt_epi32_mask(here, before);
    std::memcpy(start + (i >> 3), &starts, 2);
    std::memcpy(up + (i >> 3), &ups, 2);
  }
  FinishStarts(s, i, n);
}

#endif

// Each line's crossings in order: keys of the place along the line (as an
// unsigned number in the high half) and the crossing's place in the walk (in
// the low half), all different, so that any sort gives the stable order of
// the plain form.
void SortLine(uint64_t* b, uint64_t* e) {
  if (e - b > 32) {
    std::sort(b, e);
    return;
  }
  for (uint64_t* k = b + 1; k < e; ++k) {
    const uint64_t key = *k;
    uint64_t* j = k;
    for (; j > b && *(j - 1) > key; --j) *j = *(j - 1);
    *j = key;
  }
}

#if defined(__SSE2__)

// Up to eight keys (Count of them at Keys) sorted in one vector by a network
// of 19 compare-exchanges in six layers: each layer pairs lanes by a permute,
// and the higher lane of a pair takes the larger key. Up to four keys take
// the first three layers of the network for four. The lanes past Count hold
// keys above every key.
__attribute__((target("avx2,avx512f"))) inline __m512i SortUpToEightAVX512(const uint64_t* keys,
                                                                          int32_t count) {
  const __m512i pairs[6] = {
      _mm512_setr_epi64(2, 3, 0, 1, 6, 7, 4, 5), _mm512_setr_epi64(4, 5, 6, 7, 0, 1, 2, 3),
      _mm512_setr_epi64(1, 0, 3, 2, 5, 4, 7, 6), _mm512_setr_epi64(0, 1, 4, 5, 2, 3, 6, 7),
      _mm512_setr_epi64(0, 4, 2, 6, 1, 5, 3, 7), _mm512_setr_epi64(0, 2, 1, 4, 3, 6, 5, 7)};
  constexpr __mmask8 higher[6] = {0xCC, 0xF0, 0xAA, 0x30, 0x50, 0x54};
  const __m512i pairs4[3] = {_mm512_setr_epi64(1, 0, 3, 2, 4, 5, 6, 7),
                             _mm512_setr_epi64(2, 3, 0, 1, 4, 5, 6, 7),
                             _mm512_setr_epi64(0, 2, 1, 3, 4, 5, 6, 7)};
  constexpr __mmask8 higher4[3] = {0x0A, 0x0C, 0x04};
  const __m512i none = _mm512_set1_epi64(-1);  // above every key
  __m512i v = _mm512_mask_loadu_epi64(none, __mmask8((1u << count) - 1), keys);
  const int layers = count <= 4 ? 3 : 6;
  const __m512i* by = count <= 4 ? pairs4 : pairs;
  const __mmask8* high = count <= 4 ? higher4 : higher;
  for (int k = 0; k < layers; ++k) {
    const __m512i other = _mm512_permutexvar_epi64(by[k], v);
    v = _mm512_mask_blend_epi64(high[k], _mm512_min_epu64(v, other), _mm512_max_epu64(v, other));
  }
  return v;
}

// Lines of up to eight crossings (most lines) sorted in one vector. All
// eight lanes go to Sorted at the line's place (the lanes past its crossings
// are overwritten by the next lines; Sorted has room for eight past the
// last): no branch on the count, and no store that the next line's load
// would wait for.
__attribute__((target("avx2,avx512f"))) void SortKeysAVX512(uint64_t* keys, uint64_t* sorted,
                                                            const int32_t* start, int32_t lines) {
  for (int32_t l = 0; l < lines; ++l) {
    const int32_t count = start[l + 1] - start[l];
    uint64_t* b = keys + start[l];
    if (count > 8) {
      SortLine(b, b + count);
      std::memcpy(sorted + start[l], b, size_t(count) * 8);
      continue;
    }
    _mm512_storeu_si512(sorted + start[l], SortUpToEightAVX512(b, count));
  }
}

#endif

#if defined(__SSE2__)

// The crossing runs of lines in range in walking order (from the run holding
// point 0, as the plain walk goes), sixteen runs a step: the starts, their
// lines and their ways in are packed into arrays by compressing the points'
// lanes by the start bits; a run's last point is the next start's point
// before, and it crosses when the next run is entered the same way. Each
// step keeps its crossings by compressing again. Kept and Index need room
// for sixteen past the crossings. Returns the count kept.
//
// With Extents (rows only), Kept holds in place of each crossing's first and
// last point the smaller and the larger of their columns, and Along (room as
// Kept) the X of its first point: all that a hard mask's rows need, gathered
// here sixteen at a time.
template <bool Extents>
POLYGON_AVX512 int32_t KeepCrossingsAVX512(const TStarts& s, int32_t n, int32_t runs, int64_t low,
                                           int32_t lines, TCrossing* kept, int32_t* index,
                                           const TPoint* p = nullptr, int32_t* along = nullptr) {
  constexpr int64_t kNear = int64_t(1) << 30;
  if (low <= -kNear || low >= kNear) return 0;  // no line of a raster is in range
  const int32_t* line = s.Lines.data() + 1;
  const uint16_t* start = reinterpret_cast<const uint16_t*>(s.Start.data());
  const uint16_t* up = reinterpret_cast<const uint16_t*>(s.Up.data());
  const size_t room = size_t(runs) + 32;
  std::unique_ptr<int32_t[]> buffer(new int32_t[(Extents ? 5 : 3) * room]);
  int32_t* at = buffer.get();     // the starts, ascending
  int32_t* lineAt = at + room;    // their lines
  int32_t* upAt = lineAt + room;  // -1 where entered from below, else 0
  int32_t* xAt = upAt + room;     // with Extents: their X
  int32_t* xBefore = xAt + room;  // and the X of the point before each
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i pickX = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  __m512i xs = _mm512_set1_epi32(Extents ? p[n - 1].X : 0);  // the X of the block before (point Count - 1's)
  int32_t k = 0;
  for (int32_t i = 0; i < n; i += 16) {
    const __mmask16 m = start[i >> 4];
    if constexpr (Extents) {
      const int32_t left = n - i;
      const __mmask8 low8 = left >= 8 ? 0xFF : __mmask8((1u << left) - 1);
      const __mmask8 high8 = left >= 16 ? 0xFF : left <= 8 ? 0 : __mmask8((1u << (left - 8)) - 1);
      const __m512i x = _mm512_permutex2var_epi32(_mm512_maskz_loadu_epi64(low8, p + i), pickX,
                                                  _mm512_maskz_loadu_epi64(high8, p + i + 8));
      _mm512_storeu_si512(xAt + k, _mm512_maskz_compress_epi32(m, x));
      _mm512_storeu_si512(xBefore + k, _mm512_maskz_compress_epi32(m, _mm512_alignr_epi32(x, xs, 15)));
      xs = x;
    }
    _mm512_storeu_si512(at + k,
                        _mm512_maskz_compress_epi32(m, _mm512_add_epi32(_mm512_set1_epi32(i), lanes)));
    _mm512_storeu_si512(lineAt + k, _mm512_maskz_compress_epi32(m, _mm512_loadu_si512(line + i)));
    _mm512_storeu_si512(
        upAt + k, _mm512_maskz_compress_epi32(m, _mm512_maskz_mov_epi32(up[i >> 4], _mm512_set1_epi32(-1))));
    k += std::popcount(uint32_t(m));
  }
  // The run after the last start's is the first start's: its start is point
  // at[0] again, or point Count when that is point 0.
  at[k] = at[0] == 0 ? n : at[0];
  upAt[k] = upAt[0];
  if constexpr (Extents) xBefore[k] = xBefore[0];

  const __m512i from = _mm512_set1_epi32(int32_t(low)), range = _mm512_set1_epi32(lines);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i pairsLow = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const __m512i pairsHigh = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  int32_t count = 0;
  auto step = [&](int32_t j, __mmask16 valid) POLYGON_AVX512 {
    const __m512i places = _mm512_sub_epi32(_mm512_loadu_si512(lineAt + j), from);
    const __mmask16 keep =
        valid & _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(upAt + j), _mm512_loadu_si512(upAt + j + 1)) &
        _mm512_cmplt_epu32_mask(places, range);
    __m512i firsts = _mm512_loadu_si512(at + j);
    __m512i lasts = _mm512_sub_epi32(_mm512_loadu_si512(at + j + 1), one);
    if constexpr (Extents) {
      const __m512i xFirst = _mm512_loadu_si512(xAt + j);
      const __m512i xLast = _mm512_loadu_si512(xBefore + j + 1);  // the next run's point before
      const __m512i a = _mm512_srai_epi32(xFirst, 16), b = _mm512_srai_epi32(xLast, 16);
      _mm512_storeu_si512(along + count, _mm512_maskz_compress_epi32(keep, xFirst));
      firsts = _mm512_min_epi32(a, b);
      lasts = _mm512_max_epi32(a, b);
    }
    firsts = _mm512_maskz_compress_epi32(keep, firsts);
    lasts = _mm512_maskz_compress_epi32(keep, lasts);
    _mm512_storeu_si512(kept + count, _mm512_permutex2var_epi32(firsts, pairsLow, lasts));
    _mm512_storeu_si512(kept + count + 8, _mm512_permutex2var_epi32(firsts, pairsHigh, lasts));
    _mm512_storeu_si512(index + count, _mm512_maskz_compress_epi32(keep, places));
    count += std::popcount(uint32_t(keep));
  };
  int32_t end = k;
  if (at[0] != 0) step(--end, 1);  // the run holding point 0 first
  for (int32_t j = 0; j < end; j += 16)
    step(j, end - j >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (end - j)) - 1));
  return count;
}

#endif

// The same a run at a time, over the start bits.
int32_t KeepCrossings(const TStarts& s, int32_t n, int32_t firstStart, int32_t lastStart, int64_t low,
                      int32_t lines, TCrossing* kept, int32_t* index) {
  const int32_t words = int32_t(s.Start.size());
  const uint64_t* start = s.Start.data();
  const uint64_t* up = s.Up.data();
  const int32_t* line = s.Lines.data() + 1;
  int32_t count = 0;
  const uint64_t range = uint64_t(lines);
  auto upAt = [up](int32_t i) { return (up[i >> 6] >> (i & 63)) & 1; };
  auto keep = [line, low, range](TCrossing* to, int32_t* place, int32_t first, int32_t last, bool crossing) {
    const uint64_t at = uint64_t(int64_t(line[first]) - low);
    *to = TCrossing{first, last};
    *place = int32_t(at);
    return int32_t(crossing && at < range);
  };
  const bool wrapCrosses = upAt(lastStart) == upAt(firstStart);
  const int32_t wrapLast = firstStart == 0 ? n - 1 : firstStart - 1;
  if (firstStart != 0) count += keep(kept + count, index + count, lastStart, wrapLast, wrapCrosses);
  int32_t previous = firstStart;
  uint64_t previousUp = upAt(firstStart);
  int32_t w = firstStart >> 6;
  uint64_t bits = start[w] & ~((uint64_t(2) << (firstStart & 63)) - 1);
  for (;;) {
    while (bits == 0) {
      if (++w == words) break;
      bits = start[w];
    }
    if (bits == 0) break;
    const int32_t here = w * 64 + std::countr_zero(bits);
    bits &= bits - 1;
    const uint64_t hereUp = upAt(here);
    count += keep(kept + count, index + count, previous, here - 1, previousUp == hereUp);
    previous = here;
    previousUp = hereUp;
  }
  if (firstStart == 0) count += keep(kept + count, index + count, lastStart, wrapLast, wrapCrosses);
  return count;
}

// The crossings of lines in range from the bit sets: in walking order
// (Kept), and their keys bucketed by line (line L's are Keys[Start[L] ..
// Start[L + 1] - 1]), not yet sorted.
struct TBuckets {
  std::vector<int32_t> Start;
  std::unique_ptr<uint64_t[]> Keys;
  std::unique_ptr<TCrossing[]> Kept;
  int32_t Count = 0;
};

template <bool Rows, bool Extents = false>
void BucketKeys(TRowForm form, const TPoint* p, int32_t n, const TStarts& s, int64_t low, int32_t lines,
                TBuckets& b) {
  const int32_t words = int32_t(s.Start.size());
  const uint64_t* start = s.Start.data();
  b.Start.assign(size_t(lines) + 1, 0);
  b.Count = 0;
  int32_t firstStart = -1, lastStart = -1, runs = 0;
  for (int32_t w = 0; w < words; ++w) {
    if (start[w] == 0) continue;
    if (firstStart < 0) firstStart = w * 64 + std::countr_zero(start[w]);
    lastStart = w * 64 + 63 - std::countl_zero(start[w]);
    runs += std::popcount(start[w]);
  }
  if (firstStart < 0) return;  // one run only: at a top and a bottom at once

  b.Kept.reset(new TCrossing[size_t(runs) + 16]);
  std::unique_ptr<int32_t[]> index(new int32_t[size_t(runs) + 16]);
  std::unique_ptr<int32_t[]> alongs(Extents ? new int32_t[size_t(runs) + 16] : nullptr);
  int32_t count;
#if defined(__SSE2__)
  if constexpr (Extents)
    count = KeepCrossingsAVX512<true>(s, n, runs, low, lines, b.Kept.get(), index.get(), p, alongs.get());
  else if (form == TRowForm::AVX512)
    count = KeepCrossingsAVX512<false>(s, n, runs, low, lines, b.Kept.get(), index.get());
  else
#endif
    count = KeepCrossings(s, n, firstStart, lastStart, low, lines, b.Kept.get(), index.get());
  (void)form;

  int32_t* const counts = b.Start.data() + 1;
  for (int32_t r = 0; r < count; ++r) ++counts[index[size_t(r)]];
  for (int32_t l = 1; l < lines; ++l) counts[l] += counts[l - 1];
  std::vector<int32_t> fill(b.Start.begin(), b.Start.end() - 1);
  b.Keys.reset(new uint64_t[size_t(count) * 2 + 8]);
  for (int32_t r = 0; r < count; ++r) {
    const int32_t first = b.Kept[size_t(r)].First;
    const uint32_t along = uint32_t(Extents ? alongs[size_t(r)]
                                    : Rows  ? p[first].X
                                            : p[first].Y) ^
                           0x80000000u;
    b.Keys[size_t(fill[size_t(index[size_t(r)])]++)] = uint64_t(along) << 32 | uint32_t(r);
  }
  b.Count = count;
}

// The same, each line then sorted, as crossings.
template <bool Rows>
void WalkStarts(TRowForm form, const TPoint* p, int32_t n, const TStarts& s, int64_t low, int32_t lines,
                TCrossings& c) {
  TBuckets b;
  BucketKeys<Rows>(form, p, n, s, low, lines, b);
  c.Start = std::move(b.Start);
  const int32_t count = b.Count;
  c.Items.resize(size_t(count));
  if (count == 0) return;
  uint64_t* keys = b.Keys.get();
  const uint64_t* sorted = keys;
#if defined(__SSE2__)
  if (form == TRowForm::AVX512) {
    SortKeysAVX512(keys, keys + count, c.Start.data(), lines);
    sorted = keys + count;
  } else
#endif
  {
    for (int32_t l = 0; l < lines; ++l) SortLine(keys + c.Start[size_t(l)], keys + c.Start[size_t(l) + 1]);
  }
  for (int32_t k = 0; k < count; ++k) c.Items[size_t(k)] = b.Kept[size_t(sorted[k] & 0xFFFFFFFFu)];
}

template <bool Rows>
void FindStarts(TRowForm form, const TPoint* p, int32_t n, TStarts& s) {
#if defined(__SSE2__)
  if (form == TRowForm::AVX512)
    FindStartsAVX512<Rows>(p, n, s);
  else
    FindStartsAVX2<Rows>(p, n, s);
#else
  (void)form, (void)p, (void)n, (void)s;
#endif
}

#if defined(__SSE2__)

// Words [0, Count) of D set to V: one store of a whole vector at the start,
// aligned ones after it, one ending at the last word (they may overlap, as
// the words are alike); masked stores for fewer words than a vector holds.
POLYGON_AVX2 inline void FillAVX2(uint32_t* d, int64_t count, __m256i v) {
  if (count <= 0) return;
  if (count < 8) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d),
                           _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(count)), lanes), v);
    return;
  }
  uint32_t* const e = d + count;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
  uint32_t* a = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(d) + 32) & ~uintptr_t(31));
  for (; a + 8 <= e; a += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(a), v);
  if (a < e) _mm256_storeu_si256(reinterpret_cast<__m256i*>(e - 8), v);
}

POLYGON_AVX512 inline void FillAVX512(uint32_t* d, int64_t count, __m512i v) {
  if (count <= 0) return;
  if (count <= 16) {
    _mm512_mask_storeu_epi32(d, __mmask16((1u << count) - 1), v);
    return;
  }
  uint32_t* const e = d + count;
  _mm512_storeu_si512(d, v);
  uint32_t* a = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(d) + 64) & ~uintptr_t(63));
  for (; a + 16 <= e; a += 16) _mm512_store_si512(a, v);
  if (a < e) _mm512_storeu_si512(e - 16, v);
}

// A span of Count (> 0) words in a row just cleared, in the first-level
// cache: four vectors a step from its start, then the last up to 64 words by
// four masked stores, with no branch on how many.
POLYGON_AVX512 inline void SpanAVX512(uint32_t* d, int64_t count, __m512i v) {
  for (; count >= 64; count -= 64, d += 64) {
    _mm512_storeu_si512(d, v);
    _mm512_storeu_si512(d + 16, v);
    _mm512_storeu_si512(d + 32, v);
    _mm512_storeu_si512(d + 48, v);
  }
  const uint64_t last = (uint64_t(1) << count) - 1;
  _mm512_mask_storeu_epi32(d, __mmask16(last), v);
  _mm512_mask_storeu_epi32(d + 16, __mmask16(last >> 16), v);
  _mm512_mask_storeu_epi32(d + 32, __mmask16(last >> 32), v);
  _mm512_mask_storeu_epi32(d + 48, __mmask16(last >> 48), v);
}

// The rows of the plain form's row walk (polygon_masks.cpp), which writes
// each word once, in order: the gap before a span Clear, the span Inside,
// and Inside over what is written already where a span reaches back. That
// leaves Inside where any span covers a word and Clear elsewhere; here each
// row is cleared whole first (a loop as long for every row, so that its
// branches are foreseen) and then each span filled into the row just
// written, in the first-level cache. Fill(words, count, inside or not).
template <typename TFill>
inline void WriteRowsWith(const TCrossings& rows, const TPoint* p, TPixels& mask, int64_t offX, TFill fill) {
  const int32_t width = mask.Width;
  for (int32_t y = 0; y < mask.Height; ++y) {
    uint32_t* line = reinterpret_cast<uint32_t*>(mask.ScanLine(y));
    fill(line, width, false);
    for (int32_t c = rows.Start[size_t(y)]; c + 1 < rows.Start[size_t(y) + 1]; c += 2) {
      const TCrossing& l = rows.Items[size_t(c)];
      const TCrossing& r = rows.Items[size_t(c) + 1];
      const int64_t from =
          std::max<int64_t>(int64_t(std::max(p[l.First].X >> 16, p[l.Last].X >> 16)) + 1 - offX, 0);
      const int64_t to =
          std::min<int64_t>(int64_t(std::min(p[r.First].X >> 16, p[r.Last].X >> 16)) - 1 - offX, width - 1);
      if (from <= to) fill(line + from, to + 1 - from, true);
    }
  }
}

__attribute__((flatten)) POLYGON_AVX2 void WriteRowsAVX2(const TCrossings& rows, const TPoint* p,
                                                         TPixels& mask, int64_t offX, uint32_t clear,
                                                         uint32_t inside) {
  const __m256i c = _mm256_set1_epi32(int32_t(clear)), i = _mm256_set1_epi32(int32_t(inside));
  WriteRowsWith(rows, p, mask, offX,
                [c, i](uint32_t* d, int64_t count, bool in) POLYGON_AVX2 { FillAVX2(d, count, in ? i : c); });
}

__attribute__((flatten)) POLYGON_AVX512 void WriteRowsAVX512(const TCrossings& rows, const TPoint* p,
                                                             TPixels& mask, int64_t offX, uint32_t clear,
                                                             uint32_t inside) {
  const __m512i c = _mm512_set1_epi32(int32_t(clear)), i = _mm512_set1_epi32(int32_t(inside));
  WriteRowsWith(rows, p, mask, offX, [c, i](uint32_t* d, int64_t count, bool in) POLYGON_AVX512 {
    if (in)
      SpanAVX512(d, count, i);
    else
      FillAVX512(d, count, c);
  });
}

// The rows of a hard mask from the unsorted buckets: each row's keys sorted
// as the row is written (in registers, by SortUpToEightAVX512),
// so that the sorting overlaps the stores of the rows before it.
__attribute__((flatten)) POLYGON_AVX512 void WriteRowsSortingAVX512(const TBuckets& b, TPixels& mask,
                                                                    int64_t offX, uint32_t clear,
                                                                    uint32_t inside) {
  const __m512i c = _mm512_set1_epi32(int32_t(clear)), i = _mm512_set1_epi32(int32_t(inside));
  const int32_t width = mask.Width;
  const TCrossing* kept = b.Kept.get();
  for (int32_t y = 0; y < mask.Height; ++y) {
    uint32_t* line = reinterpret_cast<uint32_t*>(mask.ScanLine(y));
    const int32_t count = b.Start[size_t(y) + 1] - b.Start[size_t(y)];
    if (count < 2) {
      FillAVX512(line, width, c);
      continue;
    }
    uint64_t* keys = b.Keys.get() + b.Start[size_t(y)];
    alignas(64) uint64_t sorted[8];
    const uint64_t* order = sorted;
    if (count <= 8) {
      _mm512_store_si512(sorted, SortUpToEightAVX512(keys, count));
    } else {
      SortLine(keys, keys + count);
      order = keys;
    }
    // The row's stores after its sort, which can then run while the stores
    // of the rows before drain.
    FillAVX512(line, width, c);
    for (int32_t k = 0; k + 1 < count; k += 2) {  // (the crossings' smaller and larger columns)
      const int64_t from = std::max<int64_t>(int64_t(kept[order[k] & 0xFFFFFFFFu].Last) + 1 - offX, 0);
      const int64_t to =
          std::min<int64_t>(int64_t(kept[order[k + 1] & 0xFFFFFFFFu].First) - 1 - offX, width - 1);
      if (from <= to) SpanAVX512(line + from, to + 1 - from, i);
    }
  }
}

// The same in eight lanes: each row's keys sorted in place (few, by
// insertion), the crossings' columns read from their points.
__attribute__((flatten)) POLYGON_AVX2 void WriteRowsSortingAVX2(const TBuckets& b, const TPoint* p,
                                                                TPixels& mask, int64_t offX, uint32_t clear,
                                                                uint32_t inside) {
  const __m256i c = _mm256_set1_epi32(int32_t(clear)), i = _mm256_set1_epi32(int32_t(inside));
  const int32_t width = mask.Width;
  const TCrossing* kept = b.Kept.get();
  for (int32_t y = 0; y < mask.Height; ++y) {
    uint32_t* line = reinterpret_cast<uint32_t*>(mask.ScanLine(y));
    uint64_t* keys = b.Keys.get() + b.Start[size_t(y)];
    const int32_t count = b.Start[size_t(y) + 1] - b.Start[size_t(y)];
    SortLine(keys, keys + count);
    FillAVX2(line, width, c);
    for (int32_t k = 0; k + 1 < count; k += 2) {
      const TCrossing& l = kept[keys[k] & 0xFFFFFFFFu];
      const TCrossing& r = kept[keys[k + 1] & 0xFFFFFFFFu];
      const int64_t from =
          std::max<int64_t>(int64_t(std::max(p[l.First].X >> 16, p[l.Last].X >> 16)) + 1 - offX, 0);
      const int64_t to =
          std::min<int64_t>(int64_t(std::min(p[r.First].X >> 16, p[r.Last].X >> 16)) - 1 - offX, width - 1);
      if (from <= to) FillAVX2(line + from, to + 1 - from, i);
    }
  }
}

void MarkPointsPlain(const TPoint* p, int32_t from, int32_t n, TPixels& mask, int64_t offX, int64_t offY,
                     uint32_t inside) {
  for (int32_t i = from; i < n; ++i) {
    const int64_t x = (p[i].X >> 16) - offX, y = (p[i].Y >> 16) - offY;
    if (x >= 0 && x < mask.Width && y >= 0 && y < mask.Height)
      *reinterpret_cast<uint32_t*>(mask.PixelAt(int32_t(x), int32_t(y))) = inside;
  }
}

// Sixteen points a step, their words stored by one scatter (the lanes of
// points outside the mask left out).
POLYGON_AVX512 void MarkPointsAVX512(const TPoint* p, int32_t n, TPixels& mask, int64_t offX, int64_t offY,
                                     uint32_t inside) {
  int32_t i = 0;
  // The lanes are 32-bit: every place of a point in a mask fits, and so does
  // every place at all when the offsets lie within half the range.
  constexpr int64_t kNear = int64_t(1) << 30;
  if (offX > -kNear && offX < kNear && offY > -kNear && offY < kNear) {
    const __m512i pickX = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i pickY = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512i dx = _mm512_set1_epi32(int32_t(offX)), dy = _mm512_set1_epi32(int32_t(offY));
    const __m512i width = _mm512_set1_epi32(mask.Width), height = _mm512_set1_epi32(mask.Height);
    const __m512i step = _mm512_set1_epi32(mask.ScanLineStep / 4);
    const __m512i word = _mm512_set1_epi32(int32_t(inside));
    void* const top = mask.ScanLine0;
    for (; i + 16 <= n; i += 16) {
      const __m512i a = _mm512_loadu_si512(p + i);
      const __m512i b = _mm512_loadu_si512(p + i + 8);
      const __m512i x = _mm512_sub_epi32(_mm512_srai_epi32(_mm512_permutex2var_epi32(a, pickX, b), 16), dx);
      const __m512i y = _mm512_sub_epi32(_mm512_srai_epi32(_mm512_permutex2var_epi32(a, pickY, b), 16), dy);
      const __mmask16 in = _mm512_cmplt_epu32_mask(x, width) & _mm512_cmplt_epu32_mask(y, height);
      const __m512i at = _mm512_add_epi32(x, _mm512_mullo_epi32(y, step));
      _mm512_mask_i32scatter_epi32(top, in, at, word, 4);
    }
  }
  MarkPointsPlain(p, i, n, mask, offX, offY, inside);
}

// M(a, amount) as (x + (x >> 8)) >> 8 with x = a * amount + 128
// (blend_ops::MulDiv255), in 32-bit lanes.
POLYGON_AVX2 void MultiplyAlphaAVX2(TPixels& mask, uint8_t amount) {
  const int64_t count = int64_t(mask.Width) * mask.Height;
  uint32_t* d = reinterpret_cast<uint32_t*>(mask.ScanLine(mask.Height - 1));  // the rows in memory order
  const __m256i by = _mm256_set1_epi32(amount), half = _mm256_set1_epi32(128);
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  auto step = [&](__m256i v) POLYGON_AVX2 {
    __m256i x = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 24), by), half);
    x = _mm256_srli_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 8)), 8);
    return _mm256_or_si256(_mm256_and_si256(v, colour), _mm256_slli_epi32(x, 24));
  };
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* q = reinterpret_cast<__m256i*>(d + i);
    _mm256_storeu_si256(q, step(_mm256_loadu_si256(q)));
  }
  if (i < count) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(count - i)), lanes);
    int* q = reinterpret_cast<int*>(d + i);
    _mm256_maskstore_epi32(q, in, step(_mm256_maskload_epi32(q, in)));
  }
}

POLYGON_AVX512 void MultiplyAlphaAVX512(TPixels& mask, uint8_t amount) {
  const int64_t count = int64_t(mask.Width) * mask.Height;
  uint32_t* d = reinterpret_cast<uint32_t*>(mask.ScanLine(mask.Height - 1));
  const __m512i by = _mm512_set1_epi32(amount), half = _mm512_set1_epi32(128);
  const __m512i colour = _mm512_set1_epi32(0x00FFFFFF);
  auto step = [&](__m512i v) POLYGON_AVX512 {
    __m512i x = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srli_epi32(v, 24), by), half);
    x = _mm512_srli_epi32(_mm512_add_epi32(x, _mm512_srli_epi32(x, 8)), 8);
    return _mm512_ternarylogic_epi32(v, colour, _mm512_slli_epi32(x, 24), 0xEA);  // (v & colour) | x
  };
  int64_t i = 0;
  for (; i + 16 <= count; i += 16) _mm512_storeu_si512(d + i, step(_mm512_loadu_si512(d + i)));
  if (i < count) {
    const __mmask16 in = __mmask16((1u << (count - i)) - 1);
    _mm512_mask_storeu_epi32(d + i, in, step(_mm512_maskz_loadu_epi32(in, d + i)));
  }
}

POLYGON_AVX2 void ExtremesAVX2(const TPoint* p, int32_t count, TPoint& least, TPoint& most) {
  int32_t i = 0;
  least = most = p[0];
  if (count >= 4) {
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), hi = lo;
    for (i = 4; i + 4 <= count; i += 4) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      lo = _mm256_min_epi32(lo, v);
      hi = _mm256_max_epi32(hi, v);
    }
    alignas(32) TPoint l[4], h[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), hi);
    for (int k = 0; k < 4; ++k) {
      least = TPoint{std::min(least.X, l[k].X), std::min(least.Y, l[k].Y)};
      most = TPoint{std::max(most.X, h[k].X), std::max(most.Y, h[k].Y)};
    }
  }
  for (; i < count; ++i) {
    least = TPoint{std::min(least.X, p[i].X), std::min(least.Y, p[i].Y)};
    most = TPoint{std::max(most.X, p[i].X), std::max(most.Y, p[i].Y)};
  }
}

POLYGON_AVX512 void ExtremesAVX512(const TPoint* p, int32_t count, TPoint& least, TPoint& most) {
  if (count < 8) return ExtremesAVX2(p, count, least, most);
  __m512i lo = _mm512_loadu_si512(p), hi = lo;
  int32_t i = 8;
  for (; i + 8 <= count; i += 8) {
    const __m512i v = _mm512_loadu_si512(p + i);
    lo = _mm512_min_epi32(lo, v);
    hi = _mm512_max_epi32(hi, v);
  }
  if (i < count) {  // the last points again, overlapping: a point counts as often as it likes
    const __m512i v = _mm512_loadu_si512(p + count - 8);
    lo = _mm512_min_epi32(lo, v);
    hi = _mm512_max_epi32(hi, v);
  }
  alignas(64) TPoint l[8], h[8];
  _mm512_store_si512(l, lo);
  _mm512_store_si512(h, hi);
  least = l[0], most = h[0];
  for (int k = 1; k < 8; ++k) {
    least = TPoint{std::min(least.X, l[k].X), std::min(least.Y, l[k].Y)};
    most = TPoint{std::max(most.X, h[k].X), std::max(most.Y, h[k].Y)};
  }
}

#endif

}  // namespace

void FindCrossings(TRowForm form, const TRaster& raster, bool rows, int64_t low, int32_t lines,
                   TCrossings& crossings) {
  TStarts s;
  const TPoint* p = raster.Points.data();
  const int32_t n = raster.Count;
  if (rows) {
    FindStarts<true>(form, p, n, s);
    WalkStarts<true>(form, p, n, s, low, lines, crossings);
  } else {
    FindStarts<false>(form, p, n, s);
    WalkStarts<false>(form, p, n, s, low, lines, crossings);
  }
}

#if defined(__SSE2__)

void WriteRows(TRowForm form, const TCrossings& rows, const TPoint* p, TPixels& mask, int64_t offX,
               uint32_t clear, uint32_t inside) {
  if (form == TRowForm::AVX512) return WriteRowsAVX512(rows, p, mask, offX, clear, inside);
  WriteRowsAVX2(rows, p, mask, offX, clear, inside);
}

void WriteHardRows(TRowForm form, const TRaster& raster, TPixels& mask, int64_t offX, int64_t offY,
                   uint32_t clear, uint32_t inside) {
  const TPoint* p = raster.Points.data();
  const int32_t n = raster.Count;
  TStarts s;
  FindStarts<true>(form, p, n, s);
  TBuckets b;
  if (form != TRowForm::AVX512) {
    BucketKeys<true>(form, p, n, s, offY, mask.Height, b);
    return WriteRowsSortingAVX2(b, p, mask, offX, clear, inside);
  }
  BucketKeys<true, true>(form, p, n, s, offY, mask.Height, b);
  WriteRowsSortingAVX512(b, mask, offX, clear, inside);
}

void MarkPoints(TRowForm form, const TPoint* p, int32_t n, TPixels& mask, int64_t offX, int64_t offY,
                uint32_t inside) {
  if (form == TRowForm::AVX512) return MarkPointsAVX512(p, n, mask, offX, offY, inside);
  MarkPointsPlain(p, 0, n, mask, offX, offY, inside);
}

void MultiplyAlpha(TRowForm form, TPixels& mask, uint8_t amount) {
  if (mask.Width <= 0 || mask.Height <= 0) return;
  if (form == TRowForm::AVX512) return MultiplyAlphaAVX512(mask, amount);
  MultiplyAlphaAVX2(mask, amount);
}

void Extremes(TRowForm form, const TPoint* p, int32_t count, TPoint& least, TPoint& most) {
  if (form == TRowForm::AVX512) return ExtremesAVX512(p, count, least, most);
  ExtremesAVX2(p, count, least, most);
}

#else

// Without SSE2 the plain form is the only one (WidestRowForm is Portable),
// so none of these is called.
void WriteRows(TRowForm, const TCrossings&, const TPoint*, TPixels&, int64_t, uint32_t, uint32_t) {}
void WriteHardRows(TRowForm, const TRaster&, TPixels&, int64_t, int64_t, uint32_t, uint32_t) {}
void MarkPoints(TRowForm, const TPoint*, int32_t, TPixels&, int64_t, int64_t, uint32_t) {}
void MultiplyAlpha(TRowForm, TPixels&, uint8_t) {}
void Extremes(TRowForm, const TPoint* p, int32_t, TPoint& least, TPoint& most) { least = most = p[0]; }

#endif

}  // namespace polygon_crossings
