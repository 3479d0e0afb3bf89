#pragma once
// A small picture file for tests that take stamps and nibs from files.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A placeable metafile, 100 x 100 units at 96 per inch, with a filled
// rectangle (10, 10)-(50, 50) and no pen.
inline std::string RectangleMetafile() {
  std::string b;
  auto u16 = [&](uint32_t v) { b += char(v & 255), b += char((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto record = [&](uint16_t function, std::vector<uint16_t> words) {
    u32(uint32_t(3 + words.size()));
    u16(function);
    for (uint16_t w : words) u16(w);
  };
  u32(0x9AC6CDD7), u16(0), u16(0), u16(0), u16(100), u16(100), u16(96), u32(0), u16(0);
  u16(1), u16(9), u16(0x300), u32(0), u16(2), u32(8), u16(0);
  record(0x020B, {0, 0});
  record(0x020C, {100, 100});
  record(0x02FC, {0, 0x00FF, 0, 0});
  record(0x012D, {0});
  record(0x02FA, {5, 0, 0, 0, 0});
  record(0x012D, {1});
  record(0x041B, {50, 50, 10, 10});
  record(0x0000, {});
  return b;
}

}  // namespace test_support
