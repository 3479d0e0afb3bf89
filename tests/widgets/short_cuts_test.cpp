// Short-cut texts of every key class, codes from key messages, and the
// capture dialog driven by synthetic keys.
#include "widgets/short_cuts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/texts/text_tables.h"
#include "platform/hot_keys.h"
#include "platform/timer.h"
#include "widgets/appearance.h"

namespace {

// A short-cut code from a virtual key and modifier bits.
constexpr TShortCut Code(int key, int modifiers) { return static_cast<TShortCut>(key | modifiers); }

// SetUp runs before each test and nothing is torn down, so the three initialisers have to bear
// being called again in the same process.
class ShortCutsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    InitializeForms();
    InitializeAppearance();
  }
};

TEST_F(ShortCutsTest, DisplayTextOfEveryKeyClass) {
  struct Case {
    TShortCut Code;
    const char* Text;
  };
  // A code keeps the key in its low byte and the modifiers in bits above it. A key without a name
  // shows its code as two hexadecimal digits: VK_F24 is 0x87, so the key after it reads "Key 88".
  const Case cases[] = {
      {0, "(none)"},
      {'A', "A"},
      {'Z', "Z"},
      {'0', "0"},
      {'9', "9"},
      {VK_F1, "F1"},
      {VK_F1 + 11, "F12"},
      {VK_F24, "F24"},
      {VK_NUMPAD0, "Num 0"},
      {VK_NUMPAD0 + 9, "Num 9"},
      {VK_CLEAR, "Num 5"},
      {VK_MULTIPLY, "Num *"},
      {VK_ADD, "Num +"},
      {VK_SUBTRACT, "Num -"},
      {VK_DECIMAL, "Num ."},
      {VK_DIVIDE, "Num /"},
      {VK_OEM_1, ";"},
      {VK_OEM_PLUS, "="},
      {VK_OEM_COMMA, ","},
      {VK_OEM_MINUS, "-"},
      {VK_OEM_PERIOD, "."},
      {VK_OEM_2, "/"},
      {VK_OEM_3, "`"},
      {VK_OEM_4, "["},
      {VK_OEM_5, "\\"},
      {VK_OEM_6, "]"},
      {VK_OEM_7, "'"},
      {VK_SNAPSHOT, "PrintScreen"},
      {VK_INSERT, "Insert"},
      {VK_DELETE, "Delete"},
      {VK_BACK, "Backspace"},
      {VK_TAB, "Tab"},
      {VK_RETURN, "Enter"},
      {VK_PAUSE, "Pause"},
      {VK_ESCAPE, "Esc"},
      {VK_SPACE, "Space"},
      {VK_PRIOR, "PageUp"},
      {VK_NEXT, "PageDown"},
      {VK_END, "End"},
      {VK_HOME, "Home"},
      {VK_LEFT, "Left"},
      {VK_UP, "Up"},
      {VK_RIGHT, "Right"},
      {VK_DOWN, "Down"},
      {VK_F24 + 1, "Key 88"},  // past F24: the last row
      {VK_OEM_102, "Key E2"},
      // Modifier, lock and input-method keys alone have no text, with or
      // without modifiers.
      {VK_SHIFT, ""},
      {Code(VK_CONTROL, scCtrl), ""},
      {Code(VK_MENU, scAlt), ""},
      {VK_CAPITAL, ""},
      {VK_NUMLOCK, ""},
      {VK_SCROLL, ""},
      {VK_LSHIFT, ""},
      {VK_RMENU, ""},
      // Modifiers in front: Shift, then Ctrl, then Alt.
      {'A' | scShift, "Shift + A"},
      {'A' | scCtrl, "Ctrl + A"},
      {'A' | scAlt, "Alt + A"},
      {'A' | scCtrl | scShift, "Shift + Ctrl + A"},
      {'A' | scAlt | scShift, "Shift + Alt + A"},
      {'A' | scCtrl | scAlt, "Ctrl + Alt + A"},
      {'A' | scShift | scCtrl | scAlt, "Shift + Ctrl + Alt + A"},
      {Code(VK_SNAPSHOT, scAlt), "Alt + PrintScreen"},
      {Code(VK_F1 + 3, scCtrl), "Ctrl + F4"},
  };
  // std::hex prints a failing code in the base used by the "Key 88" texts.
  for (const Case& c : cases) EXPECT_EQ(ShortCutToDisplayText(c.Code), c.Text) << std::hex << c.Code;
}

