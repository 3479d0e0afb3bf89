// The key pipeline: short-cut hooks first, then the dialog-key queries, then
// the focused control; virtual keys and shift state from Qt's keys.
#include <QDialog>
#include <QGuiApplication>
#include <memory>
#include <string>

#include "platform/menu_keys.h"

#include "tests/platform/qt/qt_input.h"

namespace {

struct TKeyLog {
  std::vector<std::string> Steps;
  uint16_t HandleApp = 0;   // key the application's hook takes
  uint16_t HandleForm = 0;  // key the form's hook takes
  TShiftState LastShift;
  int32_t LastKeyData = 0;
  void App(TWMKey& key, bool& handled) {
    Steps.push_back("app:" + std::to_string(key.CharCode));
    LastShift = KeyDataToShiftState(key.KeyData);
    LastKeyData = key.KeyData;
    handled = key.CharCode == HandleApp;
  }
  void Form(TWMKey& key, bool& handled) {
    Steps.push_back("form:" + std::to_string(key.CharCode));
    handled = key.CharCode == HandleForm;
  }
  void Down(TObject*, uint16_t& key, TShiftState) { Steps.push_back("down:" + std::to_string(key)); }
  void Press(TObject*, char32_t& key) { Steps.push_back("char:" + std::to_string(uint32_t(key))); }
};

class KeysTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Control = new TRecorder(Form.get());
    Control->SetParent(Form.get());
    Control->SetBounds(0, 0, 50, 50);
    Control->SetTabStop(true);
    Next = new TRecorder(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(60, 0, 50, 50);
    Next->SetTabStop(true);
    Form->Show();
    Application->OnShortCut = TShortCutEvent(&Log, &TKeyLog::App);
    Form->OnShortCut = TShortCutEvent(&Log, &TKeyLog::Form);
    Control->OnKeyDown = TKeyEvent(&Log, &TKeyLog::Down);
    Control->OnKeyPress = TKeyPressEvent(&Log, &TKeyLog::Press);
  }
  std::vector<std::string> Press(int key, const QString& text,
                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Log.Steps.clear();
    SendKey(Control, QEvent::KeyPress, key, text, modifiers);
    SendKey(Control, QEvent::KeyRelease, key, text, modifiers);
    return Log.Steps;
  }
  using Steps = std::vector<std::string>;
  std::unique_ptr<TForm> Form;
  TRecorder* Control = nullptr;
  TRecorder* Next = nullptr;
  TKeyLog Log;
};

TEST_F(KeysTest, AKeyPressReachesTheShortCutHooksBeforeTheFocusedControl) {
  EXPECT_EQ(Press(Qt::Key_A, "a"), (Steps{"app:65", "form:65", "down:65", "char:97"}));
  Log.HandleApp = 'S';
  EXPECT_EQ(Press(Qt::Key_S, "\x13", Qt::ControlModifier), (Steps{"app:83"}));
  EXPECT_TRUE(Log.LastShift.Contains(ssCtrl));
  EXPECT_FALSE(Log.LastShift.Contains(ssShift));
  Log.HandleForm = VK_F1 + 1;
  EXPECT_EQ(Press(Qt::Key_F2, ""), (Steps{"app:113", "form:113"}));
  // Alt keys come as system keys with Alt in the key data.
  Log.HandleApp = 'X';
  EXPECT_EQ(Press(Qt::Key_X, "x", Qt::AltModifier), (Steps{"app:88"}));
  EXPECT_TRUE(Log.LastKeyData & AltMask);
  EXPECT_TRUE(Log.LastShift.Contains(ssAlt));
}

