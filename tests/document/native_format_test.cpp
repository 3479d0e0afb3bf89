/*
 * Checks that documents survive being written in the native format and read back, that the written
 * bytes are exactly those expected, and that damaged or oversized input ends in an exception.
 * Valid input mostly comes from MakeDocument through Save, while exact or broken input is put
 * together with TByteWriter; Load then reads either kind into a fresh list. Whole lists are
 * compared as the text DescribeContent makes of them, and single frames, images and legacy files
 * go straight through their own read and write methods. SetUp must run before anything is loaded
 * or built, and each test's undo setup is ended again by TearDown.
 */
#include "document/native_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/formats/animation_frame.h"
#include "document/native_chunks.h"
#include "document_fixture.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/allocation_budget.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"
#include "tests/support/test_folders.h"

using namespace document_test;

namespace {

using Bytes = std::vector<uint8_t>;

// Puts bytes together in a chain of calls, with integers lowest byte first. Each method returns
// the writer itself, so a whole record can be built in one expression and its Data passed on
// before the temporary ends.
struct TByteWriter {
  Bytes Data;
  TByteWriter& Str(const char* s) {
    // The terminating zero is left out, so a tag such as "F  1" takes exactly its four characters.
    Data.insert(Data.end(), s, s + std::strlen(s));
    return *this;
  }
  TByteWriter& I32(int32_t v) {
    // The shift works on the unsigned value, so negative numbers come out in two's complement: -2
    // gives FE FF FF FF.
    for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  TByteWriter& U16(uint16_t v) {
    Data.push_back(uint8_t(v));
    Data.push_back(uint8_t(v >> 8));
    return *this;
  }
  TByteWriter& U8(uint8_t v) {
    Data.push_back(v);
    return *this;
  }
  TByteWriter& Raw(const Bytes& b) {
    Data.insert(Data.end(), b.begin(), b.end());
    return *this;
  }
  // A chunk with Tag around Payload.
  TByteWriter& Chunk(const char* tag, const Bytes& payload) {
    // The size counts the payload alone, not the eight bytes of tag and size before it: three
    // integers in "F  1" give 12.
    return Str(tag).I32(int32_t(payload.size())).Raw(payload);
  }
};

// Copies from the start of the memory whatever the stream's position, so it needs no rewinding
// after a save.
Bytes StreamBytes(TMemoryStream& s) { return Bytes(s.Memory(), s.Memory() + s.GetSize()); }

// The caller owns the stream. It is rewound because writing leaves the position at the end, where
// a reader would find nothing.
TMemoryStream* MakeStream(const Bytes& b) {
  auto* s = new TMemoryStream;
  if (!b.empty()) s->WriteBuffer(b.data(), int32_t(b.size()));
  s->SetPosition(0);
  return s;
}

// Every value the format keeps, pixels included, without object identities.
// With Visible, the colour of transparent pixels is left out (the older variant does not keep it).
std::string DescribeContent(const TImages& list, bool visible = false) {
  std::ostringstream out;
  for (const auto& image : list.ImageList) {
    out << "image heading " << image->IsHeading << " zero " << image->ZeroAngle << " loop " << image->IsLoop
        << "\n";
    for (const auto& phase : image->Phases) {
      out << " phase\n";
      for (const auto& f : phase->Frames) {
        out << "  frame hot " << f->HotSpot.X << "," << f->HotSpot.Y << " delay " << double(f->Delay)
            << " paper " << f->PaperColor << " picture ";
        // Works on a copy, so that blanking the hidden colours does not change the document being
        // described.
        std::unique_ptr<TPixels> shown(CopyPixels(f->Picture.get()));
        // With this, a pixel of colour 10, 20, 30 and alpha 0 is described the same as one that is
        // all zero.
        if (visible)
          for (int32_t y = 0; y < shown->Height; ++y)
            for (int32_t x = 0; x < shown->Width; ++x)
              if (shown->PixelAt(x, y)->A == 0) *shown->PixelAt(x, y) = TBGRA{};
        Describe(out, shown.get());
        out << " paperpicture ";
        Describe(out, f->PaperPicture.get());
        out << "\n";
      }
    }
  }
  return out.str();
}

class NativeFormatTest : public testing::Test {
 public:
  void SetUp() override {
    // A filled text means the tables are already there, so they are set up once for the run, while
    // undo is set up anew for each test.
    if (txtLoadFormatError.empty()) InitializeTextTables();
    InitializeUndo();
  }
  void TearDown() override { FinalizeUndo(); }

