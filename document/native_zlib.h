#pragma once
// zlib streams of the native format: a compression stream that deflates what
// is written into another stream, and a decompression stream that inflates
// from another stream. Both stream forward only.
#include <cstdint>
#include <memory>

#include "platform/exceptions.h"
#include "platform/streams.h"

// A damaged zlib stream; the message is zlib's.
class EZDecompressionError : public Exception {
 public:
  using Exception::Exception;
};
class EZCompressionError : public Exception {
 public:
  using Exception::Exception;
};

class TZCompressionStream : public TStream {
 public:
  // Deflates at zlib's default level into Dest, with header and Adler-32 trailer.
  explicit TZCompressionStream(TStream& dest);
  ~TZCompressionStream() override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  // Only the position can be asked (Seek(0, soCurrent)): the bytes written so far.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Flushes the rest and the trailer into Dest; nothing can be written afterwards.
  void Finish();

 private:
  struct TState;
  std::unique_ptr<TState> State;
};

class TZDecompressionStream : public TStream {
 public:
  // Inflates from Source's current position; reads at most SourceLimit bytes
  // of Source (the compressed data's extent) and yields at most OutputLimit bytes.
  TZDecompressionStream(TStream& source, int64_t sourceLimit, int64_t outputLimit);
  ~TZDecompressionStream() override;
  // Short at the end of the data, the output limit, or a cut stream; raises
  // EZDecompressionError on damaged data.
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  // The position, and forward moves (by inflating); the size cannot be asked
  // (raises EInvalidOperation), so readers stage what they need.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // True when the zlib stream reached its end.
  bool AtEnd() const;

 private:
  struct TState;
  std::unique_ptr<TState> State;
};
