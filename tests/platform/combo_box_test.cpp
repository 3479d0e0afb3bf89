// The layer's combo box: the drop-down list chooses items, typed text and
// chosen items report a change, text set by the program does not; the open
// list shows its widest item whole and stays on the screen.
#include "platform/combo_box.h"

#include <algorithm>
#include <memory>

#include "gui_fixture.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"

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
    if (c.FormLeft >= 0) EXPECT_EQ(at.X, Combo->ClientToScreen({0, 0}).X);
    Combo->SetDroppedDown(false);
  }
}

}  // namespace
