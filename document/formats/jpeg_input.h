#pragma once
// Byte and bit input of the JPEG decoder: a 4096-byte buffer refilled from a
// source, and a bit reader that removes the stuffed zero after each $FF.
#include <cstdint>

class TStream;

class TJPegInput {
 public:
  static constexpr int32_t BufferSize = 4096;

  TJPegInput() = default;
  virtual ~TJPegInput() = default;

  // Fills up to Size bytes of Buffer and sets Size to the count (0 at the end).
  virtual void Fill(uint8_t* buffer, int32_t& size);
  // Goes back to the start of the source.
  virtual void Reset() {}

  // The next byte; 0 at the end.
  uint8_t ReadByte() {
    if (Position >= Size && !Refill()) return 0;
    return Buffer[Position++];
  }
  // A big-endian 16-bit value.
  uint16_t ReadWord() {
    uint16_t high = ReadByte();
    return uint16_t((high << 8) | ReadByte());
  }
  // Copies up to Count bytes; returns how many there were.
  int32_t Read(void* buffer, int32_t count);
  // Skips Count bytes (fewer at the end).
  void Skip(int32_t count);
  // True when no byte is left.
  bool IsEOF() { return Position >= Size && !Refill(); }

  // Enters bit mode with an empty bit buffer (nothing when already in it).
  void BeginBits();
  // Leaves bit mode; the bits not yet taken are dropped.
  void EndBits();

  // The next Count (0..16) bits, most significant first; zero bits are
  // served past the end of the data and at a marker.
  uint32_t ReadBits(int32_t count) {
    if (count == 0) return 0;
    if (BitCount < count) FillBits();
    uint32_t v = uint32_t(BitBuffer >> (64 - count));
    BitBuffer <<= count;
    BitCount -= count;
    return v;
  }
  uint32_t ReadBit() { return ReadBits(1); }
  // The next 16 bits without taking them, and taking Count of them.
  uint32_t PeekBits16() {
    if (BitCount < 16) FillBits();
    return uint32_t(BitBuffer >> 48);
  }
  void DropBits(int32_t count) {
    BitBuffer <<= count;
    BitCount -= count;
  }
  bool IsBitMode() const { return BitMode; }
  // True when every bit of the scan's data before the marker or the end of
  // the input has been taken: what follows would only be the zero bits.
  bool IsSpent() {
    if (BitCount == 0 && !AtMarker) FillBits();
    return AtMarker && BitCount <= PadBits;
  }

  // A copy of the bit buffer that a tight loop keeps in registers: TakeBits
  // copies it out, PutBits writes it back; in between only the copy is used,
  // with the same rules as ReadBits, PeekBits16 and DropBits.
  struct TBits {
    uint64_t Buffer = 0;
    int32_t Count = 0;
  };
  void TakeBits(TBits& bits) const {
    bits.Buffer = BitBuffer;
    bits.Count = BitCount;
  }
  void PutBits(const TBits& bits) {
    BitBuffer = bits.Buffer;
    BitCount = bits.Count;
  }
  // ReadBits and ReadBit on a copy of the bit buffer.
  uint32_t ReadBits(TBits& bits, int32_t count) {
    if (count == 0) return 0;
    if (bits.Count < count) FillBits(bits);
    const uint32_t v = uint32_t(bits.Buffer >> (64 - count));
    bits.Buffer <<= count;
    bits.Count -= count;
    return v;
  }
  uint32_t ReadBit(TBits& bits) {
    if (bits.Count < 1) FillBits(bits);
    const uint32_t v = uint32_t(bits.Buffer >> 63);
    bits.Buffer <<= 1;
    --bits.Count;
    return v;
  }
  // IsSpent for a copy of the bit buffer.
  bool IsSpent(TBits& bits) {
    if (bits.Count == 0 && !AtMarker) FillBits(bits);
    return AtMarker && bits.Count <= PadBits;
  }
  void FillBits(TBits& bits) {
    // The common case in line, as FillBits does it: eight bytes ahead without
    // an $FF, as many whole bytes taken as fit.
    if (!AtMarker && Size - Position >= 8) {
      uint64_t word;
      __builtin_memcpy(&word, Buffer + Position, 8);
      word = __builtin_bswap64(word);
      const uint64_t inverted = ~word;  // a zero byte where word has $FF
      if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
        const int32_t bytes = (64 - bits.Count) >> 3;
        const int32_t total = bits.Count + 8 * bytes;
        uint64_t add = word >> bits.Count;
        if (total < 64) add &= ~uint64_t(0) << (64 - total);
        bits.Buffer |= add;
        bits.Count = total;
        Position += bytes;
        return;
      }
    }
    PutBits(bits);
    FillBits();
    TakeBits(bits);
  }

 private:
  bool Refill();
  void FillBits();

  uint8_t Buffer[BufferSize];
  int32_t Position = 0;
  int32_t Size = 0;
  bool CanRefill = true;
  // The bit reader: BitCount bits (of which the first are the oldest) at
  // the top of BitBuffer; AtMarker stops it taking more bytes in this scan.
  // The last PadBits of them are the zero bits put after the marker or the
  // end (none before AtMarker).
  uint64_t BitBuffer = 0;
  int32_t BitCount = 0;
  int32_t PadBits = 0;
  bool BitMode = false;
  bool AtMarker = false;
};

// Input read from a stream.
class TJPegStreamInput : public TJPegInput {
 public:
  explicit TJPegStreamInput(TStream& stream) : Stream(stream) {}
  void Fill(uint8_t* buffer, int32_t& size) override;
  void Reset() override;

 private:
  TStream& Stream;
};

// The body of one marker segment, read whole; reads past its end give 0.
struct TJPegSegment {
  const uint8_t* Data = nullptr;
  int32_t Size = 0;
  int32_t At = 0;

  uint8_t Byte() { return At < Size ? Data[At++] : (At++, 0); }
  uint16_t Word() {
    uint16_t high = Byte();
    return uint16_t((high << 8) | Byte());
  }
  bool AtEnd() const { return At >= Size; }
};
