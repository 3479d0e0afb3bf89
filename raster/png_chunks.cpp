// The chunk classes of the PNG unit (all but the image data, which has its own
// reader and writer files), the chunk list and the class registry.
#include "raster/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/capacity.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/png_image.h"
#include "raster/png_messages.h"

// Loads, saves and copies PNG chunks other than image data, and picks the class for a chunk from
// its type name. A loader starts with the stream just past the length and name; ReadData or
// SkipData then takes the data and the CRC, so the stream ends at the next chunk, while WriteData
// writes the whole frame. Much of the decoded state lives in the owning TPNGImage: the header sets
// the size and colour type, the palette fills Colors through the gamma tables, and the
// transparency chunk interprets its bytes by the colour type. The header therefore has to be
// loaded before the chunks that depend on it.
uint32_t UpdatePNGCRC(uint32_t crc, const void* data, size_t size) {
  // zlib's crc32 is the same polynomial and table; it takes and gives the
  // inverted running value.
  uLong z = ~crc;
  const Bytef* p = static_cast<const Bytef*>(data);
  while (size > 0) {
    // zlib counts in uInt, which can be narrower than size_t, so large blocks go in pieces of at
    // most 1 GiB.
    uInt n = uInt(std::min<size_t>(size, 1u << 30));
    z = crc32(z, p, n);
    p += n, size -= n;
  }
  return ~uint32_t(z);
}

namespace {

// Reason: which check refused the chunk (several share one message).
[[noreturn]] void Fail(const char* text, const char* reason) { throw Exception(text, reason); }

// The CRC covers the name and the data but not the length, so every running value starts here.
// Name must hold at least four bytes.
uint32_t NameCRC(const std::string& name) { return UpdatePNGCRC(0xFFFFFFFF, name.data(), 4); }

void CheckCRC(TStream& stream, uint32_t crc) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  // The running value is kept uninverted, while the file stores its complement.
  if (ReadPNGCardinal(b) != ~crc) Fail(EPngInvalidCRCText, "chunk crc");
}

}  // namespace

// ---- TPNGChunk ----

void TPNGChunk::Assign(const TPNGChunk* source) { CheckSameClass(source); }

// The types must match exactly: a derived class is refused too, and so is null. The static_casts
// in the Assign methods rely on this check having passed.
void TPNGChunk::CheckSameClass(const TPNGChunk* source) const {
  if (!source || typeid(*source) != typeid(*this)) Fail(EPNGCannotAssignChunkText, "chunk of another kind");
}

// Buffer is replaced by the chunk's data. The CRC is compared only after the data is in, so on a
// mismatch Buffer is already filled when the exception leaves. A size of zero or less reads no
// data but still takes the CRC.
void TPNGChunk::ReadData(TStream& stream, std::vector<uint8_t>& buffer, int32_t size) {
  buffer.clear();
  uint32_t crc = NameCRC(Name);
  if (size > 0) {
    // Grow in steps so that a length the stream cannot back costs nothing.
    constexpr size_t kStep = 1 << 20;
    size_t total = size_t(size);
    while (buffer.size() < total) {
      size_t at = buffer.size();
      size_t n = std::min(kStep, total - at);
      buffer.resize(at + n);
      stream.ReadBuffer(buffer.data() + at, int32_t(n));
    }
    crc = UpdatePNGCRC(crc, buffer.data(), buffer.size());
  }
  CheckCRC(stream, crc);
}

// Passes over the data in small blocks without keeping it, yet still checks the CRC, so a damaged
// chunk is refused even when its content is not used.
void TPNGChunk::SkipData(TStream& stream, int32_t size) {
  uint32_t crc = NameCRC(Name);
  uint8_t block[4096];
  for (int32_t left = std::max(size, 0); left > 0;) {
    int32_t n = std::min<int32_t>(left, sizeof block);
    stream.ReadBuffer(block, n);
    crc = UpdatePNGCRC(crc, block, size_t(n));
    left -= n;
  }
  CheckCRC(stream, crc);
}

