/*
 * Reduces 32-bit pixels to a limited colour table and maps them to its indices. For few colours,
 * ExactTable collects them in a hash set that MapExact then reads, so the two run in that order.
 * Otherwise QuantizedTable sums the pixels into a colour grid, cuts the grid into boxes and makes
 * the boxes' means the table; MapNearest then finds near entries, with error diffusion if asked.
 * The box tags QuantizedTable leaves behind serve MapNearest as first guesses while the table is
 * unchanged. Pixels of alpha 0 stay out of the tables and get the transparent index.
 */
#include "document/formats/gif_quantizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTAVO_GIF_AVX2 1
#endif

namespace {

inline bool IsOpaque(uint32_t p) { return (p >> 24) != 0; }
// Adding 1 keeps black from being 0, the mark of an empty slot: black has key 1, white 0x1000000.
inline uint32_t ColorKey(uint32_t p) { return (p & 0xFFFFFFu) + 1; }
inline uint32_t SetSlot(uint32_t key) { return (key * 2654435761u) >> 22; }  // 10 bits

// Wu's quantiser: cumulative moments over a 33 x 33 x 33 grid (index 0 is
// the zero border), boxes of half-open cell ranges (R0, R1] and so on.
constexpr int32_t kSide = 33;
inline int32_t At(int32_t r, int32_t g, int32_t b) { return (r * kSide + g) * kSide + b; }

struct TBox {
  int32_t R0, R1, G0, G1, B0, B1;
  int32_t Volume;
};

}  // namespace

// Per grid cell the pixel count (W), the sums of each channel and the sum of squared channel
// values (M2). QuantizedTable first adds pixels to single cells, then turns the arrays into
// running sums from the origin; the methods below Clear give right answers only after that second
// step.
struct TGIFMoments {
  std::vector<int64_t> W, R, G, B;
  std::vector<double> M2;

  explicit TGIFMoments(size_t n) : W(n), R(n), G(n), B(n), M2(n) {}
  void Clear() {
    std::fill(W.begin(), W.end(), 0);
    std::fill(R.begin(), R.end(), 0);
    std::fill(G.begin(), G.end(), 0);
    std::fill(B.begin(), B.end(), 0);
    std::fill(M2.begin(), M2.end(), 0.0);
  }

  template <typename T>
  static T Vol(const TBox& c, const std::vector<T>& m) {
    // Inclusion and exclusion over the eight corners: a box's sum takes eight reads whatever its
    // size. The lower bounds are themselves outside the box, which is why the grid needs a border
    // of zeros at index 0.
    return m[At(c.R1, c.G1, c.B1)] - m[At(c.R1, c.G1, c.B0)] - m[At(c.R1, c.G0, c.B1)] +
           m[At(c.R1, c.G0, c.B0)] - m[At(c.R0, c.G1, c.B1)] + m[At(c.R0, c.G1, c.B0)] +
           m[At(c.R0, c.G0, c.B1)] - m[At(c.R0, c.G0, c.B0)];
  }
  // The part of Vol that does not depend on the cut position along Dir.
  static int64_t Bottom(const TBox& c, int dir, const std::vector<int64_t>& m) {
    // These are the four terms of Vol that contain the lower bound along Dir. Adding Top at a
    // position gives the sum of the box from that lower bound up to and including the position,
    // and Top at the upper bound gives Vol again.
    switch (dir) {
      case 0:
        return -m[At(c.R0, c.G1, c.B1)] + m[At(c.R0, c.G1, c.B0)] + m[At(c.R0, c.G0, c.B1)] -
               m[At(c.R0, c.G0, c.B0)];
      case 1:
        return -m[At(c.R1, c.G0, c.B1)] + m[At(c.R1, c.G0, c.B0)] + m[At(c.R0, c.G0, c.B1)] -
               m[At(c.R0, c.G0, c.B0)];
      default:
        return -m[At(c.R1, c.G1, c.B0)] + m[At(c.R1, c.G0, c.B0)] + m[At(c.R0, c.G1, c.B0)] -
               m[At(c.R0, c.G0, c.B0)];
    }
  }
  static int64_t Top(const TBox& c, int dir, int32_t pos, const std::vector<int64_t>& m) {
    switch (dir) {
      case 0:
        return m[At(pos, c.G1, c.B1)] - m[At(pos, c.G1, c.B0)] - m[At(pos, c.G0, c.B1)] +
               m[At(pos, c.G0, c.B0)];
      case 1:
        return m[At(c.R1, pos, c.B1)] - m[At(c.R1, pos, c.B0)] - m[At(c.R0, pos, c.B1)] +
               m[At(c.R0, pos, c.B0)];
      default:
        return m[At(c.R1, c.G1, pos)] - m[At(c.R1, c.G0, pos)] - m[At(c.R0, c.G1, pos)] +
               m[At(c.R0, c.G0, pos)];
    }
  }

