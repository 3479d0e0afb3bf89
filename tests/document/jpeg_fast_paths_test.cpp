// The decoder's fast forms against their plain references, byte for byte:
// the one-look-up Huffman entries against the code-by-code decoding, the
// inverse transform for coefficients of every size (including those of
// damaged files that need the wide passes), one block at a time and two
// together in the paired layout, the vector chroma terms, the
// YCbCr conversion through shared chroma terms, and the vector row writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "document/formats/jpeg_color.h"
#include "document/formats/jpeg_common.h"
#include "document/formats/jpeg_huffman.h"
#include "document/formats/jpeg_idct.h"
#include "document/formats/jpeg_input.h"
#include "document/formats/jpeg_refine.h"
#include "raster/pixels.h"

namespace {

struct TCase {
  const char* Name;
  int32_t Magnitude;  // coefficients drawn from -Magnitude..Magnitude
  int32_t Density;    // one in Density coefficients is non-zero (1: all)
  uint8_t Quantizer;  // every quantiser, 0 for random ones
};

const TCase TransformCases[] = {
    {"photo-like", 60, 3, 0},
    {"sparse", 200, 12, 0},
    {"dense small", 8, 1, 1},
    {"just small", 2047, 1, 1},
    {"just wide", 2048, 4, 1},
    {"overflowing", 32767, 2, 0},
    {"saturating", 1200, 1, 255},
    {"coarse", 2047, 5, 255},
    // Magnitudes around each position's bound for random quantisers (the
    // dequantised values just below and above the 32-bit passes' limit).
    {"near the bounds", 400, 2, 0},
};

// A table of the case's quantisers and a block of its coefficients (every
// seventh round DC alone).
void MakeBlock(const TCase& c, int round, std::mt19937& random, TJPegDecoderQuantizationTable& table,
               int16_t* block) {
  uint16_t quantizers[64];
  for (uint16_t& q : quantizers) q = c.Quantizer ? c.Quantizer : uint8_t(1 + random() % 255);
  table.SetQuantizers(quantizers);
  std::fill(block, block + 64, int16_t(0));
  for (int i = 0; i < 64; ++i)
    if (random() % uint32_t(c.Density) == 0)
      block[i] = int16_t(int32_t(random() % uint32_t(2 * c.Magnitude + 1)) - c.Magnitude);
  if (round % 7 == 0) std::memset(block + 1, 0, sizeof(int16_t) * 63);  // DC alone
}

// Bit input from a few bytes (stuffed after each $FF, as in a scan).
class TBytesInput : public TJPegInput {
 public:
  explicit TBytesInput(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
  void Fill(uint8_t* buffer, int32_t& size) override {
    size = std::min<int32_t>(size, int32_t(Bytes.size() - At));
    std::copy_n(Bytes.begin() + std::ptrdiff_t(At), size, buffer);
    At += size_t(size);
  }

 private:
  std::vector<uint8_t> Bytes;
  size_t At = 0;
};

// Every 9-bit prefix's look-up entry must give what the code-by-code way
// reads from the same bits: the symbol's run, its value (EXTEND of the
// magnitude bits) and the bits taken; an entry of 0 must only stand where
// the code or its magnitude bits reach past the prefix, or for an AC symbol
// of size 0 other than the end of block and the 16 zeros; the refinement
// flags must mark the AC entries of size 0 and 1 and the end of block.
// Tables: the usual luma and chroma ones, one whose codes reach 16 bits, and
// an over-full one.
TEST(JPegHuffman, LookUpEntriesMatchTheLongWay) {
  struct TTable {
    const char* Name;
    bool IsAC;
    std::vector<uint8_t> Counts;  // codes of length 1..16
    std::vector<uint8_t> Symbols;
  };
  std::vector<uint8_t> acSymbols;
  for (int rs = 0; rs < 256; ++rs)
    if ((rs & 15) <= 10 && ((rs & 15) != 0 || rs == 0 || rs == 0xF0)) acSymbols.push_back(uint8_t(rs));
  std::mt19937 random(2);
  std::shuffle(acSymbols.begin(), acSymbols.end(), random);
  const TTable tables[] = {
      {"luma DC", false, {0, 1, 5, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"chroma DC", false, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"long DC",
       false,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"AC", true, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125}, acSymbols},
      {"over-full AC", true, {3, 3, 3}, {0x01, 0x00, 0x12, 0xF0, 0x23, 0x31, 0x05, 0x41, 0x13}},
  };
  for (const TTable& t : tables) {
    SCOPED_TRACE(t.Name);
    std::vector<uint8_t> body(t.Counts);
    body.resize(16, 0);
    body.insert(body.end(), t.Symbols.begin(), t.Symbols.end());
    TJPegSegment segment{body.data(), int32_t(body.size()), 0};
    TJPegInput unused;
    TJPegHuffmanDecoder table(unused);
    table.ReadTable(segment, t.IsAC);
    for (uint32_t prefix = 0; prefix < (1u << TJPegHuffmanDecoder::LookupBits); ++prefix) {
      SCOPED_TRACE(::testing::Message() << "prefix " << prefix);
      // The prefix, then bits that differ from prefix to prefix.
      constexpr int32_t lookup = TJPegHuffmanDecoder::LookupBits;
      const uint32_t word = (prefix << (32 - lookup)) | ((prefix * 2654435761u) >> lookup);
      std::vector<uint8_t> bytes;
      for (int i = 3; i >= 0; --i) {
        bytes.push_back(uint8_t(word >> (8 * i)));
        if (bytes.back() == 0xFF) bytes.push_back(0);
      }
      TBytesInput in(bytes);
      TJPegHuffmanDecoder decoder(in);
      TJPegSegment again{body.data(), int32_t(body.size()), 0};
      decoder.ReadTable(again, t.IsAC);
      in.BeginBits();
      in.PeekBits16();  // fills the bit buffer: nothing more is read below
      TJPegInput::TBits before, after;
      in.TakeBits(before);
      const int32_t symbol = decoder.Decode();
      in.TakeBits(after);
      const int32_t taken = before.Count - after.Count;
      const int32_t size = t.IsAC ? symbol & 15 : symbol;
      const int32_t run = t.IsAC ? symbol >> 4 : 0;
      const uint32_t bits = in.ReadBits(size);
      const int32_t value = size == 0                   ? 0
                            : bits < (1u << (size - 1)) ? int32_t(bits) - (1 << size) + 1
                                                        : int32_t(bits);
      const int32_t entry = table.FastValue[prefix];
      const bool fits = taken + size <= TJPegHuffmanDecoder::LookupBits;
      const bool wanted = fits && (!t.IsAC || size != 0 || symbol == 0 || symbol == 0xF0);
      if (!wanted) {
        EXPECT_EQ(entry, 0);
        continue;
      }
      EXPECT_EQ(TJPegHuffmanDecoder::FastBits(entry), taken + size);
      EXPECT_EQ(TJPegHuffmanDecoder::FastRun(entry), run);
      EXPECT_EQ(TJPegHuffmanDecoder::FastNumber(entry), value);
      EXPECT_EQ((entry & TJPegHuffmanDecoder::FastSmall) != 0, t.IsAC && size <= 1);
      EXPECT_EQ((entry & TJPegHuffmanDecoder::FastEndOfBand) != 0, t.IsAC && symbol == 0);
    }
  }
}

// The fast refinements of a progressive band against the walk a position at
// a time, over a run of blocks read from one stream of random bits: the same
// coefficients, end-of-band runs and bits taken (the deposit form reads the
// correction bits in runs, so its buffer may be topped up at other times:
// the bits still to come are compared). Bands of every width (one position,
// the last ones, the whole), coefficients at the 16-bit ends, runs of more
// than 57 correction bits, and symbols of sizes above 1 (a damaged file's) in
// the table.
TEST(JPegRefine, FastBandsMatchThePlainWalk) {
  using TRefine = void (*)(int16_t*, int32_t, int32_t, int32_t, TJPegHuffmanDecoder&, TJPegInput&,
                           TJPegInput::TBits&, int32_t&);
  struct TForm {
    const char* Name;
    TRefine Refine;
    bool Available;
  };
  const TForm forms[] = {{"masked", JPegRefineBand, true},
                         {"deposits", JPegRefineBandBMI2, JPegHasRefineBMI2()}};
  for (const TForm& form : forms) {
    SCOPED_TRACE(form.Name);
    if (!form.Available) continue;
    std::mt19937 random(9);
    std::vector<uint8_t> symbols;
    for (int r = 0; r < 16; ++r)
      for (int s = 0; s < 3; ++s) symbols.push_back(uint8_t(r << 4 | s));
    std::shuffle(symbols.begin(), symbols.end(), random);
    std::vector<uint8_t> body = {0, 1, 1, 2, 4, 8, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0};  // 48 codes
    body.insert(body.end(), symbols.begin(), symbols.end());
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 1 << 17; ++i) {
      bytes.push_back(uint8_t(random()));
      if (bytes.back() == 0xFF) bytes.push_back(0);
    }
    TBytesInput plainInput(bytes), fastInput(bytes);
    TJPegHuffmanDecoder plainTable(plainInput), fastTable(fastInput);
    for (TJPegHuffmanDecoder* table : {&plainTable, &fastTable}) {
      TJPegSegment segment{body.data(), int32_t(body.size()), 0};
      table->ReadTable(segment, true);
    }
    plainInput.BeginBits();
    fastInput.BeginBits();
    TJPegInput::TBits plainBits, fastBits;
    int32_t plainRun = 0, fastRun = 0;
    const int16_t extremes[] = {1, -1, 2, -2, 32767, -32768, 32766, -32767};
    for (int round = 0; round < 4000; ++round) {
      SCOPED_TRACE(::testing::Message() << "round " << round);
      int32_t ss = 1 + int32_t(random() % 63), se = 1 + int32_t(random() % 63);
      if (ss > se) std::swap(ss, se);
      if (round % 5 == 0) ss = 1, se = 63;
      const int32_t al = int32_t(random() % 4);
      int16_t block[64];
      // One in Density coefficients set; every eleventh block nearly full.
      const uint32_t density = round % 11 == 0 ? 1 : 1 + random() % 4;
      for (int16_t& v : block)
        v = random() % density  ? 0
            : random() % 8 == 0 ? extremes[random() % 8]
                                : int16_t(int32_t(random() % 41) - 20);
      if (round % 11 == 0) block[JPegZigZag[1 + random() % 63]] = 0;
      int16_t plain[64], fast[64];
      std::copy(std::begin(block), std::end(block), plain);
      std::copy(std::begin(block), std::end(block), fast);
      ASSERT_EQ(plainRun, fastRun);
      if (round % 97 == 0) plainRun = fastRun = int32_t(random() % 3);  // a run carried in
      JPegRefineBandPlain(plain, ss, se, al, plainTable, plainInput, plainBits, plainRun);
      form.Refine(fast, ss, se, al, fastTable, fastInput, fastBits, fastRun);
      ASSERT_TRUE(std::equal(std::begin(plain), std::end(plain), fast)) << "band " << ss << ".." << se;
      ASSERT_EQ(plainRun, fastRun);
      // The same bits next (both buffers hold at least the shorter count).
      for (int bit = 0; bit < 8; ++bit) ASSERT_EQ(plainInput.ReadBit(plainBits), fastInput.ReadBit(fastBits));
      // Runs long enough to reach past the data end in nothing but runs.
      if (plainRun > 50) plainRun = fastRun = 0;
    }
  }
}

// The zig-zag mask of non-zero coefficients, one position at a time.
TEST(JPegRefine, ZigZagMaskMarksTheNonZeroCoefficients) {
  std::mt19937 random(4);
  for (int round = 0; round < 2000; ++round) {
    alignas(16) int16_t block[64 + 1];
    int16_t* at = block + round % 2;  // on and off 16-byte boundaries
    for (int i = 0; i < 64; ++i)
      at[i] = random() % 3 ? 0 : random() % 2 ? int16_t(random()) : int16_t(int32_t(random() % 5) - 2);
    uint64_t expected = 0;
    for (int k = 0; k < 64; ++k) expected |= uint64_t(at[JPegZigZag[k]] != 0) << k;
    ASSERT_EQ(expected, JPegZigZagNonZero(at)) << "round " << round;
  }
}

TEST(JPegTransform, FastFormMatchesTheReference) {
  std::mt19937 random(11);
  for (const TCase& c : TransformCases) {
    SCOPED_TRACE(c.Name);
    for (int round = 0; round < 2000; ++round) {
      TJPegDecoderQuantizationTable table;
      int16_t block[64];
      MakeBlock(c, round, random, table, block);
      uint8_t fast[8 * 12], slow[8 * 12];  // 12-byte rows: the gaps stay untouched
      std::memset(fast, 0xA5, sizeof(fast));
      std::memset(slow, 0xA5, sizeof(slow));
      JPegTransformBlock(block, table.Multipliers, fast, 12);
      JPegTransformBlockScalar(block, table.Multipliers, slow, 12);
      ASSERT_EQ(0, std::memcmp(fast, slow, sizeof(fast))) << "round " << round;
      // The entry points for blocks known to be flat or not.
      std::memset(fast, 0xA5, sizeof(fast));
      if (std::any_of(block + 1, block + 64, [](int16_t v) { return v != 0; }))
        JPegTransformBlockWithAC(block, table.Multipliers, fast, 12);
      else
        JPegTransformFlatBlock(block[0], table.Multipliers[0], fast, 12);
      ASSERT_EQ(0, std::memcmp(fast, slow, sizeof(fast))) << "known kind, round " << round;
    }
  }
}

// Two blocks of one table in the paired layout, placed by the decoder's
// order of zig-zag positions, into outputs of their own strides: each must
// get the samples of the one-block reference, whether both take the vector
// path, one of them needs the wide passes, or a block is transformed alone;
// in 512-bit vectors and with those left unused (the 256-bit pair).
TEST(JPegTransform, BlockPairsMatchTheReference) {
  std::mt19937 random(5);
  const uint8_t* order = JPegPairedOrder();
  struct TRestore {
    ~TRestore() { JPegAllowAVX512(true); }
  } restore;
  for (const TCase& c : TransformCases)
    for (bool wide : {true, false}) {
      JPegAllowAVX512(wide);
      SCOPED_TRACE(::testing::Message() << c.Name << (wide ? ", 512-bit" : ", 256-bit"));
      for (int round = 0; round < 1000; ++round) {
        TJPegDecoderQuantizationTable table;
        int16_t blocks[2][64];
        MakeBlock(c, round, random, table, blocks[0]);
        // The second block from the same table, at times of a milder case.
        const TCase& other = round % 3 ? c : TransformCases[0];
        TJPegDecoderQuantizationTable unused;
        MakeBlock(other, round + 1, random, unused, blocks[1]);
        for (int16_t(&block)[64] : blocks)
          if (std::all_of(block + 1, block + 64, [](int16_t v) { return v == 0; })) block[9] = 1;
        alignas(64) int16_t pair[128] = {};
        for (int half = 0; half < 2; ++half)
          for (int k = 0; k < 64; ++k) pair[order[k] + half * 8] = blocks[half][JPegZigZag[k]];
        uint8_t expected[2][8 * 12], got[2][8 * 16];
        std::memset(expected, 0xA5, sizeof(expected));
        std::memset(got, 0xA5, sizeof(got));
        JPegTransformBlockScalar(blocks[0], table.Multipliers, expected[0], 12);
        JPegTransformBlockScalar(blocks[1], table.Multipliers, expected[1], 12);
        JPegTransformBlockPair(pair, table, got[0], 12, got[1], 16);
        for (int row = 0; row < 8; ++row) {
          ASSERT_EQ(0, std::memcmp(expected[0] + row * 12, got[0] + row * 12, 8)) << "round " << round;
          ASSERT_EQ(0, std::memcmp(expected[1] + row * 12, got[1] + row * 16, 8)) << "round " << round;
          ASSERT_EQ(0xA5, got[1][row * 16 + 8]) << "past the row, round " << round;
        }
        ASSERT_EQ(0, std::memcmp(expected[0], got[0], sizeof(expected[0]))) << "gaps, round " << round;
        const int half = round % 2;
        std::memset(got, 0xA5, sizeof(got));
        JPegTransformPairedBlock(pair, half, table.Multipliers, got[0], 12);
        ASSERT_EQ(0, std::memcmp(expected[half], got[0], sizeof(expected[half]))) << "alone, round " << round;
      }
    }
}

TEST(JPegColor, SharedChromaTermsGiveTheRowConversion) {
  std::mt19937 random(3);
  for (int32_t width : {1, 7, 8, 9, 16, 23, 64, 333}) {
    for (int32_t factor : {1, 2, 3}) {
      SCOPED_TRACE(::testing::Message() << width << " pixels, chroma factor " << factor);
      const size_t n = static_cast<size_t>(width);
      std::vector<uint8_t> y(n), cb(n), cr(n);
      for (int round = 0; round < 50; ++round) {
        // Extremes as well as random samples, so the clamps are reached.
        for (size_t i = 0; i < y.size(); ++i) {
          const bool extreme = random() % 4 == 0;
          y[i] = extreme ? uint8_t(random() % 2 * 255) : uint8_t(random());
          cb[i] = extreme ? uint8_t(random() % 2 * 255) : uint8_t(random());
          cr[i] = extreme ? uint8_t(random() % 2 * 255) : uint8_t(random());
        }
        std::vector<uint8_t> wideCb(n), wideCr(n);
        JPegUpsampleRow(cb.data(), factor, width, wideCb.data());
        JPegUpsampleRow(cr.data(), factor, width, wideCr.data());
        const uint8_t* rows[3] = {y.data(), wideCb.data(), wideCr.data()};
        std::vector<TBGRA> expected(n), actual(n);
        JPegConvertRow(TJPegColorSpace::YCbCr, rows, width, expected.data());
        std::vector<int16_t> r(n), g(n), b(n);
        JPegChromaTerms(cb.data(), cr.data(), factor, width, r.data(), g.data(), b.data());
        JPegConvertLumaRow(y.data(), r.data(), g.data(), b.data(), width, actual.data());
        for (int32_t x = 0; x < width; ++x)
          ASSERT_EQ(expected[size_t(x)].Value(), actual[size_t(x)].Value()) << "pixel " << x;
      }
    }
  }
}

// The vector chroma terms against the table form: every pair of chroma
// samples, for the factors the vector form takes, and widths that leave
// tails of every length for the plain code.
TEST(JPegColor, VectorChromaTermsMatchTheTables) {
  std::vector<uint8_t> cb(65536), cr(65536);
  for (size_t i = 0; i < cb.size(); ++i) cb[i] = uint8_t(i), cr[i] = uint8_t(i >> 8);
  for (int32_t factor : {1, 2}) {
    const int32_t width = int32_t(cb.size()) * factor;
    std::vector<int16_t> expected(size_t(width) * 3), actual(size_t(width) * 3);
    int16_t* e = expected.data();
    int16_t* a = actual.data();
    JPegChromaTermsScalar(cb.data(), cr.data(), factor, width, e, e + width, e + 2 * width);
    JPegChromaTerms(cb.data(), cr.data(), factor, width, a, a + width, a + 2 * width);
    ASSERT_EQ(expected, actual) << "chroma factor " << factor;
    for (int32_t part = 1; part < 40; part += 3) {
      SCOPED_TRACE(::testing::Message() << "factor " << factor << ", width " << part);
      std::fill(actual.begin(), actual.end(), int16_t(0x5A5A));
      JPegChromaTerms(cb.data() + 1000, cr.data() + 1000, factor, part, a, a + width, a + 2 * width);
      JPegChromaTermsScalar(cb.data() + 1000, cr.data() + 1000, factor, part, e, e + width, e + 2 * width);
      for (int32_t i = 0; i < 3; ++i) {
        const size_t at = size_t(i) * size_t(width);
        ASSERT_TRUE(std::equal(e + at, e + at + part, a + at)) << "channel " << i;
        EXPECT_EQ(a[at + size_t(part)], int16_t(0x5A5A)) << "written past the row";
      }
    }
  }
}

// The vector row writers, with and without the cache bypass, against the
// plain row conversion (the one-pass colour writer with chroma for one or
// two pixels too): widths around the vector sizes, rows starting on and
// off 16- and 64-byte boundaries (the bypass's stores need them), extreme
// samples.
TEST(JPegColor, VectorRowWritersMatchThePlainConversion) {
  std::mt19937 random(5);
  struct TRestore {
    ~TRestore() { JPegAllowAVX512(true); }
  } restore;
  for (int32_t width : {1, 7, 8, 15, 16, 17, 31, 33, 64, 65, 100, 333}) {
    for (int32_t shift : {0, 1, 4, 8, 12, 16}) {  // destination offset in pixels (4: 16 bytes)
      for (int pass = 0; pass < 4; ++pass) {
        const bool bypass = pass % 2, wide = pass < 2;  // wide: the 512-bit writers where there are
        JPegAllowAVX512(wide);
        SCOPED_TRACE(::testing::Message() << width << " pixels, offset " << shift << ", bypass " << bypass
                                          << (wide ? ", 512-bit" : ", 256-bit"));
        const size_t n = static_cast<size_t>(width);
        std::vector<uint8_t> y(n), cb(n), cr(n);
        for (size_t i = 0; i < n; ++i) {
          const bool extreme = random() % 3 == 0;
          y[i] = extreme ? uint8_t(random() % 2 * 255) : uint8_t(random());
          cb[i] = extreme ? uint8_t(random() % 2 * 255) : uint8_t(random());
          cr[i] = extreme ? uint8_t(random() % 2 * 255) : uint8_t(random());
        }
        alignas(64) TBGRA actual[340 + 24];
        std::vector<TBGRA> expected(n);
        const uint8_t* grey = y.data();
        JPegConvertRow(TJPegColorSpace::Grey, &grey, width, expected.data());
        std::fill(std::begin(actual), std::end(actual), TBGRA::FromValue(0xA5A5A5A5u));
        JPegConvertGreyRow(y.data(), width, actual + shift, bypass);
        JPegEndBypass();
        for (int32_t x = 0; x < width; ++x)
          ASSERT_EQ(expected[size_t(x)].Value(), actual[shift + x].Value()) << "grey pixel " << x;
        EXPECT_EQ(actual[shift + width].Value(), 0xA5A5A5A5u) << "written past the row";

        const uint8_t* rows[3] = {y.data(), cb.data(), cr.data()};
        JPegConvertRow(TJPegColorSpace::YCbCr, rows, width, expected.data());
        std::vector<int16_t> r(n), g(n), b(n);
        JPegChromaTerms(cb.data(), cr.data(), 1, width, r.data(), g.data(), b.data());
        std::fill(std::begin(actual), std::end(actual), TBGRA::FromValue(0xA5A5A5A5u));
        JPegConvertLumaRow(y.data(), r.data(), g.data(), b.data(), width, actual + shift, bypass);
        JPegEndBypass();
        for (int32_t x = 0; x < width; ++x)
          ASSERT_EQ(expected[size_t(x)].Value(), actual[shift + x].Value()) << "colour pixel " << x;
        EXPECT_EQ(actual[shift + width].Value(), 0xA5A5A5A5u) << "written past the row";

        // One pass from the chroma samples, each serving one or two pixels.
        for (int32_t factor : {1, 2}) {
          std::vector<uint8_t> wideCb(n), wideCr(n);
          JPegUpsampleRow(cb.data(), factor, width, wideCb.data());
          JPegUpsampleRow(cr.data(), factor, width, wideCr.data());
          const uint8_t* wide[3] = {y.data(), wideCb.data(), wideCr.data()};
          JPegConvertRow(TJPegColorSpace::YCbCr, wide, width, expected.data());
          std::fill(std::begin(actual), std::end(actual), TBGRA::FromValue(0xA5A5A5A5u));
          JPegConvertYCbCrRow(y.data(), cb.data(), cr.data(), factor, width, actual + shift, bypass);
          JPegEndBypass();
          for (int32_t x = 0; x < width; ++x)
            ASSERT_EQ(expected[size_t(x)].Value(), actual[shift + x].Value())
                << "one-pass pixel " << x << ", factor " << factor;
          EXPECT_EQ(actual[shift + width].Value(), 0xA5A5A5A5u) << "written past the row";
        }
      }
    }
  }
}

}  // namespace
