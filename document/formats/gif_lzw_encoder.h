#pragma once
// The LZW compression of GIF image data: variable-length codes of 3 to 12
// bits, least significant bit first, a clear code when the table is full,
// packed into data sub-blocks of at most 255 bytes. Strings are found through
// an open-addressing hash table of (prefix code, next index) pairs, so one
// pixel costs one probe on average and nothing is allocated per pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

class TGIFLZWEncoder {
 public:
  TGIFLZWEncoder();

  // Appends to Out the minimum code size byte, the data sub-blocks of Count
  // colour indices (each below 2^MinimumSize) and the block terminator.
  // MinimumSize is 2..8.
  void Encode(const uint8_t* indices, size_t count, int32_t minimumSize, std::vector<uint8_t>& out);

 private:
  void ResetTable();
  void PutCode(int32_t code);
  void FlushBits();
  void PutByte(uint8_t value);

  static constexpr int32_t kHashSize = 8192;  // a power of two, twice the 4096 codes
  // Key (prefix << 8 | index) + 1 of each slot (0 = empty) and its code.
  uint32_t Keys[kHashSize];
  uint16_t Codes[kHashSize];

  std::vector<uint8_t>* Out = nullptr;
  size_t BlockStart = 0;  // position of the current sub-block's size byte
  uint32_t BlockFill = 0;
  uint64_t Bits = 0;
  int32_t BitCount = 0;
  int32_t CodeSize = 0;
  int32_t MinimumSize = 0;
  int32_t ClearCode = 0;
  int32_t NextFree = 0;
};