  double Variance(const TBox& c) const {
    const double dr = double(Vol(c, R)), dg = double(Vol(c, G)), db = double(Vol(c, B));
    const double w = double(Vol(c, W));
    if (w <= 0) return 0;
    // The total squared error against the mean, not divided by the count, so that populous boxes
    // are cut first. Two pixels of red 10 and 14, otherwise black, give 296 - 24 * 24 / 2 = 8,
    // which is 2 * 2 twice.
    return Vol(c, M2) - (dr * dr + dg * dg + db * db) / w;
  }

  // The best cut of Box along Dir: the gain in the sum of squared means, and the position.
  double Maximize(const TBox& c, int dir, int32_t first, int32_t last, int32_t& cut, int64_t wholeR,
                  int64_t wholeG, int64_t wholeB, int64_t wholeW) const {
    // A box's sum of squares is the same wherever it is cut, so the cut with the greatest sum of
    // squared means, weighted by count, leaves the least error. That is why M2 is not read here.
    const int64_t baseR = Bottom(c, dir, R), baseG = Bottom(c, dir, G), baseB = Bottom(c, dir, B);
    const int64_t baseW = Bottom(c, dir, W);
    double best = 0;
    // Stays -1 when no position has pixels on both sides; the two tests for a zero count skip such
    // positions and also keep the divisions valid.
    cut = -1;
    for (int32_t i = first; i < last; ++i) {
      int64_t hr = baseR + Top(c, dir, i, R), hg = baseG + Top(c, dir, i, G), hb = baseB + Top(c, dir, i, B);
      int64_t hw = baseW + Top(c, dir, i, W);
      if (hw == 0) continue;
      double gain = (double(hr) * hr + double(hg) * hg + double(hb) * hb) / double(hw);
      hr = wholeR - hr, hg = wholeG - hg, hb = wholeB - hb, hw = wholeW - hw;
      if (hw == 0) continue;
      gain += (double(hr) * hr + double(hg) * hg + double(hb) * hb) / double(hw);
      if (gain > best) best = gain, cut = i;
    }
    return best;
  }

  // Splits A along the axis with the greatest gain: A keeps the lower part and B gets the upper.
  // On false A is unchanged and B is merely a copy of it, which the caller must not count as a
  // box.
  bool Cut(TBox& a, TBox& b) const {
    const int64_t wr = Vol(a, R), wg = Vol(a, G), wb = Vol(a, B), ww = Vol(a, W);
    int32_t cutR, cutG, cutB;
    const double maxR = Maximize(a, 0, a.R0 + 1, a.R1, cutR, wr, wg, wb, ww);
    const double maxG = Maximize(a, 1, a.G0 + 1, a.G1, cutG, wr, wg, wb, ww);
    const double maxB = Maximize(a, 2, a.B0 + 1, a.B1, cutB, wr, wg, wb, ww);
    b = a;
    if (maxR >= maxG && maxR >= maxB) {
      // A winning axis without a cut has gain 0, so the other two axes have no cut either.
      if (cutR < 0) return false;
      b.R0 = a.R1 = cutR;
    } else if (maxG >= maxR && maxG >= maxB) {
      if (cutG < 0) return false;
      b.G0 = a.G1 = cutG;
    } else {
      if (cutB < 0) return false;
      b.B0 = a.B1 = cutB;
    }
    a.Volume = (a.R1 - a.R0) * (a.G1 - a.G0) * (a.B1 - a.B0);
    b.Volume = (b.R1 - b.R0) * (b.G1 - b.G0) * (b.B1 - b.B0);
    return true;
  }
};

