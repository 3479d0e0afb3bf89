#pragma once
// The program as the command tests need it: every unit, the main form shown
// with its drawing area and tools, one picture of a small default size, and
// the scripted answers of file and message dialogs taken back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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
#include "shell/commands.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"
#include "widgets/command.h"
#include "widgets/input_form.h"

namespace command_test {

namespace fs = std::filesystem;

class CommandTest : public testing::Test {
 protected:
  static constexpr int32_t FrameWidth = 32, FrameHeight = 24;

  void SetUp() override {
    Dir = fs::temp_directory_path() / ("pictavo_commands_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "runtime");
    fs::permissions(Dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    SavedRuntime = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", (Dir / "runtime").c_str(), 1);
    ASSERT_TRUE(InitializeUnits());
    ParseCommandLine({});
    ImageDefaults.Width = FrameWidth;
    ImageDefaults.Height = FrameHeight;
    Application->CreateForm(Form);
    Form->HandleNeeded();
    Form->SetBounds(0, 0, 640, 480);
    Form->CompleteStartup();
    Form->Show();
    Application->ProcessMessages();
    ASSERT_EQ(Images->GetImageCount(), 1);
    ASSERT_NE(Images->CurrentFrame, nullptr);
  }

  void TearDown() override {
    SetMessageDlgResponder({});
    SetFileDialogResponder({});
    SetInputResponder({});
    delete MainForm;
    IsOnePicture = false;
    ImageDefaults.Width = 640;
    ImageDefaults.Height = 480;
    FinalizeUnits();
    if (SavedRuntime.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
    fs::remove_all(Dir);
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

  static TUndoHistory* History() { return Images->CurrentImage->History; }

  TMainForm* Form = nullptr;
  fs::path Dir;
  std::string SavedRuntime;
};

}  // namespace command_test
