/*
 * Checks how files are opened and saved by the kind their extension names: PNG, animated GIF,
 * cursor, bitmap, the program's own documents and names of no known kind. Small byte builders and
 * the fixture's Write put real files into a folder of the running test. The tests then load them
 * into a TImages list, or through LoadFileAsImages and LoadFileAsPixels, and compare sizes,
 * pixels, delays, hot spots and names. Save tests go the other way, from the fixture's List and
 * Image to disk and back. Refusals must leave the image count as it was.
 */
#include "document/file_types.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/file_loader.h"
#include "document_fixture.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;
using document_test::MakePicture;

namespace {

// Low byte first, the order the GIF, cursor and bitmap headers here need. Bits above the sixteenth
// are dropped, so 0x12345 would give 45 23.
void PutWord(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutLong(std::vector<uint8_t>& b, uint32_t v) {
  PutWord(b, v & 0xFFFF);
  PutWord(b, v >> 16);
}

// A 1 x 1 GIF89a with one frame per delay (hundredths of a second).
std::vector<uint8_t> MultiFrameGif(const std::vector<int>& delays) {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  for (int d : delays) {
    // The delay goes in low byte first, and this block must come directly before the image it
    // times. A delay of 300 would be stored as 44, 1.
    const std::vector<uint8_t> gce = {0x21, 0xF9, 4, 0, uint8_t(d), uint8_t(d >> 8), 0, 0};
    const std::vector<uint8_t> image = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
    g.insert(g.end(), gce.begin(), gce.end());
    g.insert(g.end(), image.begin(), image.end());
  }
  g.push_back(0x3B);
  return g;
}

// A cursor file of one 2 x 2 32-bit entry with the given hot spot.
std::vector<uint8_t> TinyCursor(int hotX, int hotY) {
  // The parts must add up, or the entry points to the wrong bytes. The picture starts at 22, after
  // 6 bytes of file header and a 16-byte entry. Its length is 64: a 40-byte header, four 4-byte
  // pixels and two 4-byte mask rows. The header gives height 4 for a 2-pixel picture because it
  // counts the picture and the mask together.
  std::vector<uint8_t> b;
  PutWord(b, 0);
  PutWord(b, 2);
  PutWord(b, 1);
  b.push_back(2);
  b.push_back(2);
  b.push_back(0);
  b.push_back(0);
  PutWord(b, uint32_t(hotX));
  PutWord(b, uint32_t(hotY));
  PutLong(b, 40 + 16 + 8);
  PutLong(b, 22);
  PutLong(b, 40);
  PutLong(b, 2);
  PutLong(b, 4);
  PutWord(b, 1);
  PutWord(b, 32);
  for (int i = 0; i < 6; ++i) PutLong(b, 0);
  for (int i = 0; i < 4; ++i) PutLong(b, 0xFF102030u + uint32_t(i));
  for (int i = 0; i < 2; ++i) PutLong(b, 0);
  return b;
}

// Gives a test its own folder on top of the document fixture. The process id in its name keeps
// test programs running at the same time apart. Tests in one process can reuse the name because
// TearDown removes the folder with all it holds.
class FileTypesTest : public DocumentTest {
 public:
  void SetUp() override {
    DocumentTest::SetUp();
    Dir = fs::temp_directory_path() / ("pictavo_file_types_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    fs::remove_all(Dir);
    DocumentTest::TearDown();
  }
  // The stream is a temporary, so it is flushed and closed before the path is returned and the
  // file can be read at once. A file already there is replaced.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (Dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // A file that cannot be opened reads as an empty string, so a comparison with expected content
  // fails instead of throwing.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string WritePng(const std::string& name, const TPixels& pixels) {
    TPNGImage png;
    AssignPixelsToPNG(pixels, png);
    TMemoryStream data;
    png.SaveToStream(data);
    return Write(name, std::vector<uint8_t>(data.Memory(), data.Memory() + data.GetSize()));
  }
  // Sizes are compared first, which keeps PixelAt within both pictures. Values must match exactly,
  // alpha included.
  static bool SamePixels(const TPixels& a, const TPixels& b) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    for (int32_t y = 0; y < a.Height; ++y)
      for (int32_t x = 0; x < a.Width; ++x)
        if (a.PixelAt(x, y)->Value() != b.PixelAt(x, y)->Value()) return false;
    return true;
  }
  fs::path Dir;
};

// The index is a row of FileTypes, and -1 means no known kind. Letter case does not matter, a dot
// in a folder name does not count, and two extensions of one format may have rows of their own, as
// 6 and 7 show.
TEST(FileTypeOf, FindsKindsByExtension) {
  struct Case {
    const char* name;
    int32_t index;
  } cases[] = {{"a.jpeg", 7},        {"b.JPG", 6}, {"c.Pvx", 0},  {"noext", -1}, {"x.png", 15},
               {"dir.gif/file", -1}, {"a.qvf", 1}, {"a.xyz", -1}, {"a.", -1}};
  for (const Case& c : cases) EXPECT_EQ(FileTypeOf(c.name), c.index) << c.name;
  EXPECT_EQ(FileTypes[FileTypeOf("a.jpeg")].Kind, fkJPEG);
}

TEST_F(FileTypesTest, OpensPngAsOneFrameDocument) {
  std::unique_ptr<TPixels> picture(MakePicture(3, 2, 7));
  // All six pixels differ, for example (1,0) gets 40 and (2,1) gets 81, so swapped or shifted rows
  // and columns show up.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      *picture->PixelAt(x, y) = TBGRA::FromValue(0xFF000000u | uint32_t(x * 40 + y));
  const std::string path = WritePng("pic.png", *picture);
  TImages list(false);
  list.LoadFromFile(path, true);
  ASSERT_EQ(list.GetImageCount(), 1);
  TImage* image = list.GetImage(0);
  ASSERT_EQ(image->GetPhaseCount(), 1);
  ASSERT_EQ(image->GetPhase(0)->GetFrameCount(), 1);
  TFrame* frame = image->GetPhase(0)->GetFrame(0);
  EXPECT_TRUE(SamePixels(*frame->Picture, *picture));
  // The expected hot spot is half the size, rounded down: 3 / 2 = 1 and 2 / 2 = 1.
  EXPECT_EQ(frame->HotSpot.X, 1);
  EXPECT_EQ(frame->HotSpot.Y, 1);
  // Loading with true makes the image take the absolute, normalized path as its name. The GIF test
  // loads with false and finds the name empty.
  EXPECT_EQ(image->FileName, fs::absolute(path).lexically_normal().string());
  EXPECT_FALSE(image->IsModified);

  // The caller owns the result, and its class depends on the kind: a TPNGImage here, a whole
  // TImages for the animated GIF.
  std::unique_ptr<TObject> asImages(LoadFileAsImages(path));
  EXPECT_NE(dynamic_cast<TPNGImage*>(asImages.get()), nullptr);
  std::unique_ptr<TPixels> asPixels(LoadFileAsPixels(path));
  ASSERT_NE(asPixels, nullptr);
  EXPECT_TRUE(SamePixels(*asPixels, *picture));
}

TEST_F(FileTypesTest, OpensAnimatedGifAsOnePhaseWithDelays) {
  const std::string path = Write("anim.gif", MultiFrameGif({10, 20, 30}));
  TImages list(false);
  list.LoadFromFile(path, false);
  ASSERT_EQ(list.GetImageCount(), 1);
  TImage* image = list.GetImage(0);
  ASSERT_EQ(image->GetPhaseCount(), 1);
  TPhase* phase = image->GetPhase(0);
  ASSERT_EQ(phase->GetFrameCount(), 3);
  // Hundredths of a second in the file become thousandths in the frame: 10, 20, 30 are read as
  // 100, 200, 300.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(double(phase->GetFrame(i)->Delay), 100.0 * (i + 1));
  EXPECT_EQ(phase->FrameSelection.First, 0);
  EXPECT_EQ(phase->FrameSelection.Count, 1);
  EXPECT_TRUE(image->FileName.empty());

  std::unique_ptr<TObject> asImages(LoadFileAsImages(path));
  auto* loaded = dynamic_cast<TImages*>(asImages.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetImage(0)->GetPhase(0)->GetFrameCount(), 3);
  std::unique_ptr<TPixels> first(LoadFileAsPixels(path));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width, 1);
}

