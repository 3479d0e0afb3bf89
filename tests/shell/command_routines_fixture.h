#pragma once
// The running shell for the command-routine tests: every unit started, the
// main form made (drawing area, tools, one new image), with helpers that run
// a command as a menu would and read its states in tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/image_defaults.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "running_program.h"
#include "shell/commands.h"
#include "shell/main_form.h"
#include "widgets/command.h"

namespace command_routines_test {

namespace fs = std::filesystem;

// The states a command shows, as one table row: which command, then
// enabled, ticked and visible.
struct TStateRow {
  TCommand* TCommands::*Command;
  bool Enabled;
  bool Checked;
  bool Visible = true;
};

// The texts a command shows.
struct TTextRow {
  TCommand* TCommands::*Command;
  const std::string* Caption;
  const std::string* Hint;
};

class CommandRoutinesTest : public shell_test::RunningProgramTest {
 protected:
  CommandRoutinesTest() : RunningProgramTest("routines") {}

  void SetUp() override {
    ASSERT_TRUE(StartUnits());
    ImageDefaults.Width = 32;
    ImageDefaults.Height = 24;
    Form = StartMainForm();
  }

  // Runs the command as a menu item would: its states refreshed first, so
  // that a disabled command does nothing.
  static void Run(TCommand* TCommands::*field, TObject* sender = nullptr) {
    TCommand* command = CommandSet->*field;
    ASSERT_NE(command, nullptr);
    command->Update();
    command->Execute(sender);
  }

  static TCommand* Get(TCommand* TCommands::*field) { return CommandSet->*field; }

  // Every row's command refreshed and compared; State names the situation.
  static void ExpectStates(const std::string& state, const std::vector<TStateRow>& rows) {
    for (const TStateRow& row : rows) {
      TCommand* command = CommandSet->*row.Command;
      ASSERT_NE(command, nullptr) << state;
      command->Update();
      SCOPED_TRACE(state + ": " + command->Id);
      EXPECT_EQ(command->Enabled(), row.Enabled);
      EXPECT_EQ(command->Checked(), row.Checked);
      EXPECT_EQ(command->Visible(), row.Visible);
    }
  }

  static void ExpectTexts(const std::vector<TTextRow>& rows) {
    for (const TTextRow& row : rows) {
      TCommand* command = CommandSet->*row.Command;
      ASSERT_NE(command, nullptr);
      SCOPED_TRACE(command->Id);
      EXPECT_EQ(command->Caption(), *row.Caption);
      EXPECT_EQ(command->Hint(), *row.Hint);
    }
  }
};

}  // namespace command_routines_test
