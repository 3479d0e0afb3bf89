#include "document/formats/gif_lzw.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "document/formats/gif_reader.h"

void TGIFLZW::Start(int32_t minimumSize, const uint8_t* data, size_t size) {
  Data = data;
  DataSize = size;
  DataPos = 0;
  Refill = nullptr;
  Bits = 0;
  BitCount = 0;
  MinimumSize = minimumSize;
  Clear = 1 << minimumSize;
  End = Clear + 1;
  Done = false;
  for (int32_t c = 0; c < 256; ++c) Characters[c] = uint8_t(c);
  std::memset(StringLength, 0, sizeof StringLength);
  NextFree = Clear + 2;
  for (int32_t c = 0; c <= End; ++c) {
    StringSource[c] = Characters + (c < 256 ? c : 0);
    StringLength[c] = c < 256 && c < Clear ? 1 : 0;  // no colour index, clear or end
    Suffix[c] = First[c] = uint8_t(c);
  }
  Got = Put = Window.empty() ? nullptr : Window.data();
  ByPrefixes = false;
  Reset();  // the stream begins as if after a clear code
}

void TGIFLZW::Reset() {
  // The codes past the table are no strings, so that a code's length alone
  // tells a table string from the rest.
  if (NextFree > Clear + 2) std::memset(StringLength + Clear + 2, 0, size_t(NextFree - Clear - 2) * 2);
  CodeSize = MinimumSize + 1;
  NextFree = Clear + 2;
  Limit = 2 * Clear;
  Previous = -1;
  PreviousString = nullptr;
  PreviousLength = 0;
}

namespace {

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// 0xFF at byte 15 alone: 16 bytes from ByteAt + 16 - N have it at byte N - 1.
constexpr uint8_t ByteAt[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};

// The string being defined, Length bytes to D: the string before it (at S,
// ending at D) and that string's first byte. Up to 16 bytes it is built in a
// register and written with one store (copied in pieces, it would read back
// bytes it had just written, each waiting on the store before). A longer one
// is copied in 16-byte words from 16 or more back, each word reading only
// bytes written before it. The bytes past the string are garbage that the
// next string overwrites.
inline void CopyDefinedString(uint8_t* d, const uint8_t* s, size_t length) {
  if (length <= 16) [[likely]] {
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));  // runs on into D
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ByteAt + 16 - length));
    const __m128i first = _mm_set1_epi8(char(*s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_or_si128(_mm_and_si128(at, first), _mm_andnot_si128(at, before)));
    return;
  }
  for (size_t i = 0; i < length; i += 16) std::memcpy(d + i, s + i, 16);
}

// A table code's string, which ends before D, to D in 16-byte words. The
// load and store are spelled out: a short string's word may overlap its
// copy, which memcpy does not allow.
inline void CopyTableString(uint8_t* d, const uint8_t* s, size_t length) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
  if (length <= 16) [[likely]]
    return;
  for (size_t i = 16; i < length; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
}

}  // namespace

bool TGIFLZW::FillBits() {
  if (DataSize - DataPos >= 8) {
    // Seven bytes or more at once: the bits past the 64 are dropped by the
    // shift and taken again next time.
    Bits |= Load64(Data + DataPos) << BitCount;
    DataPos += size_t(63 - BitCount) >> 3;
    BitCount |= 56;
    return true;
  }
  for (;;) {
    while (BitCount <= 56 && DataPos < DataSize) {
      Bits |= uint64_t(Data[DataPos++]) << BitCount;
      BitCount += 8;
    }
    if (BitCount >= CodeSize || !Refill) break;
    DataSize = Refill(RefillContext, Data);
    DataPos = 0;
    if (DataSize == 0) Refill = nullptr;
  }
  return BitCount >= CodeSize;
}

inline int32_t TGIFLZW::NextCode() {
  if (BitCount < CodeSize && !FillBits()) return -1;
  const int32_t code = int32_t(Bits & ((1u << CodeSize) - 1));
  Bits >>= CodeSize;
  BitCount -= CodeSize;
  return code;
}

int32_t TGIFLZW::ReadInPlace(const uint8_t*& indices, int32_t count) {
  count = std::clamp(count, 0, MaxRead);
  if (Put - Got < count && !Done) {
    MakeRoom(count);
    const uint8_t* target = Got + count;
    while (Put < target && !Done) {
      if (ByPrefixes)
        FillByPrefixes(target);
      else
        FillFromWindow(target);
    }
  }
  const int32_t n = int32_t(std::min<ptrdiff_t>(count, Put - Got));
  indices = Got;
  Got += n;
  return n;
}