// Records the code of every key press that reaches the control.
class TKeyControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<TShortCut> Codes;
  void WndProc(TMessage& message) override {
    // Asks for arrows, Tab and the other keys, which dialog navigation could otherwise take before
    // they arrive here as key presses.
    if (message.Msg == WM_GETDLGCODE) {
      message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB;
      return;
    }
    // Combinations with Alt arrive as WM_SYSKEYDOWN, so both messages are recorded. Releases fall
    // through to the base class, which keeps it at one code per press.
    if (message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) {
      TWMKey key{message.Msg, static_cast<uint16_t>(message.WParam), static_cast<int32_t>(message.LParam), 0};
      Codes.push_back(KeyMessageToShortCut(key));
      return;
    }
    TCustomControl::WndProc(message);
  }
};

TShiftState ShiftOf(TShortCut code) {
  uint16_t key;
  TShiftState shift;
  // ShortCutToKey fills both variables by reference; the key is dropped because the callers take
  // it from the low byte themselves.
  ShortCutToKey(code, key, shift);
  return shift;
}

TEST_F(ShortCutsTest, KeyMessagesGiveBackTheCodesOfTheirKeys) {
  TForm form(nullptr);
  auto* control = new TKeyControl(&form);
  control->SetParent(&form);
  control->SetBounds(0, 0, 40, 40);
  form.Show();
  const TShortCut codes[] = {'A',
                             '7' | scShift,
                             Code(VK_F1 + 4, scCtrl),
                             VK_F24,
                             VK_NUMPAD0 + 3,
                             Code(VK_ADD, scCtrl),
                             VK_DIVIDE,
                             Code(VK_OEM_4, scAlt),
                             VK_OEM_7,
                             VK_OEM_102,
                             Code(VK_SNAPSHOT, scAlt),
                             Code(VK_DELETE, scShift | scCtrl),
                             Code(VK_ESCAPE, scShift),
                             'Q' | scShift | scCtrl | scAlt};
  for (TShortCut code : codes) {
    control->Codes.clear();
    // The code is split into key and shift state, sent as a press, and put together again by the
    // control. A round trip must end at the same number.
    SendSyntheticKey(control, true, code & 0xFF, ShiftOf(code));
    SendSyntheticKey(control, false, code & 0xFF, ShiftOf(code));
    // Fatal on purpose: the next check reads Codes[0], which does not exist when the key never
    // arrived.
    ASSERT_EQ(control->Codes.size(), 1u) << ShortCutToDisplayText(code);
    EXPECT_EQ(control->Codes[0], code)
        << ShortCutToDisplayText(code) << " came back as " << ShortCutToDisplayText(control->Codes[0]);
  }
  // Key codes above 255 and 0 give no short-cut.
  EXPECT_EQ(KeyMessageToShortCut(TWMKey{WM_KEYDOWN, 0, 0, 0}), 0);
  EXPECT_EQ(KeyMessageToShortCut(TWMKey{WM_KEYDOWN, 256, 0, 0}), 0);
}

// Runs the dialog while a timer plays keys into it.
struct TDialogRun {
  // Each entry is a key and the modifiers held while it is pressed, played in this order.
  std::vector<std::pair<uint16_t, TShiftState>> Keys;
  // When set, it is called in place of playing Keys and must itself see to it that the dialog
  // closes.
  std::function<void()> Instead;
  bool StayedOpenBeforeLast = false;
  TTimer Timer;
  TDialogRun() {
    // The short delay lets the dialog enter its message loop first; the tick then finds
    // ShortCutForm in place.
    Timer.SetInterval(20);
    Timer.SetOnTimer(TNotifyEvent(this, &TDialogRun::Play));
  }
  void Play(TObject*) {
    // Switched off before anything else, so that the keys are played once even if handling them
    // lets further timer messages through.
    Timer.SetEnabled(false);
    // A failure here returns from Play only, not from the test that called Run.
    ASSERT_NE(ShortCutForm, nullptr);
    if (Instead) return Instead();
    for (size_t i = 0; i < Keys.size(); ++i) {
      // Looked at just before the last key goes down. With Shift, Ctrl, then A, this is at index
      // 2, when the two modifier keys have had their chance to close the dialog.
      if (i + 1 == Keys.size()) StayedOpenBeforeLast = ShortCutForm->ModalResult() == mrNone;
      SendSyntheticKey(ShortCutForm, true, Keys[i].first, Keys[i].second);
      // The release goes to the same form, so the form has to outlive the press that ends the
      // dialog.
      SendSyntheticKey(ShortCutForm, false, Keys[i].first, Keys[i].second);
    }
  }
  bool Run(TShortCut& code) {
    // The timer must be started first: the next call does not return until the dialog is closed,
    // and Play is what closes it.
    Timer.SetEnabled(true);
    return ExecuteShortCutDialog(code);
  }
};

