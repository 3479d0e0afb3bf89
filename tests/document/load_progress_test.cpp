#include "document/load_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/images.h"
#include "document/phases.h"
#include "document/wait_form.h"
#include "foundation/error_messages.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "raster/pixels.h"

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
  TForm* Main = nullptr;
};

TEST_F(LoadProgressTest, ReadsMoveTheBarAndCancelStopsTheLoad) {
  TMemoryStream file;
  const std::vector<uint8_t> bytes(size_t(10) << 20, 7);
  file.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  file.SetPosition(0);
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

}  // namespace