namespace {

inline int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// The cache and the tags have 32768 entries each, one for every combination of the top five bits
// of red, green and blue.
TGIFQuantizer::TGIFQuantizer()
    : NearestCache(size_t(1) << 15, -1),
      Moments(std::make_unique<TGIFMoments>(size_t(kSide) * kSide * kSide)),
      BoxTags(size_t(1) << 15, 0) {}

TGIFQuantizer::~TGIFQuantizer() = default;

// Gives each distinct opaque colour an index in order of first appearance, and returns false at
// the first colour beyond MaxColors, with the table then only partly filled. Indices are stored in
// a byte, so MaxColors must not exceed 256.
bool TGIFQuantizer::ExactTable(const uint32_t* pixels, size_t count, int32_t maxColors,
                               TGIFColorTable& table) {
  std::memset(SetKeys, 0, sizeof(SetKeys));
  table.Count = 0;
  uint32_t last = 0;  // key of the previous opaque pixel, 0 for none
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    if (!IsOpaque(p)) continue;
    const uint32_t key = ColorKey(p);
    // Runs of one colour skip the hash lookup.
    if (key == last) continue;
    last = key;
    uint32_t slot = SetSlot(key);
    while (SetKeys[slot] != 0 && SetKeys[slot] != key) slot = (slot + 1) & (kSetSize - 1);
    if (SetKeys[slot] == key) continue;
    if (table.Count >= maxColors) return false;
    SetKeys[slot] = key;
    SetIndices[slot] = uint8_t(table.Count);
    table.RGB[table.Count][0] = uint8_t(p >> 16);
    table.RGB[table.Count][1] = uint8_t(p >> 8);
    table.RGB[table.Count][2] = uint8_t(p);
    ++table.Count;
  }
  return true;
}

// Needs the set left by a successful ExactTable over the same colours: the probe below stops only
// at a matching key, so each opaque colour must be in the set.
void TGIFQuantizer::MapExact(const uint32_t* pixels, size_t count, uint8_t transparentIndex,
                             uint8_t* out) const {
  uint32_t lastKey = 0;
  uint8_t lastIndex = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    if (!IsOpaque(p)) {
      out[i] = transparentIndex;
      continue;
    }
    const uint32_t key = ColorKey(p);
    if (key != lastKey) {
      uint32_t slot = SetSlot(key);
      while (SetKeys[slot] != key) slot = (slot + 1) & (kSetSize - 1);
      lastKey = key;
      lastIndex = SetIndices[slot];
    }
    out[i] = lastIndex;
  }
}

