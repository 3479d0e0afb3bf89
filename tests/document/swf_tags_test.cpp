// Flash movie tags: the buffered reader and writer at their buffer edges, tag
// records written and read back, the registry, and damaged records.
#include "document/formats/swf_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/formats/swf_io.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A reader over bytes that hands out at most Step bytes per refill.
class TBytesReader : public TSWFReader {
 public:
  TBytesReader(Bytes data, int32_t step = SWFBufferSize) : Data(std::move(data)), Step(step) {}
  int32_t Fills = 0;

 protected:
  void Fill(uint8_t* buffer, int32_t& size) override {
    ++Fills;
    const int32_t n = std::min<int32_t>({size, Step, int32_t(Data.size() - At)});
    std::copy_n(Data.begin() + At, n, buffer);
    At += n;
    size = n;
  }

 private:
  Bytes Data;
  size_t At = 0;
  int32_t Step;
};

// A writer that keeps every block WriteOut was given.
class TBlocksWriter : public TSWFWriter {
 public:
  std::vector<Bytes> Blocks;
  Bytes All() const {
    Bytes all;
    for (const Bytes& b : Blocks) all.insert(all.end(), b.begin(), b.end());
    return all;
  }

 protected:
  void WriteOut(const uint8_t* buffer, int32_t count) override {
    Blocks.emplace_back(buffer, buffer + count);
  }
};

std::string ReadError(Bytes data) {
  TBytesReader reader(std::move(data));
  TSWFMovie movie;
  try {
    movie.ReadTags(reader, 100);
  } catch (const Exception& e) {
    return e.Message;
  }
  return "";
}

const std::string FlashError = "Error reading Macromedia Flash file.";

TEST(SWFReader, WordsAndBlocksAcrossRefills) {
  Bytes data;
  for (int i = 0; i < 10000; ++i) data.push_back(uint8_t(i * 7));
  for (int32_t step : {1, 3, SWFBufferSize}) {
    SCOPED_TRACE(step);
    TBytesReader reader(data, step);
    EXPECT_EQ(reader.ReadByte(), data[0]);
    EXPECT_EQ(reader.ReadWord(), data[1] | (data[2] << 8));  // low byte first
    Bytes block(9000);
    reader.Read(block.data(), int32_t(block.size()));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), data.begin() + 3));
    reader.Skip(997);
    EXPECT_TRUE(reader.CanRefill);
    try {
      reader.ReadByte();
      FAIL() << "read past the end";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, FlashError);
    }
    EXPECT_FALSE(reader.CanRefill);
    EXPECT_THROW(reader.ReadWord(), Exception);  // stays at its end
  }
}

TEST(SWFReader, BaseReaderHasNoData) {
  TSWFReader reader;
  EXPECT_THROW(reader.ReadByte(), Exception);
  Bytes none;
  reader.Read(none.data(), 0);  // nothing asked, nothing raised
  EXPECT_THROW(reader.Read(none.data(), -1), Exception);
}

TEST(SWFWriter, PassesFullBuffersAndTheRestOnFlush) {
  TBlocksWriter writer;
  Bytes data(SWFBufferSize * 2 + 10);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  writer.WriteByte(data[0]);
  writer.Write(data.data() + 1, SWFBufferSize - 2);
  writer.WriteWord(uint16_t(data[SWFBufferSize - 1] | (data[SWFBufferSize] << 8)));  // straddles the edge
  ASSERT_EQ(writer.Blocks.size(), 1u);
  writer.Write(data.data() + SWFBufferSize + 1, int32_t(data.size()) - SWFBufferSize - 1);
  EXPECT_EQ(writer.Blocks.size(), 2u);
  EXPECT_EQ(writer.Count, 10);
  writer.Flush();
  writer.Flush();  // nothing left: no empty block
  ASSERT_EQ(writer.Blocks.size(), 3u);
  EXPECT_EQ(writer.Blocks[0].size(), size_t(SWFBufferSize));
  EXPECT_EQ(writer.Blocks[2].size(), 10u);
  EXPECT_EQ(writer.All(), data);
}

