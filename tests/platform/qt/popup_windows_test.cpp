// Popups (menus, drop-down panels, combo lists, hints) are windows the
// window manager leaves alone: override-redirect, never focused by it, with
// the desktop told their kind; every other top-level window, frameless or
// floating ones included, stays the window manager's. A popup made to be
// activated (a panel with edit fields) takes the keyboard when one of its
// controls is given the focus; the others never do.
#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/combo_box.h"
#include "platform/create_params.h"
#include "platform/edits.h"
#include "platform/form_system.h"
#include "platform/hint_window.h"
#include "tests/platform/qt/qt_input.h"

namespace {

// A top-level window made from the style, owner and popup kind a case gives.
class TStyledWindow : public TCustomControl {
 public:
  TStyledWindow(uint32_t style, uint32_t exStyle, bool owned, TPopupKind popup, bool splash = false)
      : TCustomControl(nullptr), Style(style), ExStyle(exStyle), Owned(owned), Popup(popup), Splash(splash) {
    // Shown as a top-level window of the application's, as the hint is.
    SetParentWindow(Application->Handle());
  }
  uint32_t Style, ExStyle;
  bool Owned;
  TPopupKind Popup;
  bool Splash;

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style = Style;
    params.ExStyle = ExStyle;
    params.WndParent = Owned ? Application->Handle() : 0;
    params.Popup = Popup;
    params.Splash = Splash;
  }
};

// A window that notes what it hears of the application's activation.
template <typename TWindow>
class TActivationWatcher : public TWindow {
 public:
  using TWindow::TWindow;
  std::vector<WPARAM> Heard;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_ACTIVATEAPP) Heard.push_back(message.WParam);
    TWindow::WndProc(message);
  }
};

bool Unmanaged(QWidget* window) { return window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint); }

using PopupWindowsTest = GuiTest;

TEST_F(PopupWindowsTest, OnlyPopupsBypassTheWindowManagerAndEachNamesItsKind) {
  const uint32_t popupExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  struct Case {
    const char* Name;
    uint32_t Style, ExStyle;
    bool Owned;
    TPopupKind Popup;
    Qt::WidgetAttribute Type;  // the desktop's type; Qt::WA_AttributeCount: none
    bool Splash = false;
  };
  const Case cases[] = {
      {"menu", WS_POPUP, popupExStyle | WS_EX_CONTROLPARENT, true, TPopupKind::Menu,
       Qt::WA_X11NetWmWindowTypePopupMenu},
      {"drop-down panel", WS_POPUP, popupExStyle | WS_EX_CONTROLPARENT, true, TPopupKind::DropDown,
       Qt::WA_X11NetWmWindowTypeDropDownMenu},
      {"combo list", WS_POPUP, popupExStyle | WS_EX_TOOLWINDOW, true, TPopupKind::Combo,
       Qt::WA_X11NetWmWindowTypeCombo},
      {"unowned popup", WS_POPUP, popupExStyle, false, TPopupKind::Menu, Qt::WA_X11NetWmWindowTypePopupMenu},
      // A floating tool box, a splash screen: frameless, owned, yet placed
      // and stacked by the window manager as before.
      {"floating tool box", WS_POPUP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, true, TPopupKind::None,
       Qt::WA_AttributeCount},
      {"splash screen", WS_POPUP, WS_EX_TOPMOST, true, TPopupKind::None, Qt::WA_X11NetWmWindowTypeSplash,
       true},
      {"tool window", WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, true, TPopupKind::None,
       Qt::WA_AttributeCount},
      {"dialog", WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true, TPopupKind::None, Qt::WA_AttributeCount},
  };
  const Qt::WidgetAttribute types[] = {Qt::WA_X11NetWmWindowTypePopupMenu,
                                       Qt::WA_X11NetWmWindowTypeDropDownMenu, Qt::WA_X11NetWmWindowTypeCombo,
                                       Qt::WA_X11NetWmWindowTypeToolTip, Qt::WA_X11NetWmWindowTypeSplash};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto control = std::make_unique<TStyledWindow>(c.Style, c.ExStyle, c.Owned, c.Popup, c.Splash);
    control->SetBounds(40, 50, 120, 80);
    control->SetVisible(true);
    Application->ProcessMessages();
    QWidget* window = QtWidget(control.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isWindow());
    ASSERT_TRUE(window->isVisible());
    const bool popup = c.Popup != TPopupKind::None;
    EXPECT_EQ(Unmanaged(window), popup);
    if (popup) {
      EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
      EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
      // Placed where the control says, nothing added for a frame.
      EXPECT_EQ(window->geometry(), QRect(40, 50, 120, 80));
    }
    // The kind asked for and no other, on the native window that is up.
    for (Qt::WidgetAttribute type : types) EXPECT_EQ(window->testAttribute(type), type == c.Type);
    // A native window made again (a new owner, say) is told its kind too.
    control->SetVisible(false);
    control->DestroyHandle();
    control->SetVisible(true);
    Application->ProcessMessages();
    window = QtWidget(control.get());
    for (Qt::WidgetAttribute type : types) EXPECT_EQ(window->testAttribute(type), type == c.Type);
  }
}