int32_t TGIFLZW::Read(uint8_t* out, int32_t count) {
  int32_t n = 0;
  while (n < count) {
    const int32_t want = std::min(count - n, MaxRead);
    const uint8_t* indices = nullptr;
    const int32_t got = ReadInPlace(indices, want);
    if (got > 0) std::memcpy(out + n, indices, size_t(got));
    n += got;
    if (got < want) break;
  }
  return n;
}

void TGIFLZW::MakeRoom(int32_t count) {
  const size_t need = size_t(count) + OutSlack;
  if (Window.empty()) {
    Window.resize(std::max(WindowStart, need));
    Got = Put = Window.data();
    return;
  }
  if (size_t(Window.data() + Window.size() - Got) >= need) return;
  // The oldest byte still needed: the first table string's (each begins
  // where the one before it did) or the previous string's, and the unread.
  const uint8_t* keep = Got;
  if (!ByPrefixes) {
    const uint8_t* oldest = NextFree > Clear + 2 ? StringSource[Clear + 2] : PreviousString;
    if (oldest && oldest < keep) keep = oldest;
    if (size_t(Put - keep) > WindowKeep) {
      UsePrefixes();
      keep = Got;
    }
  }
  const size_t live = size_t(Put - keep);
  std::vector<uint8_t> larger;
  if (live + need > Window.size()) larger.resize(std::max(live + need, 2 * Window.size()));
  uint8_t* base = larger.empty() ? Window.data() : larger.data();
  std::memmove(base, keep, live);
  if (!ByPrefixes) {
    for (int32_t c = Clear + 2; c < NextFree; ++c) StringSource[c] = base + (StringSource[c] - keep);
    if (PreviousString) PreviousString = base + (PreviousString - keep);
  }
  Got = base + (Got - keep);
  Put = base + (Put - keep);
  if (!larger.empty()) Window.swap(larger);
}

void TGIFLZW::UsePrefixes() {
  for (int32_t c = Clear + 2; c < NextFree; ++c) {
    Suffix[c] = StringSource[c][StringLength[c] - 1];
    First[c] = StringSource[c][0];
  }
  ByPrefixes = true;
}

// The strings walked back from their last character, for a table whose
// strings the window could not keep; back to the window at a clear code.
void TGIFLZW::FillByPrefixes(const uint8_t* target) {
  while (Put < target) {
    const int32_t code = NextCode();
    if (code < 0 || code == End) {
      Done = true;
      return;
    }
    if (code == Clear) {
      Reset();
      ByPrefixes = false;
      return;
    }
    if (code > NextFree) RaiseGIFError("LZW code " + std::to_string(code) + " past the table");
    if (code < Clear && code >= 256) {
      Done = true;
      return;
    }
    // The new table entry first (the string before and this one's first
    // character), so that the string just being defined reads like any other.
    if (NextFree <= 4095) {
      Prefix[NextFree] = uint16_t(Previous);
      Suffix[NextFree] = First[code == NextFree ? Previous : code];
      First[NextFree] = First[Previous];
      StringLength[NextFree] = uint16_t(StringLength[Previous] + 1);
      if (++NextFree == Limit && Limit <= 4095) {
        Limit *= 2;
        ++CodeSize;
      }
    }
    Previous = code;
    const int32_t length = StringLength[code];
    uint8_t* q = Put + length - 1;
    int32_t c = code;
    while (c >= Clear) {
      *q-- = Suffix[c];
      c = Prefix[c];
    }
    *q = uint8_t(c);
    Put += length;
  }
}

