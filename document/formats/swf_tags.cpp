/*
 * Reads and writes a Flash movie as a list of tags. ReadTag takes a header, has the registry make
 * the object for its code, sets Length and lets the object load its own body; WriteTag refreshes
 * Length, then writes header and body. A tag made with an owner joins that movie's list in its
 * constructor. Each loader must consume exactly Length bytes, because the next header is read
 * straight after it.
 */
#include "document/formats/swf_tags.h"

#include <array>
#include <cstring>

#include "document/formats/swf_io.h"
#include "foundation/capacity.h"
#include "platform/streams.h"

namespace {

template <typename T>
TSWFTag* Make(TSWFMovie* owner, uint16_t code) {
  return new T(owner, code);
}

using TRegistry = std::array<TSWFTagClass, 256>;

constexpr TRegistry BuildRegistry() {
  // Codes not set below stay null, which means that they have no class of their own.
  TRegistry r{};
  r[SWFTagEnd] = &Make<TSWFEndTag>;
  r[SWFTagShowFrame] = &Make<TSWFShowFrame>;
  r[SWFTagSetBackgroundColor] = &Make<TSWFBackground>;
  r[SWFTagDefineBitsLossless] = &Make<TSWFBitmap>;
  r[SWFTagDefineBitsLossless2] = &Make<TSWFBitmap>;
  return r;
}

// Built at compile time: ready before any start-up code asks for it.
constexpr TRegistry Registry = BuildRegistry();

// Bitmap header: character id, format, width, height.
constexpr int32_t BitmapHeaderSize = 7;

}  // namespace

// ---- TSWFTag ----

TSWFTag::TSWFTag(TSWFMovie* owner, uint16_t code) : Owner(owner), Code(code) {
  // From here the movie owns the tag and frees it with its list; a tag without an owner belongs to
  // its maker.
  if (Owner) Owner->Add(this);
}

void TSWFTag::UpdateLength() {}

void TSWFTag::LoadFromReader(TSWFReader& reader) { SkipRest(reader, 0); }

void TSWFTag::SaveToWriter(TSWFWriter&) {}

// Passes over what a loader left of the body, Used being the bytes it has taken: Length 5 with 3
// used skips 2. A Length below Used raises.
void TSWFTag::SkipRest(TSWFReader& reader, int32_t used) {
  if (Length < used) RaiseSWFReadError();
  reader.Skip(int64_t(Length) - used);
}

// ---- TSWFBackground ----

TSWFBackground::TSWFBackground(TSWFMovie* owner, uint16_t code) : TSWFTag(owner, code) { Length = 3; }

void TSWFBackground::UpdateLength() { Length = 3; }

void TSWFBackground::LoadFromReader(TSWFReader& reader) {
  if (Length < 3) RaiseSWFReadError();
  Red = reader.ReadByte();
  Green = reader.ReadByte();
  Blue = reader.ReadByte();
  SkipRest(reader, 3);
}

void TSWFBackground::SaveToWriter(TSWFWriter& writer) {
  writer.WriteByte(Red);
  writer.WriteByte(Green);
  writer.WriteByte(Blue);
}

// ---- TSWFObject ----

TSWFObject::TSWFObject(TSWFMovie* owner, uint16_t code) : TSWFTag(owner, code) {
  // A number for a new object; loading a bitmap replaces it with the one in the file.
  if (Owner) CharacterId = Owner->NextCharacterId++;
}

// ---- TSWFBitmap ----

TSWFBitmap::TSWFBitmap(TSWFMovie* owner, uint16_t code)
    : TSWFObject(owner, code), Data(std::make_unique<TMemoryStream>()) {
  Length = BitmapHeaderSize;
}

TSWFBitmap::~TSWFBitmap() = default;

void TSWFBitmap::UpdateLength() {
  // A tag's length is a 32-bit count; data beyond it cannot be recorded.
  const int64_t size = Data->GetSize() + BitmapHeaderSize;
  if (size > INT32_MAX) RaiseSWFReadError();
  Length = int32_t(size);
}

