/*
 * Wraps zlib's deflate and inflate as forward-only streams, each keeping its z_stream and a buffer
 * in a private state object. Compression pushes: every Write runs the pump, which drains deflate
 * into the destination, and Finish must be called last to end the zlib data. Decompression pulls:
 * Read refills its input buffer from the source as inflate uses it up, within the source and
 * output limits, and Seek moves ahead by reading and discarding.
 */
#include "document/native_zlib.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr size_t BufferSize = 65536;

// Prefers the text zlib left in the stream and falls back to a fixed one by code, since msg may be
// null. Callers add the "zlib: " prefix.
std::string ZMessage(const z_stream& z, int code) {
  if (z.msg) return z.msg;
  switch (code) {
    case Z_DATA_ERROR:
      return "data error";
    case Z_MEM_ERROR:
      return "insufficient memory";
    case Z_STREAM_ERROR:
      return "stream error";
    case Z_BUF_ERROR:
      return "buffer error";
    default:
      return "error " + std::to_string(code);
  }
}

}  // namespace

// ---- Compression ----

struct TZCompressionStream::TState {
  TStream& Dest;
  z_stream Z{};
  std::vector<uint8_t> Out = std::vector<uint8_t>(BufferSize);
  // Counts bytes taken in before deflating, not the bytes sent to Dest.
  int64_t Written = 0;
  bool Finished = false;
  explicit TState(TStream& dest) : Dest(dest) {}

  // Runs deflate with Flush until it needs more input (or ends).
  void Pump(int flush) {
    for (;;) {
      Z.next_out = Out.data();
      Z.avail_out = uInt(Out.size());
      const int code = deflate(&Z, flush);
      if (code == Z_STREAM_ERROR) throw EZCompressionError("zlib: " + ZMessage(Z, code));
      const size_t have = Out.size() - Z.avail_out;
      if (have) Dest.WriteBuffer(Out.data(), int32_t(have));
      // A full buffer means deflate may hold more output, so the loop goes on; space left over
      // means all input was consumed. If the output ended exactly at 65536 bytes, the next call
      // may return Z_BUF_ERROR with nothing produced, which is harmless. Finishing goes on until
      // Z_STREAM_END.
      if (flush == Z_FINISH ? code == Z_STREAM_END : Z.avail_out != 0) return;
    }
  }
};

