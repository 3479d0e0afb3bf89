#pragma once
// The variable-length LZW decompression of GIF image data (least significant
// bit first, 3 to 12 bit codes). Every code is checked: a code past the next
// free table entry, or a table code with no previous string, is the GIF error,
// so the prefix chains always descend and no string is longer than the table.
#include <cstddef>
#include <cstdint>
#include <vector>

class TGIFLZW {
 public:
  // Starts on the image data (the sub-blocks joined, without their size
  // bytes) for a minimum code size of 2..11. Data must outlive the decoding.
  void Start(int32_t minimumSize, const uint8_t* data, size_t size);
  // Where ReadInPlace takes more data once the data given runs out: Refill sets
  // Data to the next piece and returns its size, 0 at the end. Set after
  // Start (which forgets it); Decode takes the data given alone.
  using TRefill = size_t (*)(void* context, const uint8_t*& data);
  void SetRefill(TRefill refill, void* context) {
    Refill = refill;
    RefillContext = context;
  }
  // The next Count (at most MaxRead) colour indices, or fewer when the image
  // ended: the end code, the end of the data, or an index of 256 or more,
  // which is no colour index. Indices points at them in the decoder's own
  // memory, valid until the next call or Start. Returns how many.
  static constexpr int32_t MaxRead = 65536;
  int32_t ReadInPlace(const uint8_t*& indices, int32_t count);
  // The same copied to Out, for any Count.
  int32_t Read(uint8_t* out, int32_t count);
  bool Finished() const { return Done; }
  // The memory ReadInPlace holds for its indices.
  size_t WorkBytes() const { return Window.capacity(); }

  // The bytes Decode may write past the Count it is given: the rest of a
  // string that runs past it, and the whole words strings are copied in.
  static constexpr int32_t LongestString = 4096;
  static constexpr int32_t OutSlack = LongestString + 16;
  // The fast form of Read for a whole image at once, with the same result and
  // errors: writes up to Count (below 2^31) colour indices to Out and returns
  // how many. Out must hold Count + OutSlack bytes. Called once after Start,
  // in place of Read.
  int64_t Decode(uint8_t* out, int64_t count);
  // The same, calling Between(Context) after every Piece indices or so (and
  // not after the last): work of its own that the processor can do while
  // the decoding waits on nothing, such as stores to memory not in the cache.
  using TBetween = void (*)(void* context);
  static constexpr int64_t Piece = 4096;
  int64_t Decode(uint8_t* out, int64_t count, TBetween between, void* context);

 private:
  int32_t NextCode();
  // Tops up Bits; false when fewer than a code's bits are left.
  bool FillBits();
  void Reset();
  template <bool Prefixes>
  uint8_t* Run(uint8_t* p, const uint8_t* target);
  // Decodes into the window until Put reaches Target or the image ends, with
  // every table string kept as where it lies in the window.
  void FillFromWindow(const uint8_t* target);
  // The same with strings walked back along their prefixes.
  void FillByPrefixes(const uint8_t* target);
  // Room in the window for Count indices past Got and the longest string
  // past those, keeping what the table's strings still need.
  void MakeRoom(int32_t count);
  // Turns the table's strings into prefix chains, so that the window need
  // no longer keep them.
  void UsePrefixes();

  const uint8_t* Data = nullptr;
  size_t DataSize = 0, DataPos = 0;
  TRefill Refill = nullptr;
  void* RefillContext = nullptr;
  uint64_t Bits = 0;  // unread bits, the next code in the low ones
  int32_t BitCount = 0;

  int32_t MinimumSize = 0, CodeSize = 0, Clear = 0, End = 0, NextFree = 0, Limit = 0;
  int32_t Previous = -1;  // the code before, -1 right after a clear code
  bool Done = false;

  // Every code's string: where it is (the table codes' in the window or in
  // Decode's output, the characters' in Characters) and its length, 0 for
  // the codes that are no string; and the code before it. One spare entry
  // past the table takes the writes of a full table.
  const uint8_t* StringSource[4097];
  uint16_t StringLength[4097];
  uint16_t Prefix[4097];
  uint8_t Characters[256 + 16];
  // Where the previous code's string was written, and its length.
  const uint8_t* PreviousString = nullptr;
  int32_t PreviousLength = 0;

  // The window of ReadInPlace: the indices decoded and not yet read start at
  // Got, the next string goes to Put. Its strings stay where they were
  // written, so a code is one copy from earlier output, as in Decode. The
  // table's strings since the last clear code are one stretch of the window
  // (each begins where the string before it did): when that stretch outgrows
  // WindowKeep, the strings are walked back along their prefixes instead
  // until the next clear code, which bounds the memory.
  static constexpr size_t WindowStart = size_t(128) << 10, WindowKeep = size_t(256) << 10;
  std::vector<uint8_t> Window;
  uint8_t *Got = nullptr, *Put = nullptr;
  bool ByPrefixes = false;
  // For the prefix walk: each code's last and first character.
  uint8_t Suffix[4096];
  uint8_t First[4096];
};
