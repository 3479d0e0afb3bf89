#include "document/formats/gif_lzw.h"

#include <emmintrin.h>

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
  PendingPos = PendingEnd = 0;
  for (int32_t c = 0; c < Clear; ++c) {
    Prefix[c] = 0;
    Suffix[c] = uint8_t(c);
    First[c] = uint8_t(c);
    Length[c] = 1;
    Short[c][0] = uint8_t(c);
  }
  Reset();  // the stream begins as if after a clear code
}

void TGIFLZW::Reset() {
  CodeSize = MinimumSize + 1;
  NextFree = Clear + 2;
  Limit = 2 * Clear;
  Previous = -1;
}

namespace {

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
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

int32_t TGIFLZW::Read(uint8_t* out, int32_t count) {
  int32_t n = 0;
  if (PendingPos < PendingEnd) {
    const int32_t take = PendingEnd - PendingPos < count ? PendingEnd - PendingPos : count;
    std::memcpy(out, Pending + PendingPos, size_t(take));
    PendingPos += take;
    n = take;
  }
  while (n < count && !Done) {
    const int32_t code = NextCode();
    if (code < 0 || code == End) {
      Done = true;
      break;
    }
    if (code == Clear) {
      Reset();
      continue;
    }
    if (Previous < 0) {
      // After a clear code only a character can follow.
      if (code > End) RaiseGIFError("LZW code " + std::to_string(code) + " after a clear code");
      if (code >= 256) {
        Done = true;
        break;
      }
      out[n++] = uint8_t(code);
      Previous = code;
      continue;
    }
    if (code > NextFree) RaiseGIFError("LZW code " + std::to_string(code) + " past the table");
    if (code < Clear && code >= 256) {
      Done = true;  // the first character that is no colour index ends the image
      break;
    }
    // The new table entry first (the string before and this one's first
    // character), so that the string just being defined reads like any other.
    AddEntry(First[code == NextFree ? Previous : code]);
    Previous = code;
    const int32_t length = Length[code];
    if (length <= ShortBytes && count - n >= ShortBytes) {
      // A short string is one copy of its whole slot (bytes past it are
      // overwritten by the next string or lie past what is returned).
      std::memcpy(out + n, Short[code], ShortBytes);
      n += length;
      continue;
    }
    uint8_t* dest = length <= count - n ? out + n : Pending;
    uint8_t* p = dest + length - 1;
    int32_t c = code;
    while (c >= Clear) {
      *p-- = Suffix[c];
      c = Prefix[c];
    }
    *p = uint8_t(c);
    if (dest == out + n) {
      n += length;
    } else {
      const int32_t take = count - n;
      std::memcpy(out + n, Pending, size_t(take));
      n += take;
      PendingPos = take;
      PendingEnd = length;
    }
  }
  return n;
}

void TGIFLZW::AddEntry(uint8_t first) {
  if (NextFree > 4095) return;
  if (Length[Previous] < ShortBytes) {
    std::memcpy(Short[NextFree], Short[Previous], ShortBytes);
    Short[NextFree][Length[Previous]] = first;
  }
  Prefix[NextFree] = uint16_t(Previous);
  Suffix[NextFree] = first;
  First[NextFree] = First[Previous];
  Length[NextFree] = uint16_t(Length[Previous] + 1);
  ++NextFree;
  if (NextFree == Limit && Limit <= 4095) {
    Limit *= 2;
    ++CodeSize;
  }
}

namespace {

// Copies a string of Length bytes from earlier output at S to D (D > S). The
// copy may overlap its source (a string that repeats the one before it), so
// it takes words only when they are whole before the destination; the bytes
// past the string are garbage that the next string overwrites.
inline void CopyString(uint8_t* d, const uint8_t* s, int32_t length) {
  const ptrdiff_t distance = d - s;
  if (distance >= 16) {
    for (int32_t i = 0; i < length; i += 16) std::memcpy(d + i, s + i, 16);
  } else if (distance >= 8) {
    for (int32_t i = 0; i < length; i += 8) std::memcpy(d + i, s + i, 8);
  } else {
    for (int32_t i = 0; i < length; ++i) d[i] = s[i];
  }
}

}  // namespace

// A table code's string is always a stretch of the output already written:
// the string before it plus the first character of the one after it, which is
// the next byte of the output. So the table keeps where and how long, and a
// code is one copy, with no prefix chain to walk. Characters are strings of
// their own (in Characters), so that nearly every code takes the same path.
int64_t TGIFLZW::Decode(uint8_t* out, int64_t count) {
  if (Done) return 0;
  for (int32_t c = 0; c < 256; ++c) Characters[c] = uint8_t(c);
  for (int32_t c = 0; c <= End; ++c) {
    StringSource[c] = Characters + (c < 256 ? c : 0);
    StringLength[c] = c < 256 && c < Clear ? 1 : 0;  // no colour index, clear or end
  }
  const uint8_t* const data = Data;
  const size_t size = DataSize;
  size_t pos = DataPos;
  uint64_t bits = Bits;
  int32_t have = BitCount;
  const int32_t clear = Clear, end = End;
  int32_t codeSize = CodeSize, nextFree = NextFree, limit = Limit;
  uint32_t mask = (1u << codeSize) - 1;
  uint8_t* p = out;
  uint8_t* const outEnd = out + count;
  const uint8_t* previous = nullptr;  // null right after a clear code
  int32_t previousLength = 0;
  while (p < outEnd) {
    if (have < codeSize) {
      if (size - pos >= 8) {
        bits |= Load64(data + pos) << have;
        pos += size_t(63 - have) >> 3;
        have |= 56;
      } else {
        while (have <= 56 && pos < size) {
          bits |= uint64_t(data[pos++]) << have;
          have += 8;
        }
        if (have < codeSize) break;
      }
    }
    const int32_t code = int32_t(bits & mask);
    bits >>= codeSize;
    have -= codeSize;
    int32_t length;
    if (code < nextFree && (length = StringLength[code]) != 0) {
      const uint8_t* source = StringSource[code];
      if (length > outEnd - p) {
        std::memmove(p, source, size_t(outEnd - p));
        p = outEnd;
        break;
      }
      // The source ends before P, so whole words are safe: a short string
      // is one load before one store, a longer one lies 16 or more back.
      // The load and store are spelled out: a short string's word may
      // overlap its copy, which memcpy does not allow.
      int32_t i = 0;
      do {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
        i += 16;
      } while (i < length);
    } else if (code == nextFree && previous) {
      // The string being defined: the one before and its own first character.
      length = previousLength + 1;
      if (length > outEnd - p) {
        for (const uint8_t* s = previous; p < outEnd;) *p++ = *s++;
        break;
      }
      CopyString(p, previous, length);
    } else if (code == clear) {
      codeSize = MinimumSize + 1;
      mask = (1u << codeSize) - 1;
      nextFree = clear + 2;
      limit = 2 * clear;
      previous = nullptr;
      continue;
    } else if (code == end || (code < clear && code >= 256)) {
      break;  // the end code, or the first character that is no colour index
    } else if (!previous) {
      RaiseGIFError("LZW code " + std::to_string(code) + " after a clear code");
    } else {
      RaiseGIFError("LZW code " + std::to_string(code) + " past the table");
    }
    if (previous && nextFree <= 4095) {
      StringSource[nextFree] = previous;
      StringLength[nextFree] = uint16_t(previousLength + 1);
      if (++nextFree == limit && limit <= 4095) {
        limit *= 2;
        ++codeSize;
        mask = (1u << codeSize) - 1;
      }
    }
    previous = p;
    previousLength = length;
    p += length;
  }
  Done = true;
  DataPos = pos;
  Bits = bits;
  BitCount = have;
  return p - out;
}
