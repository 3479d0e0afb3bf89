// The whole-image LZW decoder (Decode) against the row-at-a-time one (Read)
// and both against a plain decoder that walks prefix chains: the same
// indices and the same errors over random code streams of every minimum
// size, cut at any count, read in rows of any length, and over the encoder's
// output.
#include "document/formats/gif_lzw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/formats/gif_lzw_encoder.h"
#include "document/formats/gif_reader.h"
#include "platform/exceptions.h"

namespace {

// A small linear congruential sequence, the same on every machine.
struct TRandom {
  uint32_t Seed;
  uint32_t Below(uint32_t n) {
    Seed = Seed * 1664525u + 1013904223u;
    return (Seed >> 8) % n;
  }
};

// Packs codes of any width, low bits first, as GIF data holds them.
struct TCodeWriter {
  std::vector<uint8_t> Data;
  uint64_t Acc = 0;
  int32_t Bits = 0;
  void Put(int32_t code, int32_t width) {
    Acc |= uint64_t(code) << Bits;
    Bits += width;
    while (Bits >= 8) Data.push_back(uint8_t(Acc)), Acc >>= 8, Bits -= 8;
  }
  std::vector<uint8_t> Finish() {
    if (Bits) Data.push_back(uint8_t(Acc));
    return std::move(Data);
  }
};

// Random codes that follow the decoder's table and code size, so that most
// of them are valid: characters (some at or above 256 when the minimum size
// allows), table codes, the code being defined, clear codes and, when Bad,
// now and then one past the table.
std::vector<uint8_t> RandomCodes(int32_t minimumSize, int32_t codes, uint32_t seed, bool bad) {
  TRandom random{seed};
  auto next = [&random](uint32_t n) { return random.Below(n); };
  const int32_t clear = 1 << minimumSize;
  int32_t codeSize = minimumSize + 1, nextFree = clear + 2;
  bool afterClear = true;
  TCodeWriter writer;
  auto put = [&](int32_t code) { writer.Put(code, codeSize); };
  put(clear);
  for (int32_t i = 0; i < codes; ++i) {
    const uint32_t kind = next(100);
    int32_t code;
    if (kind < 2) {
      put(clear);
      codeSize = minimumSize + 1, nextFree = clear + 2, afterClear = true;
      continue;
    }
    if (afterClear || kind < 30) {
      code = int32_t(next(uint32_t(std::min(clear, 256))));
    } else if (kind < 40) {
      code = nextFree > 4095 ? clear + 2 : nextFree;
    } else if (bad && kind == 99) {
      code = std::min(nextFree + 1, (1 << codeSize) - 1);
    } else {
      code = clear + 2 + int32_t(next(uint32_t(std::max(nextFree - clear - 2, 1))));
      if (code >= nextFree) code = int32_t(next(uint32_t(std::min(clear, 256))));
    }
    put(code);
    if (!afterClear && nextFree <= 4095 && ++nextFree == (1 << codeSize) && codeSize < 12) ++codeSize;
    afterClear = false;
  }
  if (next(2)) put(clear + 1);
  return writer.Finish();
}

// Either the indices or the error's text.
struct TResult {
  std::vector<uint8_t> Indices;
  std::string Error;
  bool operator==(const TResult&) const = default;
};

TResult ByRead(TGIFLZW& lzw, int32_t minimumSize, const std::vector<uint8_t>& data, int64_t count,
               int32_t step) {
  TResult r;
  try {
    lzw.Start(minimumSize, data.data(), data.size());
    std::vector<uint8_t> part(static_cast<size_t>(step));
    while (int64_t(r.Indices.size()) < count) {
      const int32_t want = int32_t(std::min<int64_t>(step, count - int64_t(r.Indices.size())));
      const int32_t got = lzw.Read(part.data(), want);
      r.Indices.insert(r.Indices.end(), part.begin(), part.begin() + got);
      if (got < want) break;
    }
  } catch (const Exception& e) {
    r.Error = e.Message;
  }
  return r;
}

// InPieces: decoded a piece at a time, with a call between the pieces
// (counted in Pieces).
TResult ByDecode(TGIFLZW& lzw, int32_t minimumSize, const std::vector<uint8_t>& data, int64_t count,
                 bool inPieces = false, int64_t* pieces = nullptr) {
  TResult r;
  try {
    lzw.Start(minimumSize, data.data(), data.size());
    std::vector<uint8_t> out(size_t(count) + TGIFLZW::OutSlack);
    int64_t calls = 0;
    auto between = [](void* context) { ++*static_cast<int64_t*>(context); };
    out.resize(size_t(inPieces ? lzw.Decode(out.data(), count, between, &calls) : lzw.Decode(out.data(), count)));
    if (pieces) *pieces += calls;
    r.Indices = out;
  } catch (const Exception& e) {
    r.Error = e.Message;
  }
  return r;
}

// The decoding as plainly as it goes: strings as prefix chains, codes read
// bit by bit. The decoders must stop where it stops (at Count, the end code,
// the end of the data, an index of 256 or more) and raise what it raises.
TResult ByPrefixChains(int32_t minimumSize, const std::vector<uint8_t>& data, int64_t count) {
  TResult r;
  const int32_t clear = 1 << minimumSize, end = clear + 1;
  std::vector<int32_t> prefix(4096, -1);
  std::vector<uint8_t> suffix(4096), first(4096);
  for (int32_t c = 0; c < clear && c < 256; ++c) suffix[size_t(c)] = first[size_t(c)] = uint8_t(c);
  int32_t codeSize = minimumSize + 1, nextFree = clear + 2, previous = -1;
  size_t bit = 0;
  auto read = [&]() -> int32_t {
    if (bit + size_t(codeSize) > data.size() * 8) return end;
    int32_t code = 0;
    for (int32_t i = 0; i < codeSize; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    return code;
  };
  auto emit = [&](int32_t code) {
    std::vector<uint8_t> s;
    for (; code >= clear; code = prefix[size_t(code)]) s.push_back(suffix[size_t(code)]);
    s.push_back(uint8_t(code));
    r.Indices.insert(r.Indices.end(), s.rbegin(), s.rend());
  };
  try {
    while (int64_t(r.Indices.size()) < count) {
      const int32_t code = read();
      if (code == clear) {
        codeSize = minimumSize + 1, nextFree = clear + 2, previous = -1;
        continue;
      }
      if (code == end || (code < clear && code >= 256)) break;
      if (previous < 0) {
        if (code > end) RaiseGIFError("LZW code " + std::to_string(code) + " after a clear code");
        emit(code);
        previous = code;
        continue;
      }
      if (code > nextFree || (code == nextFree && nextFree > 4095))
        RaiseGIFError("LZW code " + std::to_string(code) + " past the table");
      if (nextFree <= 4095) {
        prefix[size_t(nextFree)] = previous;
        first[size_t(nextFree)] = first[size_t(previous)];
        suffix[size_t(nextFree)] = first[size_t(code == nextFree ? previous : code)];
        if (++nextFree == 1 << codeSize && codeSize < 12) ++codeSize;
      }
      emit(code);
      previous = code;
    }
  } catch (const Exception& e) {
    return TResult{{}, e.Message};
  }
  if (int64_t(r.Indices.size()) > count) r.Indices.resize(size_t(count));
  return r;
}

TEST(GIFLZWDecode, SameAsReadOnRandomStreams) {
  auto lzw = std::make_unique<TGIFLZW>();
  int errors = 0, full = 0;
  int64_t pieces = 0;
  for (int32_t minimumSize = 1; minimumSize <= 11; ++minimumSize)
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      const bool bad = seed % 4 == 0;
      const std::vector<uint8_t> data = RandomCodes(minimumSize, int32_t(300 + seed * 700), seed, bad);
      const TResult whole = ByRead(*lzw, minimumSize, data, int64_t(1) << 30, 4093);
      errors += !whole.Error.empty();
      full += whole.Error.empty() && whole.Indices.size() > 5000;
      // Cut inside the stream (often inside a string), at its end and beyond.
      const int64_t size = int64_t(whole.Indices.size());
      for (const int64_t count : {int64_t(1), size / 3, size - 1, size, size + 100}) {
        if (count <= 0) continue;
        const std::string at = "minimum " + std::to_string(minimumSize) + " seed " + std::to_string(seed) +
                               " count " + std::to_string(count);
        const TResult expected = ByPrefixChains(minimumSize, data, count);
        EXPECT_EQ(ByDecode(*lzw, minimumSize, data, count), expected) << at;
        EXPECT_EQ(ByDecode(*lzw, minimumSize, data, count, true, &pieces), expected) << at << " in pieces";
        EXPECT_EQ(ByRead(*lzw, minimumSize, data, count, 97), expected) << at;
      }
      // Rows about as long as the strings Read copies whole, or shorter.
      const TResult expected = ByDecode(*lzw, minimumSize, data, size);
      for (const int32_t step : {1, 15, 16, 17, 33})
        EXPECT_EQ(ByRead(*lzw, minimumSize, data, size, step), expected)
            << "minimum " << minimumSize << " seed " << seed << " rows of " << step;
    }
  EXPECT_GT(errors, 5) << "some streams run past the table";
  EXPECT_GT(pieces, 100) << "streams long enough to be decoded in pieces";
  EXPECT_GT(full, 50) << "most streams decode long strings";
}

// Codes that grow one string after another (each the newest table code or
// the one being defined), so that strings run to a thousand bytes and more,
// then characters until the table is full; then, with no clear code, Tail codes drawn from the full table
// at 12 bits, and a clear code followed by short strings.
std::vector<uint8_t> GrowingCodes(int32_t minimumSize, int32_t tail, uint32_t seed) {
  TRandom random{seed};
  auto next = [&random](uint32_t n) { return random.Below(n); };
  const int32_t clear = 1 << minimumSize;
  int32_t codeSize = minimumSize + 1, nextFree = clear + 2;
  TCodeWriter writer;
  auto put = [&](int32_t code) { writer.Put(code, codeSize); };
  auto added = [&] {
    if (nextFree <= 4095 && ++nextFree == (1 << codeSize) && codeSize < 12) ++codeSize;
  };
  put(clear);
  put(1);
  while (nextFree <= 4095) {
    if (nextFree < clear + 1500)
      put(nextFree > clear + 2 && next(4) == 0 ? nextFree - 1 : nextFree);
    else
      put(int32_t(next(uint32_t(std::min(clear, 256)))));
    added();
  }
  for (int32_t i = 0; i < tail; ++i) put(clear + 2 + int32_t(next(uint32_t(4096 - clear - 2))));
  put(clear);
  codeSize = minimumSize + 1, nextFree = clear + 2;
  put(0);
  for (int32_t i = 0; i < 300; ++i) {
    put(int32_t(next(uint32_t(std::min(clear, 256)))));
    added();
  }
  put(clear + 1);
  return writer.Finish();
}

// Strings far longer than the row decoder keeps in its window, and a full
// table read on at 12 bits: the same indices as the whole-image decoder in
// rows of any length, cut anywhere, with the row decoder's memory bounded.
TEST(GIFLZWDecode, LongStringsAndAFullTable) {
  auto lzw = std::make_unique<TGIFLZW>();
  for (const int32_t minimumSize : {2, 8})
    for (const int32_t tail : {0, 40}) {
      const std::vector<uint8_t> data = GrowingCodes(minimumSize, tail, uint32_t(minimumSize * 31 + tail));
      const TResult whole = ByDecode(*lzw, minimumSize, data, int64_t(8) << 20);
      const std::string at = "minimum " + std::to_string(minimumSize) + " tail " + std::to_string(tail);
      ASSERT_EQ(whole.Error, "") << at;
      EXPECT_EQ(ByPrefixChains(minimumSize, data, int64_t(8) << 20), whole) << at;
      EXPECT_EQ(ByDecode(*lzw, minimumSize, data, int64_t(8) << 20, true), whole) << at << " in pieces";
      ASSERT_GT(whole.Indices.size(), size_t(512) << 10) << at;
      const int64_t size = int64_t(whole.Indices.size());
      for (const int32_t step : {777, 4093, TGIFLZW::MaxRead}) {
        EXPECT_EQ(ByRead(*lzw, minimumSize, data, size + 5, step), whole) << at << " rows of " << step;
        EXPECT_LT(lzw->WorkBytes(), size_t(1) << 20) << at;
      }
      for (const int64_t count : {size / 2 + 3, size - 301}) {
        TResult cut = whole;
        cut.Indices.resize(size_t(count));
        EXPECT_EQ(ByRead(*lzw, minimumSize, data, count, 1000), cut) << at << " count " << count;
      }
    }
}

// Hand-made streams around the string being defined (a code equal to the
// next free one): chains of it that grow a string to every length from 1 to
// 17 and past 32, that string then used as a table code, the code being
// defined as the table fills and with a full table read on (the clear code
// deferred), and codes the table had before a clear code but has no more.
// Every stream cut at every count, so that a string ends at, before and past
// the end of the output (whose slack is exactly what the decoder asks for).
TEST(GIFLZWDecode, TheStringBeingDefinedAtEveryLength) {
  struct TCase {
    std::string Name;
    int32_t MinimumSize;
    std::vector<uint8_t> Data;
  };
  std::vector<TCase> cases;
  // Codes of the width the decoder reads them at.
  struct TStream {
    int32_t MinimumSize, CodeSize, NextFree;
    TCodeWriter Writer;
    explicit TStream(int32_t minimumSize)
        : MinimumSize(minimumSize), CodeSize(minimumSize + 1), NextFree((1 << minimumSize) + 2) {}
    void Clear() {
      Writer.Put(1 << MinimumSize, CodeSize);
      CodeSize = MinimumSize + 1, NextFree = (1 << MinimumSize) + 2;
    }
    // A code after the first since the clear code (which makes an entry).
    void Put(int32_t code) {
      Writer.Put(code, CodeSize);
      if (NextFree <= 4095 && ++NextFree == (1 << CodeSize) && CodeSize < 12) ++CodeSize;
    }
    void First(int32_t code) { Writer.Put(code, CodeSize); }
  };
  for (const int32_t minimumSize : {2, 8}) {
    const std::string size = " minimum " + std::to_string(minimumSize);
    for (const int32_t length : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33}) {
      TStream s(minimumSize);
      s.Clear();
      s.First(1);
      for (int32_t l = 2; l <= length; ++l) s.Put(s.NextFree);  // "1", "1 1", "1 1 1", ...
      const int32_t grown = s.NextFree - 1;                     // the string of Length + 1 ones
      s.Put(2);
      if (length > 1) s.Put(grown);    // a table string of that length after another
      s.Put(s.NextFree);               // and the string being defined after it
      s.Put(3), s.Put(s.NextFree);     // one of two bytes
      s.Writer.Put(1 << minimumSize | 1, s.CodeSize);
      cases.push_back({"grown to " + std::to_string(length) + size, minimumSize, s.Writer.Finish()});
    }
    // The table filled, the last entry by the string being defined, then read
    // on at 12 bits with no clear code: table codes, the newest among them.
    {
      TStream s(minimumSize);
      s.Clear();
      s.First(0);
      int32_t i = 0;
      while (s.NextFree < 4095) s.Put(++i % 3 == 0 ? s.NextFree : i % 4);
      s.Put(s.NextFree);  // defines entry 4095 with its own code
      for (int32_t code : {4095, 4094, 0, 4095, (1 << minimumSize) + 2, 1, 4095}) s.Put(code);
      s.Clear();
      s.First(2);
      s.Put(s.NextFree);
      s.Writer.Put(1 << minimumSize | 1, s.CodeSize);
      cases.push_back({"full table" + size, minimumSize, s.Writer.Finish()});
    }
    // After a clear code the entries of the table before are gone: the code
    // that was next free, and one below it, are past the new table.
    // (With two-bit characters the old code must fit the new code size.)
    for (const int32_t back : {0, 1}) {
      if (minimumSize == 2 && back == 1) continue;
      TStream s(minimumSize);
      s.Clear();
      s.First(1);
      for (int32_t i = 0; i < (minimumSize == 2 ? 1 : 40); ++i) s.Put(i % 5 == 0 ? s.NextFree : i % 3);
      const int32_t old = s.NextFree - back;
      s.Clear();
      s.First(2);
      s.Put(old);
      cases.push_back({"old code " + std::to_string(back) + " below the free one" + size, minimumSize,
                       s.Writer.Finish()});
    }
  }
  auto lzw = std::make_unique<TGIFLZW>();
  // Long streams of short strings, a tenth of them the string being
  // defined, read in rows: the row decoder's window slides under them many
  // times, and the string after a slide is now and then that one.
  for (const int32_t minimumSize : {2, 8})
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      const std::vector<uint8_t> data = RandomCodes(minimumSize, 150000, seed, false);
      const TResult all = ByPrefixChains(minimumSize, data, int64_t(1) << 30);
      ASSERT_GT(all.Indices.size(), size_t(300) << 10);
      for (const int32_t step : {4093, 1000})
        EXPECT_EQ(ByRead(*lzw, minimumSize, data, int64_t(1) << 30, step), all)
            << "minimum " << minimumSize << " seed " << seed << " rows of " << step;
    }
  for (const TCase& c : cases) {
    const TResult all = ByPrefixChains(c.MinimumSize, c.Data, int64_t(1) << 20);
    if (c.Name.find("old code") == 0)
      EXPECT_NE(all.Error.find("past the table"), std::string::npos) << c.Name;
    else
      ASSERT_EQ(all.Error, "") << c.Name;
    // A stream that fails is cut everywhere up to where it fails.
    const int64_t size = int64_t(all.Error.empty() ? all.Indices.size() : 400);
    std::vector<int64_t> counts = {int64_t(1) << 20};
    for (int64_t count = 1; count <= size + 1; ++count) counts.push_back(count);
    for (const int64_t count : counts) {
      // Every count near the ends of the full table's long stream.
      if (count > 300 && count < size - 300 && count % 37 != 0) continue;
      const std::string at = c.Name + " count " + std::to_string(count);
      TResult expected = all;
      if (all.Error.empty())
        expected.Indices.resize(size_t(std::min(count, size)));
      else
        expected = ByPrefixChains(c.MinimumSize, c.Data, count);
      ASSERT_EQ(ByDecode(*lzw, c.MinimumSize, c.Data, count), expected) << at;
      // (Read keeps the rows before an error.)
      if (count < 200 || count % 97 == 0 || count > size - 50)
        for (const int32_t step : {1, 16}) {
          const TResult rows = ByRead(*lzw, c.MinimumSize, c.Data, count, step);
          if (expected.Error.empty())
            ASSERT_EQ(rows, expected) << at << " rows of " << step;
          else
            ASSERT_EQ(rows.Error, expected.Error) << at << " rows of " << step;
        }
    }
  }
}