  // A frame with Picture (taken), hot spot, delay, paper colour and paper picture (taken).
  static std::unique_ptr<TFrame> MakeFrame(TPixels* picture, TPoint hot, double delay, TColor paper,
                                           TPixels* paperPicture) {
    auto f = std::make_unique<TFrame>();
    // Setup leaves both pictures with their owner, so these two holders delete them on return. A
    // caller that still needs its picture has to pass a copy.
    std::unique_ptr<TPixels> p(picture), pp(paperPicture);
    f->Setup(picture, paper, hot, paperPicture);
    f->Delay = delay;
    return f;
  }

  // Two images: a heading image of three phases with 2, 0 and 3 frames (one
  // with a paper picture), and a plain image of one phase with one frame.
  // With Masked the pictures have alpha 0 or 255 only and no paper picture,
  // so that the older variant keeps them.
  static std::unique_ptr<TImages> MakeDocument(bool masked) {
    auto list = std::make_unique<TImages>(false);
    // Frames per phase, one row per image. The second image has a single phase, so the loop never
    // uses the last two entries of its row. The empty middle phase of the first checks that a
    // phase without frames is kept.
    const int32_t frames[2][3] = {{2, 0, 3}, {1, 0, 0}};
    // Goes up by one with each frame, so the six frames use 7 to 12 and differ in all they hold.
    // The first gets hot spot (-3, 14) and delay 259; the delays are whole numbers, so rounding on
    // writing cannot alter them.
    uint32_t seed = 7;
    for (int32_t i = 0; i < 2; ++i) {
      auto* image = new TImage;
      image->IsHeading = i == 0;
      image->ZeroAngle = i == 0 ? 22.5 : 0;
      image->IsLoop = i != 0;
      for (int32_t p = 0; p < (i == 0 ? 3 : 1); ++p) {
        auto* phase = new TPhase;
        for (int32_t f = 0; f < frames[i][p]; ++f, ++seed) {
          // The size depends on the position as well: frame 2 of phase 2 is 7 x 5, so swapped
          // frames or phases would show.
          TPixels* picture = MakePicture(5 + f, 3 + p, seed);
          if (masked)
            for (int32_t y = 0; y < picture->Height; ++y)
              for (int32_t x = 0; x < picture->Width; ++x) {
                // The lowest bit of the random alpha decides: odd becomes opaque with its colour
                // kept, even becomes all zero.
                TBGRA* px = picture->PixelAt(x, y);
                *px = (px->A & 1) ? TBGRA{px->B, px->G, px->R, 255} : TBGRA{};
              }
          // Frame 1 of a phase gets the paper picture, which in an unmasked document means phases
          // 0 and 2 of the heading image.
          TPixels* paper = !masked && f == 1 ? MakePicture(3, 2, seed + 100) : nullptr;
          phase->InsertFrame(f, MakeFrame(picture, TPoint{int32_t(seed) - 10, 2 * int32_t(seed)}, 37.0 * seed,
                                          TColor(0x0A0B0C + seed), paper));
        }
        image->InsertPhase(p, std::unique_ptr<TPhase>(phase));
      }
      list->InsertImage(i, std::unique_ptr<TImage>(image));
    }
    return list;
  }

  // The number of images is given by the caller, not taken from the list; the tests here pass the
  // full number.
  static Bytes Save(TImages& list, bool legacy, bool zip, int32_t imageCount) {
    TSaveOptions o;
    InitSaveOptions(o);
    o.ImageCount = imageCount;
    o.IsLegacyFormat = legacy;
    o.IsZip = zip;
    TMemoryStream s;
    list.SaveToStream(s, o);
    return StreamBytes(s);
  }

