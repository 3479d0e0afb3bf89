// The underlined letters of the main window's boxes in every shipped layout,
// and of Customize. Alt and a letter runs a command's short-cut first, then
// opens a menu of the bar, and only then reaches the boxes' controls.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "configuration_fixture.h"
#include "platform/buttons.h"
#include "platform/labels.h"
#include "platform/menus.h"
#include "shell/designer_form.h"
#include "shell/global_menu.h"
#include "tests/support/test_folders.h"
#include "widgets/command.h"
#include "widgets/flat_button.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_registry.h"

namespace {

using namespace configuration_test;

// The letter of each control that Alt and its letter reach (buttons, check
// boxes, captioned flat buttons, labels that hand the keyboard on), shown
// or not: a box, or a tool's part of it, may show later.
void CollectLetters(TControl* control, std::multimap<uint32_t, std::string>& letters) {
  const bool takesLetter = dynamic_cast<TButtonControl*>(control) || dynamic_cast<TFlatButton*>(control) ||
                           (dynamic_cast<TLabel*>(control) && static_cast<TLabel*>(control)->FocusControl());
  if (takesLetter) {
    const uint32_t letter = GetHotkey(control->Caption());
    if (letter != 0) letters.emplace(letter, control->Caption());
  }
  if (auto* window = dynamic_cast<TWinControl*>(control))
    for (int32_t i = 0; i < window->ControlCount(); ++i) CollectLetters(window->Controls(i), letters);
}

// The command that Alt and Letter runs, or nil.
TCommand* AltShortCutOf(uint32_t letter) {
  for (int32_t c = 0; c < CommandList->Count(); ++c) {
    TCommand* command = CommandList->Items(c);
    if (command->IsOn() && command->ShortCuts->IndexOf(static_cast<TShortCut>(scAlt | letter)) >= 0)
      return command;
  }
  return nullptr;
}

TEST_F(ConfigurationTest, EveryLetterInTheBoxesReachesItsControl) {
  for (const char* name : {"Pictavo.cfg", "Advanced.cfg", "Junior.cfg", "Simple.cfg"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_THROW(
        LoadConfiguration(Form, std::string(TestSourceDir()) + "/resources/config/" + name, true));
    std::multimap<uint32_t, std::string> letters;
    for (int32_t i = 0; i < ToolBoxes->BoxCount(); ++i) CollectLetters(ToolBoxes->GetBox(i), letters);
    for (const auto& [letter, caption] : letters) {
      EXPECT_EQ(letters.count(letter), 1u) << caption << " shares its letter";
      if (TCommand* command = AltShortCutOf(letter))
        ADD_FAILURE() << caption << ": Alt+" << char(letter) << " runs " << command->Id;
      for (int32_t m = 0; m < GlobalMenu->Items()->Count(); ++m)
        EXPECT_NE(GetHotkey(GlobalMenu->Items()->Items(m)->Caption), letter)
            << caption << " has the letter of the menu " << GlobalMenu->Items()->Items(m)->Caption;
    }
  }
}

// Customize is no modal dialog: the short-cuts go on working while it is
// open, so its buttons take letters that no short-cut holds.
TEST_F(ConfigurationTest, EveryLetterOfCustomizeReachesItsButton) {
  std::multimap<uint32_t, std::string> letters;
  CollectLetters(CreateDesignerForm(Form), letters);
  ASSERT_FALSE(letters.empty());
  for (const auto& [letter, caption] : letters)
    if (TCommand* command = AltShortCutOf(letter))
      ADD_FAILURE() << caption << ": Alt+" << char(letter) << " runs " << command->Id;
}

}  // namespace
