/*
 * Decodes zlib streams in steps that can stop at a shortage of input or output and go on in a
 * later call. Inflate loads the saved input position and bit buffer into a TState, Run moves the
 * mode machine over it, and Inflate then stores the state back, brings the checksum up to date and
 * keeps the tail of the output as history. BuildTable turns code lengths into look-up tables,
 * which Run reads through Look near the ends of the buffers and FastLoop reads where both have
 * room. Bytes placed through InputSpace count as input once InputWritten has been called.
 */
#include "raster/inflater.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

using TCode = TInflater::TCode;

constexpr uint32_t kLengthRoot = 10, kDistanceRoot = 8, kCodeRoot = 7;
constexpr uint8_t kOpBase = 0x10, kOpEnd = 0x20, kOpInvalid = 0x40, kOpLink = 0x80;
// Bits is 1 rather than 0, so that reading an unused entry still takes a bit and a loop over such
// entries moves forward.
constexpr TCode kInvalid{kOpInvalid, 1, 0};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

enum TTableKind { tkCodes, tkLengths, tkDistances };

// Packs what a symbol means into its entry, so decoding needs no second look-up. Length symbol 265
// has index 8, base 11 and one extra bit: Op becomes 0x11 and Val 11, which covers lengths 11 and
// 12.
TCode SymbolCode(TTableKind kind, uint32_t symbol, uint32_t bits) {
  const uint8_t b = uint8_t(bits);
  if (kind == tkCodes) return TCode{0, b, uint16_t(symbol)};
  if (kind == tkLengths) {
    if (symbol < 256) return TCode{0, b, uint16_t(symbol)};
    if (symbol == 256) return TCode{kOpEnd, b, 0};
    if (symbol < 286) return TCode{uint8_t(kOpBase | kLengthExtra[symbol - 257]), b, kLengthBase[symbol - 257]};
    // Symbols 286 and 287 have codes in the fixed set but stand for no length.
    return TCode{kOpInvalid, b, 0};
  }
  if (symbol < 30) return TCode{uint8_t(kOpBase | kDistanceExtra[symbol]), b, kDistanceBase[symbol]};
  return TCode{kOpInvalid, b, 0};
}

// Canonical codes are numbered from their first bit down, while the stream puts the first bit
// lowest. Reversing lets the buffer's low bits index a table directly: 110 becomes 011.
uint32_t Reversed(uint32_t code, uint32_t bits) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < bits; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

