#include "document/load_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/document_list.h"
#include "document/file_types.h"
#include "document/formats/animation_frame.h"
#include "document/images.h"
#include "document/phases.h"
#include "document/picture_kinds.h"
#include "document/wait_form.h"
#include "foundation/error_messages.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/timer.h"
#include "platform/window_api.h"
#include "raster/pixels.h"
#include "tests/support/rectangle_metafile.h"

namespace fs = std::filesystem;

namespace {

class LoadProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeTextTables();
    Main = new TForm(nullptr);
    Main->SetBounds(0, 0, 300, 200);
    Main->Show();
    WaitForm = new TWaitForm(nullptr);
    LoadProgressDelay = 0;
  }
  void TearDown() override {
    LoadProgressDelay = 0.5;
    delete WaitForm;
    WaitForm = nullptr;
    delete Main;
  }
  // A file of 10 MB to read through the progress stream, at its start.
  static void FillTenMegabytes(TMemoryStream& file) {
    const std::vector<uint8_t> bytes(size_t(10) << 20, 7);
    file.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    file.SetPosition(0);
  }
  TForm* Main = nullptr;
};

TEST_F(LoadProgressTest, ReadsMoveTheBarAndCancelStopsTheLoad) {
  TMemoryStream file;
  FillTenMegabytes(file);
  std::vector<uint8_t> buffer(size_t(6) << 20);
  {
    TLoadProgressStream stream(file, "Opening a (%)");
    stream.ReadBuffer(buffer.data(), 1 << 20);
    EXPECT_TRUE(WaitForm->Visible());
    EXPECT_FALSE(Main->Enabled());
    EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 10);
    EXPECT_EQ(WaitForm->Caption(), "Opening a (10%)");
    // One large read moves the bar on the way, not only at its end.
    stream.ReadBuffer(buffer.data(), int32_t(buffer.size()));
    EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 70);
    WaitForm->CancelButton->Click();
    EXPECT_THROW(stream.ReadBuffer(buffer.data(), 1 << 20), EAbort);
  }
  EXPECT_FALSE(WaitForm->Visible());
  EXPECT_TRUE(Main->Enabled());
}

TEST_F(LoadProgressTest, OpeningAFileShowsTheDialogOnlyForALongLoad) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_load_progress_" + std::to_string(getpid()));
  fs::create_directories(dir);
  TImages source(false);
  source.NewImage(0, true, true, nfBlank);
  TPixels picture(300, 200);
  picture.Clear();
  source.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(&picture, 0xFFFFFF, TPoint{0, 0}, nullptr);
  source.SetImageSelection(TRangeSelection{0, 1, 0});
  const std::string path = (dir / "wait.png").string();
  source.SaveToFile(path, false);

  TImages list(false);
  list.LoadFromFile(path, false);
  EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 100);  // shown, and read to the end
  EXPECT_EQ(WaitForm->Caption(), FormatText(FormatText(txtProgressOpen, "wait.png"), "100%"));
  EXPECT_FALSE(WaitForm->Visible());
  ASSERT_EQ(list.GetImageCount(), 1);

  // A load shorter than the delay shows nothing.
  WaitForm->ProgressBar->SetPosition(0);
  LoadProgressDelay = 60;
  list.LoadFromFile(path, false);
  EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 0);
  EXPECT_EQ(list.GetImageCount(), 2);
  fs::remove_all(dir);
}

TEST_F(LoadProgressTest, FramesMoveTheBarAndBytesMoveItOnlyWithinAFrame) {
  TMemoryStream file;
  FillTenMegabytes(file);
  std::vector<uint8_t> buffer(size_t(6) << 20);
  {
    TLoadProgressStream stream(file, "Opening a (%)");
    stream.FramesRead(0, 0);  // the reader counts its frames: the bytes of that walk move nothing
    stream.ReadBuffer(buffer.data(), 1 << 20);
    EXPECT_TRUE(WaitForm->Visible());
    EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 0);
    stream.FramesRead(1, 4);
    EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 25);
    // Three frames share the 9 MB left: 1 MB read is a third of the next one.
    stream.ReadBuffer(buffer.data(), 1 << 20);
    EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 33);
    stream.ReadBuffer(buffer.data(), int32_t(buffer.size()));
    EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 49);  // never past the frame being read
    stream.FramesRead(2, 4);
    EXPECT_EQ(WaitForm->Caption(), "Opening a (50%)");
    WaitForm->CancelButton->Click();
    EXPECT_THROW(stream.FramesRead(3, 4), EAbort);
  }
  EXPECT_FALSE(WaitForm->Visible());
  EXPECT_TRUE(Main->Enabled());
}

// Counts the times the messages ran: the timer fires only from the message loop.
struct TMessageRuns {
  TMessageRuns() {
    Timer.SetInterval(1);
    Timer.SetOnTimer(TNotifyEvent(this, &TMessageRuns::Tick));
    Timer.SetEnabled(true);
  }
  void Tick(TObject*) { ++Count; }
  int32_t Count = 0;
  TTimer Timer{nullptr};
};

