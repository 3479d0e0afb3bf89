// The edit's characters beyond ASCII: word moves over letters of any script,
// the clipboard's plain text, limits counted in characters, and clicks laid
// out in the edit's own font; undo and redo of the user's editing; the
// selection a text set by the program leaves; a text that just fits keeps
// its place with the caret after it.
#include "platform/edits.h"

#include <memory>

#include "gui_fixture.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/clipboard_bridge.h"
#include "platform/combo_box.h"
#include "platform/keys.h"

namespace {

class EditsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 400, 200);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 300, 40);
    Form->Show();
    Application->ProcessMessages();
    Edit->SetFocus();
  }
  void Press(uint16_t key, TShiftState shift) {
    SendSyntheticKey(Edit, true, key, shift);
    SendSyntheticKey(Edit, false, key, shift);
  }
  std::unique_ptr<TForm> Form;
  TEdit* Edit = nullptr;
};

TEST_F(EditsTest, WordMovesStepOverLettersOfAnyScript) {
  // "naïve café_au 中文": an underscore joins a word, a space parts words.
  Edit->SetText("na\xC3\xAFve caf\xC3\xA9_au \xE4\xB8\xAD\xE6\x96\x87");
  Edit->SetSelStart(0);
  for (int32_t expected : {6, 14, 16}) {
    Press(VK_RIGHT, TShiftState{ssCtrl});
    EXPECT_EQ(Edit->SelStart(), expected);
  }
  for (int32_t expected : {14, 6, 0}) {
    Press(VK_LEFT, TShiftState{ssCtrl});
    EXPECT_EQ(Edit->SelStart(), expected);
  }
  Edit->SetSelStart(16);
  Press(VK_LEFT, TShiftState{ssCtrl, ssShift});
  EXPECT_EQ(Edit->SelText(), "\xE4\xB8\xAD\xE6\x96\x87");
}

TEST_F(EditsTest, ClipboardCarriesPlainTextAndPastesWithinTheLimit) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  Edit->SetText(
      "Gr\xC3\xBC\xC3\x9F"
      "e!");
  Edit->SetSelStart(0);
  Edit->SetSelLength(5);
  Press('C', TShiftState{ssCtrl});
  EXPECT_EQ(ReadClipboardText(),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  Press('X', TShiftState{ssCtrl});
  EXPECT_EQ(Edit->Text(), "!");
  // Another program's text: line breaks dropped, the limit in characters.
  WriteClipboardText("\xC3\xA4\n\xC3\xB6\xC3\xBC\xC3\x9F");
  Edit->MaxLength = 4;
  Press('V', TShiftState{ssCtrl});
  EXPECT_EQ(Edit->Text(), "\xC3\xA4\xC3\xB6\xC3\xBC!");
  EXPECT_EQ(Edit->SelStart(), 3);
}

TEST_F(EditsTest, AClickPutsTheCaretAtTheNearestPlaceInTheEditsFont) {
  Edit->Font()->SetHeight(-24);
  Edit->SetText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  TCanvas measure;
  measure.Font.Assign(Edit->Font());
  const int32_t twoChars = measure.TextWidth("\xC3\xA9\xC3\xA9");
  const int32_t textLeft = 3;  // inside the sunken border
  Edit->Perform(WM_LBUTTONDOWN, 0, MakeLParam(uint16_t(textLeft + twoChars + 1), 20));
  EXPECT_EQ(Edit->SelStart(), 2);
  EXPECT_EQ(Edit->SelLength(), 0);
  Edit->Perform(WM_LBUTTONDOWN, MK_SHIFT, MakeLParam(uint16_t(textLeft + 2 * twoChars - 1), 20));
  EXPECT_EQ(Edit->SelStart(), 2);
  EXPECT_EQ(Edit->SelLength(), 2);
}