// Writes length, name, data and CRC. The length counts the data alone. Buffer may be null when
// Size is 0, as in the base SaveToStream.
void TPNGChunk::WriteData(TStream& stream, const void* buffer, int32_t size) {
  uint8_t head[8];
  WritePNGCardinal(head, uint32_t(size));
  std::memcpy(head + 4, Name.data(), 4);
  stream.WriteBuffer(head, 8);
  uint32_t crc = NameCRC(Name);
  if (size > 0) {
    stream.WriteBuffer(buffer, size);
    crc = UpdatePNGCRC(crc, buffer, size_t(size));
  }
  uint8_t tail[4];
  WritePNGCardinal(tail, ~crc);
  stream.WriteBuffer(tail, 4);
}

// The default for chunks whose data is not wanted. Derived loaders also come here when the size is
// not one they can read, which leaves their fields as they were.
void TPNGChunk::LoadFromStream(TStream& stream, int32_t size) { SkipData(stream, size); }

void TPNGChunk::SaveToStream(TStream& stream) { WriteData(stream, nullptr, 0); }

// ---- Header ----

namespace {

// The bytes of image data the file holds after the header: the lengths of
// the "IDAT" chunks as far as the file has them. The stream is left where
// it was; -1 when it cannot be measured.
int64_t ImageDataAhead(TStream& stream) {
  int64_t total = 0;
  const int64_t start = stream.GetPosition();
  const int64_t size = stream.GetSize();
  // The caller takes -1 as "unknown" and goes without the size check.
  if (start < 0 || size < start) return -1;
  bool inData = false;
  int64_t at = start;
  while (size - at >= 8) {
    uint8_t head[8];
    stream.SetPosition(at);
    if (stream.Read(head, 8) != 8) break;
    const int64_t length = ReadPNGCardinal(head);
    const bool data = std::memcmp(head + 4, "IDAT", 4) == 0;
    if (data) {
      // A length is counted only as far as the file reaches: a chunk announcing 1000 bytes with
      // 300 left adds 300.
      total += std::min(length, size - at - 8);
      // Image data chunks follow one another, so once one was seen the first chunk of another kind
      // ends the count.
      inData = true;
    } else if (inData || std::memcmp(head + 4, "IEND", 4) == 0) {
      break;
    }
    // 12 is the length, the name and the CRC, four bytes each. The step is never below 12, so the
    // walk ends, and 64-bit arithmetic holds even the largest 32-bit length.
    at += 12 + length;
  }
  stream.SetPosition(start);
  return total;
}

}  // namespace

void TPNGChunkHeader::LoadFromStream(TStream& stream, int32_t size) {
  // The fixed fields take 13 bytes; anything beyond them is read and covered by the CRC but not
  // used.
  if (size < 13) Fail(EPNGInvalidIHDRText, "header too short");
  std::vector<uint8_t> d;
  ReadData(stream, d, size);
  uint32_t width = ReadPNGCardinal(&d[0]);
  uint32_t height = ReadPNGCardinal(&d[4]);
  // Compared while still unsigned, so that a huge value cannot turn negative in the conversion to
  // int32_t below.
  if (width > 65535 || height > 65535) Fail(EPNGSizeExceedsText, "header size");
  if (width == 0 || height == 0)
    Fail(EPNGInvalidIHDRText, "empty picture");  // the format forbids empty pictures
  if (d[10] != 0) Fail(EPNGUnknownCompressionText, "compression method");
  if (d[12] > 1) Fail(EPNGUnknownInterlaceText, "interlace method");
  // Deflate cannot expand more than about 1032:1, so image data that could
  // not hold the filtered rows of the picture is refused before the picture
  // is made (a short file cannot ask for a gigabyte of nothing).
  const int64_t filtered = int64_t(height) * (PNGRowBytes(int32_t(width), d[9], d[8]) + 1);
  const int64_t ahead = ImageDataAhead(stream);
  // 64 and 1040 leave some slack over the true ratio. With 10000 rows of 30000 bytes, filtered is
  // 300,010,000, so at least 288,408 bytes of image data must lie ahead.
  if (ahead >= 0 && filtered > (ahead + 64) * 1040)
    Fail(EPNGDataTooShortText, "data cannot fill the picture");
  // The owner is changed only from here on, after all the checks above, so a header refused by
  // them leaves it as it was.
  TPNGImage& o = *Owner;
  o.Width = int32_t(width);
  o.Height = int32_t(height);
  o.BitDepth = d[8];
  o.ColorType = d[9];
  o.FilterMethod = d[11];
  o.InterlaceMethod = d[12];
  o.PrepareImage(o.Width, o.Height, o.BitDepth, o.ColorType);
}