TZCompressionStream::TZCompressionStream(TStream& dest) : State(std::make_unique<TState>(dest)) {
  if (deflateInit(&State->Z, Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EZCompressionError("zlib: insufficient memory");
}

// Only frees zlib's state; output still pending without Finish is dropped.
TZCompressionStream::~TZCompressionStream() { deflateEnd(&State->Z); }

int32_t TZCompressionStream::Read(void*, int32_t) { throw EInvalidOperation("Invalid stream operation"); }

int32_t TZCompressionStream::Write(const void* buffer, int32_t count) {
  if (State->Finished) throw EInvalidOperation("Invalid stream operation");
  if (count <= 0) return 0;
  // zlib's input pointer is not const, but deflate only reads from it. Pump consumes the whole
  // input before returning, so the caller's buffer is not needed afterwards.
  State->Z.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
  State->Z.avail_in = uInt(count);
  State->Pump(Z_NO_FLUSH);
  State->Written += count;
  return count;
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return State->Written;
  throw EInvalidOperation("Invalid stream operation");
}

void TZCompressionStream::Finish() {
  // A repeated call does nothing, so the trailer is written once.
  if (State->Finished) return;
  State->Z.next_in = nullptr;
  State->Z.avail_in = 0;
  State->Pump(Z_FINISH);
  State->Finished = true;
}

// ---- Decompression ----

struct TZDecompressionStream::TState {
  TStream& Source;
  int64_t SourceLeft;
  int64_t OutputLeft;
  int64_t Position = 0;
  z_stream Z{};
  // Sized from SourceLeft, which must therefore be declared earlier: a limit of 100 gives 100
  // bytes, 0 gives 1, and larger limits stop at 65536.
  std::vector<uint8_t> In;
  bool Ended = false;
  TState(TStream& source, int64_t sourceLimit, int64_t outputLimit)
      : Source(source),
        SourceLeft(std::max<int64_t>(sourceLimit, 0)),
        OutputLeft(std::max<int64_t>(outputLimit, 0)),
        In(size_t(std::clamp<int64_t>(SourceLeft, 1, int64_t(BufferSize)))) {}
};

TZDecompressionStream::TZDecompressionStream(TStream& source, int64_t sourceLimit, int64_t outputLimit)
    : State(std::make_unique<TState>(source, sourceLimit, outputLimit)) {
  if (inflateInit(&State->Z) != Z_OK) throw EZDecompressionError("zlib: insufficient memory");
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&State->Z); }

bool TZDecompressionStream::AtEnd() const { return State->Ended; }

int32_t TZDecompressionStream::Read(void* buffer, int32_t count) {
  TState& s = *State;
  if (count <= 0 || s.Ended) return 0;
  // With 300 bytes of output left, a request for 1000 is cut to 300.
  const int64_t wanted = std::min<int64_t>(count, s.OutputLeft);
  if (wanted <= 0) return 0;
  s.Z.next_out = static_cast<Bytef*>(buffer);
  s.Z.avail_out = uInt(wanted);
  while (s.Z.avail_out > 0) {
    // Input left from an earlier Read is used up before the source is read again. Because of this
    // buffering, the source may stand beyond the end of the zlib data, though within sourceLimit.
    if (s.Z.avail_in == 0) {
      if (s.SourceLeft <= 0) break;
      const int32_t n =
          s.Source.Read(s.In.data(), int32_t(std::min<int64_t>(s.SourceLeft, int64_t(s.In.size()))));
      if (n <= 0) break;
      s.SourceLeft -= n;
      s.Z.next_in = s.In.data();
      s.Z.avail_in = uInt(n);
    }
    const uInt before = s.Z.avail_out, inBefore = s.Z.avail_in;
    const int code = inflate(&s.Z, Z_NO_FLUSH);
    // Bytes produced by this last call still count, as the total is taken after the loop.
    if (code == Z_STREAM_END) {
      s.Ended = true;
      break;
    }
    if (code == Z_NEED_DICT) throw EZDecompressionError("zlib: need dictionary");
    // Z_BUF_ERROR only says that no progress was possible this time, so the loop may fetch more
    // input.
    if (code != Z_OK && code != Z_BUF_ERROR) throw EZDecompressionError("zlib: " + ZMessage(s.Z, code));
    // No progress with input at hand cannot happen with valid data; stop rather than spin.
    if (s.Z.avail_out == before && s.Z.avail_in == inBefore && s.Z.avail_in > 0) break;
  }
  const int32_t got = int32_t(wanted - s.Z.avail_out);
  s.Position += got;
  s.OutputLeft -= got;
  return got;
}

int32_t TZDecompressionStream::Write(const void*, int32_t) {
  throw EInvalidOperation("Invalid stream operation");
}

int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Stays -1 for soEnd, which the check below rejects along with backward moves.
  int64_t target = -1;
  if (origin == TSeekOrigin::soCurrent) target = State->Position + offset;
  if (origin == TSeekOrigin::soBeginning) target = offset;
  if (target < State->Position) throw EInvalidOperation("Invalid stream operation");
  uint8_t skip[4096];
  while (State->Position < target) {
    // From position 5000 to 10000 this reads 4096 and then 904 bytes. If the data or the output
    // limit ends first, the position actually reached is returned.
    const int32_t n = Read(skip, int32_t(std::min<int64_t>(target - State->Position, sizeof skip)));
    if (n <= 0) break;
  }
  return State->Position;
}