// The table of the canonical code with the lengths Lens[0, N): Root bits at
// the first level, longer codes through sub-tables. False for the sets zlib
// refuses: over-subscribed ones, and incomplete ones other than a single code
// of one bit (for literals and lengths, or distances). A set without codes
// gives a table whose every entry is invalid, as zlib's.
bool BuildTable(TTableKind kind, const uint8_t* lens, uint32_t n, uint32_t root, std::vector<TCode>& table) {
  uint32_t count[16] = {};
  for (uint32_t i = 0; i < n; ++i) ++count[lens[i]];
  uint32_t max = 15;
  while (max >= 1 && count[max] == 0) --max;
  table.assign(size_t(1) << root, kInvalid);
  if (max == 0) return true;
  // Unused symbols must not count here: the first code of length 1 is worked out below from
  // count[0].
  count[0] = 0;
  // Left is the number of codes of the current length still free. It doubles with each length and
  // loses the codes used: 32 codes of 5 bits bring it from 32 to exactly 0, a complete set.
  int left = 1;
  for (uint32_t len = 1; len <= 15; ++len) {
    left = (left << 1) - int(count[len]);
    if (left < 0) return false;
  }
  if (left > 0 && (kind == tkCodes || max != 1)) return false;
  uint32_t offsets[16] = {}, next[16] = {};
  for (uint32_t len = 1; len < 15; ++len) offsets[len + 1] = offsets[len] + count[len];
  uint32_t total = 0, code = 0;
  for (uint32_t len = 1; len <= 15; ++len) {
    total += count[len];
    // The first code of a length follows the last one of the length before, with a zero bit added.
    // With one code of 1 bit, one of 2 and two of 3, the first codes are 0, 10 and 110.
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  uint32_t sorted[320];
  // A counting sort by length, then by symbol. In this order the codes that share their first root
  // bits come one after another, so one sub-table is open at a time.
  for (uint32_t s = 0; s < n; ++s)
    if (lens[s]) sorted[offsets[lens[s]]++] = s;
  const uint32_t mask = (1u << root) - 1;
  // No masked prefix equals this value, so the first long code opens a sub-table.
  uint32_t low = ~0u, sub = 0, subBits = 0;
  for (uint32_t i = 0; i < total; ++i) {
    const uint32_t s = sorted[i], len = lens[s];
    const uint32_t reversed = Reversed(next[len]++, len);
    if (len <= root) {
      const TCode e = SymbolCode(kind, s, len);
      // The bits above a short code belong to whatever follows it, so the entry is repeated for
      // each value they can have. With 10 root bits, the 3-bit code 011 fills 3, 11, 19 and so on,
      // 128 entries.
      for (uint32_t k = reversed; k <= mask; k += 1u << len) table[k] = e;
    } else {
      if ((reversed & mask) != low) {
        // A new sub-table, as large as the codes under this prefix need.
        subBits = len - root;
        // Room is what the codes not yet placed leave free in the sub-table, which grows until
        // they fill it or the longest length is reached. With root 10, one code of 11 bits and two
        // of 12 left, room goes 2, 1, then doubles to 2 at 2 bits: four entries.
        int room = 1 << subBits;
        while (subBits + root < max) {
          room -= int(count[subBits + root]);
          if (room <= 0) break;
          ++subBits;
          room <<= 1;
        }
        low = reversed & mask;
        // An offset, not a pointer, since the resize may move the table.
        sub = uint32_t(table.size());
        table.resize(table.size() + (size_t(1) << subBits), kInvalid);
        table[low] = TCode{uint8_t(kOpLink | subBits), uint8_t(root), uint16_t(sub)};
      }
      // The link entry already accounts for the root bits, so this one counts just the rest.
      const TCode e = SymbolCode(kind, s, len - root);
      for (uint32_t k = reversed >> root; k < (1u << subBits); k += 1u << (len - root)) table[sub + k] = e;
    }
    // Count now holds the codes still to be placed, which the sizing of the next sub-table relies
    // on.
    --count[len];
  }
  return true;
}

// The tables of the fixed block type. The symbols without a meaning (286 and 287, distances 30 and
// 31) are given lengths too, because BuildTable would refuse the incomplete sets left without
// them; SymbolCode marks their entries invalid.
struct TFixedTables {
  std::vector<TCode> Lengths, Distances;
  TFixedTables() {
    uint8_t lens[288];
    std::fill(lens, lens + 144, 8);
    std::fill(lens + 144, lens + 256, 9);
    std::fill(lens + 256, lens + 280, 7);
    std::fill(lens + 280, lens + 288, 8);
    BuildTable(tkLengths, lens, 288, kLengthRoot, Lengths);
    std::fill(lens, lens + 32, 5);
    BuildTable(tkDistances, lens, 32, kDistanceRoot, Distances);
  }
};

// Built at the first fixed block and kept for the life of the program, so inflaters can hold
// pointers into them.
const TFixedTables& FixedTables() {
  static const TFixedTables tables;
  return tables;
}

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // little-endian, as the bit order wants
}

// Bits must be below 32; zero gives an empty mask.
inline uint32_t Mask(uint32_t bits) { return (1u << bits) - 1; }

}  // namespace

