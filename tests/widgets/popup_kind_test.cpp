// Which of the widgets' top-level windows ask the window system for a popup
// (unmanaged by the window manager) and of which kind: menus and their
// sub-menus, drop-down panels; never a floating tool window or a form's
// own top-level widget.
#include <gtest/gtest.h>

#include <memory>

#include "platform/create_params.h"
#include "platform/forms.h"
#include "widgets/appearance.h"
#include "widgets/menu_popup.h"
#include "widgets/popup_widget.h"
#include "widgets/tool_window.h"
#include "widgets/widget.h"

namespace {

// The create parameters a widget class gives, read without making a window.
template <class TBase>
class TParamsOf : public TBase {
 public:
  using TBase::TBase;
  TCreateParams Params() {
    TCreateParams params;
    this->CreateParams(params);
    return params;
  }
};

class PopupKindTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
  }
};

TEST_F(PopupKindTest, MenusAndDropDownsArePopupsFloatingWindowsAreNot) {
  TParamsOf<TMenuPopup> menu(nullptr, nullptr, nullptr);
  TParamsOf<TMenuPopup> subMenu(nullptr, nullptr, &menu);
  TParamsOf<TPopupWidget> dropDown(nullptr);
  TParamsOf<TToolWindow> floating(nullptr);
  TParamsOf<TWidget> topLevel(nullptr);
  struct Case {
    const char* Name;
    TCreateParams Params;
    TPopupKind Kind;
  };
  const Case cases[] = {
      {"menu", menu.Params(), TPopupKind::Menu},
      {"sub-menu", subMenu.Params(), TPopupKind::Menu},
      {"drop-down panel", dropDown.Params(), TPopupKind::DropDown},
      {"floating tool window", floating.Params(), TPopupKind::None},
      {"top-level widget", topLevel.Params(), TPopupKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Params.Popup, c.Kind);
    EXPECT_FALSE(c.Params.Style & WS_CHILD);
  }
}

}  // namespace