void TGIFQuantizer::QuantizedTable(const uint32_t* pixels, size_t count, int32_t maxColors,
                                   TGIFColorTable& table) {
  maxColors = std::clamp(maxColors, 1, 256);
  TGIFMoments& m = *Moments;
  m.Clear();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    if (!IsOpaque(p)) continue;
    const int32_t r = int32_t(p >> 16) & 255, g = int32_t(p >> 8) & 255, b = int32_t(p) & 255;
    // Eight neighbouring levels share a cell, and the added 1 leaves index 0 to the border: red
    // 200 gives 25 + 1 = 26.
    const int32_t cell = At((r >> 3) + 1, (g >> 3) + 1, (b >> 3) + 1);
    m.W[cell] += 1;
    m.R[cell] += r;
    m.G[cell] += g;
    m.B[cell] += b;
    m.M2[cell] += double(r * r + g * g + b * b);
  }
  // Cumulative moments: each cell becomes the sum over the box from the origin.
  for (int32_t r = 1; r < kSide; ++r) {
    int64_t areaW[kSide] = {}, areaR[kSide] = {}, areaG[kSide] = {}, areaB[kSide] = {};
    double area2[kSide] = {};
    for (int32_t g = 1; g < kSide; ++g) {
      int64_t lineW = 0, lineR = 0, lineG = 0, lineB = 0;
      double line2 = 0;
      for (int32_t b = 1; b < kSide; ++b) {
        const int32_t c = At(r, g, b), up = At(r - 1, g, b);
        // Done in place: the line sums run along blue, the area sums add up the lines over green,
        // and the plane at R - 1 is already cumulative. The cell's own value must be read here,
        // before the lines below overwrite it.
        lineW += m.W[c], lineR += m.R[c], lineG += m.G[c], lineB += m.B[c], line2 += m.M2[c];
        areaW[b] += lineW, areaR[b] += lineR, areaG[b] += lineG, areaB[b] += lineB, area2[b] += line2;
        m.W[c] = m.W[up] + areaW[b];
        m.R[c] = m.R[up] + areaR[b];
        m.G[c] = m.G[up] + areaG[b];
        m.B[c] = m.B[up] + areaB[b];
        m.M2[c] = m.M2[up] + area2[b];
      }
    }
  }
  std::vector<TBox> boxes(static_cast<size_t>(maxColors));
  std::vector<double> variance(static_cast<size_t>(maxColors), 0.0);
  // Starts from one box over the whole grid. Its volume of 0 is never read, since a successful cut
  // computes the volumes of both halves.
  boxes[0] = TBox{0, kSide - 1, 0, kSide - 1, 0, kSide - 1, 0};
  int32_t boxCount = 1;
  int32_t next = 0;
  while (boxCount < maxColors) {
    if (m.Cut(boxes[size_t(next)], boxes[size_t(boxCount)])) {
      const TBox& a = boxes[size_t(next)];
      const TBox& b = boxes[size_t(boxCount)];
      // A box of a single cell has no position to cut at, so it gets 0 and is not chosen.
      variance[size_t(next)] = a.Volume > 1 ? m.Variance(a) : 0;
      variance[size_t(boxCount)] = b.Volume > 1 ? m.Variance(b) : 0;
      ++boxCount;
    } else {
      // Without this the same box would be chosen again and the loop would not end.
      variance[size_t(next)] = 0;  // this box cannot be split
    }
    next = 0;
    double most = variance[0];
    for (int32_t k = 1; k < boxCount; ++k)
      if (variance[size_t(k)] > most) most = variance[size_t(k)], next = k;
    if (most <= 0) break;
  }
  table.Count = 0;
  for (int32_t k = 0; k < boxCount; ++k) {
    const TBox& c = boxes[size_t(k)];
    const int64_t w = TGIFMoments::Vol(c, m.W);
    // Both halves of a cut hold pixels, so this happens only for the uncut first box of an image
    // with no opaque pixel. The skip avoids dividing by zero.
    if (w <= 0) continue;
    // Grid index 1 is cell 0, so the range (R0, R1] of the grid becomes R0 up to but not including
    // R1 here. A box with R0 = 25 and R1 = 26 covers the cell of red 200 to 207. Cells along blue
    // lie side by side and are filled in one go.
    for (int32_t r = c.R0; r < c.R1; ++r)
      for (int32_t g = c.G0; g < c.G1; ++g)
        std::memset(&BoxTags[size_t(r << 10 | g << 5 | c.B0)], table.Count, size_t(c.B1 - c.B0));
    uint8_t* rgb = table.RGB[table.Count++];
    // Half the count is added to round to the nearest: a sum of 24 over 5 pixels gives 26 / 5 = 5,
    // where plain division gives 4.
    rgb[0] = uint8_t((TGIFMoments::Vol(c, m.R) + w / 2) / w);
    rgb[1] = uint8_t((TGIFMoments::Vol(c, m.G) + w / 2) / w);
    rgb[2] = uint8_t((TGIFMoments::Vol(c, m.B) + w / 2) / w);
  }
  if (table.Count == 0) {  // no opaque pixel: one black entry keeps the table valid
    table.Count = 1;
    table.RGB[0][0] = table.RGB[0][1] = table.RGB[0][2] = 0;
    std::fill(BoxTags.begin(), BoxTags.end(), 0);
  }
  // Both the address and the contents are kept, so that PrepareNearest notices a table that was
  // changed or replaced after the tags were made.
  TaggedTable = &table;
  TaggedCopy = table;
}

// Distances weigh green, then red, then blue, as the eye does.
constexpr int32_t kWeightR = 3, kWeightG = 4, kWeightB = 2;