namespace {

constexpr uint32_t kAdlerBase = 65521;
constexpr size_t kAdlerMost = 5552;  // bytes before the sums could overflow 32 bits

uint32_t Adler32Bytes(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size > 0) {
    size_t n = std::min(size, kAdlerMost);
    size -= n;
    for (; n >= 8; n -= 8, data += 8) {
      a += data[0], b += a;
      a += data[1], b += a;
      a += data[2], b += a;
      a += data[3], b += a;
      a += data[4], b += a;
      a += data[5], b += a;
      a += data[6], b += a;
      a += data[7], b += a;
    }
    for (; n > 0; --n) a += *data++, b += a;
    // Both sums are back below the base before the next run starts, which is what the limit on a
    // run's length assumes.
    a %= kAdlerBase;
    b %= kAdlerBase;
  }
  return (b << 16) | a;
}

#if defined(__x86_64__) || defined(__i386__)
// 32 bytes a step: their sum into A, and their sum weighted 32 down to 1
// (one multiply-add per 16 bytes) into B, with 32 times A as it stood.
__attribute__((target("ssse3"))) uint32_t Adler32SSSE3(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  size_t blocks = size / 32;
  const __m128i tap1 = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
  const __m128i tap2 = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
  while (blocks > 0) {
    size_t n = std::min(blocks, kAdlerMost / 32);
    blocks -= n;
    // The starting A is added to B once per byte. Here it is taken once per block and multiplied
    // by 32 after the loop: with 173 blocks and A = 1 that gives 5536, one for each byte.
    __m128i ps = _mm_set_epi32(0, 0, 0, int(a * uint32_t(n)));
    __m128i s2 = _mm_set_epi32(0, 0, 0, int(b));
    __m128i s1 = _mm_setzero_si128();
    do {
      const __m128i bytes1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
      const __m128i bytes2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
      // Must come before this block's bytes enter s1: ps gathers the sum as it stood at the start
      // of the block, and the bytes' own share of B comes from the weights.
      ps = _mm_add_epi32(ps, s1);
      s1 = _mm_add_epi32(s1, _mm_sad_epu8(bytes1, zero));
      // A pair of products is at most 255 * (32 + 31) = 16065, so it fits the signed 16-bit lanes;
      // the multiply by ones then widens the pairs to 32 bits.
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_maddubs_epi16(bytes1, tap1), ones));
      s1 = _mm_add_epi32(s1, _mm_sad_epu8(bytes2, zero));
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_maddubs_epi16(bytes2, tap2), ones));
      data += 32;
    } while (--n > 0);
    s2 = _mm_add_epi32(s2, _mm_slli_epi32(ps, 5));
    // The byte sums lie in two 64-bit halves, so one fold joins them; s2 uses four lanes and needs
    // two.
    s1 = _mm_add_epi32(s1, _mm_shuffle_epi32(s1, _MM_SHUFFLE(1, 0, 3, 2)));
    a += uint32_t(_mm_cvtsi128_si32(s1));
    s2 = _mm_add_epi32(s2, _mm_shuffle_epi32(s2, _MM_SHUFFLE(2, 3, 0, 1)));
    s2 = _mm_add_epi32(s2, _mm_shuffle_epi32(s2, _MM_SHUFFLE(1, 0, 3, 2)));
    b = uint32_t(_mm_cvtsi128_si32(s2));
    a %= kAdlerBase;
    b %= kAdlerBase;
  }
  // The last 0 to 31 bytes, continued from the reduced sums.
  return Adler32Bytes((b << 16) | a, data, size % 32);
}
#endif

}  // namespace

uint32_t ComputeAdler32(uint32_t adler, const uint8_t* data, size_t size) {
#if defined(__x86_64__) || defined(__i386__)
  // The processor is asked once, at the first call.
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return Adler32SSSE3(adler, data, size);
#endif
  return Adler32Bytes(adler, data, size);
}

// The working state of one Inflate call. Bits of Hold at and above Bits must be zero, since Pull
// puts new bytes in with an or.
struct TInflater::TState {
  const uint8_t* In;
  const uint8_t* InEnd;
  uint8_t* Out;  // this call's output buffer
  uint8_t* Op;
  uint8_t* OutEnd;
  uint8_t* AdlerFrom;  // the output not yet in the check
  uint64_t Hold;
  uint32_t Bits;

