#pragma once
// Small files that ask for far more pictures than their size allows: blank
// pictures deflated (twice, for a native document), and icon directories and
// animation steps that name one picture many times. Made without making the
// pictures themselves.
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/native_zlib.h"
#include "platform/streams.h"
#include "raster/png_chunks.h"

namespace past_allowance {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutBE32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutText(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void PutChunk(Bytes& b, const char* tag, const Bytes& payload) {
  PutText(b, tag), Put32(b, uint32_t(payload.size())), Append(b, payload);
}

// A zlib stream of Head followed by Zeros zero bytes.
inline Bytes Deflated(const Bytes& head, int64_t zeros) {
  TMemoryStream out;
  {
    TZCompressionStream z(out);
    if (!head.empty()) z.WriteBuffer(head.data(), int32_t(head.size()));
    const Bytes blank(size_t(1) << 20, 0);
    for (int64_t left = zeros; left > 0; left -= int64_t(blank.size()))
      z.WriteBuffer(blank.data(), int32_t(std::min<int64_t>(left, int64_t(blank.size()))));
    z.Finish();
  }
  return Bytes(out.Memory(), out.Memory() + out.GetSize());
}

// The BMP file head of a 32-bit Width x Height picture, as the native format keeps one.
inline Bytes PictureHead(int32_t width, int32_t height) {
  Bytes b;
  PutText(b, "BM"), Put32(b, 0), Put32(b, 0), Put32(b, 54);
  Put32(b, 40), Put32(b, uint32_t(width)), Put32(b, uint32_t(height)), Put16(b, 1), Put16(b, 32);
  b.resize(54, 0);
  return b;
}

// A legacy native document whose one deflated image holds Frames blank
// deflated frames of Side x Side, and after them, with Padding, a chunk of
// that many zero bytes that nothing reads.
inline Bytes NestedDocument(int32_t side, int32_t frames, int64_t padding = 0) {
  Bytes frame;
  Put32(frame, 1);
  PutChunk(frame, "FZ 1", Deflated(PictureHead(side, side), int64_t(side) * side * 4));
  Bytes list;
  Put32(list, uint32_t(frames));
  for (int32_t i = 0; i < frames; ++i) Append(list, frame);
  Bytes payload(10, 0);  // zero angle, loop, heading
  Put32(payload, 1);
  Put32(payload, padding > 0 ? 2 : 1);
  PutChunk(payload, "FS 1", list);
  if (padding > 0) PutText(payload, "PAD "), Put32(payload, uint32_t(padding));
  Bytes packed;
  Put32(packed, uint32_t(int64_t(payload.size()) + padding));
  Append(packed, Deflated(payload, padding));
  Bytes doc;
  PutText(doc, "QVF04"), Put32(doc, 1);
  PutChunk(doc, "IMZ1", packed);
  return doc;
}

// A legacy native document as the program writes one of a blank opaque
// Side x Side frame: its image deflated whole, the frame a 24-bit bitmap.
inline Bytes LegacyBlankDocument(int32_t side) {
  const int64_t pixels = int64_t((side * 3 + 3) / 4 * 4) * side;
  Bytes bitmap;
  PutText(bitmap, "BM"), Put32(bitmap, uint32_t(54 + pixels)), Put32(bitmap, 0), Put32(bitmap, 54);
  Put32(bitmap, 40), Put32(bitmap, uint32_t(side)), Put32(bitmap, uint32_t(side)), Put16(bitmap, 1),
      Put16(bitmap, 24);
  bitmap.resize(54, 0);
  Bytes head(10, 0);  // zero angle, loop, heading
  Put32(head, 1);     // one phase of one chunk
  Put32(head, 1);
  PutText(head, "FS 1"), Put32(head, uint32_t(4 + 4 + 8 + 54 + pixels));
  Put32(head, 1);  // one frame of one chunk
  Put32(head, 1);
  PutText(head, "FI 1"), Put32(head, uint32_t(54 + pixels));
  Append(head, bitmap);
  Bytes packed;
  Put32(packed, uint32_t(int64_t(head.size()) + pixels));
  Append(packed, Deflated(head, pixels));
  Bytes doc;
  PutText(doc, "QVF04"), Put32(doc, 1);
  PutChunk(doc, "IMZ1", packed);
  return doc;
}

inline void PutPNGChunk(Bytes& b, const char* tag, const Bytes& data) {
  PutBE32(b, uint32_t(data.size()));
  const size_t at = b.size();
  PutText(b, tag);
  Append(b, data);
  PutBE32(b, ~UpdatePNGCRC(0xFFFFFFFF, b.data() + at, data.size() + 4));
}

// A 1-bit grey PNG of Width x Height, all black.
inline Bytes BlankPNG(int32_t width, int32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  Bytes header;
  PutBE32(header, uint32_t(width)), PutBE32(header, uint32_t(height));
  header.insert(header.end(), {1, 0, 0, 0, 0});
  PutPNGChunk(b, "IHDR", header);
  PutPNGChunk(b, "IDAT", Deflated({}, int64_t(height) * ((width + 7) / 8 + 1)));
  PutPNGChunk(b, "IEND", {});
  return b;
}

// An icon (Type 1) or cursor (2) directory whose Entries all name Picture.
inline Bytes IconDirectory(uint16_t type, int32_t entries, const Bytes& picture) {
  Bytes b;
  Put16(b, 0), Put16(b, type), Put16(b, uint32_t(entries));
  const uint32_t at = 6 + 16 * uint32_t(entries);
  for (int32_t i = 0; i < entries; ++i) {
    b.insert(b.end(), {0, 0, 0, 0});
    Put16(b, 1), Put16(b, 32), Put32(b, uint32_t(picture.size())), Put32(b, at);
  }
  Append(b, picture);
  return b;
}

// An animated cursor of Steps steps that all show its one frame, Icon.
inline Bytes Animation(int32_t steps, const Bytes& icon) {
  Bytes body;
  PutText(body, "ACON");
  Bytes header;
  Put32(header, 36), Put32(header, 1), Put32(header, uint32_t(steps));
  header.resize(28, 0);
  Put32(header, 6), Put32(header, 3);  // display rate, flags: icons, sequenced
  PutChunk(body, "anih", header);
  Bytes frames;
  PutText(frames, "fram");
  PutChunk(frames, "icon", icon);
  if (icon.size() & 1) frames.push_back(0);
  PutChunk(body, "LIST", frames);
  PutChunk(body, "seq ", Bytes(size_t(steps) * 4, 0));
  Bytes riff;
  PutChunk(riff, "RIFF", body);
  return riff;
}

// An 8-bit run-length BMP file of Width x Height whose data is no more than
// the readers ask for such a picture: an end of line for each row, and ends
// of the picture after them.
inline Bytes RunLengthBMP(int32_t width, int32_t height) {
  const int64_t least = int64_t(height) * ((width + 254) / 255) * 2 / 8 + 2;
  Bytes data;
  for (int32_t y = 0; y < height && int64_t(data.size()) < least; ++y) data.insert(data.end(), {0, 0});
  while (int64_t(data.size()) < least) data.insert(data.end(), {0, 1});
  Bytes b;
  PutText(b, "BM"), Put32(b, uint32_t(14 + 40 + 1024 + data.size())), Put32(b, 0), Put32(b, 14 + 40 + 1024);
  Put32(b, 40), Put32(b, uint32_t(width)), Put32(b, uint32_t(height)), Put16(b, 1), Put16(b, 8);
  Put32(b, 1), Put32(b, uint32_t(data.size()));
  b.resize(14 + 40 + 1024, 0);
  Append(b, data);
  return b;
}

}  // namespace past_allowance
