/*
 * Checks how filter strings are converted and how file dialogs and message boxes are answered by
 * code in place of a user. A file responder receives the dialog itself, reads its settings, fills
 * in Files or FileName and returns whether it accepted; Execute then brings the two fields into
 * line. With no responder on the offscreen platform, a file dialog cancels and a message box
 * returns a default button.
 */
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace {

class DialogsTest : public GuiTest {
 protected:
  // Responders are set through free functions and outlast the test, and some capture its locals by
  // reference, so they are removed here.
  void TearDown() override {
    SetFileDialogResponder({});
    SetMessageDlgResponder({});
    GuiTest::TearDown();
  }
};

// Descriptions and patterns alternate between bars; a description with no pattern after it yields
// nothing.
TEST(FilterToQtFilter, ConvertsPairsAndDropsEmptyTail) {
  struct Case {
    const char* filter;
    const char* expected;
  } cases[] = {
      {"Bitmaps|*.bmp;*.dib|All files|*.*|", "Bitmaps (*.bmp *.dib);;All files (*.*)"},
      // A description that lists its own patterns gives way to the real ones.
      {"Documents (*.pvx, *.qvf)|*.pvx;*.qvf|", "Documents (*.pvx *.qvf)"},
      {"", ""},
      {"Lonely description", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterToQtFilter(c.filter), c.expected) << c.filter;
}

TEST_F(DialogsTest, ResponderAnswersTheOpenDialogWithItsSettingsVisible) {
  TOpenDialog dialog(nullptr);
  dialog.Title = "Open pictures";
  dialog.Options.Include(ofAllowMultiSelect);
  std::string seenTitle;
  bool seenMulti = false;
  SetFileDialogResponder([&](TOpenDialog& d) {
    seenTitle = d.Title;
    seenMulti = d.Options.Contains(ofAllowMultiSelect);
    d.Files = {"/tmp/a.png", "/tmp/b.png"};
    return true;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(seenTitle, "Open pictures");
  EXPECT_TRUE(seenMulti);
  // The first entry of Files becomes FileName.
  EXPECT_EQ(dialog.FileName, "/tmp/a.png");
  EXPECT_EQ(dialog.Files.size(), 2u);

  // A name alone counts as the one file; a cancel leaves the old name.
  SetFileDialogResponder([](TOpenDialog& d) {
    d.FileName = "/tmp/c.png";
    return true;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Files, std::vector<std::string>{"/tmp/c.png"});
  SetFileDialogResponder([](TOpenDialog&) { return false; });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/c.png");
  // Accepting without any file is no answer.
  SetFileDialogResponder([](TOpenDialog& d) {
    // Files is left untouched here, so the failed Execute shows that an earlier run's list does
    // not count as an answer.
    d.FileName.clear();
    return true;
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(DialogsTest, SaveDialogKeepsOneFileAndOffscreenWithoutResponderCancels) {
  TSaveDialog save(nullptr);
  EXPECT_TRUE(save.IsSaveDialog());
  SetFileDialogResponder([](TOpenDialog& d) {
    // Two files are offered, but only the first is kept.
    d.Files = {"/tmp/x.pvx", "/tmp/y.pvx"};
    return true;
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.Files, std::vector<std::string>{"/tmp/x.pvx"});
  SetFileDialogResponder({});
  EXPECT_FALSE(save.Execute());  // nobody can answer on the offscreen platform
}

TEST_F(DialogsTest, MessageBoxGoesToTheResponderOrAnswersItsEscapeButton) {
  TMessageDlgRequest seen;
  SetMessageDlgResponder([&](const TMessageDlgRequest& r) {
    // Copied so the request can be checked after MessageDlg returns.
    seen = r;
    return mrNo;
  });
  EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYesNoCancel), mrNo);
  EXPECT_EQ(seen.Text, "Save?");
  EXPECT_EQ(seen.Type, mtConfirmation);
  EXPECT_EQ(seen.Buttons, mbYesNoCancel);

  SetMessageDlgResponder({});
  // Cancel wins where present, then No; a lone button is its own answer.
  struct Case {
    TMsgDlgButtons buttons;
    TModalResult result;
  } cases[] = {{mbYesNoCancel, mrCancel},
               {mbYesNo, mrNo},
               {TMsgDlgButtons{mbOK}, mrOk},
               {TMsgDlgButtons{mbRetry}, mrRetry}};
  for (const Case& c : cases) EXPECT_EQ(MessageDlg("?", mtWarning, c.buttons), c.result);
}

}  // namespace