  // An exception from the reading passes through to the test, and the half-read list and the
  // stream are freed on the way.
  static std::unique_ptr<TImages> Load(const Bytes& bytes, const TLoadOptions& options = TLoadOptions{}) {
    auto list = std::make_unique<TImages>(false);
    std::unique_ptr<TMemoryStream> s(MakeStream(bytes));
    list->LoadFromStream(*s, options);
    return list;
  }
};

// The picture chunk of a 2 x 2 picture, as a 32-bit BMP file with alpha inverted.
Bytes TwoByTwoBMP(const TPixels& p) {
  TByteWriter w;
  // File header of 14 bytes: 70 is 14 + 40 for the info header + 16 for four pixels of four bytes,
  // and the pixels start at 54.
  w.U16(0x4D42).I32(70).I32(0).I32(54);
  w.I32(40).I32(2).I32(2).U16(1).U16(32).I32(0).I32(16).I32(0).I32(0).I32(0).I32(0);
  // A positive height in a BMP means the bottom row comes first. Rows of 32-bit pixels are already
  // multiples of four bytes, so there is no padding.
  for (int32_t y = 1; y >= 0; --y)
    for (int32_t x = 0; x < 2; ++x) {
      const TBGRA px = *p.PixelAt(x, y);
      w.U8(px.B).U8(px.G).U8(px.R).U8(uint8_t(255 - px.A));
    }
  return w.Data;
}

// The expected bytes are built from the inside out, because a chunk's size stands before its
// payload: frame, then phase, image and document.
TEST_F(NativeFormatTest, WorkedExampleByteForByte) {
  TImages list(false);
  // The second argument gives the image one phase, still empty, for the frame to go into.
  list.NewImage(0, true, false, nfBlank);
  TPixels* picture = MakePicture(2, 2, 3);
  // MakeFrame deletes what it is given, and the picture is needed again for the expected bytes,
  // hence the copy.
  list.GetImage(0)->GetPhase(0)->InsertFrame(
      0, MakeFrame(CopyPixels(picture), TPoint{1, -2}, 250, 0x336699, nullptr));
  const Bytes saved = Save(list, false, false, 1);

  TByteWriter frame;
  // The record opens with its number of chunks. It is three here, as a frame without a paper
  // picture gets no chunk for one.
  frame.I32(3)
      .Chunk("F  1", TByteWriter().I32(1).I32(-2).I32(250).Data)
      .Chunk("FD 1", TwoByTwoBMP(*picture))
      .Chunk("FE 2", TByteWriter().U8(2).I32(0x336699).Data);
  TByteWriter phase;
  // A frame record follows the frame count with no size of its own; its end is found only by going
  // through its counted chunks.
  phase.I32(1).Chunk("FS 1", TByteWriter().I32(1).Raw(frame.Data).Data);
  TByteWriter payload;
  payload.Raw(Bytes(8, 0)).U8(1).U8(0).I32(1).Raw(phase.Data);  // ZeroAngle 0.0, loop, not heading
  TByteWriter doc;
  doc.Str("QVF06").I32(1).Chunk("IM 1", payload.Data);
  delete picture;
  EXPECT_EQ(saved, doc.Data);
  // The chunk sizes of the example: 12, 70 and 5 bytes.
  EXPECT_EQ(TwoByTwoBMP(*list.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture).size(), 70u);
}

TEST_F(NativeFormatTest, RoundTripsThroughEveryVariant) {
  for (bool masked : {false, true}) {
    auto doc = MakeDocument(masked);
    const std::string expected = DescribeContent(*doc, masked);
    for (bool legacy : {false, true})
      for (bool zip : {false, true}) {
        // The older variant cannot hold partial alpha or paper pictures, so it is tried with the
        // masked document alone. That leaves six combinations: two unmasked and four masked.
        if (legacy && !masked) continue;
        SCOPED_TRACE(testing::Message() << "masked " << masked << " legacy " << legacy << " zip " << zip);
        const Bytes bytes = Save(*doc, legacy, zip, 2);
        ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 5), legacy ? "QVF04" : "QVF06");
        auto loaded = Load(bytes);
        EXPECT_EQ(DescribeContent(*loaded, masked), expected);
        // "QVF05" reads the same.
        Bytes renamed = bytes;
        // Turns both "QVF04" and "QVF06" into "QVF05", so the variant has to be told from the
        // chunks and not from this digit.
        renamed[4] = '5';
        EXPECT_EQ(DescribeContent(*Load(renamed), masked), expected);
      }
  }
}

