#pragma once
// A GIF of a few bytes that asks for a lot: a 2048 x 2048 screen and 64
// frames of one pixel each, every frame left in place (disposal 1). Made
// whole, its frames would take a gigabyte; its first frame alone is small.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<uint8_t> ManyFramesOnAHugeScreen() {
  std::vector<uint8_t> b = {'G',  'I', 'F', '8', '9', 'a', 0x00, 0x08, 0x00, 0x08,
                            0x80, 0,   0,   0,   0,   0,   0xFF, 0xFF, 0xFF};
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                          'E',  '2',  '.',  '0', 3,   1,   0,   0,   0};
  b.insert(b.end(), std::begin(loop), std::end(loop));
  for (uint8_t i = 0; i < 64; ++i) {
    const uint8_t frame[] = {0x21, 0xF9, 4,    0x04, 10, 0, 0, 0,        // control: disposal 1, 100 ms
                             0x2C, i,    0,    i,    0,  1, 0, 1, 0, 0,  // 1 x 1 at (i, i)
                             2,    2,    0x4C, 0x01, 0};                 // LZW data: index 1
    b.insert(b.end(), std::begin(frame), std::end(frame));
  }
  b.push_back(';');
  return b;
}

// The file above written at Path.
inline std::string WriteManyFramesOnAHugeScreen(const std::string& path) {
  const std::vector<uint8_t> bytes = ManyFramesOnAHugeScreen();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

}  // namespace test_support
