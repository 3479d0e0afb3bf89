/*
 * Checks which commands a key press runs, which keys stay with a focused edit-like control, how
 * far Ctrl with an arrow scrolls, and which short-cuts are taken for the whole desktop. The
 * ShortCutKeys tests call plain functions and need no running program. The others use the main
 * form with each command's OnExecute pointed at a recorder, so a key leaves an id in Ran instead
 * of doing the command's work. A key test focuses a control, pumps messages, clears Ran, sends the
 * key down and up, pumps again and compares the ids.
 */
#include "shell/short_cut_dispatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "canvas/area.h"
#include "foundation/command_line.h"
#include "platform/combo_box.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/owner_drawn_list_box.h"
#include "platform/tree_view.h"
#include "running_program.h"
#include "shell/commands.h"
#include "shell/main_form.h"
#include "widgets/command.h"

namespace {

namespace fs = std::filesystem;

// A short-cut code is a key code with these modifier bits or-ed in, as in Ct | 'N'.
constexpr TShortCut Sh = scShift, Ct = scCtrl, Al = scAlt;
// Function keys have consecutive codes, so F9 is VK_F1 + 8.
constexpr uint16_t F2 = VK_F1 + 1, F9 = VK_F1 + 8;

// The main form over fresh units; every command records its runs.
class ShortCutDispatchTest : public shell_test::RunningProgramTest {
 protected:
  ShortCutDispatchTest() : RunningProgramTest("short_cuts") {}

  void SetUp() override {
    // The units have to run before the main form is made, and the form before its edit box and the
    // loop over the commands.
    ASSERT_TRUE(StartUnits());
    Form = StartMainForm();
    Form->Show();
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(0, 0, 80, 20);
    // The commands keep the states the cases give them: their own update
    // routines (a selection save needs a float) would decide otherwise.
    for (int32_t i = 0; i < CommandList->Count(); ++i) {
      CommandList->Items(i)->OnExecute = MakeMethod(this, &ShortCutDispatchTest::Executed);
      CommandList->Items(i)->OnUpdate = {};
      CommandList->Items(i)->SetEnabled(true);
    }
  }
  // Ids are kept in the order of the calls, which lets a case with two commands check their order
  // too.
  void Executed(TCommand* command, TObject*) { Ran.push_back(command->Id); }