TEST_F(PopupWindowsTest, TheHintAndTheComboListArePopups) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(100, 100, 300, 200);
  auto* combo = new TComboBox(form.get());
  combo->SetParent(form.get());
  combo->SetBounds(10, 10, 120, 24);
  combo->SetItems({"One", "Two", "Three"});
  form->Show();
  Application->ProcessMessages();
  combo->SetDroppedDown(true);
  Application->ProcessMessages();
  TWinControl* list = nullptr;
  for (int32_t i = 0; i < combo->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TWinControl*>(combo->Components(i));
        control && control != combo->EditPart())
      list = control;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QtWidget(list)->isVisible());
  EXPECT_TRUE(Unmanaged(QtWidget(list)));
  EXPECT_TRUE(QtWidget(list)->testAttribute(Qt::WA_X11NetWmWindowTypeCombo));
  combo->SetDroppedDown(false);
  EXPECT_FALSE(Unmanaged(QtWidget(form.get())));

  auto hint = std::make_unique<THintWindow>(nullptr);
  hint->ActivateHint({200, 200, 300, 220}, "A hint");
  Application->ProcessMessages();
  QWidget* window = QtWidget(hint.get());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Unmanaged(window));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(window->testAttribute(Qt::WA_X11NetWmWindowTypeToolTip));
  hint->ReleaseHint();
}

TEST_F(PopupWindowsTest, OnlyAPopupMadeToBeActivatedTakesTheKeyboardForAControlOfIts) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(100, 100, 300, 200);
  auto* behind = new TEdit(form.get());
  behind->SetParent(form.get());
  behind->SetBounds(10, 10, 80, 22);
  form->Show();
  Application->ProcessMessages();
  for (const bool activatable : {true, false}) {
    SCOPED_TRACE(activatable ? "without WS_EX_NOACTIVATE" : "with WS_EX_NOACTIVATE");
    const uint32_t exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT | (activatable ? 0 : WS_EX_NOACTIVATE);
    auto panel = std::make_unique<TStyledWindow>(WS_POPUP, exStyle, true, TPopupKind::DropDown);
    panel->SetBounds(150, 150, 120, 60);
    auto* field = new TEdit(panel.get());
    field->SetParent(panel.get());
    field->SetBounds(10, 10, 60, 22);
    panel->SetVisible(true);
    Application->ProcessMessages();
    // The dialog behind has the keyboard, as after a popup is shown on X.
    behind->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(GetFocus(), behind->Handle());
    field->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(GetFocus(), activatable ? field->Handle() : behind->Handle());
    EXPECT_EQ(QApplication::activeWindow() == QtWidget(panel.get()), activatable);
    EXPECT_TRUE(Unmanaged(QtWidget(panel.get())));
  }
}

// Another program becoming active is told to every top-level window of
// ours, popups too (an open menu closes on it), and once to each.
TEST_F(PopupWindowsTest, TheApplicationsActivationReachesEveryTopLevelWindowOnce) {
  auto form = std::make_unique<TActivationWatcher<TForm>>(nullptr);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  auto popup = std::make_unique<TActivationWatcher<TStyledWindow>>(WS_POPUP, WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                                                                   true, TPopupKind::Menu);
  popup->SetBounds(150, 150, 120, 60);
  auto* inside = new TActivationWatcher<TCustomControl>(popup.get());
  inside->SetParent(popup.get());
  inside->SetBounds(5, 5, 20, 20);
  popup->SetVisible(true);
  Application->ProcessMessages();
  ApplicationActivated(true);
  popup->Heard.clear(), form->Heard.clear();
  ApplicationActivated(false);
  ApplicationActivated(true);
  EXPECT_EQ(popup->Heard, (std::vector<WPARAM>{0, 1}));
  EXPECT_EQ(form->Heard, (std::vector<WPARAM>{0, 1}));
  // A child hears it from its window, as the form's controls do.
  EXPECT_TRUE(inside->Heard.empty());
}

}  // namespace
