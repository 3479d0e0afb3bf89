// The small controls: the eye's pupil, the logo's sizes, hint fields from a
// split hint, the vertex spin's bounds and the text edit bound to the text
// tool.
#include <gtest/gtest.h>

#include <algorithm>

#include "brushes/editor.h"
#include "canvas/text_task.h"
#include "controls/color_design_frames.h"
#include "controls/eye.h"
#include "controls/hint_gadgets.h"
#include "controls/logo.h"
#include "controls/text_edit.h"
#include "controls/vertices_spin.h"
#include "controls_fixture.h"
#include "foundation/settings_data.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "raster/display_pixels.h"
#include "raster/pixels.h"
#include "widgets/label_gadget.h"
#include "widgets/widget.h"

using namespace controls_test;

namespace {

using SmallControlsTest = ControlsTest;

TEST_F(SmallControlsTest, ThePupilFollowsThePointerAndStaysInTheEye) {
  auto* eye = PutOnHost(new TEye(Host), 0, 0, 64, 64);
  eye->MouseX = 32, eye->MouseY = 32;
  EXPECT_EQ(eye->PupilCentre(), (TPoint{32, 32}));
  struct TCase {
    int32_t X, Y;
  };
  for (const TCase c : {TCase{5000, 32}, TCase{-5000, 32}, TCase{32, 5000}, TCase{4000, -4000}}) {
    eye->MouseX = c.X, eye->MouseY = c.Y;
    const TPoint p = eye->PupilCentre();
    // Near the rim in the pointer's direction, never outside the eye's box.
    EXPECT_EQ(p.X > 32, c.X > 32) << c.X << "," << c.Y;
    EXPECT_EQ(p.Y > 32, c.Y > 32) << c.X << "," << c.Y;
    EXPECT_GE(p.X, 3);
    EXPECT_LE(p.X, 61);
    EXPECT_GE(p.Y, 3);
    EXPECT_LE(p.Y, 61);
    EXPECT_GT(std::abs(p.X - 32) + std::abs(p.Y - 32), 15);
  }
  // The tick takes the pointer position.
  SendSyntheticMouse(Host, smMove, {10, 50}, mbLeft);
  eye->Tick();
  EXPECT_EQ(eye->MouseX, 10);
  EXPECT_EQ(eye->MouseY, 50);
  delete eye;
}

TEST_F(SmallControlsTest, LogoPrefersItsPictureShrunkToTheBox) {
  LogoPicture = new TPixels(300, 100);
  LogoPicture->Fill(MakeRGBA(40, 90, 160, 255));
  TLogo logo(nullptr);
  struct TCase {
    int32_t Size, Width, Height;
  };
  // A box at least the picture's long side shows it whole; only the side
  // computed from the box is kept to 1 or more.
  for (const TCase c :
       {TCase{150, 150, 50}, TCase{400, 300, 100}, TCase{255, 255, 85}, TCase{2, 2, 1}, TCase{0, 0, 1}}) {
    logo.SetSize(c.Size);
    int32_t w, h;
    logo.GetPreferredSize(w, h);
    EXPECT_EQ(w, c.Width) << c.Size;
    EXPECT_EQ(h, c.Height) << c.Size;
  }
  // A stored size is taken as it stands, within a picture's largest side.
  TData data;
  for (const TCase c : {TCase{400, 400, 0}, TCase{-7, 0, 0}, TCase{1 << 30, MaxPixelsSize, 0}}) {
    data.WriteInteger("Size", c.Size);
    logo.Load(&data);
    EXPECT_EQ(logo.Size(), c.Width) << c.Size;
  }
  // The design frame takes 0..255, text without digits as 0.
  TLogoDesignFrame* frame = LogoDesignFrame();
  frame->SetLogo(&logo);
  for (const auto& [text, size] : {std::pair{"300", 255}, std::pair{"7", 7}, std::pair{"none", 0}}) {
    frame->SizeEdit->SetText(text);
    EXPECT_EQ(logo.Size(), size) << text;
  }
  frame->SetLogo(nullptr);
  // Without a picture the box itself; the scaled picture keeps its proportions.
  logo.SetBounds(0, 0, 60, 60);
  logo.Rebuild();
  ASSERT_NE(logo.Scaled, nullptr);
  EXPECT_EQ(logo.Scaled->Width, 60);
  EXPECT_EQ(logo.Scaled->Height, 20);
  FinalizeLogos();
  logo.SetSize(40);
  int32_t w, h;
  logo.GetPreferredSize(w, h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 40);
}

TEST_F(SmallControlsTest, HintFieldsShowTheirPartOfASplitHint) {
  THintGadget* parts[5];
  for (uint8_t i = 0; i < 5; ++i) {
    parts[i] = PutOnHost(new THintGadget(Host), i * 60, 0, 56, 18);
    parts[i]->HintPart = i;
  }
  ShowHintInGadgets("Draws a line|X: 3|Y: 4|W: 10|H: 20");
  EXPECT_EQ(parts[hpMain]->Caption(), "Draws a line");
  EXPECT_EQ(parts[hpXPos]->Caption(), "X: 3");
  EXPECT_EQ(parts[hpHeight]->Caption(), "H: 20");
  ShowHintInGadgets("a|b|c|d|e|f");  // a sixth part has no field
  EXPECT_EQ(parts[hpHeight]->Caption(), "e");
  ShowHintInGadgets("Only text");
  EXPECT_EQ(parts[hpMain]->Caption(), "Only text");
  EXPECT_EQ(parts[hpYPos]->Caption(), "");
  // An empty field paints only its bevel.
  TPixels pixels(56, 18);
  pixels.Fill(MakeRGBA(200, 200, 200, 255));
  parts[hpYPos]->Paint(&pixels);
  EXPECT_EQ(pixels.GetPixel(28, 9), MakePixel(200, 200, 200, 255));
  EXPECT_NE(pixels.GetPixel(0, 0), MakePixel(200, 200, 200, 255));
  for (THintGadget* g : parts) delete g;
  EXPECT_TRUE(HintGadgetList->empty());
}

// A text wider than the field widens it, once and for good: painted at its
// preferred width the text ends clear of the bevel.
TEST_F(SmallControlsTest, AHintFieldWidensToItsWidestText) {
  static int32_t relayouts;
  relayouts = 0;
  const TDockRelayoutHook savedHook = DockRelayoutHook;
  DockRelayoutHook = [](TControl*) {
    ++relayouts;
    return true;
  };
  auto* field = PutOnHost(new THintGadget(Host), 0, 0, 56, 18);
  int32_t w, h;
  field->GetPreferredSize(w, h);
  EXPECT_EQ(w, 56);
  ShowHintInGadgets("X: 3");  // fits: nothing moves
  EXPECT_EQ(relayouts, 0);
  ShowHintInGadgets("Pencil - Free hand curve.|X: 3|Y: 4");
  EXPECT_EQ(relayouts, 1);
  field->GetPreferredSize(w, h);
  ASSERT_GT(w, 56);
  field->SetBounds(0, 0, w, h);
  TDisplayPixels pixels(w, h);
  pixels.Fill(MakeRGBA(200, 200, 200, 255));
  field->Paint(&pixels);
  int32_t last = -1;
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < w - 1; ++x)
      if (pixels.GetPixel(x, y) != MakePixel(200, 200, 200, 255)) last = std::max(last, x);
  EXPECT_GT(last, 40);     // the text is there
  EXPECT_LT(last, w - 3);  // and ends before the field does
  // A shorter text keeps the width: the fields after it stay put.
  ShowHintInGadgets("Pick");
  int32_t after;
  field->GetPreferredSize(after, h);
  EXPECT_EQ(after, w);
  EXPECT_EQ(relayouts, 1);
  DockRelayoutHook = savedHook;
  delete field;
}