void TPNGChunkHeader::SaveToStream(TStream& stream) {
  const TPNGImage& o = *Owner;
  uint8_t d[13];
  WritePNGCardinal(d, uint32_t(o.Width));
  WritePNGCardinal(d + 4, uint32_t(o.Height));
  // A 2-bit picture is stored, and so written, with 4 bits.
  d[8] = o.BitDepth == 2 ? 4 : o.BitDepth;
  d[9] = o.ColorType;
  d[10] = 0;
  d[11] = o.FilterMethod;
  d[12] = o.InterlaceMethod;
  WriteData(stream, d, 13);
}

// ---- Palette ----

void TPNGChunkPalette::Assign(const TPNGChunk* source) {
  CheckSameClass(source);
  // Only the count belongs to the chunk. The colours are in the owner's Colors, which this does
  // not touch.
  Count = static_cast<const TPNGChunkPalette*>(source)->Count;
}

void TPNGChunkPalette::LoadFromStream(TStream& stream, int32_t size) {
  if (size % 3 != 0 || size / 3 > 256) Fail(EPNGInvalidPaletteText, "palette size");
  std::vector<uint8_t> d;
  ReadData(stream, d, size);
  Count = size / 3;
  TPNGImage& o = *Owner;
  for (int32_t i = 0; i < Count; ++i) {
    const uint8_t* p = &d[size_t(i) * 3];
    // The file stores red, green, blue and RGBQUAD starts with blue, hence the reversed indexes.
    // Gamma is applied here, and SaveToStream goes back through the inverse tables.
    o.Colors[size_t(i)] = RGBQUAD{o.GammaTable[p[2]], o.GammaTable[p[1]], o.GammaTable[p[0]], 0};
  }
}

void TPNGChunkPalette::SaveToStream(TStream& stream) {
  const TPNGImage& o = *Owner;
  // Keeps the loop inside d, which has room for 256 entries of three bytes.
  int32_t count = std::clamp(Count, 0, 256);
  uint8_t d[768];
  for (int32_t i = 0; i < count; ++i) {
    const RGBQUAD& c = o.Colors[size_t(i)];
    d[i * 3] = o.InverseGammaTable[c.rgbRed];
    d[i * 3 + 1] = o.InverseGammaTable[c.rgbGreen];
    d[i * 3 + 2] = o.InverseGammaTable[c.rgbBlue];
  }
  WriteData(stream, d, count * 3);
}

// ---- Gamma ----

void TPNGChunkGamma::Assign(const TPNGChunk* source) {
  CheckSameClass(source);
  SetGamma(static_cast<const TPNGChunkGamma*>(source)->Gamma);
}

void TPNGChunkGamma::SetGamma(uint32_t value) {
  if (value == Gamma) return;
  Gamma = value;
  // A gamma of 0 is remembered but builds no tables; those in use stay.
  if (Gamma != 0) Owner->BuildGammaTables(Gamma);
}

void TPNGChunkGamma::LoadFromStream(TStream& stream, int32_t size) {
  if (size != 4) {
    TPNGChunk::LoadFromStream(stream, size);
    return;
  }
  std::vector<uint8_t> d;
  ReadData(stream, d, size);
  SetGamma(ReadPNGCardinal(d.data()));
}

