/*
 * Moves bytes between callers and a fixed buffer, with virtual calls only at the buffer's ends.
 * The reader takes from Position up to Size and calls Fill through Refill when the two meet. The
 * writer collects up to Count and hands the bytes on in Flush. The last, partly filled buffer goes
 * out only when Flush is called, so a caller must finish with it.
 */
#include "document/formats/swf_io.h"

#include <algorithm>
#include <cstring>

#include "foundation/error_messages.h"
#include "platform/streams.h"

namespace {
const char* const SWFReadErrorText = "Error reading Macromedia Flash file.";
}

void RaiseSWFReadError() { RaiseError(SWFReadErrorText, ""); }

void TSWFReader::Fill(uint8_t*, int32_t& size) { size = 0; }

void TSWFReader::Refill() {
  if (!CanRefill) RaiseSWFReadError();
  int32_t size = SWFBufferSize;
  Fill(Buffer, size);
  // A filler that claims more than the buffer holds is not believed.
  if (size <= 0 || size > SWFBufferSize) {
    // The end is final: later reads that need data raise without asking Fill again.
    CanRefill = false;
    Position = Size = 0;
    RaiseSWFReadError();
  }
  Position = 0;
  Size = size;
}

uint8_t TSWFReader::ReadByte() {
  if (Position >= Size) Refill();
  return Buffer[Position++];
}

uint16_t TSWFReader::ReadWord() {
  // A statement of its own fixes the order: the operands of one expression could be read in either
  // order.
  const uint8_t low = ReadByte();
  return uint16_t(low | (ReadByte() << 8));
}

void TSWFReader::Read(void* buffer, int32_t count) {
  if (count < 0) RaiseSWFReadError();
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    if (Position >= Size) Refill();
    const int32_t n = std::min(count, Size - Position);
    std::memcpy(out, Buffer + Position, size_t(n));
    Position += n;
    out += n;
    count -= n;
  }
}

void TSWFReader::Skip(int64_t count) {
  if (count < 0) RaiseSWFReadError();
  while (count > 0) {
    if (Position >= Size) Refill();
    // Never more than the buffer holds, so the narrowing loses nothing.
    const int32_t n = int32_t(std::min<int64_t>(count, Size - Position));
    Position += n;
    count -= n;
  }
}

void TSWFWriter::WriteOut(const uint8_t*, int32_t) {}

void TSWFWriter::WriteByte(uint8_t value) {
  Buffer[Count++] = value;
  // Flushing at once when full leaves room for the next byte, which the store above relies on.
  if (Count == SWFBufferSize) Flush();
}

void TSWFWriter::WriteWord(uint16_t value) {
  WriteByte(uint8_t(value));
  WriteByte(uint8_t(value >> 8));
}

void TSWFWriter::Write(const void* buffer, int32_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    const int32_t n = std::min(count, SWFBufferSize - Count);
    std::memcpy(Buffer + Count, in, size_t(n));
    Count += n;
    in += n;
    count -= n;
    if (Count == SWFBufferSize) Flush();
  }
}

void TSWFWriter::Flush() {
  if (Count == 0) return;
  const int32_t n = Count;
  // Emptied before the call, so that bytes whose WriteOut raised are not sent again by a later
  // Flush.
  Count = 0;
  WriteOut(Buffer, n);
}

void TSWFStreamReader::Fill(uint8_t* buffer, int32_t& size) { size = Stream.Read(buffer, size); }

void TSWFStreamWriter::WriteOut(const uint8_t* buffer, int32_t count) { Stream.WriteBuffer(buffer, count); }