// A reader that seeks between a directory at the start and data at the end
// (as the icon reader does) neither takes the bar back nor repaints the
// dialog on every read: at most once a repaint interval.
TEST_F(LoadProgressTest, ASeekingReaderMovesTheBarOnlyForwardAndRepaintsNowAndThen) {
  TMemoryStream file;
  FillTenMegabytes(file);
  uint8_t bytes[16];
  TLoadProgressStream stream(file, "Opening a (%)");
  TMessageRuns runs;
  const auto start = std::chrono::steady_clock::now();
  int32_t last = 0;
  for (int32_t i = 0; i < 200; ++i) {
    for (const int64_t at : {int64_t(i) * 16, (int64_t(9) << 20) + i * 16}) {
      stream.SetPosition(at);
      stream.ReadBuffer(bytes, sizeof bytes);
      ASSERT_TRUE(WaitForm->Visible());
      const int32_t position = WaitForm->ProgressBar->GetPosition();
      ASSERT_GE(position, last) << "read " << i;
      last = position;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(last, 90);
  EXPECT_LE(runs.Count, elapsed / std::chrono::milliseconds(100) + 2);
}

TEST_F(LoadProgressTest, CancelWorksWhileTheReaderCountsItsFrames) {
  TMemoryStream file;
  const std::vector<uint8_t> bytes(size_t(1) << 20, 7);
  file.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  file.SetPosition(0);
  uint8_t byte = 0;
  TLoadProgressStream stream(file, "Opening a (%)");
  stream.FramesRead(0, 0);
  stream.ReadBuffer(&byte, 1);
  ASSERT_TRUE(WaitForm->Visible());
  WaitForm->CancelButton->Click();
  EXPECT_THROW(stream.ReadBuffer(&byte, 1), EAbort);
}

// Records what a reader reports.
struct TFrameRecorder : TFrameProgress {
  void FramesRead(int32_t done, int32_t total) override { Calls.emplace_back(done, total); }
  std::vector<std::pair<int32_t, int32_t>> Calls;
};

TEST_F(LoadProgressTest, AnimationsReportEachFrameAndCancelLeavesNoDocument) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_frame_progress_" + std::to_string(getpid()));
  fs::create_directories(dir);
  TImages source(false);
  source.NewImage(0, true, true, nfBlank);
  TPhase* phase = source.GetImage(0)->GetPhase(0);
  for (int32_t i = 1; i < 4; ++i) phase->InsertNewFrame(i, nfBlank);
  for (int32_t i = 0; i < 4; ++i) {
    TPixels picture(32, 32);
    picture.Fill(TRGBA{uint8_t(60 * i), 0, 0, 255});
    phase->GetFrame(i)->Setup(&picture, 0xFFFFFF, TPoint{1, 1}, nullptr);
  }
  source.SetImageSelection(TRangeSelection{0, 1, 0});
  phase->SetFrameSelection(TRangeSelection{0, 4, 0});
  // The animations count their frames first, an animated cursor its icons
  // and then the steps made of them; an icon's directory says how many
  // entries it has.
  using TCalls = std::vector<std::pair<int32_t, int32_t>>;
  const struct {
    const char* Name;
    TCalls Expected;
  } files[] = {
      {"walk.gif", {{0, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
      {"walk.ani", {{0, 0}, {0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}}},
      {"walk.ico", {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
  };
  for (const auto& [name, expected] : files) {
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    source.SaveToFile(path, false);
    TFrameRecorder recorder;
    TFileStream file(path, fmOpenRead);
    PictureKindOf(FileTypes[FileTypeOf(path)].Kind).ReadFrames(file, false, &recorder);
    EXPECT_EQ(recorder.Calls, expected);

    TImages list(false);
    list.LoadFromFile(path, false);
    ASSERT_EQ(list.GetImageCount(), 1);
    EXPECT_EQ(list.GetImage(0)->GetPhase(0)->GetFrameCount(), 4);
    EXPECT_EQ(WaitForm->ProgressBar->GetPosition(), 100);
    // The close box of the dialog cancels at its first look at the messages.
    PostMessage(WaitForm->Handle(), WM_CLOSE, 0, 0);
    EXPECT_THROW(list.LoadFromFile(path, false), EAbort);
    EXPECT_EQ(list.GetImageCount(), 1);
    EXPECT_FALSE(WaitForm->Visible());
    EXPECT_TRUE(Main->Enabled());
  }
  fs::remove_all(dir);
}

// A metafile is read at once and then drawn band by band: the dialog comes
// up during the drawing, and Cancel there leaves no document.
TEST_F(LoadProgressTest, CancelDuringAMetafilesDrawingLeavesNoDocument) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_metafile_progress_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "large.emf").string();
  {
    TFileStream out(path, fmCreate);
    const std::string bytes = test_support::SizedRectangleEmf(2000, 2000);
    out.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  }
  // Past the reading of its 132 bytes, well within its drawing.
  LoadProgressDelay = 0.05;
  TImages list(false);
  PostMessage(WaitForm->Handle(), WM_CLOSE, 0, 0);
  EXPECT_THROW(list.LoadFromFile(path, false), EAbort);
  EXPECT_EQ(list.GetImageCount(), 0);
  EXPECT_FALSE(WaitForm->Visible());
  EXPECT_TRUE(Main->Enabled());
  fs::remove_all(dir);
}

}  // namespace
