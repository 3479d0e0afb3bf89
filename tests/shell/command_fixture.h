#pragma once
// The program as the command tests need it: every unit, the main form shown
// with its drawing area and tools, one picture of a small default size, and
// the scripted answers of file and message dialogs taken back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/image_defaults.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/command_line.h"
#include "foundation/undo.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "running_program.h"
#include "shell/commands.h"
#include "shell/main_form.h"
#include "widgets/command.h"
#include "widgets/input_form.h"

namespace command_test {

namespace fs = std::filesystem;

class CommandTest : public shell_test::RunningProgramTest {
 protected:
  static constexpr int32_t FrameWidth = 32, FrameHeight = 24;

  CommandTest() : RunningProgramTest("commands") {}

  void SetUp() override {
    ASSERT_TRUE(StartUnits());
    ImageDefaults.Width = FrameWidth;
    ImageDefaults.Height = FrameHeight;
    Form = MakeMainForm();
    Form->SetBounds(0, 0, 640, 480);
    Form->CompleteStartup();
    Form->Show();
    Application->ProcessMessages();
    ASSERT_EQ(Images->GetImageCount(), 1);
    ASSERT_NE(Images->CurrentFrame, nullptr);
  }

  // The command's state after its update routine ran.
  static bool IsEnabled(TCommand* command) {
    command->Update();
    return command->Enabled();
  }
  static bool IsChecked(TCommand* command) {
    command->Update();
    return command->Checked();
  }
  // Runs the command as the menu bar would, with no control deciding.
  static void Run(TCommand* command, TObject* sender = nullptr) {
    command->Update();
    command->Execute(sender);
  }

  // A picture W x H of one colour, written as a PNG file under Dir.
  std::string WritePicture(const std::string& name, int32_t width, int32_t height, TBGRA color) {
    TImages list(false);
    list.NewImage(0, true, true, nfBlank);
    TPixels picture(width, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) *picture.PixelAt(x, y) = color;
    list.CurrentFrame->Setup(&picture, 0xFFFFFF, TPoint{}, nullptr);
    list.SetImageSelection({0, 1, 0});
    const std::string path = (Dir / name).string();
    list.SaveToFile(path, false);
    return path;
  }

  static TUndoHistory* History() { return Images->CurrentImage->History.get(); }
};

}  // namespace command_test
