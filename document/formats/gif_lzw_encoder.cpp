/*
 * Writes colour indices as GIF LZW data: the current string grows while the hash table knows it,
 * and its code goes out when the next index makes it unknown. Encode drives this, PutCode packs
 * the codes into bytes, and PutByte groups the bytes into sub-blocks whose size bytes are filled
 * in afterwards. All three share the output, bit buffer and block position, which Encode sets
 * afresh on each call.
 */
#include "document/formats/gif_lzw_encoder.h"

#include <cstring>

namespace {

constexpr int32_t kMaxCode = 4096;

inline uint32_t HashOf(uint32_t key) { return (key * 2654435761u) >> 19; }  // 13 bits

}  // namespace

TGIFLZWEncoder::TGIFLZWEncoder() { ResetTable(); }

void TGIFLZWEncoder::ResetTable() { std::memset(Keys, 0, sizeof(Keys)); }

void TGIFLZWEncoder::PutByte(uint8_t value) {
  std::vector<uint8_t>& out = *Out;
  if (BlockFill == 255) {
    out[BlockStart] = 255;
    BlockStart = out.size();
    out.push_back(0);
    BlockFill = 0;
  }
  out.push_back(value);
  ++BlockFill;
}

void TGIFLZWEncoder::PutCode(int32_t code) {
  Bits |= uint64_t(uint32_t(code)) << BitCount;
  BitCount += CodeSize;
  while (BitCount >= 8) {
    PutByte(uint8_t(Bits));
    Bits >>= 8;
    BitCount -= 8;
  }
}

void TGIFLZWEncoder::FlushBits() {
  if (BitCount > 0) PutByte(uint8_t(Bits));
  Bits = 0;
  BitCount = 0;
}

void TGIFLZWEncoder::Encode(const uint8_t* indices, size_t count, int32_t minimumSize,
                            std::vector<uint8_t>& out) {
  Out = &out;
  MinimumSize = minimumSize;
  ClearCode = 1 << minimumSize;
  const int32_t endCode = ClearCode + 1;
  const uint8_t mask = uint8_t(ClearCode - 1);
  out.push_back(uint8_t(minimumSize));
  BlockStart = out.size();
  out.push_back(0);
  BlockFill = 0;
  Bits = 0;
  BitCount = 0;

  ResetTable();
  CodeSize = minimumSize + 1;
  NextFree = ClearCode + 2;
  PutCode(ClearCode);

  if (count > 0) {
    int32_t prefix = indices[0] & mask;
    for (size_t i = 1; i < count; ++i) {
      const uint32_t c = indices[i] & mask;
      // The added 1 keeps prefix 0 with index 0 apart from an empty slot; prefix 5 and index 3
      // give 5 * 256 + 3 + 1 = 1284.
      const uint32_t key = (uint32_t(prefix) << 8 | c) + 1;
      uint32_t slot = HashOf(key);
      bool found = false;
      while (Keys[slot] != 0) {
        if (Keys[slot] == key) {
          prefix = Codes[slot];
          found = true;
          break;
        }
        slot = (slot + 1) & (kHashSize - 1);
      }
      if (found) continue;
      PutCode(prefix);
      // The reader has one entry fewer than we do, and widens its codes when
      // its next free code reaches the current limit: so do we, one code late.
      if (NextFree >= (1 << CodeSize) && CodeSize < 12) ++CodeSize;
      if (NextFree < kMaxCode) {
        // The probe ended at an empty slot, so the new string goes there without another search.
        Keys[slot] = key;
        Codes[slot] = uint16_t(NextFree++);
      } else {
        PutCode(ClearCode);
        ResetTable();
        CodeSize = minimumSize + 1;
        NextFree = ClearCode + 2;
      }
      prefix = int32_t(c);
    }
    PutCode(prefix);
    // The reader makes an entry for this last code too, so the end code may already need the wider
    // size.
    if (NextFree >= (1 << CodeSize) && CodeSize < 12) ++CodeSize;
  }
  PutCode(endCode);
  FlushBits();
  if (BlockFill == 0) {
    out.pop_back();  // no empty sub-block before the terminator
  } else {
    out[BlockStart] = uint8_t(BlockFill);
  }
  out.push_back(0);
  Out = nullptr;
}
