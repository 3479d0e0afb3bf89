#pragma once
// A started program for the factory tests: every unit, the main form made
// and its start-up completed (one small empty image), the form shown at a
// size to work in, and a folder of its own for files the test writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/image_defaults.h"
#include "platform/forms.h"
#include "running_program.h"
#include "shell/main_form.h"

class ProgramFixture : public shell_test::RunningProgramTest {
 protected:
  ProgramFixture() : RunningProgramTest("factories") {}

  void SetUp() override {
    ASSERT_TRUE(StartUnits());
    ImageDefaults.Width = 40;
    ImageDefaults.Height = 30;
    if (!StartsForm) return;
    Form = StartMainForm();
    Form->SetBounds(0, 0, 800, 600);
    Form->Show();
    Application->ProcessMessages();
  }

  bool StartsForm = true;
};