TEST(SWFTags, RegistryMapsCodesToClasses) {
  TSWFMovie movie;
  struct Case {
    uint16_t Code;
    bool Registered;
  };
  for (Case c : {Case{0, true}, Case{1, true}, Case{9, true}, Case{20, true}, Case{36, true}, Case{2, false},
                 Case{255, false}, Case{256, false}, Case{1023, false}})
    EXPECT_EQ(FindSWFTagClass(c.Code) != nullptr, c.Registered) << c.Code;
  EXPECT_NE(dynamic_cast<TSWFEndTag*>(CreateSWFTag(&movie, 0)), nullptr);
  EXPECT_NE(dynamic_cast<TSWFShowFrame*>(CreateSWFTag(&movie, 1)), nullptr);
  EXPECT_NE(dynamic_cast<TSWFBackground*>(CreateSWFTag(&movie, 9)), nullptr);
  auto* lossless = dynamic_cast<TSWFBitmap*>(CreateSWFTag(&movie, 20));
  auto* lossless2 = dynamic_cast<TSWFBitmap*>(CreateSWFTag(&movie, 36));
  ASSERT_TRUE(lossless && lossless2);
  EXPECT_EQ(lossless->Code, 20);
  // Each defined character takes the next identifier.
  EXPECT_EQ(lossless2->CharacterId, lossless->CharacterId + 1);
  EXPECT_EQ(typeid(*CreateSWFTag(&movie, 77)), typeid(TSWFTag));
  EXPECT_EQ(movie.Count(), 6);
  EXPECT_EQ(movie.Tags[2]->Owner, &movie);
}

TEST(SWFTags, MovieRoundTrip) {
  TSWFMovie movie;
  auto* back = new TSWFBackground(&movie);
  back->Red = 0x11, back->Green = 0x22, back->Blue = 0x33;
  auto* bitmap = new TSWFBitmap(&movie);
  bitmap->Width = 300, bitmap->Height = 2;
  Bytes pixels(5000);  // longer than one buffer
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 13);
  bitmap->Data->WriteBuffer(pixels.data(), int32_t(pixels.size()));
  new TSWFShowFrame(&movie);
  new TSWFEndTag(&movie);

  TBlocksWriter writer;
  movie.WriteTags(writer);
  const Bytes out = writer.All();
  // Background: short record header (9 << 6 | 3), then red, green, blue.
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x43, 0x02, 0x11, 0x22, 0x33}));
  // Bitmap: long header (36 << 6 | 63, then 32-bit length), id, format 5, width, height.
  EXPECT_EQ(Bytes(out.begin() + 5, out.begin() + 18),
            (Bytes{0x3F, 0x09, 0x8F, 0x13, 0x00, 0x00, uint8_t(bitmap->CharacterId), 0x00, 0x05, 0x2C, 0x01,
                   0x02, 0x00}));
  EXPECT_EQ(out.size(), 5u + 6u + 7u + pixels.size() + 2u + 2u);
  EXPECT_EQ(Bytes(out.end() - 4, out.end()), (Bytes{0x40, 0x00, 0x00, 0x00}));  // show frame, end

  for (int32_t step : {7, SWFBufferSize}) {
    TBytesReader reader(out, step);
    TSWFMovie read;
    read.ReadTags(reader, 100);
    ASSERT_EQ(read.Count(), 4);
    auto* b = dynamic_cast<TSWFBackground*>(read.Tags[0].get());
    auto* m = dynamic_cast<TSWFBitmap*>(read.Tags[1].get());
    ASSERT_TRUE(b && m);
    EXPECT_EQ((Bytes{b->Red, b->Green, b->Blue}), (Bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(m->CharacterId, bitmap->CharacterId);
    EXPECT_EQ(m->Width, 300);
    EXPECT_EQ(m->Height, 2);
    EXPECT_EQ(m->Length, int32_t(pixels.size()) + 7);
    ASSERT_EQ(m->Data->GetSize(), int64_t(pixels.size()));
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), m->Data->Memory()));
    EXPECT_EQ(read.Tags[3]->Code, SWFTagEnd);
  }
}

