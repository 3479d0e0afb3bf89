// The layer's combo box: the drop-down list chooses items, typed text and
// chosen items report a change, text set by the program does not; the open
// list shows its widest item whole and stays on the screen, and scrolls by
// its scroll bar when the items do not all fit.
#include "platform/combo_box.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "gui_fixture.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "platform/vertical_scroll_bar.h"

namespace {

struct TChangeCount {
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};

class ComboBoxTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 300, 200);
    Combo = new TComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 140, 22);
    Combo->SetItems({"One", "Two", "Three"});
    Combo->OnChange = TNotifyEvent(&Count, &TChangeCount::Changed);
    Form->Show();
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
  TComboBox* Combo = nullptr;
  TChangeCount Count;
};

TEST_F(ComboBoxTest, TheListChoosesAndKeysOpenAndCloseIt) {
  Combo->SetFocus();
  Combo->EditPart()->Perform(WM_KEYDOWN, VK_F1 + 3, 0);  // F4 opens
  ASSERT_TRUE(Combo->DroppedDown());
  Combo->EditPart()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  Combo->EditPart()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  Combo->EditPart()->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Two");
  EXPECT_EQ(Count.Changes, 1);
  Combo->SetDroppedDown(true);
  Combo->EditPart()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 1);

  // Typing is a change and leaves no item chosen; the program's text is none.
  Combo->EditPart()->Perform(WM_CHAR, 'x', 0);
  EXPECT_EQ(Count.Changes, 2);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Combo->SetText("Three");
  EXPECT_EQ(Combo->EditPart()->Text(), "Three");
  EXPECT_EQ(Count.Changes, 2);

  // A drop-down list steps through its items by keys.
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(0);
  Combo->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Count.Changes, 3);
  // and goes to either end by Home and End.
  Combo->Perform(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  Combo->Perform(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Count.Changes, 5);
}

// The open list's paging keys move its hot row from where the arrows left
// it, and only Enter chooses: Page Down after two Downs in a list of twenty
// items must not jump back to the item after the chosen one.
TEST_F(ComboBoxTest, TheOpenListPagesFromItsHotRow) {
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i) items.push_back("Item " + std::to_string(i));
  Combo->SetItems(items);
  Combo->SetStyle(csDropDownList);
  Combo->DropDownCount = 8;
  struct Case {
    const char* Name;
    std::vector<uint16_t> Keys;
    int32_t Chosen;  // after Enter
  };
  const Case cases[] = {
      {"two Downs then Page Down", {VK_DOWN, VK_DOWN, VK_NEXT}, 9},
      {"Page Down twice, then Page Up", {VK_NEXT, VK_NEXT, VK_PRIOR}, 7},
      {"Page Down past the end", {VK_NEXT, VK_NEXT, VK_NEXT, VK_NEXT}, 19},
      {"Page Up past the start", {VK_DOWN, VK_PRIOR}, 0},
      {"End", {VK_END}, 19},
      {"End then Home", {VK_END, VK_HOME}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Combo->SetItemIndex(0);
    Combo->SetFocus();
    Combo->SetDroppedDown(true);
    const int changes = Count.Changes;
    for (const uint16_t key : c.Keys) Combo->Perform(WM_KEYDOWN, key, 0);
    EXPECT_TRUE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_EQ(Count.Changes, changes);
    Combo->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), c.Chosen);
  }
}

TEST_F(ComboBoxTest, AClickOnTheArrowOpensTheListAndAClickInItChooses) {
  // The press on the arrow opens the list; the list keeps it open after the
  // release (the combo box's own press capture must not close it).
  for (const TComboBoxStyle style : {csDropDown, csDropDownList}) {
    SCOPED_TRACE(style == csDropDown ? "editable" : "list only");
    Combo->SetStyle(style);
    Combo->SetItemIndex(0);
    Application->ProcessMessages();
    const TPoint arrow{Combo->ClientWidth() - 8, Combo->ClientHeight() / 2};
    SendSyntheticMouse(Combo, smDown, arrow, mbLeft);
    SendSyntheticMouse(Combo, smUp, arrow, mbLeft);
    Application->ProcessMessages();
    ASSERT_TRUE(Combo->DroppedDown());
    // The third row of the list, which lies below the combo box.
    const TPoint third{20, Combo->Height() + 1 + Combo->ItemHeight() * 2 + Combo->ItemHeight() / 2};
    SendSyntheticMouse(Combo, smMove, third, mbLeft);
    SendSyntheticMouse(Combo, smDown, third, mbLeft);
    SendSyntheticMouse(Combo, smUp, third, mbLeft);
    Application->ProcessMessages();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 2);
  }
}