  // Takes input bytes into the bit buffer while there is room for a byte.
  void Pull() {
    while (Bits <= 56 && In < InEnd) {
      Hold |= uint64_t(*In++) << Bits;
      Bits += 8;
    }
  }
  // On false the bytes taken in stay in Hold and nothing is dropped, so the same step can be tried
  // again after more input.
  bool Need(uint32_t n) {
    if (Bits < n) Pull();
    return Bits >= n;
  }
  uint32_t Peek(uint32_t n) const { return uint32_t(Hold) & Mask(n); }
  void Drop(uint32_t n) {
    Hold >>= n;
    Bits -= n;
  }
  // The next code of Table at bit At of the buffer: false when the input
  // does not hold all of its bits yet; Used gets them.
  bool Look(const TCode* table, uint32_t root, uint32_t at, TCode& e, uint32_t& used) {
    // Bits past the end of the input read as zero here, so the entry may be a wrong guess; it
    // counts only once the buffer is known to hold as many bits as it takes.
    Pull();
    e = table[(Hold >> at) & Mask(root)];
    used = 0;
    if (e.Op & kOpLink) {
      if (Bits < at + e.Bits) return false;
      used = e.Bits;
      e = table[e.Val + ((Hold >> (at + used)) & Mask(e.Op & 15))];
    }
    used += e.Bits;
    return Bits >= at + used;
  }
};

// Even before the first Feed there is a buffer to point into, so Inflate then simply asks for
// input.
TInflater::TInflater() { FInput.assign(16, 0); }

uint8_t* TInflater::InputSpace(size_t size) {
  // The unread bytes move to the front, so the buffer does not grow with the length of the stream.
  // The resize may move it, which ends the use of pointers returned earlier.
  const size_t left = FInputEnd - FInputAt;
  if (FInputAt > 0 && left > 0) std::memmove(FInput.data(), FInput.data() + FInputAt, left);
  FInputAt = 0;
  FInputEnd = left;
  if (FInput.size() < left + size + 16) FInput.resize(left + size + 16);
  return FInput.data() + left;
}

void TInflater::InputWritten(size_t size) {
  // Size must not exceed what InputSpace was asked for, or the padding below would run past the
  // buffer.
  FInputEnd += size;
  std::memset(FInput.data() + FInputEnd, 0, 16);
}

void TInflater::Feed(const uint8_t* data, size_t size) {
  uint8_t* to = InputSpace(size);
  if (size > 0) std::memcpy(to, data, size);
  InputWritten(size);
}

TInflater::TResult TInflater::Inflate(uint8_t* out, size_t size, size_t& produced) {
  TState s{FInput.data() + FInputAt, FInput.data() + FInputEnd, out, out, out + size, out, FHold, FBits};
  const TResult result = Run(s);
  // Covers the output since the last update; when mCheck has already counted it, AdlerFrom equals
  // Op and nothing is added twice.
  if (s.Op > s.AdlerFrom) FAdler = ComputeAdler32(FAdler, s.AdlerFrom, size_t(s.Op - s.AdlerFrom));
  produced = size_t(s.Op - out);
  FInputAt = size_t(s.In - FInput.data());
  FHold = s.Hold;
  FBits = s.Bits;
  // Has to happen before returning, as the caller may then reuse the buffer, and after Run, whose
  // matches need the history as it was before this call.
  KeepHistory(out, produced);
  FTotal += produced;
  return result;
}

