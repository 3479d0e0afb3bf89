#pragma once
// The chunks of a PNG file as TPNGImage keeps them: one object per chunk in
// file order, a class per known chunk type and TPNGUnknownChunk for the rest,
// the chunk list, the registry that picks a class by type, and the CRC.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/object.h"
#include "platform/types.h"

class TPNGImage;
class TStream;

// The running CRC-32 of the PNG format (ISO 3309 polynomial): starts at
// $FFFFFFFF, is updated over the bytes and inverted at the end.
uint32_t UpdatePNGCRC(uint32_t crc, const void* data, size_t size);

// The largest chunk length a PNG file may give (2^31 - 1).
constexpr uint32_t MaxPNGChunkLength = 0x7FFFFFFF;

// Big-endian helpers of the format.
inline uint32_t ReadPNGCardinal(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void WritePNGCardinal(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// One chunk. Name is the four type bytes as they stand in the file.
class TPNGChunk : public TObject {
 public:
  TPNGChunk(TPNGImage* owner, const std::string& name) : Name(name), Owner(owner) {}
  // The chunk type of the class ("    " for the base class).
  static std::string ClassName() { return "    "; }
  virtual std::string GetName() const { return ClassName(); }
  // A new chunk of the same class for Owner (the virtual constructor).
  virtual TPNGChunk* NewChunk(TPNGImage* owner) const { return new TPNGChunk(owner, Name); }
  // Copies the state of Source; raises "Inavalid assigning of PNG chunks."
  // when Source is of another class.
  virtual void Assign(const TPNGChunk* source);
  // Reads the chunk's Size data bytes and its CRC; the base drops the data.
  virtual void LoadFromStream(TStream& stream, int32_t size);
  // Writes the whole chunk; the base writes no data.
  virtual void SaveToStream(TStream& stream);

  std::string Name;
  TPNGImage* Owner;

 protected:
  // Reads Size data bytes into Buffer and then the CRC, which must match the
  // CRC over Name and the data. Memory grows as data arrives, so a length that
  // the stream cannot back never allocates more than the bytes present.
  void ReadData(TStream& stream, std::vector<uint8_t>& buffer, int32_t size);
  // Reads and drops Size data bytes, checking the CRC.
  void SkipData(TStream& stream, int32_t size);
  // Writes length, type, data and CRC.
  void WriteData(TStream& stream, const void* buffer, int32_t size);
  // Raises the assignment error unless Source is exactly of this chunk's class.
  void CheckSameClass(const TPNGChunk* source) const;
};

class TPNGChunkHeader : public TPNGChunk {
 public:
  explicit TPNGChunkHeader(TPNGImage* owner) : TPNGChunk(owner, ClassName()) {}
  static std::string ClassName() { return "IHDR"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkHeader(owner); }
  void Assign(const TPNGChunk* source) override { CheckSameClass(source); }
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
};

class TPNGChunkEnd : public TPNGChunk {
 public:
  explicit TPNGChunkEnd(TPNGImage* owner) : TPNGChunk(owner, ClassName()) {}
  static std::string ClassName() { return "IEND"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkEnd(owner); }
  void Assign(const TPNGChunk* source) override { CheckSameClass(source); }
};

// Reads all consecutive "IDAT" chunks of a file as one compressed stream into
// the owner's picture (raster/png_reader.cpp) and writes the picture as one or
// more "IDAT" chunks (raster/png_writer.cpp).
class TPNGChunkImageData : public TPNGChunk {
 public:
  explicit TPNGChunkImageData(TPNGImage* owner) : TPNGChunk(owner, ClassName()) {}
  static std::string ClassName() { return "IDAT"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkImageData(owner); }
  void Assign(const TPNGChunk* source) override { CheckSameClass(source); }
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
};

// The palette; its colours live in the owner's stored colour table.
class TPNGChunkPalette : public TPNGChunk {
 public:
  explicit TPNGChunkPalette(TPNGImage* owner) : TPNGChunk(owner, ClassName()) {}
  static std::string ClassName() { return "PLTE"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkPalette(owner); }
  void Assign(const TPNGChunk* source) override;
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
  int32_t Count = 0;
};

// The file gamma (times 100000); setting it rebuilds the owner's gamma tables.
class TPNGChunkGamma : public TPNGChunk {
 public:
  explicit TPNGChunkGamma(TPNGImage* owner) : TPNGChunk(owner, ClassName()) {}
  static std::string ClassName() { return "gAMA"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkGamma(owner); }
  void Assign(const TPNGChunk* source) override;
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
  uint32_t GetGamma() const { return Gamma; }
  // Nothing when Value is the current gamma; 0 keeps the tables as they are.
  void SetGamma(uint32_t value);

 private:
  uint32_t Gamma = 1;
};

class TPNGChunkTransparency : public TPNGChunk {
 public:
  explicit TPNGChunkTransparency(TPNGImage* owner) : TPNGChunk(owner, ClassName()) { Values.fill(0); }
  static std::string ClassName() { return "tRNS"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkTransparency(owner); }
  void Assign(const TPNGChunk* source) override;
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
  // The one transparent colour (colour types 0, 2 and 3; 0 otherwise).
  TColor GetColor() const;
  // Makes Color the one transparent colour of the picture.
  void SetTransparentColor(TColor color);

  bool IsBitTransparency = false;
  int32_t Count = 0;
  std::array<uint8_t, 256> Values;
};

class TPNGChunkTime : public TPNGChunk {
 public:
  explicit TPNGChunkTime(TPNGImage* owner) : TPNGChunk(owner, ClassName()) {}
  static std::string ClassName() { return "tIME"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkTime(owner); }
  void Assign(const TPNGChunk* source) override;
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
  uint16_t Year = 0;
  uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

// Keyword and Text hold the chunk's bytes as they stand (Latin-1 in the file).
class TPNGChunkText : public TPNGChunk {
 public:
  explicit TPNGChunkText(TPNGImage* owner) : TPNGChunk(owner, ClassName()) {}
  static std::string ClassName() { return "tEXt"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkText(owner); }
  // Takes Keyword and Text from any text chunk.
  void Assign(const TPNGChunk* source) override;
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
  std::string Keyword;
  std::string Text;

 protected:
  TPNGChunkText(TPNGImage* owner, const std::string& name) : TPNGChunk(owner, name) {}
};

// A text chunk whose text is deflated. Inflated text is limited to
// MaxPNGTextSize bytes; a longer one is treated as a broken stream (empty).
class TPNGChunkZText : public TPNGChunkText {
 public:
  explicit TPNGChunkZText(TPNGImage* owner) : TPNGChunkText(owner, ClassName()) {}
  static std::string ClassName() { return "zTXt"; }
  std::string GetName() const override { return ClassName(); }
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGChunkZText(owner); }
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
};
constexpr size_t MaxPNGTextSize = 8u << 20;

// A chunk of a type without a class of its own: kept and written back as read.
class TPNGUnknownChunk : public TPNGChunk {
 public:
  TPNGUnknownChunk(TPNGImage* owner, const std::string& name) : TPNGChunk(owner, name) {}
  TPNGChunk* NewChunk(TPNGImage* owner) const override { return new TPNGUnknownChunk(owner, Name); }
  void Assign(const TPNGChunk* source) override;
  void LoadFromStream(TStream& stream, int32_t size) override;
  void SaveToStream(TStream& stream) override;
  int32_t Size() const { return int32_t(Data.size()); }
  std::vector<uint8_t> Data;
};

// The chunks in file order. The list does not free its chunks.
class TPNGChunkList : public TObject {
 public:
  explicit TPNGChunkList(TPNGImage* owner) : Owner(owner) {}
  void Add(TPNGChunk* chunk);
  // Takes Chunk out (searching from the end) without freeing it.
  void Remove(TPNGChunk* chunk);
  // The first chunk of exactly class T, or nullptr.
  template <typename T>
  T* FindClass() const {
    for (TPNGChunk* c : FItems)
      if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
    return nullptr;
  }
  int32_t Count() const { return int32_t(FItems.size()); }
  TPNGChunk* Item(int32_t index) const { return FItems[size_t(index)]; }
  // Empties the list without freeing.
  void Clear() { FItems.clear(); }

  TPNGImage* Owner;

 private:
  std::vector<TPNGChunk*> FItems;
};

// A new chunk of the first registered class whose type equals Type byte for
// byte, else a TPNGUnknownChunk named Type. The registry holds, in this order,
// IEND, IHDR, IDAT, PLTE, gAMA, tRNS, tIME, tEXt, zTXt.
TPNGChunk* CreatePNGChunk(TPNGImage* owner, const std::string& type);