// The drop-down list: the combo box's window other than its edit part.
TWinControl* ListOf(TComboBox* combo) {
  for (int32_t i = 0; i < combo->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TWinControl*>(combo->Components(i));
        control && control != combo->EditPart())
      return control;
  return nullptr;
}

TEST_F(ComboBoxTest, TheOpenListShowsItsWidestItemAndStaysOnTheScreen) {
  const std::string longName = "Condensed Extra Bold Oblique Display Family";
  TCanvas measure;
  measure.Font.Assign(Combo->Font());
  const int32_t longWidth = measure.TextWidth(longName);
  const TRect screen = Screen->MonitorWorkAreaAt(Combo->ClientToScreen({0, 0}));
  ASSERT_GT(longWidth, Combo->Width());
  ASSERT_LT(longWidth + 20, screen.Width());
  struct Case {
    const char* Name;
    std::vector<std::string> Items;
    int32_t FormLeft, FormTop;  // from the work area's left and top; negative: from its right or bottom
  };
  const Case cases[] = {
      {"short items: as wide as the box", {"One", "Two"}, 20, 20},
      {"a long item widens it", {"One", longName, "Two"}, 20, 20},
      {"at the screen's right edge", {"One", longName}, -200, 20},
      {"at the screen's bottom edge", {"One", longName, "Two"}, 20, -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetBounds(c.FormLeft >= 0 ? screen.Left + c.FormLeft : screen.Right + c.FormLeft,
                    c.FormTop >= 0 ? screen.Top + c.FormTop : screen.Bottom + c.FormTop, 300, 200);
    Combo->SetItems(c.Items);
    Application->ProcessMessages();
    Combo->SetDroppedDown(true);
    Application->ProcessMessages();
    TWinControl* list = ListOf(Combo);
    ASSERT_NE(list, nullptr);
    const TPoint at = list->ClientToScreen({0, 0});
    int32_t widest = 0;
    for (const std::string& item : c.Items) widest = std::max(widest, measure.TextWidth(item));
    EXPECT_GE(list->Width(), std::max(Combo->Width(), widest + 4));
    EXPECT_GE(at.X, screen.Left);
    EXPECT_LE(at.X + list->Width(), screen.Right);
    EXPECT_GE(at.Y, screen.Top);
    EXPECT_LE(at.Y + list->Height(), screen.Bottom);
    if (c.FormLeft >= 0) {
      EXPECT_EQ(at.X, Combo->ClientToScreen({0, 0}).X);
    }
    Combo->SetDroppedDown(false);
  }
}

// A move, press and release at a client point of the open list.
void ClickAt(TWinControl* list, TPoint p) {
  SendSyntheticMouse(list, smMove, p, mbLeft);
  SendSyntheticMouse(list, smDown, p, mbLeft);
  SendSyntheticMouse(list, smUp, p, mbLeft);
}

// The middle of the list's scroll bar, which lies inside its one-pixel frame
// along the right edge: this far left of the edge.
constexpr int32_t BarFromRight = 1 + VerticalScrollBarWidth / 2;

TEST_F(ComboBoxTest, ALongListScrollsByItsBarAndStaysOpen) {
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("Item " + std::to_string(i));
  const int32_t rows = Combo->DropDownCount, maxTop = 20 - rows;
  ASSERT_EQ(rows, 8);
  struct Case {
    const char* Name;
    // Acts on the open list, given its client size.
    void (*Act)(TWinControl* list, int32_t width, int32_t height);
    int32_t Top;
  };
  const Case cases[] = {
      {"the lower arrow: one item",
       [](TWinControl* l, int32_t w, int32_t h) {
         ClickAt(l, {w - BarFromRight, h - 8});
       },
       1},
      {"the upper arrow at the top: none",
       [](TWinControl* l, int32_t w, int32_t) {
         ClickAt(l, {w - BarFromRight, 8});
       },
       0},
      {"the track below the thumb: a page",
       [](TWinControl* l, int32_t w, int32_t h) {
         ClickAt(l, {w - BarFromRight, h - 1 - VerticalScrollBarWidth - 3});
       },
       rows},
      {"the wheel: one item",
       [](TWinControl* l, int32_t, int32_t) {
         l->Perform(WM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(-120))) << 16,
                    PointToLParam(l->ClientToScreen({4, 4})));
       },
       1},
      {"the thumb dragged to the bottom: the last page",
       [](TWinControl* l, int32_t w, int32_t h) {
         const TPoint grip{w - BarFromRight, 1 + VerticalScrollBarWidth + 4};
         SendSyntheticMouse(l, smDown, grip, mbLeft);
         SendSyntheticMouse(l, smMove, {grip.X, h + 40}, mbLeft);
         SendSyntheticMouse(l, smUp, {grip.X, h + 40}, mbLeft);
       },
       maxTop},
  };
  Combo->SetItems(many);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Combo->SetDroppedDown(true);
    Application->ProcessMessages();
    TWinControl* list = ListOf(Combo);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Combo->DropDownTopIndex(), 0);
    c.Act(list, list->ClientWidth(), list->ClientHeight());
    Application->ProcessMessages();
    EXPECT_TRUE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->DropDownTopIndex(), c.Top);
    // The first row shown is the one a click chooses.
    ClickAt(list, {4, 1 + Combo->ItemHeight() / 2});
    Application->ProcessMessages();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), c.Top);
    Combo->SetItemIndex(-1);
  }

  // The keys scroll the hot item into view.
  Combo->SetFocus();
  Combo->SetDroppedDown(true);
  for (int32_t i = 0; i <= rows; ++i) Combo->EditPart()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Combo->DropDownTopIndex(), 1);
  Combo->SetDroppedDown(false);

  // Where every item fits there is no bar: a row reaches the right edge.
  Combo->SetItems({"One", "Two", "Three"});
  Combo->SetDroppedDown(true);
  Application->ProcessMessages();
  TWinControl* list = ListOf(Combo);
  ClickAt(list, {list->ClientWidth() - BarFromRight, 1 + Combo->ItemHeight() * 2 + 2});
  Application->ProcessMessages();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 2);
}