void TInflater::KeepHistory(const uint8_t* out, size_t size) {
  // The history is aligned to its end: the newest byte is the last one. After a first call of 100
  // bytes they lie at 32668 to 32767, and CopyBack counts back from the end.
  const size_t keep = FHistory.size();
  if (size >= keep) {
    std::memcpy(FHistory.data(), out + size - keep, keep);
  } else if (size > 0) {
    std::memmove(FHistory.data(), FHistory.data() + size, keep - size);
    std::memcpy(FHistory.data() + keep - size, out, size);
  }
  FHistoryHave = std::min(keep, FHistoryHave + size);
}

// Length bytes from Distance back, which may begin in the history before this
// call's output (the distance was checked against all output so far).
void TInflater::CopyBack(TState& s, uint32_t distance, uint32_t length) {
  uint8_t* op = s.Op;
  const size_t inOut = size_t(op - s.Out);
  if (distance > inOut) {
    // With 4 bytes in this buffer, distance 10 and length 8, the last 6 bytes of the history come
    // first, then 2 from the start of the buffer.
    const size_t back = distance - inOut;
    const size_t first = std::min<size_t>(length, back);
    std::memcpy(op, FHistory.data() + FHistory.size() - back, first);
    op += first;
    length -= uint32_t(first);
  }
  const uint8_t* from = op - distance;
  // Byte by byte and forwards, since a distance shorter than the length repeats bytes this same
  // loop has just written.
  for (; length > 0; --length) *op++ = *from++;
  s.Op = op;
}

// Literals and matches while there is room for a whole match and input for
// its bits: the bit buffer filled eight bytes at a time, once for two
// literals or one match (a literal takes at most 15 bits, a match 48).
void TInflater::FastLoop(TState& s) {
  uint64_t hold = s.Hold;
  uint32_t bits = s.Bits;
  const uint8_t* in = s.In;
  uint8_t* op = s.Op;
  // Run enters with at least 16 bytes of input and 274 of output left, so both limits lie inside
  // their buffers. A pass writes at most a literal, a match of 258 and 7 bytes of overshoot, 266
  // in all.
  const uint8_t* const inLimit = s.InEnd - 16;
  uint8_t* const outLimit = s.OutEnd - 274;
  const TCode* const lcode = FLengthCode;
  const TCode* const dcode = FDistanceCode;
  auto refill = [&] {
    hold |= Load64(in) << bits;
    in += (63 - bits) >> 3;
    // Matches the step of the input just taken. With 10 bits held, 6 bytes are added and the count
    // becomes 58; the bits loaded above it are the same ones the next fill puts there again.
    bits |= 56;
  };
  // One code from a table, through its second level where the root links on.
  auto decode = [&](const TCode* table, uint32_t rootBits) {
    TCode e = table[hold & Mask(rootBits)];
    if (e.Op & kOpLink) {
      hold >>= e.Bits;
      bits -= e.Bits;
      e = table[e.Val + (uint32_t(hold) & Mask(e.Op & 15))];
    }
    hold >>= e.Bits;
    bits -= e.Bits;
    return e;
  };
  auto next = [&] { return decode(lcode, kLengthRoot); };
  // Each pass takes at most two fills of up to seven bytes.
  while (in <= inLimit && op <= outLimit) {
    refill();
    TCode e = next();
    if (e.Op == 0) {
      // Two literals from one fill (the buffer still holds 41 bits or more).
      *op++ = uint8_t(e.Val);
      e = next();
      if (e.Op == 0) {
        *op++ = uint8_t(e.Val);
        continue;
      }
      // The first literal and this code may have used 30 bits, leaving 26, while the length's
      // extra bits, the distance code and its extra bits can need 33.
      refill();
    }
    if (!(e.Op & kOpBase)) {
      FMode = (e.Op & kOpEnd) ? mType : mBad;
      break;
    }
    const uint32_t length = e.Val + (uint32_t(hold) & Mask(e.Op & 15));
    hold >>= e.Op & 15;
    bits -= e.Op & 15;
    const TCode d = decode(dcode, kDistanceRoot);
    if (!(d.Op & kOpBase)) {
      FMode = mBad;
      break;
    }
    const uint32_t distance = d.Val + (uint32_t(hold) & Mask(d.Op & 15));
    hold >>= d.Op & 15;
    bits -= d.Op & 15;
    const size_t done = size_t(op - s.Out);
    if (distance > done) {
      // FTotal is updated after Run, so the output of the whole stream is that plus what this call
      // has written.
      if (distance > FTotal + done) {
        FMode = mBad;
        break;
      }
      // CopyBack works on s.Op, so the local pointer is written out before it and read again
      // after.
      s.Op = op;
      CopyBack(s, distance, length);
      op = s.Op;
      continue;
    }
    uint8_t* to = op;
    const uint8_t* from = op - distance;
    uint8_t* const end = op + length;
    // At this distance each eight-byte load reads bytes already written. The last store may pass
    // the match's end by up to 7 bytes, which later output replaces and the output limit leaves
    // room for.
    if (distance >= 8) {
      do {
        std::memcpy(to, from, 8);
        to += 8;
        from += 8;
      } while (to < end);
    } else if (distance == 1) {
      // Distance 1 repeats a single byte.
      std::memset(to, *from, length);
    } else {
      while (to < end) *to++ = *from++;
    }
    op = end;
  }
  // Whole bytes the buffer holds beyond its count go back to the input.
  s.Hold = bits < 64 ? hold & ((uint64_t(1) << bits) - 1) : hold;
  s.Bits = bits;
  s.In = in;
  s.Op = op;
}

