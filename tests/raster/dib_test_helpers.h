#pragma once
// Small builders of BMP files for the DIB and stored-form tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/bitmap_headers.h"
#include "platform/streams.h"

namespace dib_test {

struct TBMPLayout {
  int32_t Width = 1;
  int32_t Height = 1;  // negative: top-down
  uint16_t BitCount = 24;
  uint32_t Compression = BI_RGB;
  std::vector<RGBQUAD> Colors;  // written as given (3 bytes each with a core header)
  std::vector<uint32_t> Masks;  // written after the header when not empty
  std::vector<uint8_t> Pixels;  // the pixel data as stored
  bool Core = false;            // 12-byte header
  int64_t ClrUsed = -1;         // -1: the number of colours given
  int64_t SizeImage = -1;       // -1: the pixel data's size
  uint32_t HeaderSize = 0;      // 0: 12 or 40
};

// The bare DIB (no file header).
inline std::vector<uint8_t> MakeDIB(const TBMPLayout& s) {
  std::vector<uint8_t> out;
  auto put = [&](const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  if (s.Core) {
    BITMAPCOREHEADER h{s.HeaderSize ? s.HeaderSize : 12, uint16_t(s.Width), uint16_t(s.Height), 1,
                       s.BitCount};
    put(&h, sizeof h);
    for (const RGBQUAD& c : s.Colors) put(&c, 3);
  } else {
    BITMAPINFOHEADER h{};
    h.biSize = s.HeaderSize ? s.HeaderSize : 40;
    h.biWidth = s.Width;
    h.biHeight = s.Height;
    h.biPlanes = 1;
    h.biBitCount = s.BitCount;
    h.biCompression = s.Compression;
    h.biSizeImage = uint32_t(s.SizeImage >= 0 ? s.SizeImage : int64_t(s.Pixels.size()));
    h.biClrUsed = uint32_t(s.ClrUsed >= 0 ? s.ClrUsed : int64_t(s.Colors.size()));
    put(&h, sizeof h);
    for (uint32_t m : s.Masks) put(&m, 4);
    for (const RGBQUAD& c : s.Colors) put(&c, 4);
  }
  put(s.Pixels.data(), s.Pixels.size());
  return out;
}

// The BMP file: 14-byte header, then the bare DIB.
inline std::vector<uint8_t> MakeBMP(const TBMPLayout& s) {
  std::vector<uint8_t> dib = MakeDIB(s);
  BITMAPFILEHEADER f{0x4D42, uint32_t(14 + dib.size()), 0, 0, uint32_t(14 + dib.size() - s.Pixels.size())};
  std::vector<uint8_t> out(14);
  std::memcpy(out.data(), &f, 14);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

inline void Fill(TMemoryStream& stream, const std::vector<uint8_t>& bytes) {
  stream.Clear();
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
}

inline int64_t RowBytes(int64_t width, int64_t bits) { return ((width * bits + 31) / 32) * 4; }

}  // namespace dib_test
