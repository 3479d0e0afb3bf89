// Writes small files that ask for large pictures, for bench/open_cost.sh:
// documents of deflated blank frames, icons and cursors whose entries share
// one picture, animated cursors whose steps repeat one frame, 1-bit PNGs,
// JPEG headers over a few bytes of scan, metafiles of one rectangle and an
// icon of 65,535 one-pixel entries. Every byte is written here (zlib only),
// so the files do not depend on the program's own writers.
//
//   make_large_files <folder>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct TWriter {
  Bytes Data;
  TWriter& U8(uint32_t v) {
    Data.push_back(uint8_t(v));
    return *this;
  }
  TWriter& U16(uint32_t v) { return U8(v & 255).U8((v >> 8) & 255); }
  TWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  TWriter& BE32(uint32_t v) { return U8(v >> 24).U8((v >> 16) & 255).U8((v >> 8) & 255).U8(v & 255); }
  TWriter& Str(const std::string& s) {
    Data.insert(Data.end(), s.begin(), s.end());
    return *this;
  }
  TWriter& Raw(const Bytes& b) {
    Data.insert(Data.end(), b.begin(), b.end());
    return *this;
  }
  TWriter& Zeros(size_t n) {
    Data.insert(Data.end(), n, 0);
    return *this;
  }
};

// Deflates Head followed by Zeros zero bytes, without holding the zeros (a
// BMP file of a blank picture is its header, then zeros).
Bytes DeflateAfter(const Bytes& head, uint64_t zeros) {
  z_stream z{};
  deflateInit(&z, 9);
  const Bytes block(size_t(1) << 20, 0);
  Bytes out;
  uint8_t buffer[1 << 16];
  auto pump = [&](const uint8_t* data, size_t size, int flush) {
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = uInt(size);
    int result;
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      result = deflate(&z, flush);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (flush == Z_FINISH ? result != Z_STREAM_END : z.avail_out == 0);
  };
  pump(head.data(), head.size(), Z_NO_FLUSH);
  while (zeros > block.size()) {
    pump(block.data(), block.size(), Z_NO_FLUSH);
    zeros -= block.size();
  }
  pump(block.data(), size_t(zeros), Z_FINISH);
  deflateEnd(&z);
  return out;
}

Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(uLong(data.size()));
  Bytes out(size);
  compress2(out.data(), &size, data.data(), uLong(data.size()), 9);
  out.resize(size);
  return out;
}

void Save(const std::filesystem::path& path, const Bytes& data) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  std::cout << path.filename().string() << " " << data.size() << " bytes\n";
}

// ---- the native document ----

TWriter& Chunk(TWriter& w, const char* tag, const Bytes& payload) {
  return w.Str(tag).U32(uint32_t(payload.size())).Raw(payload);
}

// A document of one image, one phase and Frames blank frames of Side x Side,
// each frame's 32-bit BMP deflated ("FZ 1"), the image's payload deflated
// again ("IMZ1").
Bytes NativeDocument(int32_t side, int32_t frames) {
  const uint64_t pixelBytes = uint64_t(side) * side * 4;
  TWriter bmp;
  bmp.Str("BM").U32(uint32_t(54 + pixelBytes)).U32(0).U32(54);
  bmp.U32(40).U32(side).U32(side).U16(1).U16(32).U32(0).U32(uint32_t(pixelBytes)).U32(0).U32(0).U32(0).U32(0);
  const Bytes picture = DeflateAfter(bmp.Data, pixelBytes);
  TWriter frame;
  frame.U32(2);
  Chunk(frame, "F  1", TWriter().U32(0).U32(0).U32(100).Data);
  Chunk(frame, "FZ 1", picture);
  TWriter frameList;
  frameList.U32(frames);
  for (int32_t i = 0; i < frames; ++i) frameList.Raw(frame.Data);
  TWriter phase;
  phase.U32(1);
  Chunk(phase, "FS 1", frameList.Data);
  TWriter image;
  image.Zeros(8).U8(0).U8(0).U32(1).Raw(phase.Data);
  TWriter zipped;
  zipped.U32(uint32_t(image.Data.size())).Raw(Deflate(image.Data));
  TWriter doc;
  doc.Str("QVF06").U32(1);
  Chunk(doc, "IMZ1", zipped.Data);
  return doc.Data;
}

