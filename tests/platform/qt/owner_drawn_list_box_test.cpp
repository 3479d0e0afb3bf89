// The list box: owner-drawn rows get their rectangles and states, a press
// and the navigation keys choose a row (OnClick only when it changes) and
// keep it in view, and the scroll bar appears only when the rows overflow.
#include "platform/owner_drawn_list_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/bevel.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "tests/platform/qt/qt_input.h"

namespace {

struct TDrawn {
  int32_t Index;
  TRect Rect;
  uint8_t State;
};

struct TListEvents {
  int Clicks = 0;
  int DoubleClicks = 0;
  std::vector<TDrawn> Drawn;
  void Click(TObject*) { ++Clicks; }
  void DblClick(TObject*) { ++DoubleClicks; }
  void Draw(TWinControl*, int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas) {
    canvas->FillRect(rect);
    Drawn.push_back({index, rect, state});
  }
};

class ListBoxTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 300, 240);
    List = new TListBox(Form.get());
    List->SetParent(Form.get());
    // Room for exactly five rows of 16 between the two-pixel borders.
    List->SetBounds(10, 10, 150, 84);
    List->SetItemHeight(16);
    List->OnClick = TNotifyEvent(&Events, &TListEvents::Click);
    List->OnDblClick = TNotifyEvent(&Events, &TListEvents::DblClick);
    Form->Show();
    Application->ProcessMessages();
  }
  void Fill(int32_t count) {
    std::vector<std::string> items;
    for (int32_t i = 0; i < count; ++i) items.push_back("Item " + std::to_string(i));
    List->SetItems(items);
  }
  void Press(TPoint p) {
    SendSyntheticMouse(List, smDown, p, mbLeft);
    SendSyntheticMouse(List, smUp, p, mbLeft);
  }
  // One paint of the whole list into a bitmap-sized buffer.
  void Paint() {
    std::vector<uint8_t> bits(size_t(List->Width()) * size_t(List->Height()) * 4);
    TCanvas canvas;
    canvas.SetSurface(TSurface{bits.data(), List->Width(), List->Height()});
    List->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.Flush();
  }
  std::unique_ptr<TForm> Form;
  TListBox* List = nullptr;
  TListEvents Events;
};

TEST_F(ListBoxTest, OwnerDrawnRowsGetTheirRectanglesAndStates) {
  Fill(3);
  List->OnDrawItem = TDrawItemEvent(&Events, &TListEvents::Draw);
  List->SetItemIndex(1);
  // The standard style draws its own text, whatever is set.
  Paint();
  EXPECT_TRUE(Events.Drawn.empty());
  List->SetStyle(lbOwnerDrawFixed);
  Paint();
  ASSERT_EQ(Events.Drawn.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    const TDrawn& d = Events.Drawn[size_t(i)];
    EXPECT_EQ(d.Index, i);
    // No scroll bar: the rows span the inside of the border.
    EXPECT_EQ(d.Rect, (TRect{2, 2 + 16 * i, 148, 18 + 16 * i}));
    EXPECT_EQ((d.State & odSelected) != 0, i == 1) << i;
  }
  EXPECT_EQ(List->ItemAtPos({20, 2 + 16 * 2 + 5}, true), 2);
  EXPECT_EQ(List->ItemAtPos({20, 2 + 16 * 3 + 5}, true), -1);
  EXPECT_EQ(List->ItemAtPos({20, 2 + 16 * 3 + 5}, false), 3);
}

TEST_F(ListBoxTest, APressChoosesARowAndClicksOnlyOnAChange) {
  Fill(3);
  Press({20, 2 + 16 + 4});
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Events.Clicks, 1);
  EXPECT_TRUE(List->Focused());
  Press({20, 2 + 16 + 8});
  EXPECT_EQ(Events.Clicks, 1);
  // Below the last row nothing is chosen.
  Press({20, 75});
  EXPECT_EQ(List->ItemIndex(), 1);
  QPoint row2(20, 2 + 32 + 4);
  SendMouse(List, QEvent::MouseButtonPress, row2, Qt::LeftButton, Qt::LeftButton);
  SendMouse(List, QEvent::MouseButtonRelease, row2, Qt::LeftButton, Qt::NoButton);
  SendMouse(List, QEvent::MouseButtonDblClick, row2, Qt::LeftButton, Qt::LeftButton);
  SendMouse(List, QEvent::MouseButtonRelease, row2, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(Events.DoubleClicks, 1);
}

TEST_F(ListBoxTest, KeysMoveTheChoiceAndKeepItInView) {
  Fill(12);
  List->SetFocus();
  Application->ProcessMessages();
  struct TCase {
    uint16_t Key;
    int32_t Index, Top;
  };
  const TCase cases[] = {
      {VK_DOWN, 0, 0},  {VK_DOWN, 1, 0},  {VK_NEXT, 5, 1}, {VK_END, 11, 7},
      {VK_DOWN, 11, 7}, {VK_PRIOR, 7, 7}, {VK_HOME, 0, 0}, {VK_UP, 0, 0},
  };
  int clicks = 0;
  for (const TCase& c : cases) {
    const int32_t before = List->ItemIndex();
    SendSyntheticKey(List, c.Key, "");
    if (List->ItemIndex() != before) ++clicks;
    EXPECT_EQ(List->ItemIndex(), c.Index) << c.Key;
    EXPECT_EQ(List->TopIndex(), c.Top) << c.Key;
  }
  EXPECT_EQ(Events.Clicks, clicks);
  // Choosing from the program scrolls too, without a click.
  List->SetItemIndex(9);
  EXPECT_EQ(List->TopIndex(), 5);
  EXPECT_EQ(Events.Clicks, clicks);
}

