#include "raster/flood_fill.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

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

void FillContiguous(TPixels& mask, const TPixels& source, const TRect& work, const TSimilarity& similar,
                    TBGRA fill, int32_t seedX, int32_t seedY, TRect& bounds) {
  const int32_t dx = mask.Origin.X, dy = mask.Origin.Y;
  const ptrdiff_t sourceStep = source.ScanLineStep, maskStep = mask.ScanLineStep;
  TSeedRing seeds;
  seeds.Push(seedX, seedY);
  while (!seeds.Empty()) {
    const TPoint p = seeds.Pop();
    TBGRA* row = mask.PixelAt(0, p.Y);
    if (row[p.X].A != 0) continue;
    const TBGRA* src = source.PixelAt(-dx, p.Y - dy);
    row[p.X] = fill;
    int32_t left = p.X, right = p.X + 1;
    while (left > work.Left && row[left - 1].A == 0 && similar(src[left - 1])) row[--left] = fill;
    while (right < work.Right && row[right].A == 0 && similar(src[right])) row[right++] = fill;
    Include(bounds, left, p.Y, right, p.Y + 1);
    for (int32_t side = -1; side <= 1; side += 2) {
      const int32_t y = p.Y + side;
      if (y < work.Top || y >= work.Bottom) continue;
      const TBGRA* m =
          reinterpret_cast<const TBGRA*>(reinterpret_cast<const uint8_t*>(row) + side * maskStep);
      const TBGRA* s =
          reinterpret_cast<const TBGRA*>(reinterpret_cast<const uint8_t*>(src) + side * sourceStep);
      for (int32_t x = left; x < right;) {
        while (x < right && (m[x].A != 0 || !similar(s[x]))) ++x;
        if (x >= right) break;
        seeds.Push(x, y);
        while (x < right && m[x].A == 0 && similar(s[x])) ++x;
      }
    }
  }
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
    TBGRA clear = fill;
    clear.A = 0;
    for (int32_t row = work.Top; row < work.Bottom; ++row) {
      TBGRA* d = mask.PixelAt(work.Left, row);
      for (int32_t i = work.Left; i < work.Right; ++i) *d++ = clear;
    }
    if (color.A == 0) return;
    FillContiguous(mask, source, work, similar, fill, mx, my, filled);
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
