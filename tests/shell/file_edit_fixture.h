#pragma once
// The program with its main form, drawing area and tools, for the tests of
// the command routines: documents built to order, frames told apart by the
// colour of their top-left pixel, and organiser strips to open commands for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/command_line.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"

namespace file_edit_test {

namespace fs = std::filesystem;

// An image, a phase and a frame strip owned by Owner (file_edit_fixture.cpp:
// the strips' headers and the command set's cannot meet in one file).
void MakeStrips(TComponent* owner, TWinControl*& images, TWinControl*& phases, TWinControl*& frames);

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("pictavo_file_edit_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::replace);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    SavedRuntime = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
    ASSERT_TRUE(InitializeUnits());
    ParseCommandLine({});
    Application->CreateForm(Form);
    Form->HandleNeeded();
    Form->CompleteStartup();
    MakeStrips(Form, ImageStrip, PhaseStrip, FrameStrip);
  }
  void TearDown() override {
    delete MainForm;
    FinalizeUnits();
    if (SavedRuntime.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
    fs::remove_all(Dir);
  }

  // Replaces the documents: one image per entry, with that many phases of
  // Frames frames each. Every frame is 4 x 3 with its own colour (touched).
  void Documents(const std::vector<int32_t>& phases, int32_t frames = 1) {
    TUpdateScope bracket(*Images->Changes);
    Images->DeleteImages(0, Images->GetImageCount());
    for (size_t i = 0; i < phases.size(); ++i) {
      Images->NewImage(int32_t(i), false, false, nfDefault);
      TImage* image = Images->GetImage(int32_t(i));
      for (int32_t p = 0; p < phases[i]; ++p) {
        image->InsertNewPhase(p, false, nfDefault);
        for (int32_t f = 0; f < frames; ++f) {
          image->GetPhase(p)->InsertNewFrame(f, nfDefault);
          Paint(image->GetPhase(p)->GetFrame(f), Color(int32_t(i), p, f));
        }
      }
      image->IsUntouched = false;
      image->History->ClearUndo();
    }
    Images->SetImageSelection({0, 1, 0});
  }
  static uint8_t Color(int32_t image, int32_t phase, int32_t frame) {
    return uint8_t(1 + image * 100 + phase * 10 + frame);
  }
  static void Paint(TFrame* frame, uint8_t color) {
    TPixels picture(4, 3);
    picture.Fill(TRGBA{color, 0, 0, 255});
    frame->Setup(&picture, frame->PaperColor, TPoint{0, 0}, nullptr);
  }
  // The colour marks of the frames of one phase.
  static std::vector<int32_t> Marks(const TPhase* phase) {
    std::vector<int32_t> marks;
    for (const TFrame* frame : phase->Frames) marks.push_back(frame->Picture->GetPixel(0, 0).R);
    return marks;
  }
  // The colour marks of the first frames of an image's phases.
  static std::vector<int32_t> PhaseMarks(const TImage* image) {
    std::vector<int32_t> marks;
    for (const TPhase* phase : image->Phases)
      marks.push_back(phase->GetFrameCount() ? phase->GetFrame(0)->Picture->GetPixel(0, 0).R : -1);
    return marks;
  }

  TMainForm* Form = nullptr;
  TWinControl* ImageStrip = nullptr;
  TWinControl* PhaseStrip = nullptr;
  TWinControl* FrameStrip = nullptr;
  fs::path Dir;
  std::string SavedRuntime;
};

}  // namespace file_edit_test