TEST_F(ShortCutsTest, TheDialogWaitsForAKeyCombination) {
  struct Case {
    std::vector<std::pair<uint16_t, TShiftState>> Keys;
    bool Ok;
    TShortCut Code;
  };
  // Esc alone cancels, while Shift + Esc is a short-cut like any other. 0x802C is scAlt, 0x8000,
  // with VK_SNAPSHOT, 0x2C.
  const Case cases[] = {
      // Modifier keys alone keep it open; the combination closes it.
      {{{VK_SHIFT, {}}, {VK_CONTROL, {ssShift}}, {'A', {ssShift, ssCtrl}}}, true, 'A' | scShift | scCtrl},
      {{{VK_ESCAPE, {}}}, false, 0},
      {{{VK_ESCAPE, {ssShift}}}, true, Code(VK_ESCAPE, scShift)},
      {{{VK_TAB, {}}}, true, VK_TAB},
      // PrintScreen where the X server delivers it as a key.
      {{{VK_MENU, {}}, {VK_SNAPSHOT, {ssAlt}}}, true, 0x802C},
  };
  for (const Case& c : cases) {
    TDialogRun run;
    run.Keys = c.Keys;
    // A start value that no case expects, so a cancelled dialog can be seen to leave the caller's
    // code untouched.
    TShortCut code = 0xFFFF;
    EXPECT_EQ(run.Run(code), c.Ok);
    EXPECT_EQ(ShortCutForm, nullptr);
    // With a single key nothing is played before the last one, so the flag would tell nothing.
    if (c.Keys.size() > 1) {
      EXPECT_TRUE(run.StayedOpenBeforeLast);
    }
    EXPECT_EQ(code, c.Ok ? c.Code : 0xFFFF) << ShortCutToDisplayText(code);
  }
}

// PrintScreen never arrives as a key: the dialog holds all eight
// combinations as hot keys while it is shown, and only then.
TEST_F(ShortCutsTest, TheDialogHoldsEveryPrintScreenCombinationWhileShown) {
  // Lets SimulateHotKeyPress stand in for real key presses. The setting outlasts the test unless
  // it is switched off at the end.
  SetHotKeySimulation(true);
  // The hot-key modifiers on the left and the short-cut bits on the right are different sets. All
  // three together give 0x8000 + 0x4000 + 0x2000 + 0x2C = 0xE02C.
  const std::pair<uint32_t, TShortCut> combinations[] = {
      {0, 0x002C},           {MOD_ALT, 0x802C},
      {MOD_CONTROL, 0x402C}, {MOD_SHIFT, 0x202C},
      {MOD_CONTROL | MOD_ALT, 0xC02C}, {MOD_SHIFT | MOD_ALT, 0xA02C},
      {MOD_SHIFT | MOD_CONTROL, 0x602C}, {MOD_SHIFT | MOD_CONTROL | MOD_ALT, 0xE02C}};
  for (const auto& [modifiers, expected] : combinations) {
    TDialogRun run;
    bool delivered = false;
    // The modifiers are copied by name because C++17 does not let a lambda capture a structured
    // binding directly. The rest is held by reference, which is fine as Run returns before these
    // variables go.
    run.Instead = [&, modifiers = modifiers] {
      EXPECT_EQ(ShortCutForm->Caption(), "Define short-cut");
      EXPECT_EQ(ShortCutForm->LabelCaption, "Press a key combination to add as a short-cut...");
      EXPECT_EQ(ShortCutForm->ClientWidth(), 241);
      delivered = SimulateHotKeyPress(modifiers, VK_SNAPSHOT);
      // Without a delivered hot key nothing else would end the dialog, and the test would hang
      // instead of failing.
      if (!delivered) ShortCutForm->SetModalResult(mrCancel);
    };
    TShortCut code = 0;
    EXPECT_TRUE(run.Run(code)) << std::hex << expected;
    EXPECT_TRUE(delivered) << std::hex << expected;
    EXPECT_EQ(code, expected);
    // Closed, the dialog holds none of them any more.
    EXPECT_FALSE(SimulateHotKeyPress(modifiers, VK_SNAPSHOT)) << std::hex << expected;
  }
  SetHotKeySimulation(false);
}

}  // namespace