// ---- PNG ----

Bytes PngChunk(const char* type, const Bytes& data) {
  TWriter w;
  w.BE32(uint32_t(data.size())).Str(type).Raw(data);
  const uLong crc = crc32(crc32(0, nullptr, 0), w.Data.data() + 4, uInt(w.Data.size() - 4));
  return w.BE32(uint32_t(crc)).Data;
}

// A black 1-bit grey PNG of Side x Side.
Bytes OneBitPng(int32_t side) {
  TWriter header;
  header.BE32(side).BE32(side).U8(1).U8(0).U8(0).U8(0).U8(0);
  TWriter w;
  w.Raw({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  w.Raw(PngChunk("IHDR", header.Data));
  w.Raw(PngChunk("IDAT", DeflateAfter({}, uint64_t(side) * (1 + (side + 7) / 8))));
  w.Raw(PngChunk("IEND", {}));
  return w.Data;
}

// ---- ICO, CUR and ANI ----

// An icon (Type 1) or cursor (2) of Entries directory entries that all name
// the one picture Data.
Bytes IconFile(uint16_t type, int32_t entries, const Bytes& data, uint8_t side) {
  TWriter w;
  w.U16(0).U16(type).U16(uint32_t(entries));
  const uint32_t offset = 6 + 16 * uint32_t(entries);
  for (int32_t i = 0; i < entries; ++i)
    w.U8(side)
        .U8(side)
        .U8(0)
        .U8(0)
        .U16(type == 2 ? 0 : 1)
        .U16(type == 2 ? 0 : 32)
        .U32(uint32_t(data.size()))
        .U32(offset);
  return w.Raw(data).Data;
}

// A 1 x 1 32-bit icon picture: its header, the pixel and the mask row.
Bytes OnePixelIcon() {
  TWriter w;
  w.U32(40).U32(1).U32(2).U16(1).U16(32).U32(0).U32(8).U32(0).U32(0).U32(0).U32(0);
  return w.U32(0xFF000000).U32(0).Data;
}

// An animated cursor of one frame (an icon of Picture) shown for Steps steps.
Bytes AnimatedCursor(const Bytes& picture, int32_t steps) {
  const Bytes icon = IconFile(1, 1, picture, 0);
  TWriter anih;
  anih.U32(36).U32(1).U32(uint32_t(steps)).U32(0).U32(0).U32(0).U32(0).U32(6).U32(3);
  TWriter seq;
  for (int32_t i = 0; i < steps; ++i) seq.U32(0);
  TWriter fram;
  fram.Str("fram").Str("icon").U32(uint32_t(icon.size())).Raw(icon);
  if (icon.size() % 2) fram.U8(0);
  TWriter body;
  body.Str("ACON");
  body.Str("anih").U32(36).Raw(anih.Data);
  body.Str("seq ").U32(uint32_t(seq.Data.size())).Raw(seq.Data);
  body.Str("LIST").U32(uint32_t(fram.Data.size())).Raw(fram.Data);
  return TWriter().Str("RIFF").U32(uint32_t(body.Data.size())).Raw(body.Data).Data;
}

// ---- JPEG ----

// A grey baseline JPEG header of Side x Side and a scan of a few bytes: the
// rest of the picture is missing and decodes grey.
Bytes JpegHeaderOnly(int32_t side) {
  TWriter w;
  w.U8(0xFF).U8(0xD8);
  w.U8(0xFF).U8(0xDB).U8(0).U8(67).U8(0);
  for (int i = 0; i < 64; ++i) w.U8(1);
  w.U8(0xFF).U8(0xC0).U8(0).U8(11).U8(8).U8(side >> 8).U8(side & 255).U8(side >> 8).U8(side & 255);
  w.U8(1).U8(1).U8(0x11).U8(0);
  // DC and AC tables of one one-bit code each: difference 0, end of block.
  for (const uint8_t tableClass : {0x00, 0x10}) {
    w.U8(0xFF).U8(0xC4).U8(0).U8(20).U8(tableClass).U8(1);
    for (int i = 1; i < 16; ++i) w.U8(0);
    w.U8(0);
  }
  w.U8(0xFF).U8(0xDA).U8(0).U8(8).U8(1).U8(1).U8(0).U8(0).U8(63).U8(0);
  w.Zeros(16);
  w.U8(0xFF).U8(0xD9);
  return w.Data;
}

// ---- metafiles ----

// An enhanced metafile of Side x Side pixels (at 96 per inch) holding one
// rectangle.
Bytes EnhancedMetafile(int32_t side) {
  const uint32_t frame = uint32_t(int64_t(side) * 2540 / 96);
  TWriter records;
  records.U32(43).U32(24).U32(side / 8).U32(side / 8).U32(side / 2).U32(side / 2);
  records.U32(14).U32(20).U32(0).U32(16).U32(20);
  TWriter header;
  const uint32_t headerSize = 88;
  header.U32(1).U32(headerSize).U32(0).U32(0).U32(side - 1).U32(side - 1);
  header.U32(0).U32(0).U32(frame).U32(frame);
  header.U32(0x464D4520).U32(0x10000).U32(uint32_t(headerSize + records.Data.size())).U32(3);
  header.U16(1).U16(0).U32(0).U32(0).U32(0);
  header.U32(side).U32(side).U32(uint32_t(side * 254 / 960)).U32(uint32_t(side * 254 / 960));
  return header.Raw(records.Data).Data;
}

// A placeable metafile of Side x Side pixels (96 units per inch) holding one
// rectangle.
Bytes PlaceableMetafile(int32_t side) {
  TWriter w;
  w.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(side).U16(side).U16(96).U32(0);
  uint16_t checksum = 0;
  for (size_t i = 0; i < w.Data.size(); i += 2) checksum ^= uint16_t(w.Data[i] | w.Data[i + 1] << 8);
  w.U16(checksum);
  w.U16(1).U16(9).U16(0x300).U32(9 + 5 + 5 + 7 + 3).U16(0).U32(7).U16(0);
  w.U32(5).U16(0x020B).U16(0).U16(0);
  w.U32(5).U16(0x020C).U16(side).U16(side);
  w.U32(7).U16(0x041B).U16(side / 2).U16(side / 2).U16(side / 8).U16(side / 8);
  w.U32(3).U16(0);
  return w.Data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_large_files <folder>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const int32_t frames : {1, 2, 4})
    Save(dir / ("document_" + std::to_string(frames) + "x16384.pvx"), NativeDocument(16384, frames));
  Save(dir / "document_300x1024.pvx", NativeDocument(1024, 300));
  const Bytes png1024 = OneBitPng(1024);
  Save(dir / "icon_250_shared_1024.ico", IconFile(1, 250, png1024, 0));
  Save(dir / "cursor_250_shared_1024.cur", IconFile(2, 250, png1024, 0));
  Save(dir / "icon_one_16384.ico", IconFile(1, 1, OneBitPng(16384), 0));
  Save(dir / "animation_250x1024.ani", AnimatedCursor(png1024, 250));
  Save(dir / "animation_4000x256.ani", AnimatedCursor(OneBitPng(256), 4000));
  Save(dir / "grey1_8192.png", OneBitPng(8192));
  Save(dir / "grey1_16384.png", OneBitPng(16384));
  for (const int32_t side : {7000, 7400, 7800})
    Save(dir / ("header_" + std::to_string(side) + ".jpg"), JpegHeaderOnly(side));
  Save(dir / "rectangle_4000.emf", EnhancedMetafile(4000));
  Save(dir / "rectangle_4096.wmf", PlaceableMetafile(4096));
  Save(dir / "icon_65535_pixels.ico", IconFile(1, 65535, OnePixelIcon(), 1));
  Save(dir / "rectangle_16384.emf", EnhancedMetafile(16384));
  Save(dir / "rectangle_16384.wmf", PlaceableMetafile(16384));
  return 0;
}
