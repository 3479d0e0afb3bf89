// The layer's edits and buttons under typed keys and clicks: editing with
// caret and selection, change events, lines of a memo, clicks of buttons and
// the default and cancel buttons of a form, which an open drop-down list
// keeps Enter and Esc from.
#include <QImage>
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/buttons.h"
#include "platform/check_boxes.h"
#include "platform/combo_box.h"
#include "platform/edits.h"
#include "tests/platform/qt/qt_input.h"

namespace {

struct TEvents {
  int Changes = 0;
  int Clicks = 0;
  int FormEscapes = 0;
  void Changed(TObject*) { ++Changes; }
  void Clicked(TObject*) { ++Clicks; }
  // A dialog's key preview that cancels on Esc.
  void FormKeyDown(TObject*, uint16_t& key, TShiftState) {
    if (key != VK_ESCAPE) return;
    ++FormEscapes;
    key = 0;
  }
};

class EditsButtonsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 300, 200);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 120, 21);
    Edit->OnChange = TNotifyEvent(&Events, &TEvents::Changed);
    Form->Show();
    Application->ProcessMessages();
    Edit->SetFocus();
  }
  void Type(TWinControl* control, const std::string& text) {
    for (char c : text) {
      uint16_t vk = c >= 'a' && c <= 'z' ? uint16_t(c - 32) : uint16_t(c);
      if (c == ' ') vk = VK_SPACE;
      SendSyntheticKey(control, vk, std::string(1, c));
    }
  }
  // A default OK button and a Cancel button, as a dialog has them; answers
  // the Cancel button.
  TButton* AddOkAndCancel() {
    auto* ok = new TButton(Form.get());
    ok->SetParent(Form.get());
    ok->Default = true;
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(Form.get());
    cancel->SetParent(Form.get());
    cancel->SetLeft(100);
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    return cancel;
  }
  std::unique_ptr<TForm> Form;
  TEdit* Edit = nullptr;
  TEvents Events;
};

TEST_F(EditsButtonsTest, EditTakesTypedTextAndEditsItAtTheCaret) {
  ASSERT_TRUE(Edit->Focused());
  Type(Edit, "helo");
  EXPECT_EQ(Edit->Text(), "helo");
  EXPECT_EQ(Events.Changes, 4);
  SendSyntheticKey(Edit, VK_LEFT, "");
  Type(Edit, "l");
  EXPECT_EQ(Edit->Text(), "hello");
  SendSyntheticKey(Edit, VK_END, "");
  SendSyntheticKey(Edit, VK_BACK, "\b");
  EXPECT_EQ(Edit->Text(), "hell");
  SendSyntheticKey(Edit, VK_HOME, "");
  SendSyntheticKey(Edit, VK_DELETE, "");
  EXPECT_EQ(Edit->Text(), "ell");
  // Ctrl+A selects all; typing replaces the selection.
  SendSyntheticKey(Edit, 'A', "", true);
  EXPECT_EQ(Edit->SelLength(), 3);
  EXPECT_EQ(Edit->Text(), "ell");
  Type(Edit, "x");
  EXPECT_EQ(Edit->Text(), "x");
  // Text set by the program reports a change too, and keeps the caret inside.
  Events.Changes = 0;
  Edit->SetSelStart(1);
  Edit->SetText("");
  EXPECT_EQ(Events.Changes, 1);
  EXPECT_EQ(Edit->SelStart(), 0);
  // A one-line edit takes no line breaks, even pasted ones; read-only takes nothing.
  Edit->SetSelText("a\nb");
  EXPECT_EQ(Edit->Text(), "ab");
  Edit->ReadOnly = true;
  Type(Edit, "z");
  SendSyntheticKey(Edit, VK_BACK, "\b");
  EXPECT_EQ(Edit->Text(), "ab");
}

TEST_F(EditsButtonsTest, MemoKeepsLinesAndMovesBetweenThem) {
  auto* memo = new TMemo(Form.get());
  memo->SetParent(Form.get());
  memo->SetBounds(10, 40, 150, 80);
  memo->SetFocus();
  ASSERT_TRUE(memo->Focused());
  Type(memo, "ab");
  SendSyntheticKey(memo, VK_RETURN, "\r");
  Type(memo, "cd");
  EXPECT_EQ(memo->Text(), "ab\ncd");
  SendSyntheticKey(memo, VK_UP, "");
  Type(memo, "X");
  EXPECT_EQ(memo->Text(), "abX\ncd");
  SendSyntheticKey(memo, VK_DOWN, "");
  SendSyntheticKey(memo, VK_END, "");
  Type(memo, "!");
  EXPECT_EQ(memo->Text(), "abX\ncd!");
}

