#include "document/formats/gif_lzw.h"

#include <cstring>

#include "document/formats/gif_reader.h"

void TGIFLZW::Start(int32_t minimumSize, const uint8_t* data, size_t size) {
  Data = data;
  DataSize = size;
  DataPos = 0;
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
  }
  Reset();  // the stream begins as if after a clear code
}

void TGIFLZW::Reset() {
  CodeSize = MinimumSize + 1;
  NextFree = Clear + 2;
  Limit = 2 * Clear;
  Previous = -1;
}

int32_t TGIFLZW::NextCode() {
  if (BitCount < CodeSize) {
    while (BitCount <= 56 && DataPos < DataSize) {
      Bits |= uint64_t(Data[DataPos++]) << BitCount;
      BitCount += 8;
    }
    if (BitCount < CodeSize) return -1;
  }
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
    const bool repeat = code == NextFree;  // the string just being defined
    const int32_t length = repeat ? Length[Previous] + 1 : Length[code];
    const uint8_t first = First[repeat ? Previous : code];
    uint8_t* dest = length <= count - n ? out + n : Pending;
    uint8_t* p = dest + length - 1;
    int32_t c = code;
    if (repeat) {
      *p-- = first;
      c = Previous;
    }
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
    if (NextFree <= 4095) {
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
    Previous = code;
  }
  return n;
}
