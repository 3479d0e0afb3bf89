// Nearest-colour mapping of quantised GIF frames: every colour gets an entry
// at the least distance (green weighs 4, red 3, blue 2), and equal distances
// are settled the same way every time.
#include "document/formats/gif_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

int32_t Distance(const uint8_t* entry, uint32_t p) {
  const int32_t dr = int32_t(p >> 16 & 255) - entry[0], dg = int32_t(p >> 8 & 255) - entry[1];
  const int32_t db = int32_t(p & 255) - entry[2];
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// One colour in each 5-5-5 cell (the mapping keeps one answer per cell).
std::vector<uint32_t> OneColourPerCell(std::mt19937& random) {
  std::vector<uint32_t> pixels;
  for (uint32_t cell = 0; cell < 32768; ++cell)
    pixels.push_back(Opaque((cell >> 10) * 8 + random() % 8, (cell >> 5 & 31) * 8 + random() % 8,
                            (cell & 31) * 8 + random() % 8));
  return pixels;
}

void ExpectNearest(const std::vector<uint32_t>& pixels, const TGIFColorTable& table,
                   const std::vector<uint8_t>& indices) {
  for (size_t i = 0; i < pixels.size(); ++i) {
    int32_t least = INT32_MAX;
    for (int32_t k = 0; k < table.Count; ++k) least = std::min(least, Distance(table.RGB[k], pixels[i]));
    ASSERT_LT(indices[i], table.Count);
    ASSERT_EQ(least, Distance(table.RGB[indices[i]], pixels[i])) << "pixel " << i;
  }
}

TEST(GIFQuantizer, EveryColourMapsToANearestEntry) {
  std::mt19937 random(7);
  const std::vector<uint32_t> pixels = OneColourPerCell(random);
  const int32_t w = 256, h = int32_t(pixels.size() / 256);
  TGIFQuantizer q;
  std::vector<uint8_t> indices(pixels.size());
  // A quantised table (its boxes guide the search) and made-up tables:
  // random colours, coarse levels full of equal distances, one entry.
  TGIFColorTable quantised;
  q.QuantizedTable(pixels.data(), pixels.size(), 256, quantised);
  q.MapNearest(pixels.data(), w, h, quantised, false, 255, indices.data());
  ExpectNearest(pixels, quantised, indices);
  for (int32_t kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    TGIFColorTable table;
    table.Count = kind == 2 ? 1 : 200;
    for (int32_t k = 0; k < table.Count; ++k)
      for (int c = 0; c < 3; ++c)
        table.RGB[k][c] = kind == 1 ? uint8_t(random() % 4 * 85) : uint8_t(random());
    q.MapNearest(pixels.data(), w, h, table, false, 255, indices.data());
    ExpectNearest(pixels, table, indices);
  }
}

// Of two entries at the same distance, the one whose green is at least the
// colour's own wins, whatever the order of the table.
TEST(GIFQuantizer, EqualDistancesGoToTheGreenAtOrAbove) {
  struct TCase {
    uint8_t First[3], Second[3];
    uint32_t Colour;
    uint8_t Expected;
  };
  const TCase cases[] = {
      {{0, 10, 0}, {0, 30, 0}, Opaque(0, 20, 0), 1},
      {{0, 30, 0}, {0, 10, 0}, Opaque(0, 20, 0), 0},
      {{10, 50, 10}, {10, 90, 10}, Opaque(10, 70, 10), 1},
  };
  TGIFQuantizer q;
  for (const TCase& c : cases) {
    TGIFColorTable table;
    table.Count = 2;
    for (int i = 0; i < 3; ++i) table.RGB[0][i] = c.First[i], table.RGB[1][i] = c.Second[i];
    uint8_t index = 99;
    q.MapNearest(&c.Colour, 1, 1, table, false, 255, &index);
    EXPECT_EQ(c.Expected, index) << std::hex << c.Colour;
  }
}

}  // namespace
