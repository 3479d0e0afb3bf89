// Separators, label gadgets and the common button controls: their sizes,
// their settings, and the design hook that sees their messages first.
#include "widgets/common_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/settings_data.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "widgets/appearance.h"
#include "widgets/design_frames.h"
#include "widgets/label_gadget.h"
#include "widgets/separators.h"
#include "widgets/skin_size.h"
#include "widgets/widget.h"

namespace {

// Checks widgets by driving live objects and reading back bounds, state and painted pixels. The
// separator tests need no window and work on bare objects, while the rest run in a fixture that
// shows a fresh form and owns the controls placed on it. Two things outlive a single test: the
// default separator size, which one test changes and must put back, and the design frames, which
// bind to one control at a time and are finalized at the end.
TEST(SeparatorTest, SizesInPixelsOrPercentOfTheSkin) {
  struct TCase {
    int32_t Size;
    bool IsPercent;
    uint8_t Kind;
    int32_t StoredSize, Width, Height;
  };
  // At skin size 33 a line is 48 * 33 div 100 = 15 long.
  const TCase cases[] = {
      {8, true, skHorizontal, 8, 15, 3},  // (8 - 1) * 33 div 100 + 1
      {8, false, skVertical, 8, 8, 15},  {300, false, skSpace, 255, 255, 255},
      {300, true, skSpace, 200, 66, 66}, {0, false, skHorizontal, 1, 15, 1},
  };
  // The expected lengths hold at skin size 33 alone, so another skin stops the test here instead
  // of failing row by row.
  ASSERT_EQ(SkinSize(), 33);
  for (const TCase& c : cases) {
    TSeparator s(nullptr);
    // The start bounds fix the centre the resize must keep: width 15 puts Left at 100 + 5 / 2 =
    // 102, and width 255 at 100 - 235 / 2 = -17.
    s.SetBounds(100, 100, 20, 20);
    s.SetKind(c.Kind);
    s.SetSize(c.Size, c.IsPercent);
    EXPECT_EQ(s.Size, c.StoredSize);
    EXPECT_EQ(s.Width(), c.Width);
    EXPECT_EQ(s.Height(), c.Height);
    // Resized around the old centre (110, 110).
    EXPECT_EQ(s.Left(), 100 + (20 - c.Width) / 2);
  }
}

TEST(SeparatorTest, SettingsRoundTripAndClamp) {
  TSeparator s(nullptr);
  s.SetKind(skVertical);
  s.SetSize(12, true);
  TData data;
  s.Save(&data);
  TSeparator t(nullptr);
  // A new separator starts from the shared default, so the 12 checked after Load can only come
  // from the settings.
  EXPECT_EQ(t.Size, DefaultSeparatorSize);
  t.Load(&data);
  EXPECT_EQ(t.Kind, skVertical);
  EXPECT_EQ(t.Size, 12);
  EXPECT_TRUE(t.SizeIsPercent);
  // The saved percent flag is still in the block, so 1000 is cut to the percent limit of 200, not
  // the pixel limit of 255.
  data.WriteInteger("Size", 1000);
  data.WriteInteger("Kind", 9);
  t.Load(&data);
  EXPECT_EQ(t.Size, 200);
  // An unknown kind falls back to horizontal; it neither keeps the vertical kind loaded before nor
  // takes the nearest valid one.
  EXPECT_EQ(t.Kind, skHorizontal);
}

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(30, 30, 300, 200);
    Form->Show();
    // Handles the messages queued by Show, so a test starts with a settled form.
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(ControlsTest, LabelSizesToItsTextAroundItsCentreAndKeepsItInSettings) {
  auto* widget = new TWidget(Form.get());
  widget->SetParent(Form.get());
  widget->SetBounds(0, 0, 200, 100);
  auto* label = new TLabelGadget(Form.get());
  label->SetParent(widget);
  label->SetBounds(50, 40, 20, 20);
  int32_t w, h;
  // Even with no caption the label asks for 8 by 8, so it never shrinks to nothing.
  ASSERT_TRUE(label->GetPreferredSize(w, h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  // Setting the caption resizes the label by itself. A text 60 wide, for example, would move Left
  // to 50 + (20 - 60) / 2 = 30.
  label->SetCaption("Brush size");
  EXPECT_GT(label->Width(), 20);
  EXPECT_EQ(label->Left(), 50 + (20 - label->Width()) / 2);
  EXPECT_EQ(label->Top(), 40 + (20 - label->Height()) / 2);
  TData data;
  label->Save(&data);
  auto* other = new TLabelGadget(Form.get());
  other->SetBounds(0, 0, 5, 5);
  other->Load(&data);
  EXPECT_EQ(other->Caption(), "Brush size");
  EXPECT_EQ(other->Width(), 5);  // loading does not resize
}

// Counts the messages offered to the hook and claims those whose number equals Swallow. Returning
// true keeps the message from the control; false lets it through.
struct THookLog {
  int Seen = 0;
  uint32_t Swallow = 0;
  bool Hook(TControl*, HWND, TMessage& message) {
    ++Seen;
    return message.Msg == Swallow;
  }
};

TEST_F(ControlsTest, CheckBoxesMeasureTheirCaptionAndTheDesignHookSeesMessagesFirst) {
  auto* box = new TCommonCheckBox(Form.get());
  box->SetParent(Form.get());
  int32_t w, h;
  ASSERT_TRUE(box->GetPreferredSize(w, h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 16);
  box->SetCaption("&Wrap");
  ASSERT_TRUE(box->GetPreferredSize(w, h));
  // The text width depends on the font, so only a lower bound is checked.
  EXPECT_GT(w, 22);
  EXPECT_GE(h, 16);
  // The check state reaches the window and comes back after it is made again.
  box->SetChecked(true);
  EXPECT_EQ(box->Perform(BM_GETCHECK), LRESULT(BST_CHECKED));
  // The old window takes its check state with it, so the control must remember the state and hand
  // it to the window HandleNeeded makes.
  box->RecreateWnd();
  box->HandleNeeded();
  EXPECT_EQ(box->Perform(BM_GETCHECK), LRESULT(BST_CHECKED));

  auto* radio = new TCommonRadioButton(Form.get());
  radio->SetParent(Form.get());
  // A radio button is a tab stop only while checked.
  EXPECT_FALSE(radio->TabStop());
  radio->SetChecked(true);
  EXPECT_TRUE(radio->TabStop());

  THookLog log;
  log.Swallow = BM_SETCHECK;
  box->DesignHook = TDesignHookEvent(&log, &THookLog::Hook);
  box->Perform(BM_SETCHECK, BST_UNCHECKED);
  EXPECT_GT(log.Seen, 0);
  // This query passes through the hook too, but is not the swallowed number, so the control
  // answers it: still checked, as the uncheck never arrived.
  EXPECT_EQ(box->Perform(BM_GETCHECK), LRESULT(BST_CHECKED));
  // The log is a local and the box lives on with the form, so the hook must be cleared before the
  // log goes.
  box->DesignHook = {};
}

// Read from the right, a check box shows its caption left of its box. It
// reads the way its parent does unless it was given a way of its own.
TEST_F(ControlsTest, ARightToLeftCheckBoxPutsItsCaptionLeftOfItsBox) {
  auto* panel = new TWinControl(Form.get());
  panel->SetParent(Form.get());
  panel->SetBounds(0, 0, 200, 100);
  auto* box = new TCommonCheckBox(Form.get());
  box->SetParent(panel);
  // The sampled pixels mirror each other in this width: 6 from the left and 99 - 6 = 93 from the
  // right, on the middle row of 17.
  box->SetBounds(0, 0, 100, 17);
  box->SetCaption("Wrap");
  // Which end the white inside of the box is painted at.
  auto boxAt = [&]() -> const char* {
    TCanvas canvas;
    std::vector<uint8_t> bits(size_t(box->Width()) * size_t(box->Height()) * 4);
    canvas.SetSurface(TSurface{bits.data(), box->Width(), box->Height()});
    // The canvas travels in the message's first parameter, so the box draws into the buffer
    // instead of the screen. Erasing comes first, or it would wipe out the painted box.
    box->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas));
    box->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.Flush();
    const bool left = canvas.GetPixel(6, 8) == ColorToRGB(clWindow);
    const bool right = canvas.GetPixel(93, 8) == ColorToRGB(clWindow);
    // Equal answers mean the box was found at neither end or at both; either way no side can be
    // named.
    return left == right ? "neither" : left ? "left" : "right";
  };
  EXPECT_STREQ(boxAt(), "left");
  panel->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(box->BiDiMode(), bdRightToLeft);
  EXPECT_STREQ(boxAt(), "right");
  box->SetBiDiMode(bdLeftToRight);
  EXPECT_STREQ(boxAt(), "left");
  // The panel is switched away and back so that a real change is sent while the box has its own
  // mode.
  panel->SetBiDiMode(bdLeftToRight);
  panel->SetBiDiMode(bdRightToLeft);
  EXPECT_STREQ(boxAt(), "left");  // its own way stays
  box->SetParentBiDiMode(true);
  EXPECT_STREQ(boxAt(), "right");
}

TEST_F(ControlsTest, DesignFramesEditTheBoundControlAndForgetItWhenItGoes) {
  auto* widget = new TWidget(Form.get());
  widget->SetParent(Form.get());
  widget->SetBounds(0, 0, 200, 100);
  auto* separator = new TSeparator(Form.get());
  separator->SetParent(widget);
  TSeparatorDesignFrame* frame = SeparatorDesignFrame();
  frame->SetSeparator(separator);
  EXPECT_EQ(frame->Edit->Text(), "8");
  // Typing 50% sets the size with the percent flag and makes it the default.
  frame->Edit->SetText("50%");
  EXPECT_EQ(separator->Size, 50);
  EXPECT_TRUE(separator->SizeIsPercent);
  EXPECT_EQ(DefaultSeparatorSize, 50);
  EXPECT_TRUE(DefaultSeparatorSizeIsPercent);
  TSeparator made(nullptr);
  EXPECT_EQ(made.Size, 50);
  EXPECT_TRUE(made.SizeIsPercent);
  frame->Edit->SetText("size?");  // no number: nothing changes
  EXPECT_EQ(separator->Size, 50);
  // The frame must drop its pointer when the separator dies, or the typing below would reach a
  // deleted control.
  delete separator;
  EXPECT_EQ(frame->Separator, nullptr);
  frame->Edit->SetText("12");
  // These defaults are shared by the whole program; left at 50%, they would change every separator
  // made later.
  DefaultSeparatorSize = 8;
  DefaultSeparatorSizeIsPercent = false;

  auto* label = new TLabelGadget(Form.get());
  label->SetParent(widget);
  label->SetCaption("Old");
  TLabelGadgetDesignFrame* labels = LabelGadgetDesignFrame();
  labels->SetLabel(label);
  EXPECT_EQ(labels->Edit->Text(), "Old");
  labels->Edit->SetText("New");
  EXPECT_EQ(label->Caption(), "New");
  labels->SetLabel(nullptr);
  FinalizeDesignFrames();
}

}  // namespace