void TSWFBitmap::LoadFromReader(TSWFReader& reader) {
  if (Length < BitmapHeaderSize) RaiseSWFReadError();
  CharacterId = reader.ReadWord();
  Format = reader.ReadByte();
  Width = reader.ReadWord();
  Height = reader.ReadWord();
  Data->Clear();
  if (Format != Format32) {
    // The body is still consumed, to keep the reader at the next header; Data stays empty.
    SkipRest(reader, BitmapHeaderSize);
    return;
  }
  // The data grows only as bytes arrive, so a huge Length over a short input
  // fails on reading instead of allocating it up front.
  int32_t rest = Length - BitmapHeaderSize;
  uint8_t chunk[SWFBufferSize];
  while (rest > 0) {
    const int32_t n = rest < SWFBufferSize ? rest : SWFBufferSize;
    reader.Read(chunk, n);
    Data->WriteBuffer(chunk, n);
    rest -= n;
  }
  // Writing left the position at the end; whoever reads Data next starts at its first byte.
  Data->SetPosition(0);
}

void TSWFBitmap::SaveToWriter(TSWFWriter& writer) {
  writer.WriteWord(CharacterId);
  // The constant matches the data because WriteTags passes over bitmaps of other formats.
  writer.WriteByte(Format32);
  writer.WriteWord(Width);
  writer.WriteWord(Height);
  const int64_t size = Data->GetSize();
  // The size fits 32 bits: WriteTag calls UpdateLength first, which raises on more.
  if (size > 0) writer.Write(Data->Memory(), int32_t(size));
}

// ---- Registry ----

TSWFTagClass FindSWFTagClass(uint16_t code) { return code < Registry.size() ? Registry[code] : nullptr; }

TSWFTag* CreateSWFTag(TSWFMovie* owner, uint16_t code) {
  if (TSWFTagClass make = FindSWFTagClass(code)) return make(owner, code);
  return new TSWFTag(owner, code);
}

// ---- TSWFMovie ----

TSWFMovie::~TSWFMovie() { Clear(); }

void TSWFMovie::Add(TSWFTag* tag) {
  if (Tags.size() == Tags.capacity()) Tags.reserve(size_t(GrowCapacity(int32_t(Tags.size()))));
  Tags.emplace_back(tag);
}

void TSWFMovie::Clear() { Tags.clear(); }

TSWFTag* TSWFMovie::ReadTag(TSWFReader& reader) {
  const uint16_t header = reader.ReadWord();
  // The upper 10 bits are the code and the lower 6 the length: 0x0243 gives code 9 and length 3.
  const uint16_t code = header >> 6;
  int64_t length = header & 0x3F;
  // A length field of 63 is a mark: the real length follows in 32 bits, low word first.
  if (length == 0x3F) {
    const uint32_t low = reader.ReadWord();
    length = int64_t(low | (uint32_t(reader.ReadWord()) << 16));
    if (length > INT32_MAX) RaiseSWFReadError();
  }
  TSWFTag* tag = CreateSWFTag(this, code);
  // Must come before loading, as the loaders check Length and skip by it.
  tag->Length = int32_t(length);
  tag->LoadFromReader(reader);  // a failure leaves the tag in the list, freed with the movie
  return tag;
}

// Adds to the tags already in the list. Stops after the end tag, which is kept too, or after
// MaxTags tags if none comes.
void TSWFMovie::ReadTags(TSWFReader& reader, int32_t maxTags) {
  for (int32_t i = 0; i < maxTags; ++i)
    if (ReadTag(reader)->Code == SWFTagEnd) return;
}

void TSWFMovie::WriteTag(TSWFWriter& writer, TSWFTag& tag) {
  tag.UpdateLength();
  const uint16_t code = uint16_t(tag.Code & 0x3FF);
  // 62 is the longest length the short header can hold; 63 itself already takes the long form.
  if (tag.Length < 0x3F) {
    writer.WriteWord(uint16_t((code << 6) | tag.Length));
  } else {
    writer.WriteWord(uint16_t((code << 6) | 0x3F));
    writer.WriteWord(uint16_t(uint32_t(tag.Length)));
    writer.WriteWord(uint16_t(uint32_t(tag.Length) >> 16));
  }
  tag.SaveToWriter(writer);
}

void TSWFMovie::WriteTags(TSWFWriter& writer) {
  for (const std::unique_ptr<TSWFTag>& owned : Tags) {
    TSWFTag* tag = owned.get();
    // A plain tag kept no body, so its header would announce bytes that do not follow.
    if (!FindSWFTagClass(tag->Code)) continue;
    // A bitmap of another format was read without its data.
    if (auto* bitmap = dynamic_cast<TSWFBitmap*>(tag); bitmap && bitmap->Format != TSWFBitmap::Format32)
      continue;
    WriteTag(writer, *tag);
  }
  writer.Flush();
}
