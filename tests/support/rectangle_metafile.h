#pragma once
// Small metafiles for tests that take stamps, nibs, paper and pictures from
// them, and the player's metafile of such bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/metafile.h"
#include "platform/streams.h"

namespace test_support {

// The metafile the player makes of Bytes.
inline std::unique_ptr<TMetafile> MetafileOf(const std::string& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  auto metafile = std::make_unique<TMetafile>();
  metafile->LoadFromStream(stream);
  return metafile;
}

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

// An enhanced metafile of Width x Height pixels at 96 per inch (the frame
// in hundredths of a millimetre) holding Count rectangles over the whole
// picture, drawn with the default pen and brush: 108 + 24 * Count bytes
// whatever its size.
inline std::string RepeatedRectangleEmf(int32_t width, int32_t height, int32_t count) {
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 255);
  };
  const auto hundredths = [](int32_t px) { return uint32_t((int64_t(px) * 2540 + 48) / 96); };
  u32(1), u32(88);                                                      // header record
  u32(0), u32(0), u32(uint32_t(width - 1)), u32(uint32_t(height - 1));  // bounds, device pixels
  u32(0), u32(0), u32(hundredths(width)), u32(hundredths(height));      // frame
  // signature, version, bytes, records
  u32(0x464D4520), u32(0x10000), u32(uint32_t(108 + 24 * count)), u32(uint32_t(count + 2));
  u32(1), u32(0), u32(0), u32(0);                      // handles, description, palette
  u32(96 * 100), u32(96 * 100), u32(2540), u32(2540);  // device: 96 pixels per inch
  for (int32_t i = 0; i < count; ++i)
    u32(43), u32(24), u32(0), u32(0), u32(uint32_t(width)), u32(uint32_t(height));  // the rectangles
  u32(14), u32(20), u32(0), u32(16), u32(20);                                       // end of file
  return b;
}

// An enhanced metafile of Side x Side pixels holding one filled polygon of
// Points points zigzagging between its top and bottom edges, its crossings
// of most rows at no whole pixel.
inline std::string ZigzagEmf(int32_t side, int32_t points) {
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 255);
  };
  const uint32_t mm = uint32_t((int64_t(side) * 2540 + 48) / 96), polygon = 28 + 4 * uint32_t(points);
  u32(1), u32(88), u32(0), u32(0), u32(uint32_t(side - 1)), u32(uint32_t(side - 1));
  u32(0), u32(0), u32(mm), u32(mm);
  u32(0x464D4520), u32(0x10000), u32(88 + polygon + 20), u32(3);
  u32(1), u32(0), u32(0), u32(0);
  u32(96 * 100), u32(96 * 100), u32(2540), u32(2540);
  u32(86), u32(polygon), u32(0), u32(0), u32(0), u32(0), u32(uint32_t(points));  // Polygon16
  for (int32_t i = 0; i < points; ++i) {
    const uint32_t x = uint32_t(int64_t(i) * side / points), y = i % 2 ? uint32_t(side) : 0;
    u32(x | y << 16);
  }
  u32(14), u32(20), u32(0), u32(16), u32(20);
  return b;
}

// One such rectangle: 132 bytes.
inline std::string SizedRectangleEmf(int32_t width, int32_t height) {
  return RepeatedRectangleEmf(width, height, 1);
}

// A placeable metafile of Side x Side units at 96 per inch with one rectangle
// over the whole picture: 60 bytes whatever its size (Side up to 32767).
inline std::string SizedRectangleWmf(int32_t side) {
  std::string b;
  auto u16 = [&](uint32_t v) { b += char(v & 255), b += char((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const uint16_t s = uint16_t(side);
  uint16_t sum = 0;
  for (uint16_t w : {uint16_t(0xCDD7), uint16_t(0x9AC6), uint16_t(0), uint16_t(0), uint16_t(0), s, s,
                     uint16_t(96), uint16_t(0), uint16_t(0)})
    sum ^= w;
  u32(0x9AC6CDD7), u16(0), u16(0), u16(0), u16(s), u16(s), u16(96), u32(0), u16(sum);
  u16(1), u16(9), u16(0x300), u32(19), u16(0), u32(7), u16(0);  // header: 19 words in all
  u32(7), u16(0x041B), u16(s), u16(s), u16(0), u16(0);          // the rectangle
  u32(3), u16(0);                                               // end of file
  return b;
}

}  // namespace test_support
