#pragma once
// A file read for its pictures through a buffer. The readers take a few
// bytes at a time (chunk heads, block sizes, one small frame after another),
// and through the file stream every such read and seek is a system call: a
// file of a million tiny chunks would take seconds to walk. Reads are served from
// pieces of the source read ahead; a seek inside the piece read costs
// nothing, and a large read goes straight to the source. Reading only; the
// source's size is taken once, as it stays while it is read, and nothing is
// asked of the source past its end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/streams.h"

class TReadAheadStream : public TStream {
 public:
  static constexpr int32_t PieceBytes = 16 * 1024;
  // Reads of at least this many bytes go straight to the source: a picture's
  // rows, read one at a time, would otherwise all be copied once more.
  static constexpr int32_t DirectBytes = 4096;

  // Reads Source from its position on.
  explicit TReadAheadStream(TStream& source);
  // Opens FileName for reading and reads it from its start.
  explicit TReadAheadStream(const std::string& fileName);

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void*, int32_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return FSize; }

 private:
  // Puts the source at the stream's position.
  void PlaceSource();

  explicit TReadAheadStream(std::unique_ptr<TStream> owned);

  std::unique_ptr<TStream> FOwned;  // the file opened by name, if any
  TStream& FSource;
  std::vector<uint8_t> FPiece;
  int64_t FPieceStart = 0;  // the source's position of FPiece[0]
  int64_t FPieceBytes = 0;  // of FPiece that hold the source's bytes
  int64_t FPosition = 0;
  int64_t FSourcePosition = 0;
  int64_t FSize = 0;
};
