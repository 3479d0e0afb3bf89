// Pictures other programs put on the clipboard reach the bitmap reader as
// 32-bit pictures of the program's own kind, and pictures larger than a
// picture can be are refused before they are decoded.
#include "platform/clipboard_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Deflate's stored blocks: the raw bytes behind a zlib header, no compression.
std::vector<uint8_t> Stored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    z.insert(z.end(), {uint8_t(last ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    z.insert(z.end(), raw.begin() + ptrdiff_t(at), raw.begin() + ptrdiff_t(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  const uint32_t adler = (b << 16) | a;
  for (int i = 3; i >= 0; --i) z.push_back(uint8_t(adler >> (8 * i)));
  return z;
}

void Put32BE(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// A PNG chunk with its length and CRC.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Put32BE(png, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  Put32BE(png, Crc32(body));
}

// An 8-bit RGBA PNG of Width x Height, every pixel Pixel (R, G, B, A).
std::vector<uint8_t> Png(uint32_t width, uint32_t height, const uint8_t (&pixel)[4], bool withData = true) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32BE(header, width);
  Put32BE(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  if (withData) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
      raw.push_back(0);
      for (uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), pixel, pixel + 4);
    }
    Chunk(png, "IDAT", Stored(raw));
  }
  Chunk(png, "IEND", {});
  return png;
}

TEST(ClipboardBridge, ForeignPngReadsAsA32BitPicture) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  const uint8_t pixel[4] = {200, 100, 50, 64};
  ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, Png(3, 2, pixel)}}));
  ASSERT_TRUE(ClipboardHasFormat(ClipboardDIBFormat));
  std::vector<uint8_t> dib;
  ASSERT_TRUE(ReadClipboardFormat(ClipboardDIBFormat, dib));
  ASSERT_EQ(dib.size(), size_t(40 + 3 * 2 * 4));
  EXPECT_EQ(dib[14], 32);
  // Blue, green, red, and 255 - alpha.
  EXPECT_EQ((std::vector<uint8_t>(dib.begin() + 40, dib.begin() + 44)),
            (std::vector<uint8_t>{50, 100, 200, 191}));
}

TEST(ClipboardBridge, ForeignPngLargerThanAPictureIsRefused) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  const uint8_t pixel[4] = {0, 0, 0, 255};
  // Only the header: a decoder would have to allocate 20000 x 20000 pixels.
  ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, Png(20000, 20000, pixel, false)}}));
  std::vector<uint8_t> dib;
  EXPECT_FALSE(ReadClipboardFormat(ClipboardDIBFormat, dib));
  WriteClipboard({});
}

}  // namespace
