#pragma once
// Pictures checked against the copies stored beside the tests: the raw rows
// of 32-bit pixels, top to bottom. With PICTAVO_UPDATE_GOLDENS=1 the test
// stores what it painted instead, after a change meant to alter the look.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/pixels.h"

namespace test_support {

// The picture's pixels, row after row.
inline std::vector<uint8_t> PictureBytes(const TPixels& p) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < p.Height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(p.PixelAt(0, y));
    bytes.insert(bytes.end(), row, row + size_t(p.Width) * 4);
  }
  return bytes;
}

inline bool IsStoringPictures() {
  const char* update = std::getenv("PICTAVO_UPDATE_GOLDENS");
  return update && std::string(update) == "1";
}

// The picture against the one stored at Path, or stored there anew on
// request; a difference is told by its count and first pixel, under Name.
inline void ExpectStoredPicture(const TPixels& p, const std::string& path, const std::string& name) {
  const std::vector<uint8_t> actual = PictureBytes(p);
  if (IsStoringPictures()) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(actual.data()), std::streamsize(actual.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no stored picture " << path << " (run with PICTAVO_UPDATE_GOLDENS=1)";
  const std::vector<uint8_t> expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(expected.size(), actual.size()) << name;
  int32_t differing = 0, firstX = -1, firstY = -1;
  for (size_t i = 0; i < actual.size(); i += 4)
    if (std::memcmp(&actual[i], &expected[i], 4) != 0 && differing++ == 0) {
      firstX = int32_t(i / 4) % p.Width;
      firstY = int32_t(i / 4) / p.Width;
    }
  EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ, the first at (" << firstX << ", "
                          << firstY << ")";
}

}  // namespace test_support