TEST_F(EditsButtonsTest, ButtonsClickOnReleaseInsideAndKeepTheirCheckState) {
  auto* box = new TButtonControl(Form.get());
  box->SetButtonKind(bkCheckBox);
  box->SetCaption("&Check");
  box->SetParent(Form.get());
  box->SetBounds(10, 140, 100, 17);
  box->OnClick = TNotifyEvent(&Events, &TEvents::Clicked);
  Application->ProcessMessages();
  SendMouse(box, QEvent::MouseButtonPress, {5, 5});
  EXPECT_TRUE(box->Pressed());
  SendMouse(box, QEvent::MouseButtonRelease, {5, 5});
  EXPECT_EQ(Events.Clicks, 1);
  // A release outside is no click; the state never changes by itself.
  SendMouse(box, QEvent::MouseButtonPress, {5, 5});
  SendMouse(box, QEvent::MouseMove, {300, 5}, Qt::NoButton, Qt::LeftButton);
  SendMouse(box, QEvent::MouseButtonRelease, {300, 5});
  EXPECT_EQ(Events.Clicks, 1);
  EXPECT_EQ(box->Perform(BM_GETCHECK), LRESULT(BST_UNCHECKED));
  box->Perform(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(box->Perform(BM_GETCHECK), LRESULT(BST_CHECKED));
  // Space on the focused button clicks it.
  box->SetFocus();
  SendSyntheticKey(box, VK_SPACE, " ");
  EXPECT_EQ(Events.Clicks, 2);
}

TEST_F(EditsButtonsTest, CheckBoxesTurnOverAndRadioButtonsClearTheirSiblings) {
  auto* check = new TCheckBox(Form.get());
  auto* first = new TRadioButton(Form.get());
  auto* second = new TRadioButton(Form.get());
  int32_t top = 40;
  for (TButtonControl* b : std::initializer_list<TButtonControl*>{check, first, second}) {
    b->SetParent(Form.get());
    b->SetBounds(10, top, 100, 17);
    b->OnClick = TNotifyEvent(&Events, &TEvents::Clicked);
    top += 20;
  }
  Application->ProcessMessages();
  auto click = [](TButtonControl* b) {
    SendMouse(b, QEvent::MouseButtonPress, {5, 5});
    SendMouse(b, QEvent::MouseButtonRelease, {5, 5});
  };
  click(check);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(check->Perform(BM_GETCHECK), LRESULT(BST_CHECKED));
  click(check);
  EXPECT_FALSE(check->Checked());
  first->SetChecked(true);
  click(second);
  EXPECT_TRUE(second->Checked());
  EXPECT_FALSE(first->Checked());
  click(second);  // a radio button stays marked
  EXPECT_TRUE(second->Checked());
  EXPECT_EQ(Events.Clicks, 4);
  // Disabled: the mouse does nothing.
  check->SetEnabled(false);
  click(check);
  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(Events.Clicks, 4);
}

// The letter that Alt takes a button or box to is underlined, as a label's
// is beside it: "&Vertically" shows "Vertically" with a short line under
// its V, "Verticall&y" one under its y.
TEST_F(EditsButtonsTest, EachButtonKindUnderlinesItsAcceleratorLetter) {
  struct TUnderline {
    int Left = 1 << 20, Right = -1;
    std::set<int> Rows;
  };
  // The pixels that Caption changes against the plain "Vertically".
  auto underline = [&](TButtonKind kind, const std::string& caption) {
    TButtonControl* shown[2];
    for (TButtonControl*& b : shown) {
      b = kind == bkPushButton ? static_cast<TButtonControl*>(new TButton(Form.get()))
          : kind == bkCheckBox ? new TCheckBox(Form.get())
                               : new TRadioButton(Form.get());
      b->SetParent(Form.get());
      b->SetBounds(10, 40, 120, 25);
    }
    shown[0]->SetCaption("Vertically");
    shown[1]->SetCaption(caption);
    Application->ProcessMessages();
    const QImage plain = QtWidget(shown[0])->grab().toImage(), marked = QtWidget(shown[1])->grab().toImage();
    TUnderline line;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x)
        if (plain.pixel(x, y) != marked.pixel(x, y)) {
          line.Left = std::min(line.Left, x), line.Right = std::max(line.Right, x);
          line.Rows.insert(y);
        }
    delete shown[0];
    delete shown[1];
    return line;
  };
  for (TButtonKind kind : {bkPushButton, bkCheckBox, bkRadioButton}) {
    const TUnderline first = underline(kind, "&Vertically"), last = underline(kind, "Verticall&y");
    ASSERT_GE(first.Right, 0) << int(kind) << ": no line under the V";
    ASSERT_GE(last.Right, 0) << int(kind) << ": no line under the y";
    EXPECT_LE(first.Rows.size(), 2u) << int(kind);
    EXPECT_LT(first.Right - first.Left, 12) << int(kind);
    EXPECT_GT(last.Left, first.Right + 20) << int(kind);
  }
}

