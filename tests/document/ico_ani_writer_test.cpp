/*
 * Writes pictures as icons, cursors and animated cursors and checks that they read back with the
 * same pixels, hot spots, delays and frame order. Frame descriptions are turned into images, the
 * writers put those into a memory stream, and the project's own reader takes the stream back for
 * comparison with the source frames. Two further tests save the stream to a file for icotool and
 * gdk-pixbuf to read, and are skipped where the tool is not installed. Others cover refused input,
 * the rounding of delays and what saving does to a document's name and modified state.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/formats/ani_reader.h"
#include "document/formats/ani_writer.h"
#include "document/formats/ico_writer.h"
#include "document/images.h"
#include "document_fixture.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "gdk_pixbuf_probe.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "png_reference.h"
#include "raster/pixels.h"

namespace fs = std::filesystem;

namespace {

// Pseudo-random pixels of every alpha; fully transparent ones carry colour 0,
// as every stored form keeps them.
TPixels* Picture(int32_t w, int32_t h, uint32_t seed, bool clear = false) {
  TPixels* p = document_test::MakePicture(w, h, seed);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      TBGRA* px = p->PixelAt(x, y);
      if (clear || px->A == 0) *px = TBGRA{};
    }
  return p;
}

// Exact to the byte, colour under alpha 0 included; SameRGBA is the looser check that ignores that
// colour. Rows are fetched through ScanLine one by one, so nothing is assumed about how they lie
// in memory.
bool SamePixels(const TPixels& a, const TPixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width) * 4) != 0) return false;
  return true;
}

// RGBA rows, top first (the reference readers' form), against the picture.
bool SameRGBA(const TPixels& p, int w, int h, const std::vector<uint8_t>& rgba) {
  if (p.Width != w || p.Height != h || rgba.size() != size_t(w) * h * 4) return false;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TBGRA c = *p.PixelAt(x, y);
      const uint8_t* r = &rgba[(size_t(y) * w + x) * 4];
      if (r[3] != c.A || (c.A != 0 && (r[0] != c.R || r[1] != c.G || r[2] != c.B))) return false;
    }
  return true;
}

// The recipe for one frame. Equal size, Seed and Clear are meant to give equal pixels, which is
// how AniFrames repeats a picture; Delay is in milliseconds, as 1000 corresponds to 60 jiffies.
struct TFrameLayout {
  int32_t W, H;
  uint32_t Seed;
  TPoint Hot;
  double Delay;
  bool Clear;
};

// A new phase at Index holding one frame for each description.
TPhase* AddPhase(TImage& image, int32_t index, const std::vector<TFrameLayout>& layouts) {
  // The new phase starts without frames, so layout i becomes frame i, and an empty list leaves a
  // phase with no frames, which the refusal test needs.
  image.InsertNewPhase(index, false, nfBlank);
  TPhase* phase = image.GetPhase(index);
  for (size_t i = 0; i < layouts.size(); ++i) {
    const TFrameLayout& s = layouts[i];
    phase->InsertNewFrame(int32_t(i), nfBlank);
    std::unique_ptr<TPixels> p(Picture(s.W, s.H, s.Seed, s.Clear));
    TFrame* frame = phase->GetFrame(int32_t(i));
    // p is freed at the end of this pass, so the frame must not depend on the pointer after Setup
    // returns.
    frame->Setup(p.get(), frame->PaperColor, s.Hot, nullptr);
    frame->SetDelay(s.Delay);
  }
  return phase;
}

// One image with one phase holding one frame for each description.
std::unique_ptr<TImage> MakeImage(const std::vector<TFrameLayout>& layouts) {
  auto image = std::make_unique<TImage>();
  AddPhase(*image, 0, layouts);
  return image;
}

std::string Bytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<char*>(s.Memory()), size_t(s.GetSize()));
}

void Save(const std::string& path, TMemoryStream& s) {
  // The unnamed ofstream is destroyed at the end of the statement, which flushes and closes the
  // file before another program opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(s.Memory()), s.GetSize());
}

std::string RunCommand(const std::string& command) {
  std::string out;
  // A command that cannot be started and one that prints nothing both give an empty string, and
  // the exit status is dropped; callers judge by the text alone.
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
  }
  return out;
}

// The number after Key in an icotool listing line; -1 without one.
int Field(const std::string& line, const char* key) {
  // atoi stops at the first character that is not a digit, so from "--width=32 --height=24" the
  // key "--width=" gives 32.
  const size_t at = line.find(key);
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + std::strlen(key));
}

class IconWriterTest : public testing::Test {
 public:
  void SetUp() override {
    InitializeTextTables();
    Dir = fs::temp_directory_path() / ("pictavo_icon_writer_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// Sizes from the smallest to 256 (stored as PNG), a non-square one, a fully
// transparent one, and hot spots inside, on the edge and outside.
const std::vector<TFrameLayout> IconFrames = {
    {16, 16, 1, {3, 4}, 100, false},       {32, 24, 2, {31, 0}, 100, false},
    {256, 256, 3, {128, 200}, 100, false}, {40, 256, 4, {0, 255}, 100, false},
    {8, 8, 5, {-5, 100}, 100, true},       {1, 1, 6, {0, 0}, 100, false},
};

TEST_F(IconWriterTest, IconsAndCursorsReadBackWithPixelsAndHotSpots) {
  const std::unique_ptr<TImage> image = MakeImage(IconFrames);
  const TPhase* phase = image->GetPhase(0);
  for (bool cursor : {false, true}) {
    SCOPED_TRACE(cursor ? "cursor" : "icon");
    TMemoryStream data;
    WriteICO(*image, data, cursor);
    const std::string bytes = Bytes(data);
    // A 6-byte header is followed by 16 bytes for each entry, here 6 + 16 * 6 = 102. A failure
    // must stop the test, as the loop below reads those bytes directly.
    ASSERT_GE(bytes.size(), 6u + 16 * IconFrames.size());
    EXPECT_EQ(bytes[2], cursor ? 2 : 1);
    // The 256-pixel entries are PNG files, with 0 for 256 in the directory.
    for (size_t i = 0; i < IconFrames.size(); ++i) {
      const uint8_t* e = reinterpret_cast<const uint8_t*>(bytes.data()) + 6 + 16 * i;
      EXPECT_EQ(e[0], IconFrames[i].W == 256 ? 0 : IconFrames[i].W);
      EXPECT_EQ(e[1], IconFrames[i].H == 256 ? 0 : IconFrames[i].H);
      // The picture's offset in the file, low byte first. The top byte is widened to unsigned
      // before the shift, because as an int a value of 128 or more would run into the sign bit.
      const uint32_t at = e[12] | e[13] << 8 | e[14] << 16 | uint32_t(e[15]) << 24;
      const bool png = bytes.compare(at, 4, "\x89PNG") == 0;
      EXPECT_EQ(png, IconFrames[i].W == 256 || IconFrames[i].H == 256) << i;
    }
    data.SetPosition(0);
    TANI back;
    back.LoadIconDirectory(data, false);
    ASSERT_EQ(back.Count(), int32_t(IconFrames.size()));
    for (int32_t i = 0; i < back.Count(); ++i) {
      const TPixels& p = *phase->GetFrame(i)->Picture;
      EXPECT_TRUE(SamePixels(*back[i].Image, p)) << i;
      // A cursor's hot spot is drawn to the nearest pixel inside the picture: (-5, 100) in the 8 x
      // 8 frame becomes (0, 7). An icon has no place for one, so the reader's answer is the
      // centre, (8, 8) for 16 x 16 and (0, 0) for 1 x 1.
      const TPoint hot = cursor ? TPoint{std::clamp(IconFrames[size_t(i)].Hot.X, 0, p.Width - 1),
                                         std::clamp(IconFrames[size_t(i)].Hot.Y, 0, p.Height - 1)}
                                : TPoint{p.Width / 2, p.Height / 2};
      EXPECT_EQ(back[i].HotSpotX, hot.X) << i;
      EXPECT_EQ(back[i].HotSpotY, hot.Y) << i;
    }
  }
}

TEST_F(IconWriterTest, ReferenceReaderSeesTheSameEntries) {
  if (RunCommand("command -v icotool").empty()) GTEST_SKIP() << "icotool (icoutils) is not installed";
  const std::unique_ptr<TImage> image = MakeImage(IconFrames);
  const TPhase* phase = image->GetPhase(0);
  for (bool cursor : {false, true}) {
    SCOPED_TRACE(cursor ? "cursor" : "icon");
    const fs::path file = Dir / (cursor ? "test.cur" : "test.ico");
    TMemoryStream data;
    WriteICO(*image, data, cursor);
    Save(file, data);
    // One listing line per entry: index, size and, for cursors, the hot spot.
    const std::string list = RunCommand("icotool -l '" + file.string() + "' 2>&1");
    int entries = 0;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
      // The listing is merged with error output, so lines that do not begin with the expected word
      // are passed over; rfind with position 0 tests just the start of the line.
      if (line.rfind(cursor ? "--cursor " : "--icon ", 0) != 0) continue;
      // icotool counts entries from 1, frames count from 0. The range check below also catches a
      // missing index, as Field's -1 becomes -2.
      const int32_t i = Field(line, "--index=") - 1;
      ASSERT_TRUE(i >= 0 && i < phase->GetFrameCount()) << list;
      const TFrame* f = phase->GetFrame(i);
      EXPECT_EQ(Field(line, "--width="), f->Picture->Width) << i;
      EXPECT_EQ(Field(line, "--height="), f->Picture->Height) << i;
      if (cursor) {
        EXPECT_EQ(Field(line, "--hotspot-x="), std::clamp(f->HotSpot.X, 0, f->Picture->Width - 1)) << i;
        EXPECT_EQ(Field(line, "--hotspot-y="), std::clamp(f->HotSpot.Y, 0, f->Picture->Height - 1)) << i;
      }
      ++entries;
    }
    EXPECT_EQ(entries, phase->GetFrameCount()) << list;
    // The extracted pictures carry the same pixels.
    const fs::path out = Dir / (cursor ? "cur" : "ico");
    fs::create_directories(out);
    const std::string x = RunCommand("icotool -x -o '" + out.string() + "' '" + file.string() + "' 2>&1");
    int extracted = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      // Named <file>_<index>_<width>x<height>x<depth>.png.
      const std::string name = e.path().filename().string();
      // The name is split from its end: test_3_256x256x32.png has its last underscore before the
      // size and the one before that in front of the index, so atoi reads 3 and i is 2.
      const size_t last = name.rfind('_'), before = name.rfind('_', last - 1);
      ASSERT_TRUE(last != std::string::npos && before != std::string::npos) << name;
      const int32_t i = std::atoi(name.c_str() + before + 1) - 1;
      ASSERT_TRUE(i >= 0 && i < phase->GetFrameCount()) << name;
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      ASSERT_TRUE(png_reference::ReadPNG(e.path(), PNG_FORMAT_RGBA, rgba, w, h)) << name;
      EXPECT_TRUE(SameRGBA(*phase->GetFrame(i)->Picture, w, h, rgba)) << name;
      ++extracted;
    }
    EXPECT_EQ(extracted, phase->GetFrameCount()) << x;
  }
}

TEST_F(IconWriterTest, RefusesWhatAnIconCannotHold) {
  struct Case {
    int32_t W, H;
  } cases[] = {{257, 16}, {16, 300}, {0, 0}};
  for (const Case& c : cases) {
    // The first frame is valid, so the message must point at the second one, counted from 1.
    const std::unique_ptr<TImage> image =
        MakeImage({{4, 4, 1, {0, 0}, 100, false}, {c.W, c.H, 2, {0, 0}, 100, false}});
    for (bool cursor : {false, true}) {
      TMemoryStream data;
      try {
        WriteICO(*image, data, cursor);
        ADD_FAILURE() << c.W << "x" << c.H;
      } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("frame 2"), std::string::npos) << e.Message;
      }
      EXPECT_THROW(WriteANI(*image, data), Exception);
    }
  }
  // A phase without frames, and an image without a selected phase.
  const std::unique_ptr<TImage> empty = MakeImage({});
  TMemoryStream data;
  EXPECT_THROW(WriteICO(*empty, data, false), Exception);
  EXPECT_THROW(WriteANI(*empty, data), Exception);
  TImage none;
  EXPECT_THROW(WriteICO(none, data, true), Exception);
  EXPECT_THROW(WriteANI(none, data), Exception);
  // The stream went through four refused calls and must still be empty: the writers have to refuse
  // before they put out a first byte.
  EXPECT_EQ(data.GetSize(), 0);
}

TEST(AniWriter, DelaysBecomeRoundedJiffies) {
  struct Case {
    double Delay;
    uint32_t Jiffies;
  } cases[] = {{0, 1}, {8, 1}, {9, 1}, {25, 2}, {50, 3}, {100, 6}, {166, 10}, {1000, 60}, {1000000, 60000}};
  // A jiffy is 1/60 second, so the count is Delay * 60 / 1000, rounded and at least 1: 25 gives
  // 1.5 and so 2, 166 gives 9.96 and so 10, while 8 gives 0.48, which rounds to 0 and is raised to
  // 1.
  for (const Case& c : cases) EXPECT_EQ(DelayToJiffies(c.Delay), c.Jiffies) << c.Delay;
}

// Frames A, B, A, C: three pictures, a sequence, and rates that differ.
const std::vector<TFrameLayout> AniFrames = {{32, 32, 1, {1, 2}, 100, false},
                                             {32, 32, 2, {3, 4}, 200, false},
                                             {32, 32, 1, {1, 2}, 500, false},
                                             {24, 16, 3, {23, 15}, 50, false},
                                             {256, 256, 4, {200, 100}, 16, false}};

TEST_F(IconWriterTest, AnimatedCursorReadsBackWithDelaysSequenceAndHotSpots) {
  struct Case {
    const char* Name;
    std::vector<TFrameLayout> Frames;
    bool Sequence, Rates;
  } cases[] = {
      {"repeats and differing delays", AniFrames, true, true},
      // Equal delays go into the header alone; distinct frames need no sequence.
      {"distinct, equal delays",
       {{16, 16, 1, {0, 0}, 166, false}, {16, 16, 2, {5, 5}, 166, false}, {16, 16, 3, {9, 9}, 166, true}},
       false,
       false},
      // The same picture with another hot spot is another frame.
      {"same picture, other hot spot",
       {{8, 8, 1, {0, 0}, 100, false}, {8, 8, 1, {1, 1}, 100, false}},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::unique_ptr<TImage> image = MakeImage(c.Frames);
    TMemoryStream data;
    WriteANI(*image, data);
    const std::string bytes = Bytes(data);
    EXPECT_EQ(bytes.find("seq ") != std::string::npos, c.Sequence);
    EXPECT_EQ(bytes.find("rate") != std::string::npos, c.Rates);
    EXPECT_EQ(bytes.find("INFO"), std::string::npos);  // no file, no title
    data.SetPosition(0);
    TANI back;
    back.LoadANI(data);
    // One entry for each step, not for each stored picture: AniFrames has five steps although
    // steps 0 and 2 share a picture.
    ASSERT_EQ(back.Count(), int32_t(c.Frames.size()));
    for (int32_t i = 0; i < back.Count(); ++i) {
      const TFrame* f = image->GetPhase(0)->GetFrame(i);
      EXPECT_TRUE(SamePixels(*back[i].Image, *f->Picture)) << i;
      // Delays compare equal here because they survive the trip through whole jiffies: 166 is
      // stored as 10 jiffies, which last 166.67 ms, and the whole part is 166 again. A delay of 25
      // would become 2 jiffies, or 33 ms.
      EXPECT_EQ(back[i].Delay, int32_t(double(f->Delay))) << i;
      EXPECT_EQ(back[i].HotSpotX, f->HotSpot.X) << i;
      EXPECT_EQ(back[i].HotSpotY, f->HotSpot.Y) << i;
    }
  }
}

// Saved under a new name, the animated cursor is called by that name inside
// the file, not by the one it was opened from.
TEST_F(IconWriterTest, AnimatedCursorCarriesTheNameOfItsFile) {
  TImages list(false);
  list.InsertImage(0, MakeImage(AniFrames));
  list.SetImageSelection(TRangeSelection{0, 1, 0});
  list.GetImage(0)->SetFileName((Dir / "Standing.ani").string(), 0, false);
  const std::string path = (Dir / "Walking.ani").string();
  list.SaveToFile(path, true);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t info = bytes.find("INFO");
  ASSERT_NE(info, std::string::npos);
  // The chunk as it must stand right after the list type INFO: its name, the length 12 in four
  // bytes, low byte first, and 11 characters with a closing zero. The zeros are added as
  // characters because a string made from a literal would end at the first one.
  const std::string name = std::string("INAM") + char(12) + std::string(3, '\0') + "Walking.ani" + '\0';
  EXPECT_EQ(bytes.compare(info + 4, name.size(), name), 0);
  EXPECT_EQ(bytes.find("Standing"), std::string::npos);
  EXPECT_EQ(list.GetImage(0)->Title, "Walking.ani");
  TImages back(false);
  back.LoadFromFile(path, false);
  EXPECT_EQ(back.GetImage(0)->GetPhase(0)->GetFrameCount(), int32_t(AniFrames.size()));
}

TEST_F(IconWriterTest, ReferenceReaderPlaysTheAnimatedCursor) {
  pixbuf_probe::TPixbufProbe& probe = pixbuf_probe::TPixbufProbe::Instance();
  if (!probe.Available()) GTEST_SKIP() << "gdk-pixbuf is not installed";
  const std::unique_ptr<TImage> image = MakeImage(AniFrames);
  // With a file name the cursor also carries an INFO list, so the foreign reader is tested on a
  // file that has one.
  image->SetFileName((Dir / "Walking.ani").string(), 0, false);
  const fs::path file = Dir / "walk.ani";
  TMemoryStream data;
  WriteANI(*image, data);
  Save(file, data);
  // One step past the end shows that the animation has exactly these steps.
  std::vector<pixbuf_probe::TPixbufFrame> frames;
  std::string error;
  ASSERT_TRUE(probe.LoadAnimation(file.string(), int(AniFrames.size()) + 1, frames, error)) << error;
  for (size_t i = 0; i < frames.size(); ++i) {
    // Six steps are loaded for five frames; step 5 maps to 5 % 5 = 0 and must look like the first
    // frame again.
    const TFrame* f = image->GetPhase(0)->GetFrame(int32_t(i % AniFrames.size()));
    EXPECT_EQ(frames[i].Delay, int32_t(double(f->Delay))) << i;
    EXPECT_TRUE(SameRGBA(*f->Picture, frames[i].Width, frames[i].Height, frames[i].RGBA)) << i;
    EXPECT_EQ(frames[i].HotX, std::to_string(f->HotSpot.X)) << i;
    EXPECT_EQ(frames[i].HotY, std::to_string(f->HotSpot.Y)) << i;
  }
}

// Saving a document: the current phase of the current image goes into the file.
TEST_F(IconWriterTest, SaveToFileWritesTheCurrentPhase) {
  InitializeUndo();
  {
    // The lists live in an inner block, so they are destroyed before FinalizeUndo runs.
    TImages list(false);
    // Phase 0 is a decoy of one 10 x 10 frame: were it written in place of phase 1, the frame
    // counts below would differ, 1 against 5.
    list.InsertImage(0, MakeImage({{10, 10, 9, {1, 1}, 100, false}}));
    TImage* image = list.GetImage(0);
    const TPhase* phase = AddPhase(*image, 1, AniFrames);
    image->SetPhaseSelection(TRangeSelection{1, 1, 1});
    list.SetImageSelection(TRangeSelection{0, 1, 0});
    image->IsModified = true;
    for (const char* name : {"phase.ico", "phase.cur", "phase.ani"}) {
      SCOPED_TRACE(name);
      const std::string path = (Dir / name).string();
      list.SaveToFile(path, true);
      TImages back(false);
      back.LoadFromFile(path, false);
      ASSERT_EQ(back.GetImageCount(), 1);
      const TPhase* read = back.GetImage(0)->GetPhase(0);
      ASSERT_EQ(read->GetFrameCount(), phase->GetFrameCount());
      for (int32_t i = 0; i < read->GetFrameCount(); ++i)
        EXPECT_TRUE(SamePixels(*read->GetFrame(i)->Picture, *phase->GetFrame(i)->Picture)) << i;
      // Only one of two phases is in the file: the document keeps its name and stays modified.
      EXPECT_TRUE(image->FileName.empty());
      EXPECT_TRUE(image->IsModified);
    }
    // A document of one phase is wholly in the file and takes its name.
    image->DeletePhases(0, 1);
    image->SetPhaseSelection(TRangeSelection{0, 1, 0});
    const std::string path = (Dir / "whole.ani").string();
    list.SaveToFile(path, true);
    EXPECT_EQ(image->FileName, path);
    EXPECT_FALSE(image->IsModified);
    // A picture too large for an icon: the error names the file and the frame.
    std::unique_ptr<TPixels> big(Picture(300, 20, 1));
    // Frame 2 by index is frame 3 in the message, which counts from 1.
    image->GetPhase(0)->GetFrame(2)->Setup(big.get(), 0xFFFFFF, TPoint{0, 0}, nullptr);
    const std::string refused = (Dir / "refused.ico").string();
    try {
      list.SaveToFile(refused, false);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find(refused), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find("frame 3 is 300 x 20"), std::string::npos) << e.Message;
    }
    // The refusal must come without leaving a partial file under the new name.
    EXPECT_FALSE(fs::exists(refused));
  }
  FinalizeUndo();
}

}  // namespace
