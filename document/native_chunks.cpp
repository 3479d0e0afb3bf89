/*
 * Reads and writes the little-endian numbers and the tag-and-length chunks of the native format. A
 * reader takes a header from a window, reads the payload, then skips to the chunk's end however
 * much it used. A writer works in reverse: it leaves room for the header, lets the caller write
 * the payload, and fills in the header on closing, so the output stream must be able to seek back.
 */
#include "document/native_chunks.h"

#include <algorithm>
#include <cstring>

#include "document/image_defaults.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"

void RaiseNativeFormatError() { RaiseError(txtLoadFormatError, ""); }

void InitSaveOptions(TSaveOptions& options) {
  options = TSaveOptions{};
  options.ImageFirst = 0;
  options.ImageCount = 1;
  options.AllPhases = true;
  options.PhaseFirst = 0;
  options.PhaseCount = 0;
  options.AllFrames = true;
  options.FrameFirst = 0;
  options.FrameCount = 0;
  options.IsLegacyFormat = false;
  options.IsZip = ImageDefaults.IsZip;
}

void InitLoadOptions(TLoadOptions& options) { options = TLoadOptions{}; }

TStreamWindow::TStreamWindow(TStream& parent, int64_t size)
    : Parent(parent), Start(parent.GetPosition()), Size(std::max<int64_t>(size, 0)) {}

int32_t TStreamWindow::Read(void* buffer, int32_t count) {
  const int64_t n = std::min<int64_t>(count, Size - Position);
  if (n <= 0) return 0;
  const int32_t got = Parent.Read(buffer, int32_t(n));
  // Position advances by what Parent delivered, which may be less than was asked.
  if (got > 0) Position += got;
  return got;
}

int32_t TStreamWindow::Write(const void*, int32_t) { return 0; }

int64_t TStreamWindow::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? Position : Size;
  // A position query is answered without moving Parent.
  if (origin == TSeekOrigin::soCurrent && offset == 0) return Position;
  int64_t target = base + offset;
  if (offset > 0 && target < base) target = Size;  // overflow
  target = std::clamp<int64_t>(target, 0, Size);
  // Start turns a window position into one of Parent's: with Start 40, target 10 moves Parent to
  // 50.
  Parent.Seek(Start + target, TSeekOrigin::soBeginning);
  Position = target;
  return Position;
}

TStreamWindow WindowToEnd(TStream& stream) {
  const int64_t position = stream.GetPosition();
  const int64_t size = stream.GetSize();
  return TStreamWindow(stream, size > position ? size - position : 0);
}

int32_t ReadInt32(TStream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  // Shifts fix the byte order on every host: 01 02 00 00 gives 513.
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

uint16_t ReadUInt16(TStream& stream) {
  uint8_t b[2];
  stream.ReadBuffer(b, 2);
  return uint16_t(b[0] | b[1] << 8);
}

uint8_t ReadByte(TStream& stream) {
  uint8_t b;
  stream.ReadBuffer(&b, 1);
  return b;
}

double ReadDouble(TStream& stream) {
  uint8_t b[8];
  stream.ReadBuffer(b, 8);
  uint64_t bits = 0;
  // Runs from the last byte down, so that b[0] ends up lowest.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

void WriteInt32(TStream& stream, int32_t value) {
  const uint32_t v = uint32_t(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  stream.WriteBuffer(b, 4);
}

void WriteByte(TStream& stream, uint8_t value) { stream.WriteBuffer(&value, 1); }

void WriteDouble(TStream& stream, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
  stream.WriteBuffer(b, 8);
}

TChunkHeader ReadChunkHeader(TStreamWindow& window) {
  TChunkHeader chunk;
  chunk.Tag = TChunkTag(ReadInt32(window));
  chunk.Size = ReadInt32(window);
  // The header's 8 bytes are already consumed here: a window that had 20 bytes left allows a Size
  // of up to 12.
  if (chunk.Size < 0 || chunk.Size > window.Remaining()) RaiseNativeFormatError();
  chunk.PayloadStart = window.GetPosition();
  return chunk;
}

void SkipChunk(TStreamWindow& window, const TChunkHeader& chunk) {
  // Counted from the payload's start, so it lands right after a full, partial or unread payload.
  window.Seek(chunk.PayloadStart + chunk.Size, TSeekOrigin::soBeginning);
}

void CheckCount(const TStreamWindow& window, int64_t count, int64_t minSize) {
  // Dividing avoids the overflow that count * minSize could meet: 100 bytes left at 8 each allow
  // 12 items. MinSize must not be zero.
  if (count < 0 || count > window.Remaining() / minSize) RaiseNativeFormatError();
}

TChunkWriter::TChunkWriter(TStream& stream, TChunkTag tag) : Stream(stream), Tag(tag) {
  Start = stream.GetPosition();
  // Leaves 8 bytes for the header: four of tag, four of length.
  stream.Seek(Start + 8, TSeekOrigin::soBeginning);
}

void TChunkWriter::Close() {
  const int64_t end = Stream.GetPosition();
  const int64_t length = end - (Start + 8);
  // The length field is a signed 32-bit number; a longer payload fails before the header is
  // written.
  if (length > INT32_MAX) throw EWriteError("Stream write error");
  Stream.Seek(Start, TSeekOrigin::soBeginning);
  WriteInt32(Stream, int32_t(Tag));
  WriteInt32(Stream, int32_t(length));
  Stream.Seek(end, TSeekOrigin::soBeginning);
}