// The pictures of a document are charged to the memory its read may take,
// in every variant (the legacy form's unpacked payload too), and a budget
// open around the read (a preview's) holds inside the document's own.
TEST_F(NativeFormatTest, PicturesPastTheDocumentLimitAreRefused) {
  TImages list(false);
  list.NewImage(0, true, false, nfBlank);
  TPhase* phase = list.GetImage(0)->GetPhase(0);
  TPixels blank(512, 512);
  blank.Clear();
  for (int32_t f = 0; f < 4; ++f) {
    auto frame = std::make_unique<TFrame>();
    // The same local picture serves all four frames, which works because Setup does not take it
    // over.
    frame->Setup(&blank, 0xFFFFFF, TPoint{0, 0}, nullptr);
    phase->InsertFrame(f, std::move(frame));
  }
  // One frame is 1048576 bytes, so the four need about 4 MB: room for three is too little, room
  // for sixteen is enough.
  const int64_t frameBytes = 512 * 512 * 4;
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy);
    // Written before any budget is opened, so that only the reading is charged.
    const Bytes file = Save(list, legacy, true, 1);
    {
      // The block ends this budget before the next one opens; otherwise the larger one would lie
      // inside the smaller and the second read would fail too.
      TAllocationBudget small(3 * frameBytes);
      EXPECT_THROW(Load(file), EOutOfResources);
    }
    {
      TAllocationBudget enough(16 * frameBytes);
      EXPECT_EQ(Load(file)->GetImage(0)->GetPhase(0)->GetFrameCount(), 4);
    }
    TAllocationBudget preview(2 * frameBytes);
    EXPECT_THROW(Load(file), EOutOfResources);
  }
}

// No writer gives a negative count, at any level: it is a damaged file, said
// as one, rather than a document that opens as nothing.
TEST_F(NativeFormatTest, NegativeCountsAreDamage) {
  auto imagePayload = [](int32_t phases, const Bytes& rest) {
    return TByteWriter().Raw(Bytes(8, 0)).U8(0).U8(0).I32(phases).Raw(rest).Data;
  };
  // A phase holding one "FS 1" chunk, whose payload is the frame count followed by the chunk count
  // of the first frame.
  auto phaseRecord = [](int32_t chunks, int32_t frames, int32_t frameChunks) {
    return TByteWriter().I32(chunks).Chunk("FS 1", TByteWriter().I32(frames).I32(frameChunks).Data).Data;
  };
  // The two ends of the negative range, -2147483648 and -1, since a size computed from either can
  // go wrong in a different way.
  for (const int32_t negative : {int32_t(0x80000000), int32_t(0xFFFFFFFF)}) {
    // Each document has its negative count one level deeper: images, phases, chunks of a phase,
    // frames, chunks of a frame. The counts above it are valid, so the reader does get there.
    const Bytes documents[] = {
        TByteWriter().Str("QVF06").I32(negative).Data,
        TByteWriter().Str("QVF06").I32(1).Chunk("IM 1", imagePayload(negative, {})).Data,
        TByteWriter().Str("QVF06").I32(1).Chunk("IM 1", imagePayload(1, phaseRecord(negative, 1, 0))).Data,
        TByteWriter().Str("QVF06").I32(1).Chunk("IM 1", imagePayload(1, phaseRecord(1, negative, 0))).Data,
        TByteWriter().Str("QVF06").I32(1).Chunk("IM 1", imagePayload(1, phaseRecord(1, 1, negative))).Data,
    };
    for (size_t level = 0; level < std::size(documents); ++level) {
      SCOPED_TRACE(testing::Message() << negative << " at level " << level);
      try {
        Load(documents[level]);
        ADD_FAILURE() << "opened";
      } catch (const Exception& e) {
        // The type alone would prove little, as other failures throw Exception too; the message
        // shows that the count was recognised as damage.
        EXPECT_TRUE(e.Message.starts_with("The file is damaged")) << e.Message;
      }
    }
  }
}