TEST_F(FileTypesTest, CursorKeepsItsHotSpot) {
  // Half of a 2 x 2 picture would be (1,1), so X = 0 can only come from the file.
  const std::string path = Write("arrow.cur", TinyCursor(0, 1));
  TImages list(false);
  list.LoadFromFile(path, false);
  ASSERT_EQ(list.GetImageCount(), 1);
  TFrame* frame = list.GetImage(0)->GetPhase(0)->GetFrame(0);
  EXPECT_EQ(frame->Picture->Width, 2);
  EXPECT_EQ(frame->HotSpot.X, 0);
  EXPECT_EQ(frame->HotSpot.Y, 1);
}

TEST_F(FileTypesTest, TooLargePictureAddsNothing) {
  // A 20000 x 10 24-bit bitmap: readable, but wider than a picture may be.
  const uint32_t rowBytes = 20000 * 3, dataSize = rowBytes * 10;
  std::vector<uint8_t> b = {'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte picture header. A row of 60000 bytes is a
  // multiple of four and needs no padding, so the 600000 bytes of pixels are complete and the
  // refusal is about size, not a file cut short.
  PutLong(b, 54 + dataSize);
  PutLong(b, 0);
  PutLong(b, 54);
  PutLong(b, 40);
  PutLong(b, 20000);
  PutLong(b, 10);
  PutWord(b, 1);
  PutWord(b, 24);
  for (int i = 0; i < 6; ++i) PutLong(b, 0);
  b.resize(b.size() + dataSize, 0x80);
  const int32_t before = List->GetImageCount();
  for (const char* name : {"wide.bmp", "wide.dib"}) {
    const std::string path = Write(name, b);
    try {
      List->LoadFromFile(path, false);
      FAIL() << name;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find("too large"), std::string::npos) << name << ": " << e.Message;
    }
  }
  EXPECT_EQ(List->GetImageCount(), before);
}

