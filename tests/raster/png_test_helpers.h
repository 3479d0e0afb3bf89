#pragma once
// Shared helpers of the PNG tests: files made and decoded by libpng (the
// reference), our decoder's pixels in the same form, and chunk building.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/streams.h"
#include "platform/system.h"
#include "raster/png_chunks.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

namespace png_test {

using Bytes = std::vector<uint8_t>;

// What libpng is asked to write.
struct TPngCase {
  int Width = 1, Height = 1;
  int ColorType = 6, BitDepth = 8;
  bool Interlaced = false;
  int Filters = PNG_ALL_FILTERS;
  int Level = 6;
  int Gamma = 0;              // file gamma times 100000; 0: no gAMA chunk
  int PaletteSize = 0;        // colour type 3: entries (0: 2^depth)
  std::vector<uint8_t> Trns;  // tRNS data as written
  size_t IdatSize = 0;        // libpng's buffer size (IDAT chunk size); 0: its default
};

inline int Channels(int colorType) {
  switch (colorType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

inline size_t RowSize(const TPngCase& s) {
  return (size_t(s.Width) * Channels(s.ColorType) * s.BitDepth + 7) / 8;
}

// Raw rows (file sample form, packed, big-endian) with structure that makes
// every filter worth choosing somewhere: gradients, flat runs and noise.
inline std::vector<Bytes> MakeRows(const TPngCase& s) {
  std::vector<Bytes> rows(size_t(s.Height), Bytes(RowSize(s)));
  for (int y = 0; y < s.Height; ++y) {
    Bytes& r = rows[size_t(y)];
    int kind = y % 4;
    for (size_t i = 0; i < r.size(); ++i) {
      int v;
      if (kind == 0)
        v = int(i * 7 + y * 3);
      else if (kind == 1)
        v = Random(256);
      else if (kind == 2)
        v = int((i / 5) * 40);
      else
        v = int(i + y) ^ Random(4);
      r[i] = uint8_t(v);
    }
    // Palette indices must stay within the palette.
    if (s.ColorType == 3 && s.BitDepth == 8 && s.PaletteSize > 0)
      for (uint8_t& b : r) b = uint8_t(b % s.PaletteSize);
  }
  return rows;
}

inline void WriteToVector(png_structp p, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + size);
}
inline void NoFlush(png_structp) {}

// A PNG file of the rows, written by libpng.
inline Bytes EncodeWithLibpng(const TPngCase& s, const std::vector<Bytes>& rows) {
  Bytes out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return {};
  }
  png_set_write_fn(p, &out, WriteToVector, NoFlush);
  png_set_IHDR(p, info, png_uint_32(s.Width), png_uint_32(s.Height), s.BitDepth, s.ColorType,
               s.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (s.ColorType == 3) {
    int n = s.PaletteSize ? s.PaletteSize : 1 << s.BitDepth;
    for (int i = 0; i < n; ++i)
      palette.push_back(png_color{uint8_t(i * 37 + 11), uint8_t(255 - i * 13), uint8_t(i * i)});
    png_set_PLTE(p, info, palette.data(), n);
  }
  if (!s.Trns.empty()) {
    if (s.ColorType == 3) {
      png_set_tRNS(p, info, s.Trns.data(), int(s.Trns.size()), nullptr);
    } else {
      png_color_16 c{};
      c.gray = png_uint_16((s.Trns[0] << 8) | s.Trns[1]);
      if (s.Trns.size() >= 6) {
        c.red = png_uint_16((s.Trns[0] << 8) | s.Trns[1]);
        c.green = png_uint_16((s.Trns[2] << 8) | s.Trns[3]);
        c.blue = png_uint_16((s.Trns[4] << 8) | s.Trns[5]);
      }
      png_set_tRNS(p, info, nullptr, 0, &c);
    }
  }
  if (s.Gamma) png_set_gAMA_fixed(p, info, s.Gamma);
  png_set_filter(p, 0, s.Filters);
  png_set_compression_level(p, s.Level);
  if (s.IdatSize) png_set_compression_buffer_size(p, s.IdatSize);
  png_write_info(p, info);
  std::vector<png_bytep> pointers;
  for (const Bytes& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(p, pointers.data());
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return out;
}

struct Reader {
  const Bytes* Data;
  size_t At = 0;
};
inline void ReadFromVector(png_structp p, png_bytep data, png_size_t size) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(p));
  if (r->At + size > r->Data->size()) png_error(p, "end of data");
  std::memcpy(data, r->Data->data() + r->At, size);
  r->At += size;
}

// A picture decoded to 8-bit blue, green, red, alpha, top row first.
struct Decoded {
  int Width = 0, Height = 0, ColorType = 0;
  Bytes Pixels;
};

// Decodes with libpng: palettes and low-depth grey expanded, 16 bits cut to
// their high byte, grey widened to colour; no gamma correction. False when
// libpng refuses the file.
inline bool DecodeWithLibpng(const Bytes& file, Decoded& result) {
  Reader reader{&file};
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  png_set_read_fn(p, &reader, ReadFromVector);
  png_set_user_limits(p, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(p, info);
  int colorType = png_get_color_type(p, info);
  int depth = png_get_bit_depth(p, info);
  bool trns = png_get_valid(p, info, PNG_INFO_tRNS);
  png_set_expand(p);
  if (depth == 16) png_set_strip_16(p);
  if (colorType == 0 || colorType == 4) png_set_gray_to_rgb(p);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(p, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(p);
  png_set_interlace_handling(p);
  png_read_update_info(p, info);
  result.Width = int(png_get_image_width(p, info));
  result.Height = int(png_get_image_height(p, info));
  result.ColorType = colorType;
  if (png_get_rowbytes(p, info) != size_t(result.Width) * 4) {
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  result.Pixels.assign(size_t(result.Width) * result.Height * 4, 0);
  std::vector<png_bytep> rows;
  for (int y = 0; y < result.Height; ++y) rows.push_back(result.Pixels.data() + size_t(y) * result.Width * 4);
  png_read_image(p, rows.data());
  png_read_end(p, nullptr);
  png_destroy_read_struct(&p, &info, nullptr);
  return true;
}

inline void LoadBytes(TPNGImage& png, const Bytes& file) {
  TMemoryStream m;
  if (!file.empty()) m.WriteBuffer(file.data(), int32_t(file.size()));
  m.SetPosition(0);
  png.LoadFromStream(m);
}

inline Bytes SaveBytes(TPNGImage& png) {
  TMemoryStream m;
  png.SaveToStream(m);
  return Bytes(m.Memory(), m.Memory() + m.GetSize());
}

// Our picture in the same form: stored colours, alpha as stored (255 for
// types without alpha).
inline Decoded DecodeWithOurs(const TPNGImage& png) {
  Decoded d{png.Width, png.Height, png.ColorType, Bytes(size_t(png.Width) * png.Height * 4)};
  for (int y = 0; y < png.Height; ++y)
    PNGStoredRowToBGRA(png, y, d.Pixels.data() + size_t(y) * png.Width * 4, false);
  return d;
}

// Compares the colours (through Gamma, our decoding table) of libpng's
// decoding with ours, and alpha for the types that carry it. Returns the
// index of the first differing byte, or -1.
inline long FirstDifference(const Decoded& reference, const Decoded& ours, const uint8_t* gamma) {
  if (reference.Width != ours.Width || reference.Height != ours.Height) return 0;
  bool alpha = reference.ColorType == 4 || reference.ColorType == 6;
  for (size_t i = 0; i < reference.Pixels.size(); ++i) {
    bool isAlpha = i % 4 == 3;
    if (isAlpha && !alpha) continue;
    uint8_t expected = isAlpha ? reference.Pixels[i] : gamma[reference.Pixels[i]];
    if (ours.Pixels[i] != expected) return long(i);
  }
  return -1;
}

// A chunk with a correct CRC.
inline Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out(8);
  WritePNGCardinal(out.data(), uint32_t(data.size()));
  std::memcpy(out.data() + 4, type.data(), 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t crc = UpdatePNGCRC(0xFFFFFFFF, type.data(), 4);
  crc = UpdatePNGCRC(crc, data.data(), data.size());
  out.resize(out.size() + 4);
  WritePNGCardinal(out.data() + out.size() - 4, ~crc);
  return out;
}

inline Bytes Signature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

inline Bytes HeaderData(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0) {
  Bytes d(13);
  WritePNGCardinal(d.data(), w);
  WritePNGCardinal(d.data() + 4, h);
  d[8] = uint8_t(depth), d[9] = uint8_t(colorType), d[10] = 0, d[11] = 0, d[12] = uint8_t(interlace);
  return d;
}

// The chunks of a file in order: type and data.
inline std::vector<std::pair<std::string, Bytes>> ChunksOf(const Bytes& file) {
  std::vector<std::pair<std::string, Bytes>> out;
  for (size_t at = 8; at + 12 <= file.size();) {
    uint32_t length = ReadPNGCardinal(&file[at]);
    if (at + 12 + length > file.size()) break;
    out.emplace_back(std::string(reinterpret_cast<const char*>(&file[at + 4]), 4),
                     Bytes(file.begin() + long(at + 8), file.begin() + long(at + 8 + length)));
    at += 12 + length;
  }
  return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace png_test
