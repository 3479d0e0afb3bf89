// Our inflater against zlib's inflate, driven the way the PNG reader drives
// them (input in pieces, output in windows): the same bytes, and the same end
// (complete, cut short, damaged, asking for a dictionary), over streams of
// every block kind, fed and taken in pieces of many sizes, cut short
// anywhere and damaged anywhere.
#include "raster/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

enum TEnd { teComplete, teCutShort, teDamaged, teDictionary };

struct TOutcome {
  Bytes Out;
  TEnd End;
};

// Output windows of Window bytes at most until Want bytes came or the stream
// stopped; input in pieces of Piece bytes.
TOutcome InflateZlib(const Bytes& in, size_t piece, size_t window, size_t want) {
  TOutcome r{Bytes(want), teCutShort};
  z_stream z{};
  inflateInit(&z);
  size_t fed = 0, got = 0;
  bool stopped = false;
  while (got < want && !stopped) {
    const size_t size = std::min(window, want - got);
    z.next_out = r.Out.data() + got;
    z.avail_out = uInt(size);
    while (z.avail_out > 0) {
      if (z.avail_in == 0) {
        if (fed == in.size()) {
          stopped = true;
          break;
        }
        const size_t n = std::min(piece, in.size() - fed);
        z.next_in = const_cast<uint8_t*>(in.data() + fed);
        z.avail_in = uInt(n);
        fed += n;
      }
      const int result = inflate(&z, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        r.End = teComplete;
        stopped = true;
        break;
      }
      if (result == Z_BUF_ERROR && z.avail_in == 0) continue;
      if (result != Z_OK) {
        r.End = result == Z_NEED_DICT ? teDictionary : teDamaged;
        stopped = true;
        break;
      }
    }
    got += size - z.avail_out;
  }
  inflateEnd(&z);
  r.Out.resize(got);
  return r;
}

TOutcome InflateOurs(const Bytes& in, size_t piece, size_t window, size_t want) {
  TOutcome r{Bytes(want), teCutShort};
  TInflater inflater;
  size_t fed = 0, got = 0;
  bool stopped = false;
  while (got < want && !stopped) {
    const size_t size = std::min(window, want - got);
    size_t done = 0;
    while (done < size) {
      size_t n = 0;
      const TInflater::TResult result = inflater.Inflate(r.Out.data() + got + done, size - done, n);
      done += n;
      if (result == TInflater::irStreamEnd || result == TInflater::irDataError ||
          result == TInflater::irNeedDictionary) {
        r.End = result == TInflater::irStreamEnd ? teComplete
                : result == TInflater::irDataError ? teDamaged
                                                   : teDictionary;
        stopped = true;
        break;
      }
      if (result == TInflater::irNeedInput) {
        if (fed == in.size()) {
          stopped = true;
          break;
        }
        const size_t k = std::min(piece, in.size() - fed);
        inflater.Feed(in.data() + fed, k);
        fed += k;
      }
    }
    got += done;
  }
  r.Out.resize(got);
  return r;
}

uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Picture-like data: smooth runs with noise, repeats near and far, and a
// stretch of random bytes that no match covers.
Bytes Sample(size_t size, uint32_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) {
    const uint32_t r = Next(seed);
    if (i > 40000 && (r & 7) == 0)
      b[i] = b[i - 40000 + (r >> 16) % 100];
    else if (i > 300 && (i / 997) % 3 == 1)
      b[i] = b[i - 1 - (r >> 20) % 300];
    else if ((i / 5000) % 4 == 3)
      b[i] = uint8_t(r >> 12);
    else
      b[i] = uint8_t((i / 37) + ((r >> 12) & 3));
  }
  return b;
}

