#pragma once
// Flash movie tags: the tag base with a registry of tag classes by tag code,
// and the show-frame, end, background colour and lossless bitmap tags. A
// movie (TSWFMovie) owns its tags and hands out character identifiers.
//
// Tag data is read through TSWFReader and written through TSWFWriter. Every
// tag consumes exactly its Length bytes when it is read, so a reader stays in
// step with the records that follow; a Length too small for the tag's fields
// raises the reader's error.
#include <cstdint>
#include <memory>
#include <vector>

class TMemoryStream;
class TSWFReader;
class TSWFWriter;
class TSWFMovie;

// SWF tag codes of the tags below.
constexpr uint16_t SWFTagEnd = 0;
constexpr uint16_t SWFTagShowFrame = 1;
constexpr uint16_t SWFTagSetBackgroundColor = 9;
constexpr uint16_t SWFTagDefineBitsLossless = 20;
constexpr uint16_t SWFTagDefineBitsLossless2 = 36;

class TSWFTag {
 public:
  // Appends the tag to Owner's list (Owner may be nil).
  TSWFTag(TSWFMovie* owner, uint16_t code);
  virtual ~TSWFTag() = default;
  TSWFTag(const TSWFTag&) = delete;
  TSWFTag& operator=(const TSWFTag&) = delete;

  // Sets Length from the tag's data; the base leaves it.
  virtual void UpdateLength();
  // Reads the tag's Length bytes of data; the base drops them.
  virtual void LoadFromReader(TSWFReader& reader);
  // Writes the tag's data (not its record header); the base writes nothing.
  virtual void SaveToWriter(TSWFWriter& writer);

  TSWFMovie* Owner;
  uint16_t Code;
  int32_t Length = 0;  // the tag's data length in bytes

 protected:
  // Drops what is left of Length after Used bytes were read; raises when
  // Length is smaller than Used.
  void SkipRest(TSWFReader& reader, int32_t used);
};

// The tags without data: any bytes a record carries are dropped on reading.
class TSWFShowFrame : public TSWFTag {
 public:
  TSWFShowFrame(TSWFMovie* owner, uint16_t code = SWFTagShowFrame) : TSWFTag(owner, code) {}
  void UpdateLength() override { Length = 0; }
};

class TSWFEndTag : public TSWFTag {
 public:
  TSWFEndTag(TSWFMovie* owner, uint16_t code = SWFTagEnd) : TSWFTag(owner, code) {}
  void UpdateLength() override { Length = 0; }
};

class TSWFBackground : public TSWFTag {
 public:
  TSWFBackground(TSWFMovie* owner, uint16_t code = SWFTagSetBackgroundColor);
  void UpdateLength() override;
  void LoadFromReader(TSWFReader& reader) override;
  void SaveToWriter(TSWFWriter& writer) override;

  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
};

// A tag that defines a character: takes the next identifier of its owner.
class TSWFObject : public TSWFTag {
 public:
  TSWFObject(TSWFMovie* owner, uint16_t code);

  uint16_t CharacterId = 0;
};

// A lossless bitmap of 32-bit pixels; the zlib-compressed pixel data is held
// unchanged. Other formats are read as far as their header; their data is dropped.
class TSWFBitmap : public TSWFObject {
 public:
  TSWFBitmap(TSWFMovie* owner, uint16_t code = SWFTagDefineBitsLossless2);
  ~TSWFBitmap() override;
  void UpdateLength() override;  // data size + 7
  void LoadFromReader(TSWFReader& reader) override;
  void SaveToWriter(TSWFWriter& writer) override;

  static constexpr uint8_t Format32 = 5;
  uint8_t Format = Format32;  // as read; always written as 5
  uint16_t Width = 0;
  uint16_t Height = 0;
  std::unique_ptr<TMemoryStream> Data;
};

// The class of a tag code: makes a tag of that class for Owner.
using TSWFTagClass = TSWFTag* (*)(TSWFMovie* owner, uint16_t code);
// The registered class of Code (0 to 255), nil for any other code.
TSWFTagClass FindSWFTagClass(uint16_t code);
// A tag of Code's registered class, or a plain TSWFTag, appended to Owner.
TSWFTag* CreateSWFTag(TSWFMovie* owner, uint16_t code);

// The owner of tags: a list in order and the counter of character identifiers.
class TSWFMovie {
 public:
  TSWFMovie() = default;
  ~TSWFMovie();
  TSWFMovie(const TSWFMovie&) = delete;
  TSWFMovie& operator=(const TSWFMovie&) = delete;

  void Add(TSWFTag* tag);
  // Frees every tag; the identifier counter stays.
  void Clear();
  int32_t Count() const { return int32_t(Tags.size()); }

  // Reads one tag record (header and data) and returns the new tag.
  TSWFTag* ReadTag(TSWFReader& reader);
  // Reads tag records up to and including an end tag; at most MaxTags of them.
  void ReadTags(TSWFReader& reader, int32_t maxTags);
  // Writes one tag record after UpdateLength.
  static void WriteTag(TSWFWriter& writer, TSWFTag& tag);
  // Writes every tag whose data this program keeps (tags of unregistered
  // codes lose their data on reading and are left out), then flushes.
  void WriteTags(TSWFWriter& writer);

  std::vector<std::unique_ptr<TSWFTag>> Tags;
  uint16_t NextCharacterId = 1;
};
