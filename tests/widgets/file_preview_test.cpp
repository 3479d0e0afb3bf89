// The file dialogs' picture preview, driven headless by a responder in place
// of the user: animations play their frames in order at their delays as the
// timer is stepped by hand, while the sizes of an icon or cursor stand still;
// bad and hostile files show no preview and leave the dialog usable; frames
// with empty pictures show the face only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../support/peak_memory.h"
#include "document/document_list.h"
#include "document/formats/ani_writer.h"
#include "document/formats/gif_writer.h"
#include "document/formats/ico_writer.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/streams.h"
#include "platform/timer.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "raster/text_layout.h"
#include "tests/support/rectangle_metafile.h"
#include "widgets/appearance.h"
#include "widgets/common_controls.h"
#include "widgets/file_dialogs.h"

namespace fs = std::filesystem;

namespace {

const TRGBA FrameColors[] = {MakeRGBA(255, 0, 0, 255), MakeRGBA(0, 255, 0, 255), MakeRGBA(0, 0, 255, 255)};
const double FrameDelays[] = {50, 120, 20};

class FilePreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    InitializeUndo();
    InitializeForms();
    InitializeAppearance();
    Root = fs::temp_directory_path() / ("pictavo_preview_" + std::to_string(::getpid()));
    fs::create_directories(Root);
    Dialog = std::make_unique<TFileOpenDialog>(nullptr);
  }
  void TearDown() override {
    SetFileDialogResponder(nullptr);
    Dialog.reset();
    fs::remove_all(Root);
  }
  // Three 40 x 30 frames in red, green and blue.
  std::string WriteAnimation() {
    TPhase phase;
    for (int32_t i = 0; i < 3; ++i) {
      auto* frame = new TFrame;
      TPixels picture(40, 30);
      picture.Fill(FrameColors[i]);
      frame->Setup(&picture, clWhite, TPoint{0, 0}, nullptr);
      frame->Delay = FrameDelays[i];
      phase.InsertFrame(i, std::unique_ptr<TFrame>(frame));
    }
    TMemoryStream stream;
    WriteGIFPhase(phase, true, stream);
    std::string path = (Root / "walk.gif").string();
    stream.SaveToFile(path);
    return path;
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (Root / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // Runs the dialog with Body standing in for the user.
  void Run(const std::function<void(TFileOpenDialog&)>& body) {
    SetFileDialogResponder([&](TOpenDialog& d) {
      body(static_cast<TFileOpenDialog&>(d));
      return false;
    });
    Dialog->Execute();
  }
  void Select(TFileOpenDialog& d, const std::string& path) {
    d.CurrentFile = path;
    d.DoSelectionChange();
  }
  // The centre of the pane as painted now.
  TBGRA Centre() {
    Dialog->PaintPreview();
    return Dialog->Pixels->GetPixel(Dialog->PaintBox->Width() / 2, Dialog->PaintBox->Height() / 2);
  }

  fs::path Root;
  std::unique_ptr<TFileOpenDialog> Dialog;
};

TBGRA ToPixel(TRGBA c) { return TBGRA{c.B, c.G, c.R, c.A}; }

// A name too long for the pane is shortened in its middle, keeping its start
// and its extension, so that the caption fits beside the tick mark; a short
// name shows whole.
TEST_F(FilePreviewTest, TheCaptionShortensALongNameToFitThePane) {
  const std::string shortName = WriteAnimation();
  const std::string longName =
      (Root / "a walking figure seen from its left side, in eight steps.gif").string();
  fs::copy_file(shortName, longName);
  Run([&](TFileOpenDialog& d) {
    Select(d, longName);
    const std::string caption = d.CheckBox->Caption();
    TRect r;
    GetFontTextRect(caption, *d.CheckBox->Font(), r);
    EXPECT_LE(r.Width(), d.CheckBox->ClientWidth() - 22) << caption;
    EXPECT_NE(caption.find("a walk"), std::string::npos) << caption;
    EXPECT_NE(caption.find("\u2026"), std::string::npos) << caption;
    EXPECT_EQ(caption.substr(caption.size() - 4), ".gif") << caption;
    Select(d, shortName);
    EXPECT_NE(d.CheckBox->Caption().find("walk.gif"), std::string::npos) << d.CheckBox->Caption();
  });
}

TEST_F(FilePreviewTest, AnAnimationPlaysItsFramesInOrderAtTheirDelays) {
  const std::string path = WriteAnimation();
  Run([&](TFileOpenDialog& d) {
    ASSERT_TRUE(d.Shown);
    Select(d, path);
    ASSERT_EQ(d.Frames.size(), 3u);
    EXPECT_EQ(d.LoadedName, path);
    EXPECT_NE(d.CheckBox->Caption().find("walk"), std::string::npos);
    EXPECT_TRUE(d.Timer->GetEnabled());
    // Never enlarged: the 40 x 30 frames stay 40 x 30, centred.
    const int32_t cx = d.PaintBox->Width() / 2, cy = d.PaintBox->Height() / 2;
    ASSERT_GT(cx, 20);
    std::vector<int32_t> shown, intervals;
    std::vector<TBGRA> colours;
    for (int32_t step = 0; step < 7; ++step) {
      shown.push_back(d.FrameIndex);
      intervals.push_back(int32_t(d.Timer->GetInterval()));
      colours.push_back(Centre());
      d.NextPreviewFrame();
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(intervals, (std::vector<int32_t>{50, 120, 20, 50, 120, 20, 50}));
    for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(colours[i], ToPixel(FrameColors[shown[i]])) << i;
    const TBGRA now = ToPixel(FrameColors[d.FrameIndex]);
    EXPECT_EQ(d.Pixels->GetPixel(cx - 20, cy), now);  // the frame's left edge
    EXPECT_EQ(d.Pixels->GetPixel(cx + 19, cy), now);  // and its right one
    EXPECT_NE(d.Pixels->GetPixel(cx - 21, cy), now);  // the face beside it
    // The same selection again loads nothing anew.
    TFrame* first = d.Frames[0];
    Select(d, path);
    EXPECT_EQ(d.Frames[0], first);
    // A delay that rounds to 0 plays at 1 millisecond.
    first->Delay = 0.4;
    d.FrameIndex = 2;
    d.NextPreviewFrame();
    EXPECT_EQ(d.Timer->GetInterval(), 1u);
  });
  // Closing frees the previewed documents.
  EXPECT_FALSE(Dialog->Shown);
  EXPECT_EQ(Dialog->Images->GetImageCount(), 0);
  EXPECT_TRUE(Dialog->Frames.empty());
  EXPECT_FALSE(Dialog->Timer->GetEnabled());
}

// An icon or cursor file holds one picture in several sizes: the preview shows
// the first, as opening the file shows it, and does not flash through the
// others. The same pictures in an animated cursor are its steps and play.
TEST_F(FilePreviewTest, TheSizesOfAnIconOrCursorStandStill) {
  TImage image;
  image.InsertNewPhase(0, false, nfBlank);
  TPhase* phase = image.GetPhase(0);
  const int32_t sides[] = {64, 32, 16};
  for (int32_t i = 0; i < 3; ++i) {
    phase->InsertNewFrame(i, nfBlank);
    TPixels picture(sides[i], sides[i]);
    picture.Fill(FrameColors[i]);
    phase->GetFrame(i)->Setup(&picture, clWhite, TPoint{sides[i] / 2, sides[i] / 2}, nullptr);
  }
  struct Case {
    const char* Name;
    size_t Frames;
  } cases[] = {{"app.ico", 1}, {"app.cur", 1}, {"app.ani", 3}};
  for (const Case& c : cases) {
    TMemoryStream stream;
    const std::string name = c.Name;
    if (name.ends_with(".ani"))
      WriteANI(image, stream);
    else
      WriteICO(image, stream, name.ends_with(".cur"));
    stream.SaveToFile((Root / name).string());
  }
  Run([&](TFileOpenDialog& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      Select(d, (Root / c.Name).string());
      ASSERT_EQ(d.Frames.size(), c.Frames);
      EXPECT_EQ(d.Timer->GetEnabled(), c.Frames > 1);
      // The first picture, 64 pixels across at its own size.
      EXPECT_EQ(d.PreviewRect.Width(), 64);
      const int32_t cx = d.PaintBox->Width() / 2, cy = d.PaintBox->Height() / 2;
      EXPECT_EQ(Centre(), ToPixel(FrameColors[0]));
      EXPECT_EQ(d.Pixels->GetPixel(cx - 32, cy), ToPixel(FrameColors[0]));
      EXPECT_NE(d.Pixels->GetPixel(cx - 33, cy), ToPixel(FrameColors[0]));
    }
  });
}

// The program's own documents preview as they open: a document of two
// frames, in the current and in the older variant, plays them.
TEST_F(FilePreviewTest, TheProgramsOwnDocumentsPlayTheirFrames) {
  const char* const cases[] = {"walk.pvx", "old.qvf"};
  for (const char* name : cases) {
    TImages list(false);
    list.NewImage(0, true, true, nfBlank);
    TPhase* phase = list.GetImage(0)->GetPhase(0);
    phase->InsertNewFrame(1, nfBlank);
    for (int32_t i = 0; i < 2; ++i) {
      TPixels picture(40, 30);
      picture.Fill(FrameColors[i]);
      phase->GetFrame(i)->Setup(&picture, clWhite, TPoint{0, 0}, nullptr);
      phase->GetFrame(i)->Delay = FrameDelays[i];
    }
    list.SetImageSelection(TRangeSelection{0, 1, 0});
    list.SaveToFile((Root / name).string(), false);
  }
  Run([&](TFileOpenDialog& d) {
    for (const char* name : cases) {
      SCOPED_TRACE(name);
      Select(d, (Root / name).string());
      EXPECT_FALSE(d.CannotPreview);
      ASSERT_EQ(d.Frames.size(), 2u);
      EXPECT_TRUE(d.Timer->GetEnabled());
      EXPECT_EQ(Centre(), ToPixel(FrameColors[0]));
      d.NextPreviewFrame();
      EXPECT_EQ(Centre(), ToPixel(FrameColors[1]));
    }
  });
}

// A PNG whose header claims 16384 x 16384 pixels over a few bytes of data.
std::vector<uint8_t> HugeHeaderPNG(const fs::path& scratch) {
  TPixels small(4, 4);
  small.Fill(MakeRGBA(1, 2, 3, 255));
  TPNGImage png;
  png.Assign(&small);
  png.SaveToFile(scratch.string());
  std::ifstream in(scratch, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int i : {16, 20})
    bytes[size_t(i)] = 0, bytes[size_t(i) + 1] = 0, bytes[size_t(i) + 2] = 0x40, bytes[size_t(i) + 3] = 0;
  uint32_t crc = 0xFFFFFFFFu;  // over the chunk type and data, bytes 12..28
  for (size_t i = 12; i < 29; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) bytes[size_t(29 + k)] = uint8_t(crc >> (24 - 8 * k));
  return bytes;
}

TEST_F(FilePreviewTest, BadAndHugeFilesShowNoPreviewAndTheDialogStaysUsable) {
  const std::string good = WriteAnimation();
  const std::string corrupt =
      Write("broken.gif", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0x7F, 0xF7});
  const std::string huge = Write("huge.png", HugeHeaderPNG(Root / "small.png"));
  const std::string text = Write("notes.txt", {'h', 'i'});
  // A GIF whose screen is 16384 x 16384 around one pixel of picture.
  const std::string screen =
      Write("screen.gif",
            {'G', 'I',  'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x40, 0x80, 0, 0, 0,    0,    0, 255, 255,
             255, 0x2C, 0,   0,   0,   0,   1,    0,    1,    0,    0,    2, 2, 0x44, 0x01, 0, 0x3B});
  Run([&](TFileOpenDialog& d) {
    for (const std::string& bad : {corrupt, huge, text, screen}) {
      SCOPED_TRACE(bad);
      const auto usage = peak_memory::Measure([&] { Select(d, bad); });
      EXPECT_LT(usage.PeakBytes, int64_t(64) << 20);
      EXPECT_LT(usage.Seconds, 2.0);
      EXPECT_TRUE(d.CannotPreview);
      EXPECT_TRUE(d.Frames.empty());
      EXPECT_EQ(d.Images->GetImageCount(), 0);
      EXPECT_EQ(Centre(), ToPixel(SystemScheme.Face));
      // The next file previews as usual.
      Select(d, good);
      EXPECT_FALSE(d.CannotPreview);
      EXPECT_EQ(d.Frames.size(), 3u);
    }
    // A folder or nothing highlighted: no preview, and no complaint either.
    Select(d, Root.string());
    EXPECT_FALSE(d.CannotPreview);
    EXPECT_TRUE(d.Frames.empty());
    Select(d, "");
    EXPECT_TRUE(d.Frames.empty());
  });
}