void TPNGChunkGamma::SaveToStream(TStream& stream) {
  uint8_t d[4];
  WritePNGCardinal(d, Gamma);
  WriteData(stream, d, 4);
}

// ---- Transparency ----

void TPNGChunkTransparency::Assign(const TPNGChunk* source) {
  CheckSameClass(source);
  const auto* s = static_cast<const TPNGChunkTransparency*>(source);
  IsBitTransparency = s->IsBitTransparency;
  Count = s->Count;
  Values = s->Values;
}

void TPNGChunkTransparency::LoadFromStream(TStream& stream, int32_t size) {
  if (size > 256) Fail(EPNGInvalidPaletteText, "transparency size");
  std::vector<uint8_t> d;
  ReadData(stream, d, size);
  // Palette entries beyond the chunk's data count as opaque: data of 0, 128 gives alpha 0 and 128
  // to the first two entries and 255 to the rest.
  Values.fill(255);
  Count = std::max(size, 0);
  std::copy(d.begin(), d.end(), Values.begin());
  switch (Owner->ColorType) {
    case 0:
    case 2:
      // For grey and true colour the data names one transparent colour instead of listing alpha
      // values.
      IsBitTransparency = true;
      break;
    case 3:
      // Bit transparency: exactly one entry is not fully opaque.
      IsBitTransparency = std::count_if(d.begin(), d.end(), [](uint8_t v) { return v != 255; }) == 1;
      break;
    default:
      IsBitTransparency = false;
      break;
  }
}

void TPNGChunkTransparency::SaveToStream(TStream& stream) {
  WriteData(stream, Values.data(), std::clamp(Count, 0, 256));
}

TColor TPNGChunkTransparency::GetColor() const {
  const TPNGImage& o = *Owner;
  switch (o.ColorType) {
    case 0:
      // Samples are two bytes, high byte first, so index 1 is the low byte. The multiplication
      // repeats it in all three channels: 0x80 gives 0x808080.
      return TColor(Values[1]) * 0x010101;
    case 2:
      return TColor(Values[1]) | (TColor(Values[3]) << 8) | (TColor(Values[5]) << 16);
    case 3:
      if (!o.Chunks->FindClass<TPNGChunkPalette>()) return 0;
      // The first entry with alpha 0 wins. This also finds the colour set by SetTransparentColor,
      // which puts 255 in the entries before it.
      for (int32_t i = 0; i < 256; ++i)
        if (Values[size_t(i)] == 0) {
          const RGBQUAD& c = o.Colors[size_t(i)];
          return TColor(c.rgbRed) | (TColor(c.rgbGreen) << 8) | (TColor(c.rgbBlue) << 16);
        }
      return 0;
    default:
      return 0;
  }
}

void TPNGChunkTransparency::SetTransparentColor(TColor color) {
  // Zero also serves as the high byte of the two-byte samples set below.
  Values.fill(0);
  IsBitTransparency = true;
  uint8_t r = uint8_t(color), g = uint8_t(color >> 8), b = uint8_t(color >> 16);
  const TPNGImage& o = *Owner;
  switch (o.ColorType) {
    case 0:
      Count = 2;
      Values[1] = r;
      break;
    case 2:
      Count = 6;
      Values[1] = r, Values[3] = g, Values[5] = b;
      break;
    case 3:
      for (int32_t i = 0; i < 256; ++i) {
        const RGBQUAD& c = o.Colors[size_t(i)];
        if (c.rgbRed == r && c.rgbGreen == g && c.rgbBlue == b) {
          // The first matching entry is taken, even if the colour occurs again. A match at index 5
          // makes entries 0 to 4 opaque, leaves entry 5 at 0 and sets Count to 6, so six bytes are
          // saved.
          std::fill(Values.begin(), Values.begin() + i, uint8_t(255));
          Count = i + 1;
          break;
        }
      }
      break;
    default:
      break;
  }
}

