// Lookup combo boxes: completing typed text to the best item, stepping with
// Up and Down, and text set from outside selecting its item.
#include "widgets/lookup_combo_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms.h"
#include "platform/keys.h"
#include "widgets/appearance.h"

namespace {

class LookupComboBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 300, 200);
    Combo = new TLookupComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 150, 22);
    Combo->SetItems({"Black", "Blue", "Brown", "Green"});
    Combo->OnFocusEnter = TNotifyEvent(this, &LookupComboBoxTest::Entered);
    Form->Show();
    Application->ProcessMessages();
  }
  void Entered(TObject*) { ++Entries; }
  void Type(const std::string& keys) {
    for (char c : keys) Combo->EditPart()->Perform(WM_CHAR, static_cast<WPARAM>(c), 0);
  }
  void Key(uint16_t key) { Combo->EditPart()->Perform(WM_KEYDOWN, key, 0); }
  std::string Selected() const {
    return Combo->Text().substr(static_cast<size_t>(Combo->SelStart()), static_cast<size_t>(Combo->SelLength()));
  }

  std::unique_ptr<TForm> Form;
  TLookupComboBox* Combo = nullptr;
  int Entries = 0;
};

TEST_F(LookupComboBoxTest, TypingCompletesToTheBestItemWithTheRestSelected) {
  Combo->SetFocus();
  EXPECT_EQ(Entries, 1);
  struct TStep {
    const char* Keys;
    const char* Text;
    const char* Selection;
    int32_t Index;
  };
  const TStep steps[] = {
      {"b", "Black", "lack", 0},
      {"l", "Black", "ack", 0},  // typing goes on over the completion
      {"u", "Blue", "e", 1},
      {"x", "Blux", "", -1},  // no item starts so: left as typed
  };
  for (const TStep& s : steps) {
    Type(s.Keys);
    EXPECT_EQ(Combo->Text(), s.Text) << s.Keys;
    EXPECT_EQ(Selected(), s.Selection) << s.Keys;
    EXPECT_EQ(Combo->ItemIndex(), s.Index) << s.Keys;
  }
}

TEST_F(LookupComboBoxTest, UpAndDownStepFromTheBestMatch) {
  Combo->SetFocus();
  struct TCase {
    const char* Start;
    uint16_t Key;
    const char* Text;
  };
  const TCase cases[] = {
      {"Blue", VK_UP, "Black"},   // an exact item text moves to the previous one
      {"Black", VK_UP, "Black"},  // the first stays
      {"Blue", VK_DOWN, "Brown"},
      {"Green", VK_DOWN, "Green"},  // the last stays
      {"gr", VK_PRIOR, "Brown"},    // completed to Green, then the one before
  };
  for (const TCase& c : cases) {
    Combo->SetItemIndex(-1);
    Type(c.Start);
    Combo->SetSelStart(static_cast<int32_t>(Combo->Text().size()));
    Key(c.Key);
    EXPECT_EQ(Combo->Text(), c.Text) << c.Start;
  }
}

TEST_F(LookupComboBoxTest, TextSetFromOutsideSelectsItsItemAndSizesFollowTheFont) {
  Combo->SetText("green");  // not focused: the item is chosen
  EXPECT_EQ(Combo->ItemIndex(), 3);
  Combo->SetText("Purple");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "Purple");
  // Heights from the font's pixel height, positive whatever the sign stored.
  const int32_t pixels = UIFontPixelHeight();
  EXPECT_GT(pixels, 0);
  EXPECT_EQ(Combo->ItemHeight(), 2 + pixels);
  EXPECT_EQ(Combo->EditItemHeight(), 4 + pixels);
  TLookupComboBoxFactory factory(nullptr, "Test|Lookup", "Lookup");
  int32_t w = 0, h = 0;
  ASSERT_TRUE(factory.GetPreferredSize(Combo, w, h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 4 + pixels + 6);
}

}  // namespace