TEST_F(EditsButtonsTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  TButton* cancel = AddOkAndCancel();
  Edit->SetFocus();
  SendSyntheticKey(Edit, VK_RETURN, "\r");
  EXPECT_EQ(Form->ModalResult(), mrOk);
  SendSyntheticKey(Edit, VK_ESCAPE, "\x1b");
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  // With the cancel button focused, Enter presses that one.
  cancel->SetFocus();
  Form->SetModalResult(mrNone);
  SendSyntheticKey(cancel, VK_RETURN, "\r");
  EXPECT_EQ(Form->ModalResult(), mrCancel);
}

// A default button that is disabled (a dialog's "Use" before a row is chosen)
// neither draws the default frame nor takes Enter; enabled again it does both.
TEST_F(EditsButtonsTest, ADisabledDefaultButtonLooksAndActsLikeAPlainOne) {
  auto* ok = new TButton(Form.get());
  ok->SetParent(Form.get());
  ok->SetBounds(10, 100, 75, 25);
  ok->Default = true;
  ok->ModalResult = mrOk;
  ok->OnClick = TNotifyEvent(&Events, &TEvents::Clicked);
  auto* plain = new TButton(Form.get());
  plain->SetParent(Form.get());
  plain->SetBounds(100, 100, 75, 25);
  Application->ProcessMessages();
  Edit->SetFocus();
  auto corner = [](TButton* b) { return QtWidget(b)->grab().toImage().pixel(0, 0) & 0xFFFFFF; };
  auto looksDefault = [](TButton* b) { return (b->Perform(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON) != 0; };
  ASSERT_TRUE(looksDefault(ok));
  ASSERT_NE(corner(ok), corner(plain));

  ok->SetEnabled(false);
  EXPECT_FALSE(looksDefault(ok));
  EXPECT_EQ(corner(ok), corner(plain));
  SendSyntheticKey(Edit, VK_RETURN, "\r");
  EXPECT_EQ(Form->ModalResult(), mrNone);
  EXPECT_EQ(Events.Clicks, 0);
  EXPECT_EQ(Edit->Text(), "");

  ok->SetEnabled(true);
  EXPECT_TRUE(looksDefault(ok));
  EXPECT_NE(corner(ok), corner(plain));
  SendSyntheticKey(Edit, VK_RETURN, "\r");
  EXPECT_EQ(Form->ModalResult(), mrOk);
  EXPECT_EQ(Events.Clicks, 1);
}

// Esc and Enter in an open drop-down list close the list (Enter choosing the
// item), for an editable combo box and a list-only one; the dialog's Cancel
// and OK buttons, and a dialog's key preview, hear only the next ones.
TEST_F(EditsButtonsTest, AnOpenDropDownListKeepsEnterAndEscapeFromTheButtons) {
  AddOkAndCancel();
  for (const TComboBoxStyle style : {csDropDown, csDropDownList}) {
    SCOPED_TRACE(style == csDropDown ? "editable" : "list only");
    auto* combo = new TComboBox(Form.get());
    combo->SetParent(Form.get());
    combo->SetBounds(10, 40, 120, 22);
    combo->SetStyle(style);
    combo->SetItems({"One", "Two", "Three"});
    Application->ProcessMessages();
    combo->SetFocus();
    TWinControl* keys = style == csDropDown ? static_cast<TWinControl*>(combo->EditPart()) : combo;
    Form->SetModalResult(mrNone);
    combo->SetDroppedDown(true);
    SendSyntheticKey(keys, VK_ESCAPE, "\x1b");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(Form->ModalResult(), mrNone);
    combo->SetDroppedDown(true);
    SendSyntheticKey(keys, VK_DOWN, "");
    SendSyntheticKey(keys, VK_RETURN, "\r");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(Form->ModalResult(), mrNone);
    SendSyntheticKey(keys, VK_ESCAPE, "\x1b");
    EXPECT_EQ(Form->ModalResult(), mrCancel);
    // A form that previews its keys does not see the list's Esc either.
    Form->SetModalResult(mrNone);
    Form->KeyPreview = true;
    Form->OnKeyDown = TKeyEvent(&Events, &TEvents::FormKeyDown);
    combo->SetDroppedDown(true);
    SendSyntheticKey(keys, VK_ESCAPE, "\x1b");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(Events.FormEscapes, 0);
    EXPECT_EQ(Form->ModalResult(), mrNone);
    Form->KeyPreview = false;
    Form->OnKeyDown = {};
    Events.FormEscapes = 0;
    delete combo;
  }
}

}  // namespace