TEST_F(SmallControlsTest, StatusFieldsPaintOpaqueOverTheirFace) {
  // The screen shows a transparent pixel of the widget's buffer as black.
  auto* field = PutOnHost(new THintGadget(Host), 0, 0, 56, 18);
  field->SetCaption("Pencil.");
  auto* swatch = PutOnHost(new TColorHint(Host), 60, 0, 24, 16);
  for (TGadget* g : std::initializer_list<TGadget*>{field, swatch}) {
    SCOPED_TRACE(g == field ? "hint field" : "colour hint");
    TDisplayPixels pixels(g->Width(), g->Height());
    pixels.Fill(MakeRGBA(200, 200, 200, 255));
    g->Paint(&pixels);
    int32_t clear = 0, changed = 0;
    for (int32_t y = 0; y < pixels.Height; ++y)
      for (int32_t x = 0; x < pixels.Width; ++x) {
        const TBGRA p = pixels.GetPixel(x, y);
        clear += p.A != 255;
        changed += x > 1 && y > 1 && x < pixels.Width - 2 && y < pixels.Height - 2 &&
                   p != MakePixel(200, 200, 200, 255);
      }
    EXPECT_EQ(clear, 0);
    EXPECT_GT(changed, 10);  // the text, the colour
  }
  delete field;
  delete swatch;
}

