#pragma once
// A Huffman table of a JPEG file (DHT) and the decoding of one symbol.
#include <cstdint>

#include "document/formats/jpeg_input.h"

class TJPegHuffmanDecoder {
 public:
  static constexpr int32_t LookupBits = 11;

  explicit TJPegHuffmanDecoder(TJPegInput& input) : Input(input) {}

  // Reads 16 code counts and the symbol values (at most 256) from a DHT
  // segment and assigns the canonical codes by length; IsAC: the table codes
  // AC run/size symbols (else DC sizes), for FastValue.
  void ReadTable(TJPegSegment& segment, bool isAC);

  // Decodes one symbol from the input's bits; an unknown code gives 0.
  uint8_t Decode() {
    uint32_t peek = Input.PeekBits16();
    uint16_t fast = Fast[peek >> (16 - LookupBits)];
    if (fast) {
      Input.DropBits(fast >> 8);
      return uint8_t(fast);
    }
    return DecodeSlow(peek);
  }
  // The same from a copy of the input's bit buffer (TJPegInput::TakeBits).
  uint8_t Decode(TJPegInput::TBits& bits) {
    if (bits.Count < 16) Input.FillBits(bits);
    const uint32_t peek = uint32_t(bits.Buffer >> 48);
    const uint16_t fast = Fast[peek >> (16 - LookupBits)];
    if (fast) {
      bits.Buffer <<= fast >> 8;
      bits.Count -= fast >> 8;
      return uint8_t(fast);
    }
    Input.PutBits(bits);
    const uint8_t symbol = DecodeSlow(peek);
    Input.TakeBits(bits);
    return symbol;
  }

 private:
  uint8_t DecodeSlow(uint32_t peek);

  TJPegInput& Input;
  int32_t Count = 0;  // symbol values read
  uint8_t Values[256] = {};
  // Per code length 1..16: the largest code (-1 when none) and the offset
  // from code to symbol index; index 17 holds -1 as the sentinel.
  int32_t MaxCode[18] = {};
  int32_t ValOffset[18] = {};
  int32_t Shortest = 16;
  // (length shl 8) or symbol for every 9-bit prefix of a code of up to 9 bits.
  uint16_t Fast[1 << LookupBits] = {};

 public:
  // A code and its magnitude bits taken together, for every 9-bit prefix
  // that holds both: (value shl 16) or (run shl 8) or the bits taken, 0
  // where the long way must be taken. The bits taken are the low six, so
  // the entry itself can be the count of a 64-bit shift. AC tables: codes of
  // a non-zero size, and the end-of-block and 16-zeros codes with value 0;
  // DC tables: the difference (run 0). Two flags above the bits taken, for
  // the refinement scans: FastSmall, an AC entry of size 0 or 1 (the sign
  // bit taken with the code), and FastEndOfBand, the end-of-block code.
  int32_t FastValue[1 << LookupBits] = {};
  static constexpr int32_t FastSmall = 64;
  static constexpr int32_t FastEndOfBand = 128;
  static int32_t FastBits(int32_t entry) { return entry & 63; }
  static int32_t FastRun(int32_t entry) { return (entry >> 8) & 15; }
  static int32_t FastNumber(int32_t entry) { return entry >> 16; }
};