namespace {

#ifdef PICTAVO_GIF_AVX2
bool HasAVX2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The least key of Nearest over whole groups of eight positions from P on
// (P moves past them), eight lanes at a time.
__attribute__((target("avx2"))) uint32_t WindowMinAVX2(const int32_t* sr, const int32_t* sg,
                                                       const int32_t* sb, int32_t r, int32_t g, int32_t b,
                                                       int32_t lo, int32_t& p, int32_t end, uint32_t best) {
  // Fewer than eight positions may remain at the end; the caller's plain loop takes them from P
  // on.
  const __m256i vr = _mm256_set1_epi32(r), vg = _mm256_set1_epi32(g), vb = _mm256_set1_epi32(b);
  const __m256i wr = _mm256_set1_epi32(kWeightR), wg = _mm256_set1_epi32(kWeightG);
  const __m256i wb = _mm256_set1_epi32(kWeightB), one = _mm256_set1_epi32(1);
  __m256i place =
      _mm256_sub_epi32(_mm256_add_epi32(_mm256_set1_epi32(p), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                       _mm256_set1_epi32(lo));
  __m256i least = _mm256_set1_epi32(int32_t(best));
  for (; p + 8 <= end; p += 8) {
    const __m256i dr = _mm256_sub_epi32(vr, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sr + p)));
    const __m256i dg = _mm256_sub_epi32(vg, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sg + p)));
    const __m256i db = _mm256_sub_epi32(vb, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sb + p)));
    const __m256i d = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(dr, dr), wr),
                                                        _mm256_mullo_epi32(_mm256_mullo_epi32(dg, dg), wg)),
                                       _mm256_mullo_epi32(_mm256_mullo_epi32(db, db), wb));
    // rank + 1 = ((2 * place) xor (place shr 31)) + 1
    const __m256i rank = _mm256_xor_si256(_mm256_add_epi32(place, place), _mm256_srai_epi32(place, 31));
    // The greatest distance is 9 * 255 * 255 = 585225, which shifted by nine bits still fits in
    // 32.
    const __m256i key = _mm256_or_si256(_mm256_slli_epi32(d, 9), _mm256_add_epi32(rank, one));
    least = _mm256_min_epu32(least, key);
    place = _mm256_add_epi32(place, _mm256_set1_epi32(8));
  }
  // Folds the eight lanes to four, then swaps halves and neighbours to bring the least into the
  // lowest lane.
  __m128i m = _mm_min_epu32(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
  m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0x4E));
  m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0xB1));
  return uint32_t(_mm_cvtsi128_si32(m));
}
#endif

}  // namespace

// Builds what Nearest reads for this table, and must run again whenever the table changes. Sorting
// by green, the channel with the greatest weight, lets a search stop once green alone is too far
// away.
void TGIFQuantizer::PrepareNearest(const TGIFColorTable& table) {
  int32_t order[256];
  SortedCount = table.Count;
  for (int32_t i = 0; i < SortedCount; ++i) order[i] = i;
  std::sort(order, order + SortedCount,
            [&](int32_t a, int32_t b) { return table.RGB[a][1] < table.RGB[b][1]; });
  for (int32_t i = 0; i < SortedCount; ++i) {
    const uint8_t* rgb = table.RGB[order[i]];
    SortedR[i] = rgb[0], SortedG[i] = rgb[1], SortedB[i] = rgb[2], SortedIndex[i] = order[i];
    SortedPosition[order[i]] = i;
  }
  // Greens 10, 10 and 40 give 0 for V up to 10, 2 for 11 to 40 and 3 above. Index 256 is needed as
  // the end of a window that reaches past green 255.
  for (int32_t v = 0, p = 0; v <= 256; ++v) {
    while (p < SortedCount && SortedG[p] < v) ++p;
    FirstAtLeast[v] = p;
  }
  // Each entry's nearest other entry, searched outwards in green until green
  // alone is at least as far as the best found.
  for (int32_t i = 0; i < SortedCount; ++i) {
    // With a single entry this value remains, and a quarter of it exceeds any possible distance,
    // so a hint is then accepted at once.
    int32_t nearest = INT32_MAX;
    auto consider = [&](int32_t j) {
      const int32_t dr = SortedR[i] - SortedR[j], dg = SortedG[i] - SortedG[j];
      const int32_t db = SortedB[i] - SortedB[j];
      nearest = std::min(nearest, kWeightR * dr * dr + kWeightG * dg * dg + kWeightB * db * db);
    };
    for (int32_t j = i + 1; j < SortedCount; ++j) {
      const int32_t dg = SortedG[j] - SortedG[i];
      if (kWeightG * dg * dg >= nearest) break;
      consider(j);
    }
    for (int32_t j = i - 1; j >= 0; --j) {
      const int32_t dg = SortedG[i] - SortedG[j];
      if (kWeightG * dg * dg >= nearest) break;
      consider(j);
    }
    // Distances are squared, so a quarter means half the way to the nearest other entry. Within
    // that radius no other entry can be closer: with a neighbour at 100 (length 10), a colour at
    // 25 (length 5) is at least length 5 from the neighbour.
    SafeDistance[i] = nearest / 4;
  }
  // Cached answers are indices into the table before, so they must go.
  std::fill(NearestCache.begin(), NearestCache.end(), int16_t(-1));
  // The box tags fit only the table they were made for.
  UseTags = TaggedTable == &table && std::memcmp(&TaggedCopy, &table, sizeof(table)) == 0;
}