// Empty frame and phase records cost their objects: four bytes each in the
// file could otherwise make millions of them, past any budget's pictures.
TEST_F(NativeFormatTest, EmptyRecordsCountAgainstTheBudget) {
  const int32_t records = 2000;
  TByteWriter frames;
  frames.I32(records);
  for (int32_t i = 0; i < records; ++i) frames.I32(0);
  TByteWriter phase;
  phase.I32(1).Chunk("FS 1", frames.Data);
  TByteWriter manyFrames, manyPhases;
  // The two zero integers fill the eight bytes of ZeroAngle. This image has one phase with 2000
  // empty frames, the next has 2000 phases without chunks.
  manyFrames.I32(0).I32(0).U8(0).U8(0).I32(1).Raw(phase.Data);
  manyPhases.I32(0).I32(0).U8(0).U8(0).I32(records);
  for (int32_t i = 0; i < records; ++i) manyPhases.I32(0);
  for (const Bytes& payload : {manyFrames.Data, manyPhases.Data}) {
    TByteWriter file;
    file.Str("QVF06").I32(1).Chunk("IM 1", payload);
    // Room for 1000 frame records against 2000 in the file. No pictures are present, so only a
    // charge for the records themselves can use it up.
    TAllocationBudget budget(records / 2 * FrameRecordBytes);
    EXPECT_THROW(Load(file.Data), EOutOfResources);
  }
}

// Writes a single frame directly, so its chunk tags can be read without going through the
// document, image and phase levels.
TEST_F(NativeFormatTest, WrittenChunkSets) {
  auto doc = MakeDocument(false);
  // Phase 0 frame 1 has a paper picture: compressed, its record has 4 chunks: F, FZ, FPZ, FE 2.
  TFrame* frame = doc->GetImage(0)->GetPhase(0)->GetFrame(1);
  TSaveOptions o;
  InitSaveOptions(o);
  o.IsZip = true;
  TMemoryStream s;
  frame->WriteChunks(s, o);
  s.SetPosition(0);
  TStreamWindow w = WindowToEnd(s);
  EXPECT_EQ(ReadInt32(w), 4);
  std::vector<TChunkTag> tags;
  for (int i = 0; i < 4; ++i) {
    TChunkHeader c = ReadChunkHeader(w);
    tags.push_back(c.Tag);
    // Moves past the payload; without it the next header would be read from the middle of this
    // chunk.
    SkipChunk(w, c);
  }
  EXPECT_EQ(tags, (std::vector<TChunkTag>{ctFrame, ctPictureZip, ctPaperZip, ctPaperColor2}));
  EXPECT_EQ(w.Remaining(), 0);

  // The older variant flattens the paper picture into the picture and masks alpha 0.
  o.IsLegacyFormat = true;
  // Compression is still on from above, so this is the older variant in its packed form.
  TMemoryStream legacy;
  frame->WriteChunks(legacy, o);
  legacy.SetPosition(0);
  TFrame read;
  read.ReadChunks(legacy, TLoadOptions{});
  EXPECT_EQ(read.PaperPicture, nullptr);
  EXPECT_EQ(read.PaperColor, frame->PaperColor);
  EXPECT_EQ(read.Picture->Width, frame->Picture->Width);
  // A mask can only show or hide a pixel, so no partial alpha may come back.
  EXPECT_NE(read.Picture->AlphaKind(), akTranslucent);
}

TEST_F(NativeFormatTest, DelaysRoundHalvesToEvenAndAreLimitedOnReading) {
  struct Case {
    double Delay;
    int32_t Written;
  };
  // Halves go to the even neighbour, 100.5 down to 100 and 101.5 up to 102, while 7.4 simply goes
  // to the nearest.
  for (Case c : {Case{100.5, 100}, Case{101.5, 102}, Case{7.4, 7}}) {
    TFrame f;
    f.Delay = c.Delay;
    TMemoryStream s;
    f.WriteChunks(s, TSaveOptions{});
    // Skips the chunk count (4), the tag and size of the first chunk (8) and the hot spot (8) to
    // reach the delay at byte 20. This relies on "F  1" being written first.
    s.SetPosition(4 + 8 + 8);
    TStreamWindow w = WindowToEnd(s);
    EXPECT_EQ(ReadInt32(w), c.Written) << c.Delay;
  }
  // Delays are held between 0 and 1000000 on reading: -5 becomes 0, two thousand million becomes
  // 1000000, and 40 stays.
  for (auto [stored, expected] :
       {std::pair{-5, 0.0}, std::pair{2000000000, 1000000.0}, std::pair{40, 40.0}}) {
    TByteWriter w;
    w.I32(1).Chunk("F  1", TByteWriter().I32(0).I32(0).I32(stored).Data);
    std::unique_ptr<TMemoryStream> s(MakeStream(w.Data));
    TFrame f;
    f.ReadChunks(*s, TLoadOptions{});
    EXPECT_EQ(double(f.Delay), expected) << stored;
  }
}