Bytes Deflate(const Bytes& data, int level, int strategy, bool dictionary = false) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy);
  if (dictionary) {
    const uint8_t words[] = "a preset dictionary";
    deflateSetDictionary(&z, words, sizeof words);
  }
  Bytes out(deflateBound(&z, uLong(data.size())) + 64);
  z.next_in = const_cast<uint8_t*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void ExpectSame(const Bytes& stream, size_t piece, size_t window, size_t want, const std::string& what) {
  const TOutcome theirs = InflateZlib(stream, piece, window, want);
  const TOutcome ours = InflateOurs(stream, piece, window, want);
  ASSERT_EQ(ours.End, theirs.End) << what;
  ASSERT_EQ(ours.Out.size(), theirs.Out.size()) << what;
  ASSERT_TRUE(ours.Out == theirs.Out) << what;
}

struct TStreamKind {
  int Level, Strategy;
};
const TStreamKind Kinds[] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY},
                             {9, Z_FILTERED},         {6, Z_HUFFMAN_ONLY},     {6, Z_RLE},
                             {6, Z_FIXED}};

TEST(Inflater, GivesZlibsBytesForWholeStreamsInAnyPieces) {
  uint32_t seed = 5;
  for (const size_t size : {size_t(0), size_t(1), size_t(300), size_t(70000)})
    for (const TStreamKind& k : Kinds) {
      const Bytes data = Sample(size, uint32_t(size) + 1);
      const Bytes stream = Deflate(data, k.Level, k.Strategy);
      const std::string what = std::to_string(size) + " bytes, level " + std::to_string(k.Level) + ", strategy " +
                               std::to_string(k.Strategy);
      EXPECT_TRUE(InflateOurs(stream, 65535, 1 << 18, size).Out == data) << what;
      // Small and odd pieces and windows, and more wanted than there is.
      for (int round = 0; round < 3; ++round) {
        const size_t piece = 1 + Next(seed) % (round == 0 ? 7 : 3000);
        const size_t window = 1 + Next(seed) % (round == 1 ? 5 : 40000);
        ExpectSame(stream, piece, window, size + (round == 2 ? 100 : 0), what);
      }
    }
}

TEST(Inflater, StopsWhereZlibStopsOnCutShortAndDamagedStreams) {
  uint32_t seed = 11;
  for (const TStreamKind& k : Kinds) {
    const Bytes data = Sample(50000, uint32_t(k.Level * 10 + k.Strategy));
    const Bytes stream = Deflate(data, k.Level, k.Strategy);
    for (int round = 0; round < 60; ++round) {
      Bytes bad = stream;
      const size_t at = Next(seed) % bad.size();
      std::string what = "level " + std::to_string(k.Level) + ", strategy " + std::to_string(k.Strategy);
      switch (round % 3) {
        case 0:  // cut short
          bad.resize(at);
          what += ", cut at " + std::to_string(at);
          break;
        case 1:  // one bit turned
          bad[at] ^= uint8_t(1u << (Next(seed) % 8));
          what += ", bit turned at " + std::to_string(at);
          break;
        default:  // a run of random bytes
          for (size_t i = at; i < std::min(bad.size(), at + 1 + Next(seed) % 40); ++i) bad[i] = uint8_t(Next(seed));
          what += ", bytes replaced at " + std::to_string(at);
      }
      ExpectSame(bad, 1 + Next(seed) % 5000, 1 + Next(seed) % 30000, data.size(), what);
    }
  }
}

TEST(Inflater, RefusesTheHeadersAndChecksZlibRefuses) {
  const Bytes data = Sample(1000, 3);
  const Bytes good = Deflate(data, 6, Z_DEFAULT_STRATEGY);
  Bytes method = good, window = good, check = good, sum = good;
  method[0] = 0x79, method[1] = uint8_t(31 - ((0x79 << 8) % 31));  // method 9, header sum right
  window[0] = 0x88, window[1] = uint8_t(31 - ((0x88 << 8) % 31));  // 64 KB window
  check[1] ^= 1;                                                    // header sum wrong
  sum[sum.size() - 1] ^= 0x40;                                      // Adler-32 wrong
  for (const Bytes* s : {&method, &window, &check, &sum}) ExpectSame(*s, 100, 4096, data.size(), "bad header or check");
  const TOutcome dictionary = InflateOurs(Deflate(data, 6, Z_DEFAULT_STRATEGY, true), 100, 4096, data.size());
  EXPECT_EQ(dictionary.End, teDictionary);
  ExpectSame(Deflate(data, 6, Z_DEFAULT_STRATEGY, true), 100, 4096, data.size(), "preset dictionary");
}

