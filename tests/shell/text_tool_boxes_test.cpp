// The text tool brings its option boxes: choosing it shows the docked text
// box with the keyboard in its edit, so a typed word floats in the picture
// and is written when the tool is left, which hides the box again.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/text_task.h"
#include "controls/text_edit.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "platform/window_api.h"
#include "raster/pixels.h"
#include "tests/shell/tool_window_fixture.h"
#include "widgets/border_dock.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"

namespace {

class TextToolBoxesTest : public ToolWindowFixture {
 protected:
  // Types Text into whatever has the keyboard, as a person at the keys would.
  void Type(const std::string& text) {
    for (char c : text) {
      TWinControl* focused = FindControl(GetFocus());
      SendSyntheticKey(focused ? focused : Form, uint16_t(std::toupper(c)), std::string(1, c));
      Application->ProcessMessages();
    }
  }
  // Pixels of the current frame that differ from Before.
  static int32_t ChangedPixels(const TPixels& before) {
    const TPixels& now = *Images->CurrentFrame->Picture;
    int32_t changed = 0;
    for (int32_t y = 0; y < now.Height; ++y)
      for (int32_t x = 0; x < now.Width; ++x)
        if (now.PixelAt(x, y)->Value() != before.PixelAt(x, y)->Value()) ++changed;
    return changed;
  }
};

TEST_F(TextToolBoxesTest, ChoosingTheToolShowsItsBoxesAndTypingWritesInThePicture) {
  // The text box docked at the right, as the shipped layouts have it.
  TToolWindow* box = Window({"Shape|TextFont", "Shape|TextSize", "Shape|TextEdit"});
  box->SetAssociation(TextAssociation);
  const TPoint at = Form->RightDock->ClientToScreen({0, 0});
  ASSERT_TRUE(Form->RightDock->InsertControl(box, Form->ToolWindowFactory, at,
                                             MakeBounds(at.X, at.Y, box->Width(), box->Height())));
  box->HideBox();
  Area->SetTask(LineSingleTask);
  Form->BringToFront();
  Application->ProcessMessages();
  Area->SetFocus();  // the keyboard is in the program
  Application->ProcessMessages();
  ASSERT_FALSE(box->Visible());
  TPixels before;
  before.Assign(Images->CurrentFrame->Picture.get());

  Area->SetTask(TextTask);
  Application->ProcessMessages();
  EXPECT_TRUE(box->Visible());
  Type("Hi");
  EXPECT_EQ(Area->Task, TextTask) << "the letters went to the short-cuts";
  EXPECT_EQ(static_cast<TTextTask*>(TextTask)->Text, "Hi");
  EXPECT_EQ(ChangedPixels(before), 0) << "the text floats until it is written";

  // Leaving the tool writes the word and puts the boxes away.
  Area->SetTask(LineSingleTask);
  Application->ProcessMessages();
  EXPECT_FALSE(box->Visible());
  EXPECT_GT(ChangedPixels(before), 0);
}

// Floating, the box's edit takes the keyboard when clicked, as any control
// does in a window of its own.
TEST_F(TextToolBoxesTest, ClickingTheEditOfTheFloatingBoxGivesItTheKeyboard) {
  struct TErrors {
    std::vector<std::string> Messages;
    void Record(TObject*, const Exception& error) { Messages.push_back(error.Message); }
  } errors;
  Application->OnException = MakeMethod(&errors, &TErrors::Record);
  TToolWindow* box = Window({"Shape|TextFont", "Shape|TextEdit"});
  box->SetAssociation(TextAssociation);
  Area->SetTask(TextTask);
  Application->ProcessMessages();
  ASSERT_TRUE(box->Visible());
  ASSERT_EQ(box->Parent(), nullptr) << "the box floats";
  TTextEdit* edit = nullptr;
  for (int32_t i = 0; i < box->ControlCount(); ++i)
    if (auto* control = dynamic_cast<TTextEdit*>(box->Controls(i))) edit = control;
  ASSERT_NE(edit, nullptr);

  Form->BringToFront();
  Area->SetFocus();  // the keyboard went back to the picture
  Application->ProcessMessages();
  SendSyntheticMouse(edit, smDown, {4, 4}, mbLeft);
  SendSyntheticMouse(edit, smUp, {4, 4}, mbLeft);
  Application->ProcessMessages();
  EXPECT_EQ(FindControl(GetFocus()), edit);
  Type("Hi");
  EXPECT_EQ(static_cast<TTextTask*>(TextTask)->Text, "Hi");
  // A menu's short-cut that typing has no use for still runs from the edit.
  const int32_t images = Images->GetImageCount();
  TShiftState ctrl;
  ctrl.Include(ssCtrl);
  SendSyntheticKey(edit, true, 'N', ctrl);
  SendSyntheticKey(edit, false, 'N', ctrl);
  Application->ProcessMessages();
  EXPECT_EQ(Images->GetImageCount(), images + 1) << "Ctrl+N stayed with the text box";
  EXPECT_TRUE(errors.Messages.empty()) << errors.Messages.front();
  Application->OnException = {};
  Area->SetTask(LineSingleTask);
}

}  // namespace