TEST_F(FileTypesTest, UnknownExtensionRaisesAndAddsNothing) {
  const std::string path = Write("thing.xyz", {1, 2, 3});
  const int32_t before = List->GetImageCount();
  // The second name is not written to disk. Both must raise, but only the first message can name
  // an extension, in capitals, so the search result has to equal whether this is the first name.
  for (const std::string& name : {path, (Dir / "noext").string()}) {
    try {
      List->LoadFromFile(name, true);
      FAIL() << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message.find("*.XYZ") != std::string::npos, name == path) << e.Message;
    }
  }
  EXPECT_EQ(List->GetImageCount(), before);
  // Unlike LoadFromFile, these two loaders answer an unknown kind with null and do not raise.
  EXPECT_EQ(LoadFileAsImages(path), nullptr);
  EXPECT_EQ(LoadFileAsPixels(path), nullptr);
  // Kinds the program reads and never writes are refused by name, nothing written.
  for (const char* extension : {"wmf", "imp"}) {
    const fs::path out = Dir / (std::string("out.") + extension);
    std::string said;
    try {
      List->SaveToFile(out.string(), false);
    } catch (const Exception& e) {
      // If nothing is raised, said stays empty and the comparison below fails.
      said = e.Message;
    }
    std::string upper = extension;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(said, FormatText(txtCannotSave, "*." + upper));
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(FileTypesTest, NativeSaveAndLoadRoundTrip) {
  List->SetImageSelection(TRangeSelection{0, 1, 0});
  const std::string pvx = (Dir / "doc.pvx").string();
  const std::string qvf = (Dir / "doc.qvf").string();
  List->SaveToFile(pvx, true);
  // Saved second and with false, so the image must still carry the pvx name checked below.
  List->SaveToFile(qvf, false);
  EXPECT_EQ(Read(pvx).substr(0, 5), "QVF06");
  EXPECT_EQ(Read(qvf).substr(0, 5), "QVF04");
  EXPECT_EQ(Image->FileName, fs::absolute(pvx).lexically_normal().string());
  EXPECT_FALSE(Image->IsModified);

  for (const std::string& path : {pvx, qvf}) {
    TImages loaded(false);
    loaded.LoadFromFile(path, false);
    // These size checks stop the test before the loops ask the copy for a phase or frame it lacks.
    ASSERT_EQ(loaded.GetImageCount(), 1) << path;
    TImage* copy = loaded.GetImage(0);
    ASSERT_EQ(copy->GetPhaseCount(), Image->GetPhaseCount());
    for (int32_t p = 0; p < Image->GetPhaseCount(); ++p) {
      ASSERT_EQ(copy->GetPhase(p)->GetFrameCount(), Image->GetPhase(p)->GetFrameCount());
      for (int32_t f = 0; f < Image->GetPhase(p)->GetFrameCount(); ++f) {
        const TFrame* a = Frame(p, f);
        const TFrame* b = copy->GetPhase(p)->GetFrame(f);
        // The older variant keeps only opaque and clear pixels exactly; these pictures have partial alpha.
        if (path == pvx)
          EXPECT_TRUE(SamePixels(*a->Picture, *b->Picture)) << p << "," << f;
        else
          EXPECT_EQ(a->Picture->Width, b->Picture->Width);
        EXPECT_EQ(a->HotSpot.X, b->HotSpot.X);
        EXPECT_EQ(double(a->Delay), double(b->Delay));
      }
    }
  }
  // For a document the pixel loader gives the first frame of the first phase.
  std::unique_ptr<TPixels> first(LoadFileAsPixels(pvx));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(SamePixels(*first, *Frame(0, 0)->Picture));

  // With no image selected a save must raise and leave no file behind.
  List->SetImageSelection(TRangeSelection{0, 0, 0});
  EXPECT_THROW(List->SaveToFile((Dir / "none.pvx").string(), false), Exception);
  EXPECT_FALSE(fs::exists(Dir / "none.pvx"));
}

TEST_F(FileTypesTest, EverySavableKindWritesAPictureThatLoadsBack) {
  List->SetImageSelection(TRangeSelection{0, 1, 0});
  for (const char* name : {"keep.gif", "keep.ico", "keep.cur", "keep.ani", "keep.tga", "keep.jpg"}) {
    // The file already holds four bytes that are no picture, so loading one back proves that the
    // save replaced them.
    const std::string path = Write(name, {'k', 'e', 'e', 'p'});
    List->SaveToFile(path, true);
    std::unique_ptr<TPixels> back(LoadFileAsPixels(path));
    ASSERT_NE(back, nullptr) << name;
    EXPECT_GT(back->Width, 0) << name;
  }
  // The files hold one phase of three: the document keeps its own name.
  EXPECT_TRUE(Image->FileName.empty());
}

// Which files keep the whole of the image saved to them: documents always;
// an animation, icon or cursor file one phase of frames; a picture file one
// frame; a file that cannot be saved nothing.
TEST_F(FileTypesTest, SavesWholeSaysWhichFilesKeepTheWholeImage) {
  List->SetImageSelection(TRangeSelection{0, 1, 0});
  // Whole lists the names SavesWhole must accept for this shape of image, Part those it must
  // refuse. Only names are asked about; nothing is written.
  struct TCase {
    const char* Shape;
    int32_t Phases;  // the phases and frames of the first phase left
    int32_t Frames;
    std::vector<const char*> Whole, Part;
  };
  const TCase cases[] = {
      {"three phases", 3, 3, {"a.pvx", "a.qvf"}, {"a.gif", "a.ani", "a.ico", "a.png", "a.wmf", "a.txt", "a"}},
      {"one phase of three frames",
       1,
       3,
       {"a.pvx", "a.gif", "a.ani", "a.ico", "a.cur"},
       {"a.png", "a.bmp", "a.jpg", "a.tga"}},
      {"one frame", 1, 1, {"a.png", "a.bmp", "a.jpg", "a.tga", "a.gif", "a.pvx"}, {"a.emf"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shape);
    // The cases cut down the same image one after another, so their order must run from larger to
    // smaller. The first removes no phases (3 - 3), the second two (3 - 1), and the third only
    // frames, leaving one.
    Image->DeletePhases(c.Phases, Image->GetPhaseCount() - c.Phases);
    Phase(0)->DeleteFrames(c.Frames, Phase(0)->GetFrameCount() - c.Frames);
    for (const char* name : c.Whole) EXPECT_TRUE(List->SavesWhole(name)) << name;
    for (const char* name : c.Part) EXPECT_FALSE(List->SavesWhole(name)) << name;
  }
}

TEST_F(FileTypesTest, SavesPngAndBmpOfTheFirstSelectedFrame) {
  List->SetImageSelection(TRangeSelection{0, 1, 0});
  // The frame a single-picture file is expected to hold. Only its width and height are compared
  // with what loads back.
  const TFrame* first = List->FirstSelectedFrame(List->GetSelection());
  ASSERT_NE(first, nullptr);
  for (const char* name : {"out.png", "out.bmp"}) {
    const std::string path = (Dir / name).string();
    List->SaveToFile(path, false);
    std::unique_ptr<TPixels> back(LoadFileAsPixels(path));
    ASSERT_NE(back, nullptr) << name;
    EXPECT_EQ(back->Width, first->Picture->Width) << name;
    EXPECT_EQ(back->Height, first->Picture->Height) << name;
  }
}

}  // namespace
