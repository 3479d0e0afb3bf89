#include "document/formats/jpeg_input.h"

#include <cstring>

#include "platform/streams.h"

void TJPegInput::Fill(uint8_t*, int32_t& size) { size = 0; }

// Keeps the unread bytes at the start of the buffer and fills the rest.
bool TJPegInput::Refill() {
  if (!CanRefill) return Position < Size;
  int32_t left = Size - Position;
  if (left > 0) std::memmove(Buffer, Buffer + Position, size_t(left));
  Position = 0;
  Size = left;
  int32_t got = BufferSize - left;
  Fill(Buffer + left, got);
  if (got <= 0) {
    CanRefill = false;
  } else {
    Size += got;
  }
  return Position < Size;
}

int32_t TJPegInput::Read(void* buffer, int32_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < count) {
    if (Position >= Size && !Refill()) break;
    int32_t n = Size - Position;
    if (n > count - done) n = count - done;
    std::memcpy(out + done, Buffer + Position, size_t(n));
    Position += n;
    done += n;
  }
  return done;
}

void TJPegInput::Skip(int32_t count) {
  while (count > 0) {
    if (Position >= Size && !Refill()) return;
    int32_t n = Size - Position;
    if (n > count) n = count;
    Position += n;
    count -= n;
  }
}

void TJPegInput::BeginBits() {
  if (BitMode) return;
  BitMode = true;
  BitBuffer = 0;
  BitCount = 0;
  PadBits = 0;
  AtMarker = false;
}

void TJPegInput::EndBits() {
  BitMode = false;
  BitBuffer = 0;
  BitCount = 0;
  PadBits = 0;
  AtMarker = false;
}

// Tops the bit buffer up to at least 57 bits. A $FF $00 pair gives $FF; a
// $FF before anything else is a marker, which is left unread, and zero bits
// follow it, as they follow the end of the data.
void TJPegInput::FillBits() {
  // Most of the time eight bytes ahead hold no $FF: as many whole bytes as
  // fit are taken at once.
  if (!AtMarker && Size - Position >= 8) {
    uint64_t word;
    std::memcpy(&word, Buffer + Position, 8);
    word = __builtin_bswap64(word);
    const uint64_t inverted = ~word;  // a zero byte where word has $FF
    if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
      const int32_t bytes = (64 - BitCount) >> 3;
      const int32_t total = BitCount + 8 * bytes;
      uint64_t add = word >> BitCount;
      if (total < 64) add &= ~uint64_t(0) << (64 - total);
      BitBuffer |= add;
      BitCount = total;
      Position += bytes;
      return;
    }
  }
  while (BitCount <= 56) {
    uint32_t byte = 0;
    if (!AtMarker) {
      if (Size - Position < 2) Refill();
      if (Position < Size) {
        byte = Buffer[Position];
        if (byte != 0xFF) {
          ++Position;
        } else if (Position + 1 < Size && Buffer[Position + 1] == 0) {
          Position += 2;
        } else {
          AtMarker = true;
          byte = 0;
        }
      } else {
        AtMarker = true;
      }
    }
    if (AtMarker) PadBits += 8;
    BitBuffer |= uint64_t(byte) << (56 - BitCount);
    BitCount += 8;
  }
}

void TJPegStreamInput::Fill(uint8_t* buffer, int32_t& size) { size = Stream.Read(buffer, size); }

void TJPegStreamInput::Reset() { Stream.SetPosition(0); }
