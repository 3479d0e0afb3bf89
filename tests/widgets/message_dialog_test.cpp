// Message boxes and the input box: how the box is laid out, which buttons
// answer Enter and Escape, the result of every button, and the input box's
// Enter, Escape and buttons. Input is posted before the modal loop starts and
// runs inside it.
#include "widgets/message_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_stampanim.h"
#include "platform/buttons.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/labels.h"
#include "tests/support/later.h"
#include "widgets/appearance.h"
#include "widgets/dialog_parts.h"
#include "widgets/input_form.h"

namespace {

// Runs an action inside the next modal loop.
using TLater = test_support::TPostedAction;

TMessageForm* OpenMessageForm() {
  for (int32_t i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TMessageForm*>(Screen->Forms(i))) return f;
  return nullptr;
}

class MessageDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    SetMessageDlgResponder({});
  }
  TButton* ButtonOf(TForm* form, const char* name) {
    return dynamic_cast<TButton*>(form->FindComponent(name));
  }
  TLater Later;
};

TEST_F(MessageDialogTest, BoxIsSizedToItsTextAndButtons) {
  // A short message without an icon: as wide as its button and two margins.
  std::unique_ptr<TMessageForm> info(CreateMessageForm("Hi", mtCustom, {mbOK}));
  TButton* ok = ButtonOf(info.get(), "OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(info->FindComponent("Image"), nullptr);
  EXPECT_EQ(2 * ok->Left() + ok->Width(), info->ClientWidth());
  EXPECT_EQ(info->Caption(), Application->Title);

  // With an icon and one line the text block is 32 high; the buttons stand
  // below it, side by side, all as wide as the widest.
  std::unique_ptr<TMessageForm> ask(CreateMessageForm("Save the changes?", mtConfirmation, mbYesNoCancel));
  auto* icon = dynamic_cast<TControl*>(ask->FindComponent("Image"));
  auto* text = dynamic_cast<TLabel*>(ask->FindComponent("Message"));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(ask->Caption(), txtConfirmationTitle);
  TButton* yes = ButtonOf(ask.get(), "Yes");
  TButton* no = ButtonOf(ask.get(), "No");
  TButton* cancel = ButtonOf(ask.get(), "Cancel");
  ASSERT_TRUE(yes && no && cancel);
  EXPECT_EQ(icon->Width(), 32);
  EXPECT_GT(text->Left(), icon->Left() + 32);
  EXPECT_GT(yes->Top(), icon->Top() + 32);
  EXPECT_EQ(no->Width(), yes->Width());
  EXPECT_LT(yes->Left(), no->Left());
  EXPECT_LT(no->Left(), cancel->Left());
  EXPECT_EQ(ask->ClientHeight(), yes->Top() + yes->Height() + icon->Top());

  // A long message wraps at half the screen's width.
  std::string words;
  for (int i = 0; i < 200; ++i) words += "word ";
  std::unique_ptr<TMessageForm> longer(CreateMessageForm(words, mtInformation, {mbOK}));
  auto* wrapped = dynamic_cast<TLabel*>(longer->FindComponent("Message"));
  EXPECT_LE(wrapped->Width(), Screen->Width() / 2);
  EXPECT_GT(wrapped->Height(), 3 * text->Height());
}

// Every line of a wrapped message shows whole: the label is as tall as its
// own text layout needs at its width (lines lie a line spacing apart, which
// can pass the font's height, and a long path may break where words do not).
TEST_F(MessageDialogTest, AWrappedMessageHasRoomForEveryLine) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  const std::string messages[] = {
      FormatText(txtHelpPageNotShown, "/usr/share/pictavo/Help/Customizing/advancedlevel.htm"),
      FormatText(txtHelpPageMissing, "/usr/share/pictavo/Help/ImagesAnimations/PreviewMode/index.htm"),
      words,
      "one\ntwo\nthree\nfour",
  };
  for (const std::string& msg : messages) {
    for (TMsgDlgType kind : {mtCustom, mtInformation}) {
      std::unique_ptr<TMessageForm> form(CreateMessageForm(msg, kind, {mbOK}));
      auto* label = dynamic_cast<TLabel*>(form->FindComponent("Message"));
      ASSERT_NE(label, nullptr);
      TMeasureCanvas measure(label->Font());
      const int32_t needed = measure.Canvas.TextRect(TRect{0, 0, label->Width(), 1 << 20}, msg,
                                                     TTextFormat(tfWordBreak | tfCalcRect));
      EXPECT_GE(label->Height(), needed) << msg;
      EXPECT_LE(label->Top() + label->Height(), ButtonOf(form.get(), "OK")->Top()) << msg;
    }
  }
}