  TEdit* Edit = nullptr;
  // Grows until a test clears it; each key case does so just before sending its key.
  std::vector<std::string> Ran;
};

// Key events take their modifiers as a set, not as the bits of a short-cut code, hence this second
// form beside Sh, Ct and Al.
TShiftState Shift(bool shift, bool ctrl, bool alt) {
  TShiftState state;
  if (shift) state.Include(ssShift);
  if (ctrl) state.Include(ssCtrl);
  if (alt) state.Include(ssAlt);
  return state;
}

// The whole code decides, not the key alone: Enter stays with the edit box but Shift+Enter does
// not, and Ctrl+Z stays but Ctrl+N does not.
TEST(ShortCutKeys, EditControlsKeepTheKeysTypingNeeds) {
  struct Case {
    TShortCut Code;
    bool StaysWithEdit;
  };
  // With Ctrl only the letters an edit box acts on stay with it.
  const Case cases[] = {
      {'A', true},       {Sh | 'A', true},        {Ct | 'A', true},         {Al | 'A', false},
      {'5', true},       {Ct | '5', false},       {VK_F1, false},           {VK_ESCAPE, false},
      {VK_RETURN, true}, {Sh | VK_RETURN, false}, {VK_LEFT, true},          {Ct | VK_LEFT, true},
      {VK_ADD, true},    {Ct | VK_ADD, false},    {VK_OEM_3, true},         {Ct | VK_OEM_3, false},
      {VK_DELETE, true}, {VK_NUMPAD0, true},      {Ct | VK_NUMPAD0, false}, {VK_MENU, false},
      {Ct | 'C', true},  {Ct | 'V', true},        {Ct | 'X', true},         {Ct | 'Z', true},
      {Ct | 'Y', true},  {Ct | Sh | 'Z', true},   {Ct | 'N', false},        {Ct | 'O', false},
      {Ct | 'S', false}, {Ct | Sh | 'N', false},  {Ct | 'W', false},        {Sh | 'N', true},
  };
  // Codes of failing cases are printed in hexadecimal, where the modifier bits stand apart from
  // the key.
  for (const Case& c : cases) EXPECT_EQ(IsEditControlKey(c.Code), c.StaysWithEdit) << std::hex << c.Code;
}

// A quarter of the client side plus a small addition that grows with the last argument: 800 / 4 +
// 5 = 205 at 400, and 600 / 4 + 1 = 151 at 50. For a side of 3 the quarter is 0, so the addition
// alone, 2 at 100, keeps the picture moving. Home is no arrow and gives no scroll.
TEST(ShortCutKeys, CtrlArrowsScrollAQuarterOfTheClientAndThenSome) {
  EXPECT_EQ(CtrlArrowScroll(VK_RIGHT, 800, 600, 400), (TPoint{205, 0}));
  EXPECT_EQ(CtrlArrowScroll(VK_LEFT, 800, 600, 400), (TPoint{-205, 0}));
  EXPECT_EQ(CtrlArrowScroll(VK_DOWN, 800, 600, 50), (TPoint{0, 151}));
  EXPECT_EQ(CtrlArrowScroll(VK_UP, 3, 3, 100), (TPoint{0, -2}));
  EXPECT_EQ(CtrlArrowScroll(VK_HOME, 800, 600, 400), (TPoint{0, 0}));
}

TEST_F(ShortCutDispatchTest, KeysRunTheCommandsOfTheHighestPriority) {
  // SwitchOff and Disable hold the id of a command to take out for this case, or nothing. Alt+F2
  // belongs to two commands, so taking out the stronger one shows that the key falls through to
  // the other.
  struct Case {
    const char* What;
    bool InEdit;
    uint16_t Key;
    TShiftState Shift;
    std::string SwitchOff, Disable;
    std::vector<std::string> Runs;
  };
  const std::vector<Case> cases = {
      {"plain short-cut", false, 'N', Shift(false, true, false), "", "", {"File|New"}},
      {"priority 1 wins", false, F2, Shift(false, false, true), "", "", {"Selection|Save"}},
      {"switched off: the lower one",
       false,
       F2,
       Shift(false, false, true),
       "Selection|Save",
       "",
       {"File|SaveAs"}},
      {"disabled: the lower one",
       false,
       F2,
       Shift(false, false, true),
       "",
       "Selection|Save",
       {"File|SaveAs"}},
      {"equal priority: both in order",
       false,
       VK_DIVIDE,
       Shift(false, true, false),
       "",
       "",
       {"Zoom|Grid", "Zoom|Transparent"}},
      {"switched off: nothing", false, 'L', Shift(false, false, false), "Shape|Line|Toggle", "", {}},
      {"Delete outside an edit box", false, VK_DELETE, Shift(false, false, false), "", "", {"Edit|Delete"}},
      {"a letter stays with the edit box", true, 'L', Shift(false, false, false), "", "", {}},
      {"Ctrl+letter stays with the edit box", true, 'C', Shift(false, true, false), "", "", {}},
      {"Ctrl+N from an edit box", true, 'N', Shift(false, true, false), "", "", {"File|New"}},
      {"Shift+letter stays with the edit box", true, 'Z', Shift(true, false, false), "", "", {}},
      {"Delete stays with the edit box", true, VK_DELETE, Shift(false, false, false), "", "", {}},
      {"Alt+letter from an edit box", true, 'X', Shift(false, false, true), "", "", {"File|Exit"}},
      // "View|Brushes" on F5 is disabled while no brush box is in the layout.
      {"F-key from an edit box", true, F9, Shift(false, false, false), "", "", {"Play|Preview"}},
  };
  auto find = [](const std::string& id) -> TCommand* {
    for (int32_t i = 0; i < CommandList->Count(); ++i)
      if (CommandList->Items(i)->Id == id) return CommandList->Items(i);
    return nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TCommand* off = c.SwitchOff.empty() ? nullptr : find(c.SwitchOff);
    TCommand* disabled = c.Disable.empty() ? nullptr : find(c.Disable);
    if (off) off->SwitchOff();
    if (disabled) disabled->SetEnabled(false);
    TWinControl* target = c.InEdit ? static_cast<TWinControl*>(Edit) : Area;
    target->SetFocus();
    // Focus changes are worked off before Ran is cleared, so only what the key itself causes is
    // compared.
    Application->ProcessMessages();
    Ran.clear();
    SendSyntheticKey(target, true, c.Key, c.Shift);
    // Each expected id appears once, so the release must not run the command a second time.
    SendSyntheticKey(target, false, c.Key, c.Shift);
    Application->ProcessMessages();
    EXPECT_EQ(Ran, c.Runs);
    // The cases share one set of commands, so each has to put back what it took out before the
    // next begins.
    if (off) off->SwitchOn();
    if (disabled) disabled->SetEnabled(true);
  }
}

// Tree views, list boxes and combo boxes take the keys an edit box takes:
// with the Customize dialog's command tree focused, X went to the next frame.
TEST_F(ShortCutDispatchTest, TreesListsAndCombosKeepTheKeysAnEditKeeps) {
  auto* tree = new TTreeView(Form);
  auto* list = new TListBox(Form);
  auto* combo = new TComboBox(Form);
  combo->SetStyle(csDropDownList);
  // Starts below the fixture's edit box, which ends at 20; steps of 70 keep the controls, 60 high,
  // from overlapping.
  int32_t top = 30;
  for (TWinControl* control : std::initializer_list<TWinControl*>{tree, list, combo}) {
    control->SetParent(Form);
    control->SetBounds(0, top, 80, 60);
    top += 70;
  }
  // Two expected lists for one key: plain X, E and the numeric plus run a command from the drawing
  // area only, while Alt+X and F9 run theirs from everywhere.
  struct Case {
    uint16_t Key;
    TShiftState Shift;
    std::vector<std::string> FromArea, FromControl;
  };
  const Case cases[] = {
      {'X', {}, {"GoTo|NextFrame"}, {}},
      {'E', {}, {"Shape|Ellipse|Toggle"}, {}},
      {VK_ADD, {}, {"Selection|Transform|Expand200"}, {}},
      {'X', Shift(false, false, true), {"File|Exit"}, {"File|Exit"}},
      {F9, {}, {"Play|Preview"}, {"Play|Preview"}},
  };
  const std::pair<const char*, TWinControl*> focused[] = {
      {"area", Area}, {"tree", tree}, {"list", list}, {"combo", combo}};
  for (const auto& [name, control] : focused)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " key " + std::to_string(c.Key));
      control->SetFocus();
      Application->ProcessMessages();
      // If the control had not taken the focus, the results below would say nothing about it, so
      // the test stops here.
      ASSERT_EQ(FindControl(GetFocus()), control);
      Ran.clear();
      SendSyntheticKey(control, true, c.Key, c.Shift);
      SendSyntheticKey(control, false, c.Key, c.Shift);
      Application->ProcessMessages();
      EXPECT_EQ(Ran, control == Area ? c.FromArea : c.FromControl);
    }
}

