// What the window manager hears of a top-level window: the smallest and
// largest size its constraints and its own narrowing allow, kept up to date
// as they change, and the title-bar buttons its form asks for.
#include <QWidget>
#include <algorithm>
#include <memory>

#include "tests/platform/qt/qt_input.h"

namespace {

// A form whose minimum width follows a child, as the main window's follows
// its docks.
class TRoomyForm : public TForm {
 public:
  explicit TRoomyForm(TComponent* owner) : TForm(owner) {}
  TControl* Side = nullptr;

 protected:
  void ConstrainedResize(int32_t& minWidth, int32_t& minHeight, int32_t& maxWidth,
                         int32_t& maxHeight) override {
    TForm::ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
    if (Side) minWidth = std::max(minWidth, Side->Width() + 100);
  }
};

using SizeLimitsTest = GuiTest;

TEST_F(SizeLimitsTest, ConstraintsBecomeTheWindowsSmallestAndLargestSize) {
  auto form = std::make_unique<TForm>(nullptr);
  form->Constraints = {150, 100, 600, 400};
  form->SetBounds(10, 10, 300, 200);
  form->Show();
  QWidget* window = QtWidget(form.get());
  EXPECT_EQ(window->minimumSize(), QSize(150, 100));
  EXPECT_EQ(window->maximumSize(), QSize(600, 400));
  // The program's own sizing keeps to them as well.
  form->SetBounds(10, 10, 50, 900);
  EXPECT_EQ(form->Width(), 150);
  EXPECT_EQ(form->Height(), 400);
  // Limits lifted reach the window with its next placement.
  form->Constraints = {};
  form->SetBounds(10, 10, 60, 60);
  EXPECT_EQ(window->minimumSize(), QSize(0, 0));
  EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(window->size(), QSize(60, 60));
}

TEST_F(SizeLimitsTest, AMinimumThatFollowsAChildGrowsTheWindowWithIt) {
  auto form = std::make_unique<TRoomyForm>(nullptr);
  auto* side = new TCustomControl(form.get());
  side->SetParent(form.get());
  side->SetBounds(0, 0, 40, 10);
  side->SetAlign(alLeft);
  form->Side = side;
  form->SetBounds(10, 10, 200, 120);
  form->Show();
  Application->ProcessMessages();
  QWidget* window = QtWidget(form.get());
  EXPECT_EQ(window->minimumSize().width(), 140);
  // The child widens: the window's minimum and the window itself follow.
  side->SetWidth(150);
  Application->ProcessMessages();
  EXPECT_EQ(window->minimumSize().width(), 250);
  EXPECT_EQ(window->width(), 250);
  EXPECT_EQ(form->Width(), 250);
}

TEST_F(SizeLimitsTest, AFormWithoutItsMinimiseButtonNamesTheButtonsItKeeps) {
  auto plain = std::make_unique<TForm>(nullptr);
  plain->HandleNeeded();
  const Qt::WindowFlags usual = QtWidget(plain.get())->windowFlags();
  EXPECT_FALSE(usual.testFlag(Qt::CustomizeWindowHint));  // the window manager's usual buttons

  auto kept = std::make_unique<TForm>(nullptr);
  kept->SetBorderIcons(biSystemMenu | biMaximize);
  kept->HandleNeeded();
  const Qt::WindowFlags flags = QtWidget(kept.get())->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
}

}  // namespace
