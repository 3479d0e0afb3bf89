// The row unfiltering (vector forms for 3, 4 and 8 byte pixels, byte loops
// for the others) against the filters as the format defines them, over every
// filter type, pixel size and short and odd widths, rows laid one after the
// other with their filter bytes as the reader keeps them.
#include "raster/png_filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void ReferenceUnfilter(uint8_t type, uint8_t* row, const uint8_t* prev, int64_t bytes, int32_t bpp) {
  for (int64_t i = 0; i < bytes; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
    const int predicted = type == 1   ? a
                          : type == 2 ? b
                          : type == 3 ? (a + b) / 2
                          : type == 4 ? PNGPaeth(a, b, c)
                                      : 0;
    row[i] = uint8_t(row[i] + predicted);
  }
}

TEST(PngFilters, UnfilterMatchesTheDefinition) {
  uint32_t seed = 7;
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return uint8_t(seed >> 24);
  };
  for (const int32_t bpp : {1, 2, 3, 4, 6, 8})
    for (int32_t width = 1; width <= 33; ++width) {
      // Ten rows, each filter type twice, with their filter bytes between
      // them and the slack after the last, as the reader lays them out.
      const int64_t bytes = int64_t(width) * bpp, line = bytes + 1, rows = 10;
      std::vector<uint8_t> data(size_t(line * (rows + 1) + PNGUnfilterSlack));
      for (uint8_t& v : data) v = random();
      for (int64_t r = 0; r <= rows; ++r) data[size_t(r * line)] = uint8_t(r == 0 ? 0 : (r - 1) % 5);
      std::vector<uint8_t> expected = data;
      for (int64_t r = 1; r <= rows; ++r) {
        uint8_t* row = data.data() + r * line;
        uint8_t* want = expected.data() + r * line;
        PNGUnfilterRow(row[0], row + 1, row + 1 - line, bytes, bpp);
        ReferenceUnfilter(want[0], want + 1, want + 1 - line, bytes, bpp);
      }
      // Every row's bytes, the filter bytes and the slack past the last row.
      EXPECT_EQ(data, expected) << bpp << " bytes per pixel, " << width << " pixels";
    }
}

// Two rows at once (1-byte pixels, the chained filters) against one after the
// other, every pair of types, with ties and wrap-around among random bytes.
TEST(PngFilters, RowPairsMatchSingleRows) {
  uint32_t seed = 3;
  const uint8_t values[] = {0, 1, 127, 128, 254, 255};
  for (uint8_t first = 0; first <= 4; ++first)
    for (uint8_t second = 0; second <= 4; ++second)
      for (const int64_t bytes : {int64_t(1), int64_t(2), int64_t(3), int64_t(17), int64_t(64)}) {
        std::vector<uint8_t> rows(size_t(bytes * 3));
        for (size_t i = 0; i < rows.size(); ++i) {
          seed = seed * 1664525u + 1013904223u;
          rows[i] = (seed >> 31) ? uint8_t(seed >> 20) : values[(seed >> 24) % 6];
        }
        std::vector<uint8_t> want = rows;
        uint8_t *prev = rows.data(), *row1 = prev + bytes, *row2 = row1 + bytes;
        const bool paired = PNGUnfilterRowPair(first, row1, second, row2, prev, bytes, 1);
        ASSERT_EQ(paired, (first == 1 || first >= 3) && (second == 1 || second >= 3));
        if (!paired) continue;
        ReferenceUnfilter(first, want.data() + bytes, want.data(), bytes, 1);
        ReferenceUnfilter(second, want.data() + 2 * bytes, want.data() + bytes, bytes, 1);
        EXPECT_EQ(rows, want) << "types " << int(first) << ", " << int(second) << ", " << bytes << " bytes";
      }
  uint8_t row[4] = {1, 2, 3, 4};
  EXPECT_FALSE(PNGUnfilterRowPair(4, row, 4, row + 2, row, 2, 2));  // 2-byte pixels: one row at a time
}

// Rows whose pixels hit the ties of the Paeth predictor and the wrap-around
// of the byte sums: all 0 and 255 and their neighbours.
TEST(PngFilters, UnfilterTiesAndWrapAround) {
  const uint8_t values[] = {0, 1, 127, 128, 254, 255};
  for (const int32_t bpp : {3, 4, 8})
    for (uint8_t type = 1; type <= 4; ++type) {
      const int64_t width = 37, bytes = width * bpp, line = bytes + 1;
      std::vector<uint8_t> data(size_t(line * 3 + PNGUnfilterSlack));
      for (size_t i = 0; i < data.size(); ++i) data[i] = values[(i * 7 + i / 5) % 6];
      data[0] = 0, data[size_t(line)] = type, data[size_t(2 * line)] = type;
      std::vector<uint8_t> expected = data;
      for (int64_t r = 1; r <= 2; ++r) {
        PNGUnfilterRow(type, data.data() + r * line + 1, data.data() + (r - 1) * line + 1, bytes, bpp);
        ReferenceUnfilter(type, expected.data() + r * line + 1, expected.data() + (r - 1) * line + 1, bytes,
                          bpp);
      }
      EXPECT_EQ(data, expected) << "type " << int(type) << ", " << bpp << " bytes per pixel";
    }
}

}  // namespace