// An edit scrolled along a long text shows a shorter text the program puts in
// from its first letter: a click at the left of the box lands before it.
TEST_F(EditsTest, AShorterTextIsShownFromItsStartOnceTheLongOneScrolled) {
  Edit->SetBounds(10, 10, 60, 24);
  Edit->SetText("640 pixels wide and then a good deal more");
  Edit->SetSelStart(int32_t(Edit->Text().size()));
  Edit->Repaint();
  Application->ProcessMessages();
  Edit->SetText("640");
  Edit->Repaint();
  Application->ProcessMessages();
  const int32_t textLeft = 3;  // inside the sunken border
  Edit->Perform(WM_LBUTTONDOWN, 0, MakeLParam(uint16_t(textLeft), 12));
  EXPECT_EQ(Edit->SelStart(), 0);
}

// The caret after the last character stands in the margin beside the text
// area: an edit that the text just fills does not scroll it by a pixel.
TEST_F(EditsTest, ATextThatJustFitsStaysInPlaceWithTheCaretAfterIt) {
  const std::string text = "25600%";
  TCanvas measure;
  measure.Font.Assign(Edit->Font());
  const int32_t textWidth = measure.TextWidth(text);
  const int32_t textLeft = 3;  // inside the sunken border
  Edit->SetBounds(10, 10, textWidth + 2 * textLeft, 24);
  Edit->SetText(text);
  ASSERT_TRUE(Edit->Focused());
  auto paint = [&](int32_t caret) {
    Edit->SetSelStart(caret);
    auto bitmap = std::make_unique<TBitmap>(Edit->Width(), Edit->Height(), pf24bit);
    Edit->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(bitmap->Canvas()), 0);
    Edit->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap->Canvas()), 0);
    return bitmap;
  };
  const auto atStart = paint(0);
  const auto atEnd = paint(int32_t(text.size()));
  // Between the two carets' columns the text is the same.
  for (int32_t x = textLeft + 1; x < textLeft + textWidth; ++x)
    for (int32_t y = 0; y < Edit->Height(); ++y)
      ASSERT_EQ(atEnd->Canvas()->GetPixel(x, y), atStart->Canvas()->GetPixel(x, y)) << x << ", " << y;
  const int32_t middle = Edit->Height() / 2;
  EXPECT_EQ(atEnd->Canvas()->GetPixel(textLeft + textWidth, middle), ColorToRGB(Edit->Font()->GetColor()));
  EXPECT_NE(atStart->Canvas()->GetPixel(textLeft + textWidth, middle), ColorToRGB(Edit->Font()->GetColor()));
}