// A table code's string is always a stretch of the output already written:
// the string before it plus the first character of the one after it, which is
// the next byte of the output. So the table keeps where and how long, and a
// code is one copy, with no prefix chain to walk. Characters are strings of
// their own (in Characters), so that nearly every code takes the same path.
// Writes strings from P until it reaches Target or the image ends; the last
// string and its copy's whole words run past Target by less than OutSlack.
// Prefixes: keep each code's prefix code too.
template <bool Prefixes>
uint8_t* TGIFLZW::Run(uint8_t* p, const uint8_t* target) {
  const uint8_t* in = Data + DataPos;
  const uint8_t* inEnd = Data + DataSize;
  // Eight bytes can be read at once before InStop.
  const uint8_t* inStop = DataSize >= 8 ? inEnd - 7 : Data;
  uint64_t bits = Bits;
  int32_t have = BitCount;
  int32_t codeSize = CodeSize;
  // Once the table is full, NextFree stays at 4096 (the spare entry takes
  // the writes) and Limit is 4097: the step past it is taken back.
  size_t nextFree = size_t(NextFree), limit = size_t(Limit);
  if (nextFree >= 4096) nextFree = 4096, limit = 4097;
  uint64_t mask = (uint64_t(1) << codeSize) - 1;
  // The previous string begins at Last and ends at P (none right after a
  // clear code); the entry it makes with the next string's first character
  // is EntryLength long.
  const uint8_t* last = PreviousString ? PreviousString : p;
  size_t entryLength = size_t(PreviousLength) + 1;
  uint32_t previousCode = uint32_t(Previous);
  // The next code, the end code at the end of the data.
  auto next = [&]() -> size_t {
    if (have < codeSize) {
      if (in < inStop) {
        // Seven bytes or more at once: the bits past the 64 are dropped by
        // the shift and taken again next time.
        bits |= Load64(in) << have;
        in += (63 - have) >> 3;
        have |= 56;
      } else {
        DataPos = size_t(in - Data), Bits = bits, BitCount = have, CodeSize = codeSize;
        const bool more = FillBits();
        in = Data + DataPos, inEnd = Data + DataSize, bits = Bits, have = BitCount;
        inStop = DataSize >= 8 ? inEnd - 7 : Data;
        if (!more) return size_t(End);
      }
    }
    const size_t code = size_t(bits & mask);
    bits >>= codeSize;
    have -= codeSize;
    return code;
  };
  // After a clear code only a character can follow, and it makes no table
  // entry: it is read here, so that every code of the loop below has a
  // string before it. False when the image ends instead.
  auto afterClear = [&]() -> bool {
    for (;;) {
      const int32_t code = int32_t(next());
      if (code == End || (code < Clear && code >= 256)) return false;
      if (code == Clear) continue;
      if (code > End) RaiseGIFError("LZW code " + std::to_string(code) + " after a clear code");
      last = p;
      *p++ = uint8_t(code);
      entryLength = 2;
      previousCode = uint32_t(code);
      return true;
    }
  };
  if (!PreviousString && p < target && !afterClear()) {
    Done = true;
    target = p;
  }
  while (p < target) {
    const size_t code = next();
    size_t length = StringLength[code];
    if (length != 0) {
      // A table string (the codes past the table have none): its source
      // ends before P, so whole words are safe: a short string is one load
      // before one store, a longer one lies 16 or more back.
      CopyTableString(p, StringSource[code], length);
    } else if (code == nextFree) {
      // The string being defined: the one before and its own first character.
      length = entryLength;
      CopyDefinedString(p, last, length);
    } else if (code == size_t(Clear)) {
      NextFree = int32_t(nextFree);
      Reset();
      codeSize = CodeSize;
      mask = (uint64_t(1) << codeSize) - 1;
      nextFree = size_t(NextFree);
      limit = size_t(Limit);
      if (afterClear()) continue;
      Done = true;
      break;
    } else if (code == size_t(End) || (code < size_t(Clear) && code >= 256)) {
      Done = true;  // the end, or the first character that is no colour index
      break;
    } else {
      RaiseGIFError("LZW code " + std::to_string(code) + " past the table");
    }
    // The new entry; once the table is full, written to the spare entry
    // past it and not counted.
    StringSource[nextFree] = last;
    StringLength[nextFree] = uint16_t(entryLength);
    if constexpr (Prefixes) Prefix[nextFree] = uint16_t(previousCode);
    if (++nextFree == limit) {
      if (limit < 4096) {
        limit *= 2;
        ++codeSize;
        mask = (uint64_t(1) << codeSize) - 1;
      } else {
        nextFree = 4096;
        limit = 4097;
      }
    }
    last = p;
    entryLength = length + 1;
    if constexpr (Prefixes) previousCode = uint32_t(code);
    p += length;
  }
  if (!Done) {
    PreviousString = last;
    PreviousLength = int32_t(entryLength - 1);
    if constexpr (Prefixes) Previous = int32_t(previousCode);
  }
  CodeSize = codeSize, NextFree = int32_t(nextFree), Limit = int32_t(limit);
  DataPos = size_t(in - Data), Bits = bits, BitCount = have;
  return p;
}

void TGIFLZW::FillFromWindow(const uint8_t* target) { Put = Run<true>(Put, target); }

int64_t TGIFLZW::Decode(uint8_t* out, int64_t count) { return Decode(out, count, nullptr, nullptr); }

int64_t TGIFLZW::Decode(uint8_t* out, int64_t count, TBetween between, void* context) {
  if (Done) return 0;
  uint8_t* p = out;
  // Each piece goes on from where the one before stopped (a string may
  // run past its end).
  if (between)
    for (int64_t stop = Piece; stop < count && !Done; stop += Piece) {
      if (p - out < stop) p = Run<false>(p, out + stop);
      if (!Done) between(context);
    }
  if (!Done) p = Run<false>(p, out + count);
  Done = true;
  return std::min<int64_t>(p - out, count);
}
