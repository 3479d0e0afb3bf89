#pragma once
// A started program for the factory tests: every unit, the main form made
// and its start-up completed (one small empty image), the form shown at a
// size to work in, and a folder of its own for files the test writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/image_defaults.h"
#include "foundation/command_line.h"
#include "platform/forms.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"

class ProgramFixture : public testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("pictavo_factories_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "runtime");
    std::filesystem::permissions(Dir / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    SavedRuntime = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", (Dir / "runtime").c_str(), 1);
    ASSERT_TRUE(InitializeUnits());
    ParseCommandLine({});
    ImageDefaults.Width = 40;
    ImageDefaults.Height = 30;
    if (!StartsForm) return;
    Application->CreateForm(Form);
    Form->HandleNeeded();
    Form->CompleteStartup();
    Form->SetBounds(0, 0, 800, 600);
    Form->Show();
    Application->ProcessMessages();
  }

  void TearDown() override {
    delete MainForm;
    ImageDefaults.Width = 640;
    ImageDefaults.Height = 480;
    FinalizeUnits();
    if (SavedRuntime.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
    std::filesystem::remove_all(Dir);
  }

  bool StartsForm = true;
  TMainForm* Form = nullptr;
  std::filesystem::path Dir;
  std::string SavedRuntime;
};