TEST_F(ListBoxTest, TheScrollBarShowsOnlyWhenRowsOverflowAndScrolls) {
  Fill(5);
  EXPECT_TRUE(List->ScrollBarRect().Width() <= 0);
  EXPECT_EQ(List->RowsRect().Right, 148);
  Fill(20);
  const TRect bar = List->ScrollBarRect();
  EXPECT_EQ(bar, (TRect{132, 2, 148, 82}));
  EXPECT_EQ(List->RowsRect().Right, 132);
  // The down arrow, then a press in the track below the thumb (one page).
  Press({140, bar.Bottom - 4});
  EXPECT_EQ(List->TopIndex(), 1);
  Press({140, bar.Bottom - 20});
  EXPECT_EQ(List->TopIndex(), 6);
  // The wheel, and dragging the thumb to the bottom.
  List->Perform(CM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0);
  EXPECT_EQ(List->TopIndex(), 9);
  List->SetTopIndex(0);
  SendSyntheticMouse(List, smDown, {140, bar.Top + 16 + 2}, mbLeft);
  SendSyntheticMouse(List, smMove, {140, bar.Bottom + 40}, mbLeft);
  SendSyntheticMouse(List, smUp, {140, bar.Bottom + 40}, mbLeft);
  EXPECT_EQ(List->TopIndex(), 15);
  EXPECT_EQ(List->ItemIndex(), -1);
  EXPECT_EQ(Events.Clicks, 0);
  // Fewer rows pull the top back.
  List->DeleteItem(19);
  EXPECT_EQ(List->TopIndex(), 14);
}

// Held on the lower arrow the list scrolls a row at once, then after 250 ms
// every 50 ms until the release; held in the track it pages until the thumb
// reaches the pointer. A press on the bar dragged over the rows chooses none.
TEST_F(ListBoxTest, AHeldArrowOrTrackRepeatsAndChoosesNoRow) {
  Fill(40);
  const TRect bar = List->ScrollBarRect();
  const TPoint arrow{140, bar.Bottom - 4};
  const auto pressed = std::chrono::steady_clock::now();
  SendSyntheticMouse(List, smDown, arrow, mbLeft);
  EXPECT_EQ(List->TopIndex(), 1);
  PumpFor(150);
  // Not before the delay (on a loaded machine the pump can end past it).
  if (std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(240))
    EXPECT_EQ(List->TopIndex(), 1);
  ASSERT_TRUE(PumpUntil([&] { return List->TopIndex() >= 4; }));
  SendSyntheticMouse(List, smMove, {40, 30}, mbLeft);
  const int32_t held = List->TopIndex();
  PumpFor(150);
  EXPECT_EQ(List->TopIndex(), held);
  SendSyntheticMouse(List, smUp, {40, 30}, mbLeft);
  EXPECT_EQ(List->ItemIndex(), -1);
  EXPECT_EQ(Events.Clicks, 0);

  List->SetTopIndex(0);
  const TPoint track{140, bar.Bottom - 20};
  SendSyntheticMouse(List, smDown, track, mbLeft);
  EXPECT_EQ(List->TopIndex(), 5);
  ASSERT_TRUE(PumpUntil([&] { return List->TopIndex() == 35; }));
  SendSyntheticMouse(List, smUp, track, mbLeft);
  EXPECT_EQ(List->ItemIndex(), -1);
}

}  // namespace

namespace {

// The list with its scroll bar and bevels beside it, held on a real display
// for a screenshot. Runs only when PICTAVO_DIALOG_SHOT_FOLDER is set (and
// DISPLAY names an X server).
// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_ListBoxShot = ListBoxTest;

TEST_F(DISABLED_ListBoxShot, OnTheScreenForAShot) {
  const char* folder = std::getenv("PICTAVO_DIALOG_SHOT_FOLDER");
  if (!folder) GTEST_SKIP() << "set PICTAVO_DIALOG_SHOT_FOLDER to capture the list box";
  Form->SetColor(clBtnFace);
  Fill(20);
  List->SetItemIndex(3);
  List->SetStyle(lbOwnerDrawFixed);
  List->OnDrawItem = TDrawItemEvent(&Events, &TListEvents::Draw);
  auto* plain = new TListBox(Form.get());
  plain->SetParent(Form.get());
  plain->SetBounds(170, 10, 110, 84);
  plain->SetItems({"Default", "Simple", "Junior"});
  plain->SetItemIndex(1);
  int32_t top = 110;
  for (TBevelShape shape : {bsBox, bsFrame, bsTopLine}) {
    for (TBevelStyle style : {bsLowered, bsRaised}) {
      auto* bevel = new TBevel(Form.get());
      bevel->SetParent(Form.get());
      bevel->SetShape(shape);
      bevel->SetStyle(style);
      bevel->SetBounds(style == bsLowered ? 10 : 150, top, 120, 24);
    }
    top += 32;
  }
  List->SetFocus();
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const std::string command =
      "import -display \"$DISPLAY\" -window root \"" + std::string(folder) + "/list_box_bevels.png\"";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