// The list opens on the item the box's text names, however the text came:
// set with the items there, before them, or before the window was made;
// Enter in the just-opened list keeps that item, and a named item past the
// first page is scrolled into view.
TEST_F(ComboBoxTest, TheListOpensOnTheItemItsTextNames) {
  std::vector<std::string> sizes;
  for (int i = 1; i <= 12; ++i) sizes.push_back(std::to_string(i * 25) + "%");
  const std::vector<std::string> words{"two", "ONE"};
  struct Case {
    const char* Name;
    const std::vector<std::string>& Items;
    bool TextFirst, BeforeWindow;
    const char* Text;
    int32_t Expected;
  };
  const Case cases[] = {
      {"text after the items", sizes, false, false, "100%", 3},
      {"text before the items", sizes, true, false, "100%", 3},
      {"text before the window", sizes, true, true, "100%", 3},
      {"an item past the first page", sizes, false, false, "275%", 10},
      {"letters of another case", words, false, false, "One", 1},
      {"no item named", sizes, false, false, "110%", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto combo = std::make_unique<TComboBox>(nullptr);
    combo->SetBounds(10, 40, 140, 22);
    if (!c.BeforeWindow) {
      combo->SetParent(Form.get());
      Application->ProcessMessages();
    }
    if (c.TextFirst) combo->SetText(c.Text);
    combo->SetItems(c.Items);
    if (!c.TextFirst) combo->SetText(c.Text);
    if (c.BeforeWindow) combo->SetParent(Form.get());
    Application->ProcessMessages();
    combo->SetFocus();
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    const int32_t lastTop = std::max(0, combo->ItemCount() - combo->DropDownCount);
    EXPECT_EQ(combo->DropDownTopIndex(), std::clamp(c.Expected, 0, lastTop));
    combo->EditPart()->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), c.Expected);
    if (c.Expected >= 0) {
      EXPECT_EQ(combo->Text(), c.Items[static_cast<size_t>(c.Expected)]);
    }
  }
}