// ---- Time ----

void TPNGChunkTime::Assign(const TPNGChunk* source) {
  CheckSameClass(source);
  const auto* s = static_cast<const TPNGChunkTime*>(source);
  Year = s->Year, Month = s->Month, Day = s->Day, Hour = s->Hour, Minute = s->Minute, Second = s->Second;
}

void TPNGChunkTime::LoadFromStream(TStream& stream, int32_t size) {
  if (size != 7) {
    TPNGChunk::LoadFromStream(stream, size);
    return;
  }
  std::vector<uint8_t> d;
  ReadData(stream, d, size);
  Year = uint16_t((d[0] << 8) | d[1]);
  Month = d[2], Day = d[3], Hour = d[4], Minute = d[5], Second = d[6];
}

void TPNGChunkTime::SaveToStream(TStream& stream) {
  uint8_t d[7] = {uint8_t(Year >> 8), uint8_t(Year), Month, Day, Hour, Minute, Second};
  WriteData(stream, d, 7);
}

// ---- Text ----

void TPNGChunkText::Assign(const TPNGChunk* source) {
  // A cast instead of CheckSameClass lets plain and compressed text chunks be assigned to one
  // another. Name is not copied, so the target stays the kind it was.
  const auto* s = dynamic_cast<const TPNGChunkText*>(source);
  if (!s) Fail(EPNGCannotAssignChunkText, "chunk of another kind");
  Keyword = s->Keyword;
  Text = s->Text;
}

namespace {

// Splits chunk data at its first zero byte: Keyword before it; the offset of
// the byte after it (the data size when there is no zero byte).
size_t SplitKeyword(const std::vector<uint8_t>& d, std::string& keyword) {
  auto zero = std::find(d.begin(), d.end(), uint8_t(0));
  keyword.assign(d.begin(), zero);
  // "ab", a zero and "cd" give the keyword "ab" and offset 3. Without a zero byte everything is
  // keyword and the text comes out empty.
  return zero == d.end() ? d.size() : size_t(zero - d.begin()) + 1;
}

}  // namespace

void TPNGChunkText::LoadFromStream(TStream& stream, int32_t size) {
  if (size < 3) {
    TPNGChunk::LoadFromStream(stream, size);
    return;
  }
  std::vector<uint8_t> d;
  ReadData(stream, d, size);
  size_t at = SplitKeyword(d, Keyword);
  Text.assign(d.begin() + ptrdiff_t(at), d.end());
}

void TPNGChunkText::SaveToStream(TStream& stream) {
  std::string d = Keyword;
  d.push_back('\0');
  d += Text;
  WriteData(stream, d.data(), int32_t(d.size()));
}

void TPNGChunkZText::LoadFromStream(TStream& stream, int32_t size) {
  if (size < 4) {
    TPNGChunkText::LoadFromStream(stream, size);
    return;
  }
  std::vector<uint8_t> d;
  ReadData(stream, d, size);
  size_t at = SplitKeyword(d, Keyword);
  // Cleared first, so that each failure below leaves the keyword with an empty text instead of the
  // previous one.
  Text.clear();
  // The byte after the separator is the compression method; only 0, deflate, is read.
  if (at >= d.size() || d[at] != 0) return;
  ++at;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return;
  z.next_in = d.data() + at;
  z.avail_in = uInt(d.size() - at);
  std::string out;
  uint8_t window[256];
  int result;
  do {
    z.next_out = window;
    z.avail_out = sizeof window;
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    out.append(reinterpret_cast<char*>(window), sizeof window - z.avail_out);
    // A small chunk can inflate to a huge text. Past the limit the loop ends with an error result
    // and the text is dropped as a whole.
    if (out.size() > MaxPNGTextSize) result = Z_MEM_ERROR;
    // Input used up without the stream's end: the text is cut.
    if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0) result = Z_BUF_ERROR;
  } while (result == Z_OK);
  inflateEnd(&z);
  // Only a stream inflated to its end replaces Text; partial output is discarded.
  if (result == Z_STREAM_END) Text = std::move(out);
}