TEST_F(NativeFormatTest, UnknownChunksAreSkippedAndFirstPictureWins) {
  TPixels* a = MakePicture(2, 2, 1);
  // A different shape from the first, 3 x 1 against 2 x 2, so the description shows at once which
  // of the two was read.
  TPixels* b = MakePicture(3, 1, 2);
  TMemoryStream sa, sb;
  a->SaveToStream(sa);
  b->SaveToStream(sb);
  std::unique_ptr<TDIB> legacy = TPixelsStoredForms::ExportDIB(*b, 0);
  TMemoryStream sl;
  legacy->SaveToStream(sl);
  const Bytes junk = {1, 2, 3};
  // Document, phase and frame levels each carry a chunk of an unknown tag.
  auto document = [&](const Bytes& frameChunks, int32_t chunkCount) {
    TByteWriter frame;
    // The count takes in the unknown chunk as well; left out of it, the last real chunk would not
    // be read.
    frame.I32(chunkCount + 1).Chunk("XYZ1", junk).Raw(frameChunks);
    TByteWriter phase;
    phase.I32(2).Chunk("QQ 1", junk).Chunk("FS 1", TByteWriter().I32(1).Raw(frame.Data).Data);
    TByteWriter payload;
    payload.Raw(Bytes(8, 0)).U8(0).U8(0).I32(1).Raw(phase.Data);
    TByteWriter doc;
    // The document's number also counts chunks, not images: two are announced, and only one image
    // comes out.
    doc.Str("QVF06").I32(2).Chunk("ZZZ9", junk).Chunk("IM 1", payload.Data);
    return doc.Data;
  };
  // "FD 1" then "FI 1": the legacy image is ignored.
  TByteWriter first;
  first.Chunk("FD 1", StreamBytes(sa)).Chunk("FI 1", StreamBytes(sl));
  auto list = Load(document(first.Data, 2));
  ASSERT_EQ(list->GetImageCount(), 1);
  std::ostringstream want, got;
  Describe(want, a);
  Describe(got, list->GetImage(0)->GetPhase(0)->GetFrame(0)->Picture.get());
  EXPECT_EQ(got.str(), want.str());
  // "FI 1" then "FD 1": both read, "FD 1" wins.
  TByteWriter second;
  second.Chunk("FI 1", StreamBytes(sl)).Chunk("FD 1", StreamBytes(sa));
  list = Load(document(second.Data, 2));
  std::ostringstream got2;
  Describe(got2, list->GetImage(0)->GetPhase(0)->GetFrame(0)->Picture.get());
  EXPECT_EQ(got2.str(), want.str());
  delete a;
  delete b;
}