TEST(GIFLZWDecode, EncoderOutputRoundTrips) {
  struct TCase {
    const char* Name;
    int32_t MinimumSize;
    size_t Count;
    int Pattern;  // 0 constant, 1 noise, 2 ramp
  };
  const TCase cases[] = {
      {"constant (long strings, table full)", 8, 400000, 0},
      {"noise (short strings, clear codes)", 8, 300000, 1},
      {"ramp", 8, 70000, 2},
      {"two bits", 2, 200000, 1},
      {"one pixel", 2, 1, 0},
  };
  auto encoder = std::make_unique<TGIFLZWEncoder>();
  auto lzw = std::make_unique<TGIFLZW>();
  for (const TCase& c : cases) {
    std::vector<uint8_t> indices(c.Count);
    uint32_t seed = 99;
    const uint32_t mask = (1u << c.MinimumSize) - 1;
    for (size_t i = 0; i < c.Count; ++i) {
      seed = seed * 1664525u + 1013904223u;
      indices[i] = uint8_t(c.Pattern == 0 ? 3 : c.Pattern == 2 ? (i / 3) & mask : (seed >> 24) & mask);
    }
    std::vector<uint8_t> file, joined;
    encoder->Encode(indices.data(), indices.size(), c.MinimumSize, file);
    for (size_t pos = 1; file[pos] != 0; pos += 1 + file[pos])
      joined.insert(joined.end(), file.begin() + long(pos + 1), file.begin() + long(pos + 1 + file[pos]));
    EXPECT_EQ(ByDecode(*lzw, c.MinimumSize, joined, int64_t(c.Count)).Indices, indices) << c.Name;
    // In rows, so that the row decoder's window slides under live table strings.
    EXPECT_EQ(ByRead(*lzw, c.MinimumSize, joined, int64_t(c.Count), 777).Indices, indices) << c.Name;
  }
}

}  // namespace