TEST_F(EditsTest, CtrlZUndoesTheUsersEditingAndCtrlShiftZOrCtrlYRedoesIt) {
  // The program's text is where the history starts.
  Edit->SetText("pic");
  Edit->SetSelStart(3);
  auto type = [&](const std::string& text) {
    for (char c : text)
      SendSyntheticKey(Edit, static_cast<uint16_t>(c >= 'a' ? c - 32 : c), std::string(1, c));
  };
  auto undo = [&] { Press('Z', TShiftState{ssCtrl}); };
  type("tu");
  Press(VK_END, TShiftState{});
  type("re");
  Press(VK_HOME, TShiftState{});
  type("a ");
  ASSERT_EQ(Edit->Text(), "a picture");
  // A run of typing is one step; moving the caret ends the run, also where
  // the caret stays.
  undo();
  EXPECT_EQ(Edit->Text(), "picture");
  EXPECT_EQ(Edit->SelStart(), 0);
  undo();
  EXPECT_EQ(Edit->Text(), "pictu");
  undo();
  EXPECT_EQ(Edit->Text(), "pic");
  EXPECT_EQ(Edit->SelStart(), 3);
  undo();
  EXPECT_EQ(Edit->Text(), "pic");
  Press('Z', TShiftState{ssCtrl, ssShift});
  EXPECT_EQ(Edit->Text(), "pictu");
  Press('Y', TShiftState{ssCtrl});
  Press('Y', TShiftState{ssCtrl});
  EXPECT_EQ(Edit->Text(), "a picture");
  EXPECT_EQ(Edit->SelStart(), 2);
  Press('Y', TShiftState{ssCtrl});
  EXPECT_EQ(Edit->Text(), "a picture");

  // Deleting is a step of its own; a new edit after an undo drops the redo.
  Press(VK_BACK, TShiftState{});
  Press(VK_BACK, TShiftState{});
  EXPECT_EQ(Edit->Text(), "picture");
  undo();
  EXPECT_EQ(Edit->Text(), "a picture");
  type("x");
  Press('Y', TShiftState{ssCtrl});
  EXPECT_EQ(Edit->Text(), "a xpicture");
  undo();
  EXPECT_EQ(Edit->Text(), "a picture");

  // Leaving the edit ends the run of typing, though the caret stays.
  TEdit* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(10, 60, 300, 40);
  Edit->SetSelStart(int32_t(Edit->Text().size()));
  type("s");
  other->SetFocus();
  Application->ProcessMessages();
  ASSERT_FALSE(Edit->Focused());
  Edit->SetFocus();
  Application->ProcessMessages();
  // (The one-line edit selects all when it gets the keyboard.)
  Edit->SetSelStart(int32_t(Edit->Text().size()));
  type("q");
  EXPECT_EQ(Edit->Text(), "a picturesq");
  undo();
  EXPECT_EQ(Edit->Text(), "a pictures");
  undo();
  EXPECT_EQ(Edit->Text(), "a picture");

  // Text set by the program starts the history again; a read-only edit
  // keeps its text.
  Edit->SetText("new");
  undo();
  EXPECT_EQ(Edit->Text(), "new");
  Edit->SetSelStart(3);
  type("er");
  Edit->ReadOnly = true;
  undo();
  EXPECT_EQ(Edit->Text(), "newer");
}

// Text put in by the program never keeps a part of the old selection: a
// focused box has the whole new text selected, ready to be typed over,
// whatever was selected before; a box without the focus has the caret
// before it. A combo box's edit part goes the same way.
TEST_F(EditsTest, TextSetByTheProgramResetsTheSelection) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(10, 60, 100, 24);
  auto* combo = new TComboBox(Form.get());
  combo->SetParent(Form.get());
  combo->SetBounds(10, 100, 140, 22);
  Application->ProcessMessages();
  struct TCase {
    const char* Name;
    bool InCombo;
    bool Focused;
    const char* OldText;
    int32_t OldStart, OldLength;
  };
  const TCase cases[] = {
      {"whole text selected", false, true, "64", 0, 2},
      {"whole text selected backwards", false, true, "64", 2, -2},
      {"empty box", false, true, "", 0, 0},
      {"part selected", false, true, "64", 0, 1},
      {"caret inside", false, true, "640", 1, 0},
      {"caret after", false, true, "64", 2, 0},
      {"no focus", false, false, "64", 0, 2},
      {"combo, whole text selected", true, true, "64", 0, 2},
      {"combo, part selected", true, true, "64", 1, 1},
      {"combo, no focus", true, false, "64", 0, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomEdit* edit = c.InCombo ? combo->EditPart() : Edit;
    auto setText = [&](const std::string& text) {
      if (c.InCombo)
        combo->SetText(text);
      else
        Edit->SetText(text);
    };
    edit->SetFocus();
    setText(c.OldText);
    edit->SetSelStart(c.OldStart);
    edit->SetSelLength(c.OldLength);
    if (!c.Focused) other->SetFocus();
    ASSERT_EQ(edit->Focused(), c.Focused);
    setText("100%");
    EXPECT_EQ(edit->Text(), "100%");
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), c.Focused ? 4 : 0);
    if (c.Focused) {
      // The user's own typing goes on after the caret.
      SendSyntheticKey(edit, uint16_t('5'), "5");
      SendSyntheticKey(edit, uint16_t('0'), "0");
      EXPECT_EQ(edit->Text(), "50");
      if (c.InCombo) EXPECT_EQ(combo->Text(), "50");
    }
  }
}

}  // namespace
