/*
 * Swaps the application's palette and checks that a form whose window already exists gets
 * WM_SYSCOLORCHANGE once per swap, the second swap being the return to the saved palette.
 */
#include <QGuiApplication>
#include <QPalette>

#include "tests/platform/gui_fixture.h"

namespace {

// A form that counts the colour-change messages it gets.
class TColourForm : public TForm {
 public:
  explicit TColourForm() : TForm(nullptr) {}
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_SYSCOLORCHANGE) ++Changes;
    TForm::WndProc(message);
  }
  int32_t Changes = 0;
};

using SystemColorsTest = GuiTest;

TEST_F(SystemColorsTest, ANewDesktopPaletteReachesEveryFormOnce) {
  TColourForm form;
  form.HandleNeeded();
  const QPalette saved = QGuiApplication::palette();
  QPalette changed = saved;
  changed.setColor(QPalette::Window, QColor(12, 34, 56));
  QGuiApplication::setPalette(changed);
  PumpUntil([&] { return form.Changes > 0; });
  EXPECT_EQ(form.Changes, 1);
  QGuiApplication::setPalette(saved);
  // The count runs on from 1, so only the restoring swap can bring it to 2.
  PumpUntil([&] { return form.Changes > 1; });
  EXPECT_EQ(form.Changes, 2);
}

}  // namespace