// The entry at the least distance. Of equal distances the hint wins, then
// the entries in the order of a search outwards in green from Lo, the first
// entry whose green is at least G: Lo, Lo - 1, Lo + 1, Lo - 2 and so on.
// Each candidate gets the key (distance shl 9) or rank, rank 0 for the hint
// and 1 + its place in that order otherwise, so the least key is the answer;
// only entries whose green alone is nearer than the first guess can beat it.
int32_t TGIFQuantizer::Nearest(int32_t r, int32_t g, int32_t b, int32_t hint) const {
  if (SortedCount == 0) return 0;
  const int32_t lo = FirstAtLeast[g];
  auto distance = [&](int32_t p) {
    const int32_t dr = r - SortedR[p], dg = g - SortedG[p], db = b - SortedB[p];
    return uint32_t(kWeightR * dr * dr + kWeightG * dg * dg + kWeightB * db * db);
  };
  // The place of position P in the outward order: 2 (P - Lo) above, 2 (Lo - P) - 1 below.
  auto rank = [&](int32_t p) {
    // The shift gives -1 below Lo and 0 from Lo on. Offsets 0, -1, 1, -2 become 0, 1, 2, 3.
    const int32_t d = p - lo;
    return uint32_t((2 * d) ^ (d >> 31));
  };
  uint32_t best;
  if (hint >= 0 && hint < SortedCount) {
    const int32_t p = SortedPosition[hint];
    const uint32_t d = distance(p);
    // Most of the gain of a good hint lies here: no other entry need be looked at.
    if (d <= uint32_t(SafeDistance[p])) return hint;
    best = d << 9;
  } else {
    // Lo is past the last entry when all greens are below G; the entry before it is then the
    // nearest in green.
    const int32_t p = lo < SortedCount ? lo : lo - 1;
    best = distance(p) << 9 | (rank(p) + 1);
  }
  // An entry that only equals the first guess cannot replace it, as the guess has the lowest rank
  // present. So the window needs only entries strictly nearer in green, and none when the distance
  // is 0.
  const int32_t bound = int32_t(best >> 9);
  if (bound > 0) {
    // Entries with kWeightG * dg * dg < bound, that is |dg| <= reach.
    int32_t reach = int32_t(std::sqrt(double(bound - 1) / kWeightG));
    while (kWeightG * (reach + 1) * (reach + 1) <= bound - 1) ++reach;
    while (reach > 0 && kWeightG * reach * reach > bound - 1) --reach;
    // The loops above correct the square root's rounding. A bound of 101 gives a reach of 5, since
    // 4 * 25 = 100 is still below it, and the window holds greens G - 5 to G + 5.
    const int32_t first = FirstAtLeast[std::max(0, g - reach)];
    const int32_t end = FirstAtLeast[std::min(256, g + reach + 1)];
    int32_t p = first;
#ifdef PICTAVO_GIF_AVX2
    if (HasAVX2()) best = WindowMinAVX2(SortedR, SortedG, SortedB, r, g, b, lo, p, end, best);
#endif
    for (; p < end; ++p) best = std::min(best, distance(p) << 9 | (rank(p) + 1));
  }
  const int32_t place = int32_t(best & 511);
  if (place == 0) return hint;
  // Undoes the rank: K = 3 is odd and gives Lo - 1 - 1 = Lo - 2, K = 2 gives Lo + 1.
  const int32_t k = place - 1;
  return SortedIndex[(k & 1) ? lo - 1 - k / 2 : lo + k / 2];
}