TEST_F(NativeFormatTest, FirstOnlyAndExistingPhases) {
  TLoadOptions first;
  first.IsFirstOnly = true;
  // The first image has no phase: nothing is inserted, the selection stays.
  auto doc = MakeDocument(false);
  doc->NewImage(0, false, false, nfBlank);
  // The two images behind the empty one do have frames, but they are not taken in its place.
  auto loaded = Load(Save(*doc, false, true, 3), first);
  EXPECT_EQ(loaded->GetImageCount(), 0);
  EXPECT_EQ(loaded->ImageSelection, TRangeSelection{});

  // The heading image first: one image, one phase (the first with frames), one frame.
  doc->DeleteImages(0, 1);
  loaded = Load(Save(*doc, false, false, 2), first);
  ASSERT_EQ(loaded->GetImageCount(), 1);
  ASSERT_EQ(loaded->GetImage(0)->GetPhaseCount(), 1);
  // The phase was saved with two frames; only the first is kept, as its hot spot confirms.
  EXPECT_EQ(loaded->GetImage(0)->GetPhase(0)->GetFrameCount(), 1);
  EXPECT_EQ(loaded->GetImage(0)->GetPhase(0)->GetFrame(0)->HotSpot,
            doc->GetImage(0)->GetPhase(0)->GetFrame(0)->HotSpot);

  // Reading a payload into an image that has phases keeps its own properties.
  TSaveOptions o;
  InitSaveOptions(o);
  TMemoryStream payload;
  doc->GetImage(0)->WritePayload(payload, o);  // heading, 22.5, no loop, 3 phases
  payload.SetPosition(0);
  TImage target;
  // The phase already present is what makes the difference. The payload's heading, angle and loop
  // all differ from a new image's, so each check below would catch an overwrite.
  target.InsertPhase(0, std::make_unique<TPhase>());
  target.ReadPayload(payload, TLoadOptions{});
  EXPECT_FALSE(target.IsHeading);
  EXPECT_EQ(target.ZeroAngle, 0);
  EXPECT_TRUE(target.IsLoop);
  // The three phases of the payload are added to the one already there.
  EXPECT_EQ(target.GetPhaseCount(), 4);
  EXPECT_EQ(target.PhaseSelection, (TRangeSelection{0, 1, 0}));
}

TEST_F(NativeFormatTest, LegacyQVWFiles) {
  TPixels* p1 = MakePicture(4, 3, 5);
  // Only pixel (2, 0) is transparent and the rest are opaque, so a mask can hold the alpha exactly
  // and that pixel shows whether the mask was used.
  for (int32_t x = 0; x < 4; ++x) p1->PixelAt(x, 0)->A = (x == 2) ? 0 : 255;
  for (int32_t y = 1; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) p1->PixelAt(x, y)->A = 255;
  std::unique_ptr<TDIB> image, mask;
  TPixelsStoredForms::ExportDIBAndMask(*p1, image, mask, 0);
  ASSERT_TRUE(image && mask);
  TMemoryStream si, sm;
  image->SaveToStream(si);
  mask->SaveToStream(sm);
  const Bytes ib = StreamBytes(si), mb = StreamBytes(sm);
  for (bool longHeader : {false, true}) {
    SCOPED_TRACE(longHeader);
    TByteWriter w;
    w.U16(2);
    if (longHeader) w.U16(0);
    // Frame 1 with a mask, frame 2 without.
    for (int f = 0; f < 2; ++f) {
      // The choice yields a temporary copy, which the reference keeps alive to the end of the loop
      // body.
      const Bytes& m = f == 0 ? mb : Bytes{};
      // A frame's size includes its own header: 14 bytes in the long form (4 + 2 + 2 + 2 + 4), 8
      // in the short (2 + 1 + 1 + 2 + 2). Only the image's length is stored, so the mask is
      // whatever remains, nothing for the second frame.
      if (longHeader)
        w.I32(int32_t(14 + ib.size() + m.size())).U16(uint16_t(-3)).U16(4).U16(0).I32(int32_t(ib.size()));
      else
        w.U16(uint16_t(8 + ib.size() + m.size())).U8(uint8_t(-3)).U8(4).U16(0).U16(uint16_t(ib.size()));
      w.Raw(ib).Raw(m);
    }
    std::unique_ptr<TMemoryStream> s(MakeStream(w.Data));
    TImage qvw;
    qvw.ReadLegacyQVW(*s, TLoadOptions{});
    // Every frame of such a file becomes a phase of its own with one frame.
    ASSERT_EQ(qvw.GetPhaseCount(), 2);
    EXPECT_TRUE(qvw.IsHeading);
    EXPECT_EQ(qvw.ZeroAngle, 0);
    TFrame* f0 = qvw.GetPhase(0)->GetFrame(0);
    EXPECT_EQ(f0->HotSpot, (TPoint{-3, 4}));
    EXPECT_EQ(double(f0->Delay), 100.0);
    EXPECT_EQ(f0->Picture->PixelAt(2, 0)->A, 0);
    EXPECT_EQ(f0->Picture->PixelAt(1, 0)->A, 255);
    // The same pixel is opaque here, as no mask came with this frame.
    EXPECT_EQ(qvw.GetPhase(1)->GetFrame(0)->Picture->PixelAt(2, 0)->A, 255);
    EXPECT_EQ(s->GetPosition(), int64_t(w.Data.size()));
  }
  delete p1;
}

