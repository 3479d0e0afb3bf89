// Every form of WriteIndices against a plain lookup: all lengths up to a few
// wide steps and past them, indices over the whole table (both halves of the
// wide form's planes), the transparent index at either end of the table or
// inside it, alone over whole steps, or none; and not one pixel written
// outside the row.
#include "document/formats/gif_colors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

uint32_t Mix(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed ^ (seed >> 15);
}

TEST(GIFColors, EveryFormWritesWhatAPlainLookupWrites) {
  auto colors = std::make_unique<TGIFColors>();
  uint32_t seed = 7;
  for (uint32_t& c : colors->Table) c = Mix(seed);  // every byte varies, alpha too
  colors->Update(0, 256);
  constexpr int32_t Guard = 70;  // pixels either side that must stay as they were
  for (const TIndexForm form : {TIndexForm::Plain, TIndexForm::AVX2, TIndexForm::AVX512})
    for (const int32_t transparent : {-1, 0, 255, 77})
      for (int32_t count = 0; count <= 300; count += count < 140 ? 1 : 37) {
        std::vector<uint8_t> indices(size_t(count) + 64);
        for (size_t i = 0; i < indices.size(); ++i) {
          const uint32_t r = Mix(seed);
          // Runs of the transparent index as well as single ones, and a
          // stretch of nothing else over several steps.
          const bool kept = (i >= 40 && i < 110) || r % 5 == 0;
          indices[i] = transparent >= 0 && kept ? uint8_t(transparent) : uint8_t(r >> 8);
        }
        std::vector<uint32_t> before(size_t(count + 2 * Guard));
        for (uint32_t& p : before) p = Mix(seed);
        std::vector<uint32_t> expected = before, got = before;
        for (int32_t x = 0; x < count; ++x)
          if (indices[size_t(x)] != transparent)
            expected[size_t(Guard + x)] = colors->Table[indices[size_t(x)]];
        if (!WriteIndicesAs(form, got.data() + Guard, indices.data(), count, *colors, transparent)) continue;
        ASSERT_EQ(got, expected) << "form " << int(form) << " transparent " << transparent << " count "
                                 << count;
      }
  // Some entries of the table changed: the planes follow.
  for (int32_t i = 100; i < 110; ++i) colors->Table[i] = 0x01020304u * uint32_t(i);
  colors->Update(100, 110);
  std::vector<uint8_t> indices(64);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(95 + i % 20);
  std::vector<uint32_t> got(64), expected(64);
  for (size_t i = 0; i < 64; ++i) expected[i] = colors->Table[indices[i]];
  WriteIndices(got.data(), indices.data(), 64, *colors, -1);
  EXPECT_EQ(got, expected);
}

}  // namespace