TEST(SWFTags, RecordsStayInStep) {
  // An unknown tag with data, a background with a longer record, a bitmap of
  // another format with data, a show frame with bytes: each is consumed whole
  // and the end tag is found.
  const Bytes data = {0x83, 0x00, 1, 2, 3,                                // code 2, 3 bytes
                      0x45, 0x02, 9, 8, 7, 6, 5,                          // background, 5 bytes
                      0x0A, 0x05, 1, 0, 3, 4, 0, 5, 0, 0xAA, 0xBB, 0xCC,  // code 20, 10 bytes, format 3
                      0x42, 0x00, 7, 7,                                   // show frame carrying 2 bytes
                      0x00, 0x00};
  TBytesReader reader(data);
  TSWFMovie movie;
  movie.ReadTags(reader, 100);
  ASSERT_EQ(movie.Count(), 5);
  auto* back = dynamic_cast<TSWFBackground*>(movie.Tags[1].get());
  auto* bitmap = dynamic_cast<TSWFBitmap*>(movie.Tags[2].get());
  ASSERT_TRUE(back && bitmap);
  EXPECT_EQ(back->Red, 9);
  EXPECT_EQ(back->Blue, 7);
  EXPECT_EQ(bitmap->Format, 3);
  EXPECT_EQ(bitmap->Data->GetSize(), 0);
  EXPECT_EQ(movie.Tags[4]->Code, SWFTagEnd);
  // Written back, only what was kept whole goes out: the unknown tag and the
  // other-format bitmap are left out, the show frame loses its stray bytes.
  TBlocksWriter writer;
  movie.WriteTags(writer);
  EXPECT_EQ(writer.All(), (Bytes{0x43, 0x02, 9, 8, 7, 0x40, 0x00, 0x00, 0x00}));
}

TEST(SWFTags, DamagedRecordsRaiseTheReaderError) {
  const struct {
    const char* What;
    Bytes Data;
  } cases[] = {
      {"header cut short", {0x43}},
      {"long length cut short", {0x3F, 0x09, 0x10, 0x00}},
      {"background data cut short", {0x43, 0x02, 1, 2}},
      {"background length below its fields", {0x41, 0x02, 1, 0, 0}},
      {"bitmap length below its header", {0x03, 0x05, 1, 0, 5, 0, 0, 0, 0}},
      {"bitmap header cut short", {0x0A, 0x05, 1, 0, 5}},
      // A huge length over a few bytes fails on reading, not on allocating.
      {"bitmap data cut short", {0x3F, 0x09, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 5, 1, 0, 1, 0, 0x78, 0x9C}},
      {"length past 31 bits", {0x3F, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {"unknown tag data cut short", {0x85, 0x00, 1, 2}},
      {"no end tag", {0x40, 0x00}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadError(c.Data), FlashError) << c.What;
}

TEST(SWFTags, StreamReaderAndWriter) {
  TSWFMovie movie;
  auto* back = new TSWFBackground(&movie);
  back->Green = 200;
  new TSWFEndTag(&movie);
  TMemoryStream stream;
  {
    TSWFStreamWriter writer(stream);
    movie.WriteTags(writer);
  }
  EXPECT_EQ(stream.GetSize(), 7);
  stream.SetPosition(0);
  TSWFStreamReader reader(stream);
  TSWFMovie read;
  read.ReadTags(reader, 10);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(dynamic_cast<TSWFBackground&>(*read.Tags[0]).Green, 200);
}

}  // namespace