TEST_F(ShortCutDispatchTest, HotKeysAreOnlyPrintScreenOrCtrlAltKeysOfSwitchedOnCommands) {
  TCommandShortCuts* snapshot = CommandSet->OtherSnapshotWindow->ShortCuts;
  snapshot->Add('S');            // a plain letter: never for the whole desktop
  snapshot->Add(Ct | Al | 'S');  // with Ctrl and Alt: grabbed
  CommandSet->FileNew->ShortCuts->Add(VK_SNAPSHOT);
  // Shift+PrintScreen was not added above, so it is the snapshot command's own short-cut; the
  // plain S is left out.
  EXPECT_EQ(TMainForm::HotKeyCodes(), (std::vector<TShortCut>{VK_SNAPSHOT, Sh | VK_SNAPSHOT, Ct | Al | 'S'}));
  CommandSet->FileNew->SwitchOff();
  CommandSet->OtherSnapshotWindow->SwitchOff();
  // With both commands switched off the list is empty, so a command that is off gives up its hot
  // keys and no other command supplies one.
  EXPECT_TRUE(TMainForm::HotKeyCodes().empty());
  // Nothing is grabbed on offscreen.
  EXPECT_TRUE(Form->HotKeys.empty());
}

TEST_F(ShortCutDispatchTest, AHotKeyMessageRunsOnlyRegisteredCodes) {
  // Shift+PrintScreen stands registered; Ctrl+N is a short-cut, not a hot key.
  Form->HotKeys = {Sh | VK_SNAPSHOT};
  // The message carries a short-cut code. Ctrl+N would run File|New as a typed key, but it is not
  // in HotKeys and is ignored.
  Form->Perform(WM_HOTKEY, Ct | 'N', 0);
  EXPECT_TRUE(Ran.empty());
  Form->Perform(WM_HOTKEY, Sh | VK_SNAPSHOT, 0);
  EXPECT_EQ(Ran, (std::vector<std::string>{"Other|SnapshotWindow"}));
  // The list was filled by hand with nothing grabbed behind it, so it is emptied by hand as well.
  Form->HotKeys.clear();
}

}  // namespace