TEST_F(MessageDialogTest, DefaultAndCancelButtons) {
  struct TCase {
    TMsgDlgButtons Buttons;
    const char* Default;
    const char* Cancel;
  };
  const TCase cases[] = {
      {mbYesNoCancel, "Yes", "Cancel"},
      {{mbOK}, "OK", "OK"},
      {mbYesNo, "Yes", "No"},
      {{mbAbort, mbRetry, mbIgnore}, "Retry", nullptr},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TMessageForm> form(CreateMessageForm("?", mtWarning, c.Buttons));
    for (int32_t i = 0; i < form->ComponentCount(); ++i) {
      auto* b = dynamic_cast<TButton*>(form->Components(i));
      if (!b) continue;
      EXPECT_EQ(b->Default, b->Name == c.Default) << b->Name;
      EXPECT_EQ(b->Cancel, c.Cancel && b->Name == c.Cancel) << b->Name;
    }
  }
}

TEST_F(MessageDialogTest, EveryButtonAnswersItsResultAndEscapeTheCancelButtons) {
  struct TCase {
    const char* Button;
    TModalResult Result;
  };
  const TCase cases[] = {{"Yes", mrYes},          {"No", mrNo},       {"OK", mrOk},
                         {"Cancel", mrCancel},    {"Abort", mrAbort}, {"Retry", mrRetry},
                         {"Ignore", mrIgnore},    {"All", mrAll},     {"NoToAll", mrNoToAll},
                         {"YesToAll", mrYesToAll}};
  TMsgDlgButtons all{mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                     mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};
  for (const TCase& c : cases) {
    Later.Post([&] {
      TMessageForm* form = OpenMessageForm();
      ASSERT_NE(form, nullptr);
      ButtonOf(form, c.Button)->Click();
    });
    EXPECT_EQ(ShowMessageDialog("Which?", mtConfirmation, all, 0), c.Result) << c.Button;
  }
  // Help does not close the box.
  Later.Post([&] {
    TMessageForm* form = OpenMessageForm();
    ButtonOf(form, "Help")->Click();
    EXPECT_EQ(form->ModalResult(), mrNone);
    ButtonOf(form, "No")->Click();
  });
  EXPECT_EQ(ShowMessageDialog("Which?", mtConfirmation, all, 0), mrNo);
  // Escape presses the cancel button, Enter the default one.
  Later.Post([&] { SendSyntheticKey(OpenMessageForm()->ActiveControl(), VK_ESCAPE, "\x1b"); });
  EXPECT_EQ(ShowMessageDialog("Save?", mtConfirmation, mbYesNoCancel, 0), mrCancel);
  Later.Post([&] { SendSyntheticKey(OpenMessageForm()->ActiveControl(), VK_RETURN, "\r"); });
  EXPECT_EQ(ShowMessageDialog("Save?", mtConfirmation, mbYesNoCancel, 0), mrYes);
  Later.Post([&] { SendSyntheticKey(OpenMessageForm()->ActiveControl(), VK_ESCAPE, "\x1b"); });
  EXPECT_EQ(ShowInfoDialog("Done"), mrOk);
  EXPECT_EQ(OpenMessageForm(), nullptr);  // every box is freed
}

TEST_F(MessageDialogTest, ResponderAnswersInPlaceOfTheUser) {
  TMessageDlgRequest seen;
  SetMessageDlgResponder([&](const TMessageDlgRequest& r) {
    seen = r;
    return mrNo;
  });
  EXPECT_EQ(ShowMessageDialog("Save?", mtWarning, mbYesNoCancel, 0), mrNo);
  EXPECT_EQ(seen.Text, "Save?");
  EXPECT_EQ(seen.Title, txtWarningTitle);
  EXPECT_EQ(seen.Buttons, mbYesNoCancel);
  SetMessageDlgResponder({});
}