TEST_F(SmallControlsTest, VertexSpinKeepsToThreeToTwentyFive) {
  // Made (as a layout makes it), the spin shows the editor's count and
  // leaves it as it is.
  Editor->SetVerticesCount(7);
  auto* spin = PutOnHost(new TVerticesSpin(Host), 0, 0, 60, 22);
  EXPECT_EQ(Editor->VerticesCount, 7);
  EXPECT_EQ(spin->Value(), 7);
  spin->SetValue(2);
  EXPECT_EQ(Editor->VerticesCount, 3);
  spin->SetValue(30);
  EXPECT_EQ(Editor->VerticesCount, 25);
  Editor->SetVerticesCount(40);  // the editor takes up to 50
  EXPECT_EQ(spin->Value(), 25);
  delete spin;
}

TEST_F(SmallControlsTest, TextEditAndTextToolShareTheirText) {
  TTextTask text("Text");
  auto* edit = Put(new TTextEdit(Form.get()), 220, 300, 128, 24);
  edit->SetTextTask(&text);
  edit->SetText("Hello");
  EXPECT_EQ(text.Text, "Hello");
  text.SetText("World");
  EXPECT_EQ(edit->Text(), "World");
  edit->SetTextTask(nullptr);
  text.SetText("Again");
  EXPECT_EQ(edit->Text(), "World");
  delete edit;
}

TEST_F(SmallControlsTest, ALineBreakInTheTextEditIsALineOfTheTextTool) {
  TTextTask text("Text");
  auto* edit = Put(new TTextEdit(Form.get()), 220, 300, 128, 60);
  edit->SetTextTask(&text);
  SendSyntheticKey(edit, 'A', "a");
  SendSyntheticKey(edit, VK_RETURN, "\r");
  SendSyntheticKey(edit, 'B', "b");
  EXPECT_EQ(text.Text, "a\r\nb");
  EXPECT_EQ(text.TextInfo.LineCount, 2) << "the Enter typed did not break the line in the picture";
  // Lines set by the tool (the configuration) show as lines of the edit.
  text.SetText("one\r\ntwo");
  EXPECT_EQ(edit->Text(), "one\ntwo");
  delete edit;
}

// Counts the dialog keys a parent is offered and takes them.
class TKeyParent : public TWidget {
 public:
  using TWidget::TWidget;
  int32_t DialogKeys = 0;
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_DIALOGKEY && message.WParam == VK_ESCAPE) {
      ++DialogKeys;
      message.Result = 1;
      return;
    }
    TWidget::WndProc(message);
  }
};

TEST_F(SmallControlsTest, EscWithoutTheTextToolGoesToTheParentsDialogKeys) {
  auto* parent = Put(new TKeyParent(Form.get()), 220, 300, 200, 40);
  auto* edit = new TTextEdit(parent);
  edit->SetBounds(0, 0, 128, 24);
  edit->SetParent(parent);
  edit->SetVisible(true);
  SendSyntheticKey(edit, true, VK_ESCAPE, {});
  EXPECT_EQ(parent->DialogKeys, 1);
  delete edit;
}

}  // namespace
