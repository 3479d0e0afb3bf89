#pragma once
// The program with its main form, drawing area and tools, for the tests of
// the command routines: documents built to order, frames told apart by the
// colour of their top-left pixel, and organiser strips to open commands for.
#include <gtest/gtest.h>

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
#include "running_program.h"
#include "shell/main_form.h"

namespace file_edit_test {

namespace fs = std::filesystem;

// An image, a phase and a frame strip owned by Owner (file_edit_fixture.cpp:
// the strips' headers and the command set's cannot meet in one file).
void MakeStrips(TComponent* owner, TWinControl*& images, TWinControl*& phases, TWinControl*& frames);

class ProgramTest : public shell_test::RunningProgramTest {
 protected:
  ProgramTest() : RunningProgramTest("file_edit") {}

  void SetUp() override {
    ASSERT_TRUE(StartUnits());
    Form = StartMainForm();
    MakeStrips(Form, ImageStrip, PhaseStrip, FrameStrip);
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
    for (const auto& frame : phase->Frames) marks.push_back(frame->Picture->GetPixel(0, 0).R);
    return marks;
  }
  // The colour marks of the first frames of an image's phases.
  static std::vector<int32_t> PhaseMarks(const TImage* image) {
    std::vector<int32_t> marks;
    for (const auto& phase : image->Phases)
      marks.push_back(phase->GetFrameCount() ? phase->GetFrame(0)->Picture->GetPixel(0, 0).R : -1);
    return marks;
  }

  TWinControl* ImageStrip = nullptr;
  TWinControl* PhaseStrip = nullptr;
  TWinControl* FrameStrip = nullptr;
};

}  // namespace file_edit_test