// A zlib stream of one fixed-code block, written bit by bit: literals, and
// matches of three bytes at a given distance.
class TFixedBlockWriter {
 public:
  TFixedBlockWriter() {
    Out = {0x78, 0x01};
    Put(1, 1);  // the final block
    Put(1, 2);  // fixed codes
  }
  void Literal(uint8_t v) {
    v < 144 ? PutCode(0x30 + v, 8) : PutCode(0x190 + (v - 144), 9);
    Data.push_back(v);
  }
  void Match3(uint32_t distance) {  // distances 1 to 4 (codes 0 to 3, no extra bits)
    PutCode(1, 7);                  // length 3
    PutCode(distance - 1, 5);
    for (int i = 0; i < 3; ++i) Data.push_back(distance <= Data.size() ? Data[Data.size() - distance] : 0);
  }
  Bytes Finish() {
    PutCode(0, 7);  // end of block
    if (FBits > 0) Out.push_back(uint8_t(FHold));
    const uint32_t a = uint32_t(adler32(1, Data.data(), uInt(Data.size())));
    for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(uint8_t(a >> shift));
    return Out;
  }
  Bytes Out, Data;

 private:
  void Put(uint32_t value, uint32_t bits) {
    for (uint32_t i = 0; i < bits; ++i) {
      FHold |= ((value >> i) & 1) << FBits;
      if (++FBits == 8) Out.push_back(uint8_t(FHold)), FHold = 0, FBits = 0;
    }
  }
  void PutCode(uint32_t code, uint32_t bits) {  // Huffman codes go most significant bit first
    for (uint32_t i = bits; i-- > 0;) Put((code >> i) & 1, 1);
  }
  uint32_t FHold = 0, FBits = 0;
};

TEST(Inflater, MatchesReachBackExactlyAsFarAsTheOutput) {
  // Few literals (the careful loop), and many before and after (the fast loop).
  for (const int before : {1, 2, 3, 40})
    for (const uint32_t distance : {uint32_t(1), uint32_t(2), uint32_t(3), uint32_t(4)}) {
      TFixedBlockWriter w;
      for (int i = 0; i < before; ++i) w.Literal(uint8_t('a' + i % 20));
      w.Match3(before >= 40 ? distance : uint32_t(before) + (distance & 1));
      for (int i = 0; i < 60; ++i) w.Literal(uint8_t(200 + i % 50));
      const Bytes stream = w.Finish();
      const std::string what = std::to_string(before) + " literals, distance " + std::to_string(distance);
      for (const size_t window : {size_t(1), size_t(2), size_t(5000)}) ExpectSame(stream, 1000, window, 1000, what);
    }
  // Just past the output, with the fast loop running.
  TFixedBlockWriter w;
  for (int i = 0; i < 3; ++i) w.Literal('x');
  w.Match3(4);
  for (int i = 0; i < 60; ++i) w.Literal('y');
  EXPECT_EQ(InflateOurs(w.Finish(), 1000, 5000, 1000).End, teDamaged);
}

TEST(Inflater, Adler32MatchesZlibs) {
  Bytes data = Sample(20000, 9);
  std::fill(data.begin() + 10000, data.end(), uint8_t(255));  // the largest sums
  for (const size_t size : {size_t(0), size_t(1), size_t(31), size_t(32), size_t(100), size_t(5552), size_t(5553), size_t(20000)})
    EXPECT_EQ(ComputeAdler32(1, data.data(), size), uint32_t(adler32(1, data.data(), uInt(size)))) << size;
  EXPECT_EQ(ComputeAdler32(0x12345678, data.data(), 9000), uint32_t(adler32(0x12345678, data.data(), 9000)));
}

}  // namespace