void TPNGChunkZText::SaveToStream(TStream& stream) {
  // This changes the chunk itself, not just what is written.
  if (Text.empty()) Text = " ";
  z_stream z{};
  if (deflateInit(&z, Owner->CompressionLevel) != Z_OK) return;
  std::string d = Keyword;
  d.push_back('\0');
  // The first zero ends the keyword; this one is the compression method that LoadFromStream
  // checks.
  d.push_back('\0');
  z.next_in = reinterpret_cast<Bytef*>(Text.data());
  z.avail_in = uInt(Text.size());
  uint8_t window[256];
  int result;
  do {
    z.next_out = window;
    z.avail_out = sizeof window;
    // All input is supplied at once, so Z_FINISH is right from the first call. Z_OK means that the
    // window filled up and more output is waiting.
    result = deflate(&z, Z_FINISH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    d.append(reinterpret_cast<char*>(window), sizeof window - z.avail_out);
  } while (result == Z_OK);
  deflateEnd(&z);
  // The data is collected in full first because WriteData needs its length ahead of it. If
  // compression fails, nothing is written.
  if (result == Z_STREAM_END) WriteData(stream, d.data(), int32_t(d.size()));
}

// ---- Unknown ----

void TPNGUnknownChunk::Assign(const TPNGChunk* source) {
  CheckSameClass(source);
  // One class stands for many chunk types, so the name has to be copied along with the data.
  Name = source->Name;
  Data = static_cast<const TPNGUnknownChunk*>(source)->Data;
}

// The bytes are kept undecoded, so SaveToStream can write the chunk back with the same content.
void TPNGUnknownChunk::LoadFromStream(TStream& stream, int32_t size) { ReadData(stream, Data, size); }

void TPNGUnknownChunk::SaveToStream(TStream& stream) { WriteData(stream, Data.data(), int32_t(Data.size())); }

// ---- List and registry ----

void TPNGChunkList::Add(TPNGChunk* chunk) {
  if (FItems.size() == FItems.capacity()) FItems.reserve(size_t(GrowCapacity(Count())));
  FItems.push_back(chunk);
}

// Takes out the last occurrence only and does not delete the chunk. A pointer that is not in the
// list is ignored.
void TPNGChunkList::Remove(TPNGChunk* chunk) {
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i] == chunk) {
      FItems.erase(FItems.begin() + ptrdiff_t(i));
      return;
    }
}

namespace {

struct TChunkClass {
  std::string Name;
  TPNGChunk* (*Create)(TPNGImage* owner);
};

template <typename T>
TChunkClass Entry() {
  // The lambda captures nothing, so it converts to the plain function pointer in Create.
  return {T::ClassName(), [](TPNGImage* owner) -> TPNGChunk* { return new T(owner); }};
}

const std::vector<TChunkClass>& ChunkClasses() {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialised.
  static const std::vector<TChunkClass> classes = {
      Entry<TPNGChunkEnd>(),     Entry<TPNGChunkHeader>(), Entry<TPNGChunkImageData>(),
      Entry<TPNGChunkPalette>(), Entry<TPNGChunkGamma>(),  Entry<TPNGChunkTransparency>(),
      Entry<TPNGChunkTime>(),    Entry<TPNGChunkText>(),   Entry<TPNGChunkZText>(),
  };
  return classes;
}

}  // namespace

// Gives a new object for the caller to take over, never null: a type not in the registry becomes a
// TPNGUnknownChunk under that name. The comparison is case-sensitive, as case carries meaning in
// PNG chunk names.
TPNGChunk* CreatePNGChunk(TPNGImage* owner, const std::string& type) {
  for (const TChunkClass& c : ChunkClasses())
    if (c.Name == type) return c.Create(owner);
  return new TPNGUnknownChunk(owner, type);
}