TEST_F(MessageDialogTest, InputBoxEnterIsOkAndEscapeIsCancel) {
  TInputForm input(nullptr);
  struct TCase {
    std::function<void()> Close;
    bool Result;
  };
  const TCase cases[] = {
      {[&] { SendSyntheticKey(input.Edit, VK_RETURN, "\r"); }, true},
      {[&] { SendSyntheticKey(input.Edit, VK_ESCAPE, "\x1b"); }, false},
      // The form's own key preview: Enter is OK, Escape is Cancel there too.
      {[&] { input.Edit->Perform(WM_KEYDOWN, VK_RETURN, 0); }, true},
      {[&] { input.Edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0); }, false},
      {[&] { input.OKButton->Click(); }, true},
      {[&] { input.CancelButton->Click(); }, false},
      {[&] { input.Close(); }, false},
  };
  for (const TCase& c : cases) {
    std::string value = "old";
    Later.Post([&] {
      EXPECT_EQ(input.Text->Caption(), "Delay in milliseconds:");
      EXPECT_EQ(input.Edit->SelLength(), 3);  // all of the old text selected
      input.Edit->SetSelText("42");
      c.Close();
    });
    EXPECT_EQ(input.Execute("Delay", "Delay in milliseconds:", value, 0), c.Result);
    if (c.Result) {
      EXPECT_EQ(value, "42");
    }
  }
  // A value begun by a key typed elsewhere goes on at its end.
  {
    std::string value = "4";
    input.CaretAfterValue = true;
    Later.Post([&] {
      EXPECT_EQ(input.Edit->SelLength(), 0);
      EXPECT_EQ(input.Edit->SelStart(), 1);
      SendSyntheticKey(input.Edit, '5', "5");
      SendSyntheticKey(input.Edit, VK_RETURN, "\r");
    });
    EXPECT_TRUE(input.Execute("Delay", "Delay:", value, 0));
    EXPECT_EQ(value, "45");
    EXPECT_FALSE(input.CaretAfterValue);  // for that one showing only
  }
  SetInputResponder([](const std::string&, const std::string&, std::string& v) {
    v = "scripted";
    return true;
  });
  std::string value;
  EXPECT_TRUE(input.Execute("Delay", "Delay:", value, 0));
  EXPECT_EQ(value, "scripted");
  SetInputResponder({});
}

// What the application was asked to show.
struct THelpRequests {
  std::vector<std::pair<uint16_t, intptr_t>> Seen;
  bool Help(uint16_t command, intptr_t data, bool&) {
    Seen.emplace_back(command, data);
    return true;
  }
};

void PressF1(TWinControl* control) {
  SendSyntheticKey(control, true, VK_F1, {});
  SendSyntheticKey(control, false, VK_F1, {});
}

// F1 in a dialog asks for the dialog's own help topic; one without a topic
// asks for nothing.
TEST_F(MessageDialogTest, F1InADialogAsksForItsHelpTopic) {
  THelpRequests requests;
  const THelpEvent saved = Application->OnHelp;
  Application->OnHelp = MakeMethod(&requests, &THelpRequests::Help);
  TInputForm input(nullptr);
  for (int32_t context : {7, 0}) {
    requests.Seen.clear();
    std::string value = "100";
    Later.Post([&] {
      PressF1(input.Edit);
      SendSyntheticKey(input.Edit, VK_ESCAPE, "\x1b");
    });
    EXPECT_FALSE(input.Execute("Delay", "Delay:", value, context));
    if (context)
      EXPECT_EQ(requests.Seen, (std::vector<std::pair<uint16_t, intptr_t>>{{HELP_CONTEXT, context}}));
    else
      EXPECT_TRUE(requests.Seen.empty());
  }
  requests.Seen.clear();
  Later.Post([&] {
    TMessageForm* box = OpenMessageForm();
    ASSERT_NE(box, nullptr);
    PressF1(ButtonOf(box, "OK"));
    ButtonOf(box, "OK")->Click();
  });
  ShowMessageDialog("Replace the style?", mtConfirmation, {mbOK}, 9);
  EXPECT_EQ(requests.Seen, (std::vector<std::pair<uint16_t, intptr_t>>{{HELP_CONTEXT, 9}}));
  Application->OnHelp = saved;
}

// The prompt shows whole in the box's font: a long one widens the box, and
// the edit and buttons stay inside it, side by side.
TEST_F(MessageDialogTest, InputBoxFitsItsPromptOnOneLine) {
  TInputForm input(nullptr);
  UseInterfaceFont(input.Font());
  const int32_t baseWidth = input.ClientWidth();
  const std::string prompts[] = {"Delay:", "Delay in milliseconds, or a percentage of each frame's delay:",
                                 "A prompt much longer than any box of the program has ever had to hold, "
                                 "on one line"};
  for (const std::string& prompt : prompts) {
    std::string value = "100";
    Later.Post([&] {
      TMeasureCanvas measure(input.Font());
      const int32_t width = input.ClientWidth();
      EXPECT_GE(input.Text->Width(), measure.Canvas.TextWidth(prompt));
      EXPECT_LE(input.Text->Left() + input.Text->Width(), width);
      EXPECT_LE(input.Edit->Left() + input.Edit->Width(), width);
      EXPECT_LE(input.OKButton->Left() + input.OKButton->Width(), input.CancelButton->Left());
      EXPECT_LE(input.CancelButton->Left() + input.CancelButton->Width(), width);
      EXPECT_GE(width, baseWidth);
      if (prompt == prompts[0]) {
        EXPECT_EQ(width, baseWidth);
      }
      input.CancelButton->Click();
    });
    EXPECT_FALSE(input.Execute("Delay", prompt, value, 0)) << prompt;
  }
}

}  // namespace
