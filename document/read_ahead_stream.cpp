/*
 * Serves reads from one buffered piece and keeps its own position apart from the source's. Seek
 * only moves that position; Read copies what the piece holds, then moves the source if needed and
 * either refills the piece or reads a large remainder straight into the caller's buffer. Nobody
 * else may move the source meanwhile, as its position is remembered and not asked for again.
 */
#include "document/read_ahead_stream.h"

#include <algorithm>
#include <cstring>

TReadAheadStream::TReadAheadStream(TStream& source)
    : FSource(source), FPiece(size_t(PieceBytes)), FSize(source.GetSize()) {
  FPosition = FSourcePosition = FPieceStart = source.GetPosition();
}

TReadAheadStream::TReadAheadStream(const std::string& fileName)
    : TReadAheadStream(std::make_unique<TFileStream>(fileName, fmOpenRead)) {}

// FSource is bound before the pointer moves into FOwned; the stream object itself stays where it
// is, so the reference holds.
TReadAheadStream::TReadAheadStream(std::unique_ptr<TStream> owned) : TReadAheadStream(*owned) {
  FOwned = std::move(owned);
}

void TReadAheadStream::PlaceSource() {
  if (FSourcePosition != FPosition) FSourcePosition = FSource.Seek(FPosition, TSeekOrigin::soBeginning);
}

int32_t TReadAheadStream::Read(void* buffer, int32_t count) {
  auto* to = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    const int64_t at = FPosition - FPieceStart;
    // With 16384 bytes held from 0 and a position of 16380, a read of 10 takes 4 here and the
    // other 6 after a refill.
    if (at >= 0 && at < FPieceBytes) {
      const int32_t n = int32_t(std::min<int64_t>(count - done, FPieceBytes - at));
      std::memcpy(to + done, FPiece.data() + at, size_t(n));
      done += n;
      FPosition += n;
      continue;
    }
    // The end is known: a reader that looks past it costs no call.
    if (FPosition >= FSize) break;
    PlaceSource();
    if (FSourcePosition != FPosition) break;  // the source cannot be read there
    const int32_t left = count - done;
    if (left >= DirectBytes) {
      const int32_t n = FSource.Read(to + done, left);
      if (n <= 0) break;
      done += n;
      FPosition += n;
      FSourcePosition = FPosition;
      if (n < left) break;
      continue;
    }
    const int32_t n = FSource.Read(FPiece.data(), PieceBytes);
    FPieceStart = FPosition;
    FPieceBytes = std::max(n, 0);
    FSourcePosition = FPosition + FPieceBytes;
    if (n <= 0) break;
  }
  return done;
}

int64_t TReadAheadStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                       : origin == TSeekOrigin::soCurrent ? FPosition
                                                          : FSize;
  // As the file stream does: no position before the start, any after the end.
  if (offset < 0 ? base + offset < 0 : base > INT64_MAX - offset) return -1;
  FPosition = base + offset;
  return FPosition;
}