// The first colour to fall into a cell decides the entry for all 512 colours of that cell. This
// makes the result approximate and dependent on pixel order, but runs at most one search per cell
// and table.
int32_t TGIFQuantizer::CachedNearest(int32_t r, int32_t g, int32_t b) {
  const size_t cell = size_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  int16_t& cached = NearestCache[cell];
  if (cached < 0) cached = int16_t(Nearest(r, g, b, UseTags ? BoxTags[cell] : -1));
  return cached;
}

void TGIFQuantizer::MapNearest(const uint32_t* pixels, int32_t width, int32_t height,
                               const TGIFColorTable& table, bool dither, uint8_t transparentIndex,
                               uint8_t* out) {
  PrepareNearest(table);
  if (!dither) {
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t p = pixels[i];
      out[i] = IsOpaque(p)
                   ? uint8_t(CachedNearest(int32_t(p >> 16) & 255, int32_t(p >> 8) & 255, int32_t(p) & 255))
                   : transparentIndex;
    }
    return;
  }
  // Errors in sixteenths, three channels, one pixel of margin on each side.
  const size_t stride = size_t(width) + 2;
  // The margins take the errors pushed past either end of a row, so the edge pixels need no tests.
  std::vector<int32_t> errors(stride * 3 * 2, 0);
  int32_t* current = errors.data();
  int32_t* below = errors.data() + stride * 3;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(width);
    uint8_t* outRow = out + size_t(y) * size_t(width);
    // Rows alternate in direction so that the errors do not drift to one side.
    const bool forward = (y & 1) == 0;
    const int32_t step = forward ? 1 : -1;
    // After the swap this row still holds the errors of a row already finished.
    std::fill(below, below + stride * 3, 0);
    for (int32_t i = 0; i < width; ++i) {
      const int32_t x = forward ? i : width - 1 - i;
      const uint32_t p = row[x];
      // Errors that reached a transparent pixel are dropped here, and it passes none on.
      if (!IsOpaque(p)) {
        outRow[x] = transparentIndex;
        continue;
      }
      int32_t* e = current + size_t(x + 1) * 3;
      // Adding 8 before the shift rounds to the nearest level: an error of 35 sixteenths adds 43
      // >> 4 = 2.
      const int32_t r = Clamp255((int32_t(p >> 16) & 255) + ((e[0] + 8) >> 4));
      const int32_t g = Clamp255((int32_t(p >> 8) & 255) + ((e[1] + 8) >> 4));
      const int32_t b = Clamp255((int32_t(p) & 255) + ((e[2] + 8) >> 4));
      const int32_t index = CachedNearest(r, g, b);
      outRow[x] = uint8_t(index);
      // The error is taken from the clamped colour, so what lies outside 0 to 255 is not carried
      // along and cannot build up.
      const int32_t er = r - table.RGB[index][0], eg = g - table.RGB[index][1], eb = b - table.RGB[index][2];
      int32_t* ahead = current + size_t(x + 1 + step) * 3;
      int32_t* under = below + size_t(x + 1) * 3;
      int32_t* underAhead = below + size_t(x + 1 + step) * 3;
      int32_t* underBehind = below + size_t(x + 1 - step) * 3;
      const int32_t err[3] = {er, eg, eb};
      for (int c = 0; c < 3; ++c) {
        // The weights 7, 3, 5 and 1 add up to 16, so the whole error is handed on without loss.
        // Ahead and behind follow the direction of the row, which puts the weight of 7 on the
        // pixel visited next.
        ahead[c] += err[c] * 7;
        underBehind[c] += err[c] * 3;
        under[c] += err[c] * 5;
        underAhead[c] += err[c];
      }
    }
    std::swap(current, below);
  }
}