// Damaged documents give an error: no crash, no endless loop, no huge allocation.
TEST_F(NativeFormatTest, DamagedDocumentsGiveAnError) {
  auto doc = MakeDocument(false);
  const Bytes good = Save(*doc, false, true, 2);
  const Bytes goodLegacy = Save(*doc, true, true, 2);
  // The return type drops the reference that I32 gives, so this hands back a copy of the writer
  // and not a reference to a temporary that is gone.
  auto header = [](int32_t count) { return TByteWriter().Str("QVF06").I32(count); };
  auto imagePayload = [](int32_t phases, const Bytes& rest) {
    return TByteWriter().Raw(Bytes(8, 0)).U8(0).U8(0).I32(phases).Raw(rest).Data;
  };
  struct Case {
    const char* Name;
    Bytes Data;
  };
  // The count cases claim 2147483647 entries with only a few bytes behind them, so a reader that
  // made room for the claimed number first would run out of memory or time.
  std::vector<Case> cases = {
      {"signature", TByteWriter().Str("QVF07").I32(0).Data},
      {"short signature", TByteWriter().Str("QVF").Data},
      {"negative chunk size", header(1).Str("IM 1").I32(-8).Data},
      {"chunk size past the end", header(1).Str("IM 1").I32(1 << 30).Raw(Bytes(20, 0)).Data},
      {"huge image count", header(0x7FFFFFFF).Chunk("ZZZZ", {}).Data},
      {"huge phase count", header(1).Chunk("IM 1", imagePayload(0x7FFFFFFF, Bytes(8, 0))).Data},
      {"huge frame count",
       header(1)
           .Chunk("IM 1",
                  imagePayload(
                      1, TByteWriter().I32(1).Chunk("FS 1", TByteWriter().I32(0x7FFFFFFF).I32(0).Data).Data))
           .Data},
      {"huge chunk count", header(1).Chunk("IM 1", imagePayload(1, TByteWriter().I32(0x7FFFFFFF).Data)).Data},
      {"unpacked size beyond the data",
       header(1).Chunk("IMZ1", TByteWriter().I32(0x7FFFFFFF).U8(0x78).U8(0x9C).Data).Data},
      {"damaged zlib", header(1).Chunk("IMZ1", TByteWriter().I32(100).Raw(Bytes(30, 0x55)).Data).Data},
      {"24-bit picture chunk",
       header(1)
           .Chunk("IM 1", imagePayload(
                              1, TByteWriter()
                                     .I32(1)
                                     .Chunk("FS 1", TByteWriter().I32(1).I32(1).Chunk("FD 1", {}).Data)
                                     .Data))
           .Data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // An error of another kind, such as std::bad_alloc, would not pass: damage has to be reported
    // as Exception.
    EXPECT_THROW(Load(c.Data), Exception);
  }
  // Every cut of a valid file fails cleanly.
  for (const Bytes* whole : {&good, &goodLegacy})
    for (size_t n = 0; n + 1 < whole->size(); n += 1 + n / 16) {
      // Lengths 0 to 16 are each tried, then the steps widen by a sixteenth, as from 16 to 18 or
      // from 1600 to 1701, to keep the number of loads small. The full length is never reached.
      Bytes cut(whole->begin(), whole->begin() + n);
      EXPECT_THROW(Load(cut), Exception) << n;
    }
}

// The kept fuzz inputs: "bad_" files must give an error, the others must load.
TEST_F(NativeFormatTest, KeptFuzzInputs) {
  const std::filesystem::path dir = std::filesystem::path(TestSourceDir()) / "fuzz/corpus/native_format";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as the declaration
    // of a function.
    const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Searching backwards from position 0 can match only at the start, so "bad_" later in a name
    // does not count.
    if (name.rfind("bad_", 0) == 0)
      EXPECT_THROW(Load(data), Exception);
    else
      EXPECT_NO_THROW(Load(data));
    ++files;
  }
  // Without this an empty folder would pass with nothing checked.
  EXPECT_GT(files, 0);
}

}  // namespace
