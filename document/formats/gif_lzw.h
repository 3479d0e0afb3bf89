#pragma once
// The variable-length LZW decompression of GIF image data (least significant
// bit first, 3 to 12 bit codes). Every code is checked: a code past the next
// free table entry, or a table code with no previous string, is the GIF error,
// so the prefix chains always descend and no string is longer than the table.
#include <cstddef>
#include <cstdint>

class TGIFLZW {
 public:
  // Starts on the image data (the sub-blocks joined, without their size
  // bytes) for a minimum code size of 2..11. Data must outlive the decoding.
  void Start(int32_t minimumSize, const uint8_t* data, size_t size);
  // Where Read takes more data once the data given runs out: Refill sets
  // Data to the next piece and returns its size, 0 at the end. Set after
  // Start (which forgets it); Decode takes the data given alone.
  using TRefill = size_t (*)(void* context, const uint8_t*& data);
  void SetRefill(TRefill refill, void* context) {
    Refill = refill;
    RefillContext = context;
  }
  // Writes up to Count colour indices to Out and returns how many. Fewer means
  // the image ended: the end code, the end of the data, or an index of 256 or
  // more, which is no colour index.
  int32_t Read(uint8_t* out, int32_t count);
  bool Finished() const { return Done; }

  // The bytes Decode may write past the Count it is given.
  static constexpr int32_t OutSlack = 16;
  // The fast form of Read for a whole image at once, with the same result and
  // errors: writes up to Count (below 2^31) colour indices to Out and returns
  // how many. Out must hold Count + OutSlack bytes, as strings are copied
  // from earlier output in whole 8 or 16 byte words. Called once after Start,
  // in place of Read.
  int64_t Decode(uint8_t* out, int64_t count);

 private:
  int32_t NextCode();
  // Tops up Bits; false when fewer than a code's bits are left.
  bool FillBits();
  // The table entry after Previous's string: that string and First.
  void AddEntry(uint8_t first);
  void Reset();

  const uint8_t* Data = nullptr;
  size_t DataSize = 0, DataPos = 0;
  TRefill Refill = nullptr;
  void* RefillContext = nullptr;
  uint64_t Bits = 0;  // unread bits, the next code in the low ones
  int32_t BitCount = 0;

  int32_t MinimumSize = 0, CodeSize = 0, Clear = 0, End = 0, NextFree = 0, Limit = 0;
  int32_t Previous = -1;  // -1 right after a clear code
  bool Done = false;

  // The string of a table code: its last character, the code before it, its
  // first character and its length.
  uint16_t Prefix[4096];
  uint8_t Suffix[4096];
  uint8_t First[4096];
  uint16_t Length[4096];
  // For Read: the strings of up to ShortBytes bytes whole, so that most codes
  // are one copy rather than a walk back along their prefixes.
  static constexpr int32_t ShortBytes = 16;
  uint8_t Short[4096][ShortBytes];
  // For Decode: where each code's string is (the table codes' in the
  // output, the characters' in Characters) and its length, 0 for the codes
  // that are no string.
  const uint8_t* StringSource[4096];
  uint16_t StringLength[4096];
  uint8_t Characters[256 + OutSlack];
  // The part of the last string that did not fit in the caller's buffer.
  uint8_t Pending[4096];
  int32_t PendingPos = 0, PendingEnd = 0;
};
