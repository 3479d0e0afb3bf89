#pragma once
// The colour tables of GIF frames. A frame's pixels come as 32-bit words
// $AARRGGBB where an alpha byte of 0 means "transparent index" and any other
// alpha an opaque colour. TGIFQuantizer finds the exact table when the opaque
// colours are few enough, or else a table of at most the given size by Wu's
// variance-minimising box splitting of a 32 x 32 x 32 histogram; mapping to a
// quantised table may use serpentine Floyd-Steinberg error diffusion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct TGIFColorTable {
  int32_t Count = 0;         // colours in use, 0..256
  uint8_t RGB[256][3] = {};  // red, green, blue
};

struct TGIFMoments;

class TGIFQuantizer {
 public:
  TGIFQuantizer();
  ~TGIFQuantizer();

  // The distinct opaque colours of Pixels in order of first appearance, when
  // there are at most MaxColors of them; false when there are more.
  bool ExactTable(const uint32_t* pixels, size_t count, int32_t maxColors, TGIFColorTable& table);
  // Indices of an exact table just made by ExactTable; transparent pixels
  // get TransparentIndex.
  void MapExact(const uint32_t* pixels, size_t count, uint8_t transparentIndex, uint8_t* out) const;

  // A table of at most MaxColors (1..256) colours for the opaque pixels.
  void QuantizedTable(const uint32_t* pixels, size_t count, int32_t maxColors, TGIFColorTable& table);
  // Indices into Table of a Width x Height picture (rows top to bottom), each
  // opaque pixel mapped to the nearest colour; with Dither the mapping errors
  // are spread over the opaque neighbours.
  void MapNearest(const uint32_t* pixels, int32_t width, int32_t height, const TGIFColorTable& table,
                  bool dither, uint8_t transparentIndex, uint8_t* out);

 private:
  // Sorts the table by green for Nearest.
  void PrepareNearest(const TGIFColorTable& table);
  // Starts from Hint's entry (a table index, or -1).
  int32_t Nearest(int32_t r, int32_t g, int32_t b, int32_t hint) const;
  int32_t CachedNearest(int32_t r, int32_t g, int32_t b);

  // The exact table's colours: open addressing, key = colour + 1 (0 empty).
  static constexpr int32_t kSetSize = 1024;
  uint32_t SetKeys[kSetSize];
  uint8_t SetIndices[kSetSize];
  // Nearest colour of each 5-5-5 bit cell (to the first colour asked for in
  // it), -1 until asked.
  std::vector<int16_t> NearestCache;
  // The table in order of green: red, green, blue and the table index.
  int32_t SortedCount = 0;
  int32_t SortedR[256], SortedG[256], SortedB[256];
  int32_t SortedIndex[256];
  int32_t SortedPosition[256];  // table index -> position in Sorted
  // Green value 0..256 -> the first position whose green is at least it.
  int32_t FirstAtLeast[257];
  // A quarter of each entry's distance to its nearest other entry: a colour
  // closer than that to an entry has it as its nearest.
  int32_t SafeDistance[256];
  // The histogram boxes of the last quantised table: the table index of each
  // 5-5-5 bit cell, a good first guess for the nearest colour.
  std::unique_ptr<TGIFMoments> Moments;
  std::vector<uint8_t> BoxTags;
  const TGIFColorTable* TaggedTable = nullptr;
  TGIFColorTable TaggedCopy;
  bool UseTags = false;
};