TEST_F(FilePreviewTest, UntickingClearsThePreviewAndTickingLoadsItAgain) {
  const std::string path = WriteAnimation();
  Run([&](TFileOpenDialog& d) {
    Select(d, path);
    ASSERT_EQ(d.Frames.size(), 3u);
    d.CheckBox->Click();
    EXPECT_FALSE(d.ShowPreview);
    EXPECT_TRUE(d.Frames.empty());
    EXPECT_EQ(d.CheckBox->Caption().find("walk"), std::string::npos);
    Select(d, path);  // not previewed while off
    EXPECT_TRUE(d.Frames.empty());
    d.CheckBox->Click();
    EXPECT_TRUE(d.ShowPreview);
    EXPECT_EQ(d.Frames.size(), 3u);
  });
}

TEST_F(FilePreviewTest, FramesWithEmptyPicturesShowTheFaceOnly) {
  Dialog->Images->NewImage(0, true, true, nfBlank);
  TFrame* frame = Dialog->Images->GetImage(0)->GetPhase(0)->GetFrame(0);
  frame->Picture->SetSize(0, 0);
  Dialog->Frames = {frame, frame};
  Dialog->PreviewRect = {};
  EXPECT_EQ(Centre(), ToPixel(SystemScheme.Face));
}

// The dialog takes no key while a preview draws: a metafile costly to draw
// is drawn without smoothing, or not at all, so that the preview comes in a
// moment whatever the file asks for.
TEST_F(FilePreviewTest, AMetafileCostlyToDrawPreviewsInAMomentOrNotAtAll) {
  auto write = [&](const char* name, int32_t count) {
    const std::string bytes = test_support::RepeatedRectangleEmf(2000, 2000, count);
    return Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  };
  const std::string often = write("often.emf", 500);
  const std::string costly = write("costly.emf", 20000);
  Run([&](TFileOpenDialog& d) {
    auto usage = peak_memory::Measure([&] { Select(d, often); });
    EXPECT_LT(usage.Seconds, 2.0);
    EXPECT_FALSE(d.CannotPreview);
    EXPECT_EQ(Centre(), (TBGRA{255, 255, 255, 255}));
    usage = peak_memory::Measure([&] { Select(d, costly); });
    EXPECT_LT(usage.Seconds, 2.0);
    EXPECT_TRUE(d.CannotPreview);
    EXPECT_EQ(d.Images->GetImageCount(), 0);
  });
}

}  // namespace
