#pragma once
// Chunk-level helpers of the native format: a bounded window over a stream
// (so that no part of a reader can read past the chunk it is in), checked
// chunk headers and counts, and the writer's patched chunk headers.
#include <cstdint>

#include "document/native_format.h"
#include "platform/streams.h"

// The bytes [Position, Position + Size) of Parent, from Parent's current
// position, seen as a stream of its own starting at 0. Reads stop at its end;
// seeks are limited to it. Parent must not be moved while the window is used.
class TStreamWindow : public TStream {
 public:
  TStreamWindow(TStream& parent, int64_t size);
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return Size; }
  int64_t Remaining() const { return Size - Position; }

 private:
  TStream& Parent;
  int64_t Start;
  int64_t Size;
  int64_t Position = 0;
};

// A window from Stream's position to its end.
TStreamWindow WindowToEnd(TStream& stream);

int32_t ReadInt32(TStream& stream);
uint16_t ReadUInt16(TStream& stream);
uint8_t ReadByte(TStream& stream);
double ReadDouble(TStream& stream);
void WriteInt32(TStream& stream, int32_t value);
void WriteByte(TStream& stream, uint8_t value);
void WriteDouble(TStream& stream, double value);

struct TChunkHeader {
  TChunkTag Tag = 0;
  int32_t Size = 0;
  int64_t PayloadStart = 0;  // position of the payload in the window read from
};

// Reads a chunk header from Window; a negative size or one past the window's
// end gives the load-format error.
TChunkHeader ReadChunkHeader(TStreamWindow& window);
// Moves Window past the chunk.
void SkipChunk(TStreamWindow& window, const TChunkHeader& chunk);
// Count items of at least MinSize bytes each must fit in what is left of
// Window; else the load-format error. No writer gives a negative count: it
// is the load-format error too.
void CheckCount(const TStreamWindow& window, int64_t count, int64_t minSize);

// Writes a chunk: the header is patched in once the payload is written.
class TChunkWriter {
 public:
  TChunkWriter(TStream& stream, TChunkTag tag);
  // Patches the header and moves past the payload.
  void Close();

 private:
  TStream& Stream;
  TChunkTag Tag;
  int64_t Start;
};
