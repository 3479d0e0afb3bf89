#pragma once
// Shared pieces of the dialog tests: the program's units, and actions run
// inside the next modal loop, where the dialog's controls are driven.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/command_line.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/tablet_events.h"
#include "shell/unit_startup.h"
#include "tests/support/later.h"

namespace dialog_test {

// Runs an action inside the next modal loop.
using TLater = test_support::TPostedAction;

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitializeUnits());
    ParseCommandLine({});
  }
  void TearDown() override { FinalizeUnits(); }

  // A left click at a client point of Control's window.
  static void ClickAt(TWinControl* control, TPoint point) {
    SendSyntheticMouse(control, smDown, point, mbLeft);
    SendSyntheticMouse(control, smUp, point, mbLeft);
  }
  // Types Text into Control, character by character.
  static void Type(TWinControl* control, const std::string& text) {
    for (char c : text) control->Perform(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
  }
  // Moves the focus and lets the focus messages arrive.
  static void Focus(TWinControl* control) {
    control->SetFocus();
    Application->ProcessMessages();
  }
  static void Escape(TWinControl* control) { SendSyntheticKey(control, VK_ESCAPE, "\x1b"); }

  TLater Later;
};

}  // namespace dialog_test