// A mode either sets the next one and goes round again, or returns. A return for lack of input
// leaves the bits of the unfinished step in the buffer, so the next call repeats just that step.
TInflater::TResult TInflater::Run(TState& s) {
  for (;;) {
    switch (FMode) {
      case mHeader: {
        if (!s.Need(16)) return irNeedInput;
        const uint32_t cmf = s.Peek(8), flags = (uint32_t(s.Hold) >> 8) & 0xFF;
        // The two bytes as one big-endian number must divide by 31, the method must be 8 and the
        // window at most 15 bits. 0x78 0x9C gives 30876 = 31 * 996 and passes.
        if (((cmf << 8) | flags) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) + 8 > 15) {
          FMode = mBad;
          break;
        }
        s.Drop(16);
        FMode = (flags & 0x20) ? mDictionary : mType;
        break;
      }
      case mDictionary:
        if (!s.Need(32)) return irNeedInput;
        s.Drop(32);
        FMode = mNeedDictionary;
        break;
      case mType: {
        if (FLast) {
          // Input enters in whole bytes, so Bits & 7 is what is left of the current byte; the
          // check starts at the next one.
          s.Drop(s.Bits & 7);
          FMode = mCheck;
          break;
        }
        if (!s.Need(3)) return irNeedInput;
        FLast = s.Hold & 1;
        const uint32_t type = s.Peek(3) >> 1;
        s.Drop(3);
        if (type == 0) {
          FMode = mStored;
        } else if (type == 1) {
          FLengthCode = FixedTables().Lengths.data();
          FDistanceCode = FixedTables().Distances.data();
          FMode = mLen;
        } else if (type == 2) {
          FMode = mTable;
        } else {
          FMode = mBad;
        }
        break;
      }
      case mStored: {
        // Harmless when repeated after a shortage: the count is then a multiple of 8 and nothing
        // is dropped.
        s.Drop(s.Bits & 7);
        if (!s.Need(32)) return irNeedInput;
        const uint32_t word = uint32_t(s.Hold);
        // The length is followed by its complement: 5 comes as 0x0005 and 0xFFFA.
        if ((word & 0xFFFF) != ((word >> 16) ^ 0xFFFF)) {
          FMode = mBad;
          break;
        }
        FLength = word & 0xFFFF;
        s.Drop(32);
        FMode = mCopy;
        break;
      }
      case mCopy: {
        // The bytes the bit buffer holds first (it is byte aligned here), then the input's.
        while (FLength > 0 && s.Bits >= 8 && s.Op < s.OutEnd) {
          *s.Op++ = uint8_t(s.Hold);
          s.Drop(8);
          --FLength;
        }
        // Bytes still in the bit buffer come earlier in the stream, so the direct copy waits until
        // it is empty.
        if (FLength > 0 && s.Bits == 0) {
          const size_t n = std::min<size_t>({FLength, size_t(s.InEnd - s.In), size_t(s.OutEnd - s.Op)});
          std::memcpy(s.Op, s.In, n);
          s.Op += n;
          s.In += n;
          FLength -= uint32_t(n);
        }
        if (FLength == 0) {
          FMode = mType;
          break;
        }
        return s.Op == s.OutEnd ? irOutputFull : irNeedInput;
      }
      case mTable:
        if (!s.Need(14)) return irNeedInput;
        FLengthCount = s.Peek(5) + 257;
        FDistanceCount = ((uint32_t(s.Hold) >> 5) & 31) + 1;
        FCodeCount = ((uint32_t(s.Hold) >> 10) & 15) + 4;
        s.Drop(14);
        // The fields can reach 288 and 32. The limits also keep the two sets together at 316
        // lengths, within FLens.
        if (FLengthCount > 286 || FDistanceCount > 30) {
          FMode = mBad;
          break;
        }
        FHave = 0;
        FMode = mLenLens;
        break;
      case mLenLens: {
        static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        for (; FHave < FCodeCount; ++FHave) {
          if (!s.Need(3)) return irNeedInput;
          FLens[order[FHave]] = uint8_t(s.Peek(3));
          s.Drop(3);
        }
        // FLens may still hold lengths of an earlier block, so those not sent are cleared.
        for (; FHave < 19; ++FHave) FLens[order[FHave]] = 0;
        if (!BuildTable(tkCodes, FLens.data(), 19, kCodeRoot, FCodeTable)) {
          FMode = mBad;
          break;
        }
        FHave = 0;
        FMode = mCodeLens;
        break;
      }
      case mCodeLens: {
        // Both sets form one sequence, and a repeat may run from the length codes into the
        // distance codes.
        const uint32_t all = FLengthCount + FDistanceCount;
        bool bad = false;
        while (FHave < all && !bad) {
          TCode e;
          uint32_t used;
          if (!s.Look(FCodeTable.data(), kCodeRoot, 0, e, used)) return irNeedInput;
          // An entry of an empty set reads as length 0, as zlib takes it.
          if (e.Val < 16) {
            s.Drop(used);
            FLens[FHave++] = uint8_t(e.Val);
            continue;
          }
          const uint32_t extra = e.Val == 16 ? 2 : e.Val == 17 ? 3 : 7;
          if (!s.Need(used + extra)) return irNeedInput;
          // There is no earlier length to repeat.
          if (e.Val == 16 && FHave == 0) {
            bad = true;
            break;
          }
          const uint8_t value = e.Val == 16 ? FLens[FHave - 1] : 0;
          // Symbol 16 repeats 3 to 6 times, 17 gives 3 to 10 zeros and 18 gives 11 to 138, the
          // last being 11 + 127.
          const uint32_t repeat = (e.Val == 16 ? 3 : e.Val == 17 ? 3 : 11) + ((uint32_t(s.Hold) >> used) & Mask(extra));
          s.Drop(used + extra);
          if (FHave + repeat > all) {
            bad = true;
            break;
          }
          std::fill(FLens.begin() + FHave, FLens.begin() + FHave + repeat, value);
          FHave += repeat;
        }
        // A block without a code for its end symbol, 256, is refused.
        if (bad || FLens[256] == 0 ||
            !BuildTable(tkLengths, FLens.data(), FLengthCount, kLengthRoot, FLengthTable) ||
            !BuildTable(tkDistances, FLens.data() + FLengthCount, FDistanceCount, kDistanceRoot, FDistanceTable)) {
          FMode = mBad;
          break;
        }
        // Taken after both tables are built, since building may move their storage.
        FLengthCode = FLengthTable.data();
        FDistanceCode = FDistanceTable.data();
        FMode = mLen;
        break;
      }
      case mLen: {
        // FastLoop needs this much room on both sides; the code below handles one symbol at a time
        // near the ends.
        if (s.InEnd - s.In >= 16 && s.OutEnd - s.Op >= 274) {
          FastLoop(s);
          if (FMode != mLen) break;
          if (s.InEnd - s.In >= 16 && s.OutEnd - s.Op >= 274) break;
        }
        TCode e;
        uint32_t used;
        if (!s.Look(FLengthCode, kLengthRoot, 0, e, used)) return irNeedInput;
        if (e.Op == 0) {
          s.Drop(used);
          // The code is used up before room for its byte is looked for, so the literal waits in
          // FLiteral across a full output.
          FLiteral = uint8_t(e.Val);
          FMode = mLiteral;
          break;
        }
        if (!(e.Op & kOpBase)) {
          if (e.Op & kOpEnd) s.Drop(used);
          FMode = (e.Op & kOpEnd) ? mType : mBad;
          break;
        }
        // A match: its length's extra bits, the distance code and its extra bits, all there or none taken.
        const uint32_t extra = e.Op & 15;
        if (!s.Need(used + extra)) return irNeedInput;
        const uint32_t length = e.Val + ((uint32_t(s.Hold >> used)) & Mask(extra));
        const uint32_t at = used + extra;
        TCode d;
        uint32_t dused;
        if (!s.Look(FDistanceCode, kDistanceRoot, at, d, dused)) return irNeedInput;
        if (!(d.Op & kOpBase)) {
          FMode = mBad;
          break;
        }
        const uint32_t dextra = d.Op & 15;
        if (!s.Need(at + dused + dextra)) return irNeedInput;
        const uint32_t distance = d.Val + (uint32_t(s.Hold >> (at + dused)) & Mask(dextra));
        s.Drop(at + dused + dextra);
        // Checked once here, so mMatch can copy in parts without checking again.
        if (distance > FTotal + size_t(s.Op - s.Out)) {
          FMode = mBad;
          break;
        }
        FLength = length;
        FDistance = distance;
        FMode = mMatch;
        break;
      }
      case mLiteral:
        if (s.Op == s.OutEnd) return irOutputFull;
        *s.Op++ = FLiteral;
        FMode = mLen;
        break;
      case mMatch: {
        if (s.Op == s.OutEnd) return irOutputFull;
        // A match cut by the end of the output goes on in the next call with the same distance, by
        // then reading from the history.
        const uint32_t n = std::min<uint32_t>(FLength, uint32_t(s.OutEnd - s.Op));
        CopyBack(s, FDistance, n);
        FLength -= n;
        if (FLength == 0) FMode = mLen;
        break;
      }
      case mCheck: {
        if (!s.Need(32)) return irNeedInput;
        // The output of this call is not yet in FAdler and must be added before the comparison.
        if (s.Op > s.AdlerFrom) FAdler = ComputeAdler32(FAdler, s.AdlerFrom, size_t(s.Op - s.AdlerFrom));
        s.AdlerFrom = s.Op;
        const uint32_t w = uint32_t(s.Hold);
        // The check comes with its highest byte first: the bytes 1, 2, 3, 4 read as 0x04030201 and
        // turn into 0x01020304.
        const uint32_t want = (w >> 24) | ((w >> 8) & 0xFF00) | ((w << 8) & 0xFF0000) | (w << 24);
        if (want != FAdler) {
          FMode = mBad;
          break;
        }
        s.Drop(32);
        FMode = mDone;
        break;
      }
      case mDone:
        // The mode stays as it is here and in the two cases below, so later calls get the same
        // answer.
        return irStreamEnd;
      case mBad:
        return irDataError;
      case mNeedDictionary:
        return irNeedDictionary;
    }
  }
}