TEST_F(KeysTest, QtKeysBecomeVirtualKeys) {
  struct Case {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    uint16_t Vk;
  };
  const Case cases[] = {
      {Qt::Key_Z, Qt::NoModifier, 'Z'},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
      {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
      {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
      {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
      {Qt::Key_BracketLeft, Qt::NoModifier, VK_OEM_4},
      {Qt::Key_F12, Qt::NoModifier, VK_F1 + 11},
      {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
      {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
      {Qt::Key_Print, Qt::NoModifier, VK_SNAPSHOT},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
  };
  for (const Case& c : cases) {
    Press(c.Key, "", c.Modifiers);
    ASSERT_FALSE(Log.Steps.empty());
    EXPECT_EQ(Log.Steps[0], "app:" + std::to_string(c.Vk)) << std::hex << c.Key;
  }
  // The key state follows what the layer saw (a modifier key's own event
  // carries the state before it, as the window system reports it).
  SendKey(Control, QEvent::KeyPress, Qt::Key_Shift, "", Qt::NoModifier);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  SendKey(Control, QEvent::KeyRelease, Qt::Key_Shift, "", Qt::ShiftModifier);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST_F(KeysTest, TheMenuKeyAndShiftF10AskTheFocusedControlForItsContextMenu) {
  Control->Recorded = {WM_CONTEXTMENU};
  Control->SetFocus();
  struct Case {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    size_t Menus;
  };
  const Case cases[] = {
      {Qt::Key_Menu, Qt::NoModifier, 1},  {Qt::Key_F10, Qt::ShiftModifier, 1},
      {Qt::Key_F10, Qt::NoModifier, 0},   {Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, 0},
      {Qt::Key_F9, Qt::ShiftModifier, 0},
  };
  for (const Case& c : cases) {
    Control->Messages.clear();
    Press(c.Key, "", c.Modifiers);
    const auto menus = Control->Of(WM_CONTEXTMENU);
    ASSERT_EQ(menus.size(), c.Menus) << std::hex << c.Key << " " << c.Modifiers;
    for (const TMessage& m : menus) {
      EXPECT_EQ(m.WParam, Control->WindowHandle());
      EXPECT_EQ(LParamToPoint(m.LParam).X, -1);  // the receiver places the menu
      EXPECT_EQ(LParamToPoint(m.LParam).Y, -1);
    }
  }
}

TEST_F(KeysTest, DialogKeysGoToTheFormUnlessTheControlWantsThem) {
  // Tab is a dialog key: the form moves the focus, the control sees no key.
  Control->SetFocus();
  EXPECT_EQ(Form->ActiveControl(), Control);
  EXPECT_EQ(Press(Qt::Key_Tab, "\t"), (Steps{"app:9", "form:9"}));
  EXPECT_EQ(Form->ActiveControl(), Next);
  // A control that wants tabs gets them.
  Control->Handler = [](TMessage& m) {
    if (m.Msg != WM_GETDLGCODE) return false;
    m.Result = DLGC_WANTTAB;
    return true;
  };
  EXPECT_EQ(Press(Qt::Key_Tab, "\t"), (Steps{"app:9", "form:9", "down:9", "char:9"}));
  // CM_CHILDKEY answered by the control ends the key there.
  Control->Handler = [](TMessage& m) {
    if (m.Msg != CM_CHILDKEY || m.WParam != VK_RIGHT) return false;
    m.Result = 1;
    return true;
  };
  EXPECT_EQ(Press(Qt::Key_Right, ""), (Steps{"app:39", "form:39"}));
  EXPECT_EQ(Press(Qt::Key_Left, ""), (Steps{"app:37", "form:37"}));  // the form navigated
}

// Alt alone in a modal dialog of Qt's own (the file dialog) is the dialog's:
// the menu bars behind it are not offered the key, as they are once it is
// gone.
TEST_F(KeysTest, AltAloneInAModalQtDialogIsNoMenuKey) {
  std::vector<uint32_t> offered;
  const TMenuKeyHandler saved = GetMenuKeyHandler();
  SetMenuKeyHandler([&](uint32_t character) {
    offered.push_back(character);
    return true;
  });
  auto altAlone = [](QWidget* to) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &release);
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  };
  {
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(PumpUntil([] { return QGuiApplication::modalWindow() != nullptr; }));
    altAlone(&dialog);
    EXPECT_TRUE(offered.empty());
  }
  ASSERT_TRUE(PumpUntil([] { return QGuiApplication::modalWindow() == nullptr; }));
  altAlone(QtWidget(Form.get()));
  EXPECT_EQ(offered, std::vector<uint32_t>{0});
  SetMenuKeyHandler(saved);
}

}  // namespace