// Held on the list's lower arrow, the list scrolls a row at once, again
// after 250 ms and then every 50 ms; off the arrow it pauses, and the release
// stops it. Held on the track it pages until the thumb reaches the pointer.
TEST_F(ComboBoxTest, AHeldArrowOrTrackOfTheListRepeats) {
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i) many.push_back("Item " + std::to_string(i));
  Combo->SetItems(many);
  Combo->SetDroppedDown(true);
  Application->ProcessMessages();
  TWinControl* list = ListOf(Combo);
  ASSERT_NE(list, nullptr);
  const int32_t x = list->ClientWidth() - BarFromRight, h = list->ClientHeight();
  const TPoint arrow{x, h - 8};
  SendSyntheticMouse(list, smMove, arrow, mbLeft);
  const auto pressed = std::chrono::steady_clock::now();
  SendSyntheticMouse(list, smDown, arrow, mbLeft);
  EXPECT_EQ(Combo->DropDownTopIndex(), 1);
  PumpFor(150);
  // Not before the delay (on a loaded machine the pump can end past it).
  if (std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(240))
    EXPECT_EQ(Combo->DropDownTopIndex(), 1);
  ASSERT_TRUE(PumpUntil([&] { return Combo->DropDownTopIndex() >= 4; }));
  SendSyntheticMouse(list, smMove, {4, 4}, mbLeft);
  int32_t held = Combo->DropDownTopIndex();
  PumpFor(150);
  EXPECT_EQ(Combo->DropDownTopIndex(), held);
  SendSyntheticMouse(list, smMove, arrow, mbLeft);
  ASSERT_TRUE(PumpUntil([&] { return Combo->DropDownTopIndex() > held; }));
  SendSyntheticMouse(list, smUp, arrow, mbLeft);
  held = Combo->DropDownTopIndex();
  PumpFor(150);
  EXPECT_EQ(Combo->DropDownTopIndex(), held);
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), -1);

  // The track just above the lower arrow: pages until the thumb is there.
  Combo->SetDroppedDown(false);
  Combo->SetDroppedDown(true);
  Application->ProcessMessages();
  const TPoint track{x, h - 1 - VerticalScrollBarWidth - 3};
  SendSyntheticMouse(list, smMove, track, mbLeft);
  SendSyntheticMouse(list, smDown, track, mbLeft);
  EXPECT_EQ(Combo->DropDownTopIndex(), Combo->DropDownCount);
  ASSERT_TRUE(PumpUntil([&] { return Combo->DropDownTopIndex() == 40 - Combo->DropDownCount; }));
  SendSyntheticMouse(list, smUp, track, mbLeft);
  EXPECT_TRUE(Combo->DroppedDown());
  Combo->SetDroppedDown(false);
}

TEST_F(ComboBoxTest, TheScrollBarTakesRoomBesideTheWidestItem) {
  const std::string longName = "Condensed Extra Bold Oblique Display Family";
  TCanvas measure;
  measure.Font.Assign(Combo->Font());
  const int32_t longWidth = measure.TextWidth(longName) + 4;
  for (const int32_t count : {3, 20}) {
    SCOPED_TRACE(count);
    std::vector<std::string> items(static_cast<size_t>(count), "x");
    items[1] = longName;
    Combo->SetItems(items);
    Combo->SetDroppedDown(true);
    Application->ProcessMessages();
    const int32_t bar = count > Combo->DropDownCount ? VerticalScrollBarWidth : 0;
    EXPECT_EQ(ListOf(Combo)->Width(), longWidth + 2 + bar);
    Combo->SetDroppedDown(false);
  }
}

}  // namespace
