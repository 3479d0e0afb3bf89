// Brush buttons: drawn toward the side their tool box lies on (stored
// pictures), checked only while the whole brush matches, colour swatches
// while the eyedropper is current, and sizes kept within 1..100.
#include "controls/brush_button.h"

#include "brush_fixture.h"
#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "canvas/pick_color_task.h"
#include "canvas/tool_cursors.h"
#include "foundation/settings_data.h"
#include "platform/edits.h"
#include "widgets/color_skin.h"
#include "widgets/tool_box.h"

using namespace brush_test;

namespace {

// Counts the clicks that reach the button's own handlers. The eyedropper test needs both counts,
// since a click that merely gives its colour must leave them unchanged.
struct TClicks {
  int32_t Left = 0;
  int32_t Right = 0;
  void OnLeft(TObject*) { ++Left; }
  void OnRight(TObject*) { ++Right; }
};

class BrushButtonTest : public BrushControlsTest {
 protected:
  // The skin file is on disk before the factory is made with its name. The handlers are bound to
  // the address of Clicks, so the factory must not outlive the fixture; TearDown deletes it.
  void SetUp() override {
    BrushControlsTest::SetUp();
    // The medium lying with its tip to the left: the plain picture above, the
    // part that takes the colour below.
    fs::create_directories(Root / "images" / "brush");
    TPixels skin(256, 256);
    skin.Clear();
    skin.FillRect({70, 34, 256, 94}, TRGBA{90, 90, 90, 255});
    skin.FillRect({10, 46, 70, 82}, TRGBA{200, 200, 200, 255});
    // The lower half starts at row 128, so rows 178 to 206 answer to rows 50 to 78 above. That is
    // four pixels inside the tip's 46 to 82 at both edges, which leaves a rim of the plain picture
    // around the tint.
    skin.FillRect({10, 128 + 50, 60, 128 + 78}, TRGBA{255, 255, 255, 255});
    skin.SaveToFile((Root / "images" / "brush" / "Test.dib").string());
    Shape = std::make_unique<controls_test::TIdleTask>("Line");
    Pick = std::make_unique<TPickColorTask>("Pick colour");
    // The eyedropper hands back to this task after a pick, and a test compares against it.
    Area->LastShapeTask = Shape.get();
    Area->SetTask(Shape.get());
    Factory = new TBrushButtonFactory(nullptr, "Brush|Test", "Test", 3, Pick.get(), GetBrush(bkPencil).Nib,
                                      GetBrush(bkPencil).Painter, "Brush\\Test.dib", 100,
                                      TNotifyEvent(&Clicks, &TClicks::OnLeft),
                                      TNotifyEvent(&Clicks, &TClicks::OnRight));
  }
  // The area lets go of its task first, because Shape and Pick die with the fixture. The floating
  // boxes go before the factory whose buttons they can hold. Finalizing and initializing again
  // gives the next test a fresh start for the module's globals.
  void TearDown() override {
    Area->SetTask(nullptr);
    Boxes.clear();
    delete Factory;
    BrushButtonDesignFrame = nullptr;
    FinalizeBrushButtons();
    InitializeBrushButtons();
    BrushControlsTest::TearDown();
  }
  // The parent is set before the size is asked for, because a button's orientation comes from the
  // tool box it sits in. The button starts at the origin; tests that need it elsewhere move it
  // afterwards.
  TBrushButton* Make(TWinControl* parent) {
    auto* b = static_cast<TBrushButton*>(Factory->CreateControl());
    b->SetParent(parent);
    int32_t w, h;
    b->GetPreferredSize(w, h);
    b->SetBounds(0, 0, w, h);
    b->SetVisible(true);
    return b;
  }
  // A tool box docked in a band of the host aligned to Side.
  TToolBox* DockedBox(TAlign side) {
    // The side is given to the band alone. The box inside has no alignment of its own, so the
    // button has to find its side through the box's parent.
    auto* band = new TWidget(Host);
    band->SetParent(Host);
    band->SetAlign(side);
    band->SetBounds(0, 0, 120, 120);
    band->SetVisible(true);
    auto* box = new TToolBox(band);
    box->SetParent(band);
    box->SetBounds(0, 0, 110, 110);
    return box;
  }
  // Brings painter, nib, nib size and colour in line with the button. The size is written into the
  // nib object the button and the editor share. The current tool is left alone, so a caller that
  // changed it must put a shape task back itself.
  void MakeCurrent(TBrushButton* b) {
    Editor->SetPainter(b->Painter);
    Editor->SetNib(b->Nib);
    static_cast<TPenNib*>(b->Nib)->SetSize(b->Size());
    Editor->SetColor(b->Color());
  }
  std::unique_ptr<controls_test::TIdleTask> Shape;
  std::unique_ptr<TPickColorTask> Pick;
  TBrushButtonFactory* Factory = nullptr;
  TClicks Clicks;
  // Boxes made without an owner, which TearDown frees; the docked ones are handed to their band
  // instead.
  std::vector<std::unique_ptr<TToolBox>> Boxes;
};

TEST_F(BrushButtonTest, EachSideTurnsThePictureAndTheStrokeAwayFromTheWindowEdge) {
  // New buttons take their size and colour from these globals, so they are set before the first
  // Make.
  LastBrushButtonSize = 20;
  LastBrushButtonColor = MakeRGBA(0, 128, 255, 255);
  const std::pair<TAlign, const char*> sides[] = {{alTop, "brush_button_top"},
                                                  {alBottom, "brush_button_bottom"},
                                                  {alLeft, "brush_button_left"},
                                                  {alRight, "brush_button_right"}};
  for (auto [side, name] : sides) {
    TBrushButton* b = Make(DockedBox(side));
    EXPECT_EQ(b->GetOrientation(), side);
    // Made current so that the golden picture shows the checked look; the floating test covers the
    // unchecked one.
    MakeCurrent(b);
    ASSERT_TRUE(b->Checked()) << name;
    int32_t sw, sh;
    ASSERT_TRUE(b->Skin->GetSize(sw, sh));
    // Turned toward the side: the picture's long side runs across the band.
    if (side == alTop || side == alBottom)
      EXPECT_LT(sw, sh) << name;
    else
      EXPECT_GT(sw, sh) << name;
    ExpectGolden(*PaintGadget(b), name);
  }
}

TEST_F(BrushButtonTest, AFloatingVerticalBoxOnTheWindowCentreCountsAsRight) {
  // A floating box is judged by its place relative to the main form, so the test's form stands in
  // for it until the end.
  TCustomForm* savedMain = Application->MainForm();
  Application->SetMainForm(Form.get());
  Boxes.push_back(std::make_unique<TToolBox>(nullptr));
  TToolBox* box = Boxes.back().get();
  box->SetKind(tkVertical);
  TBrushButton* b = Make(box);
  // The box sizes itself to its contents: centre it again as it is.
  box->SetBounds(340 - box->Width() / 2, 100, box->Width(), box->Height());
  // Halving the width in both places cancels the rounding: a box 41 wide gets Left 320, and 320 +
  // 20 is 340 again.
  ASSERT_EQ(box->Left() + box->Width() / 2, Form->Left() + Form->Width() / 2);
  EXPECT_EQ(b->GetOrientation(), alRight);
  // One pixel to the left is enough to change the side, which pins the tie at the exact centre to
  // the right.
  box->SetBounds(box->Left() - 1, 100, box->Width(), box->Height());
  EXPECT_EQ(b->GetOrientation(), alLeft);
  box->SetKind(tkHorizontal);
  box->SetBounds(100, 20, 200, 40);
  EXPECT_EQ(b->GetOrientation(), alTop);
  b->UpdateSkinParams();
  ExpectGolden(*PaintGadget(b), "brush_button_floating_unchecked");
  delete b;
  Application->SetMainForm(savedMain);
}

TEST_F(BrushButtonTest, CheckedOnlyWhileColourAlphaNibSizePainterAndToolAllMatch) {
  TBrushButton* b = Make(Host);
  MakeCurrent(b);
  ASSERT_TRUE(b->Checked());
  // Each entry spoils one condition and leaves the others matching, so a failure names the
  // comparison that was missed. The size entry changes the shared nib itself, not the button's
  // stored size.
  const std::pair<const char*, std::function<void()>> breaks[] = {
      {"alpha", [&] { Editor->SetColor(SetRGBAAlpha(b->Color(), 254)); }},
      {"colour", [&] { Editor->SetColor(MakeRGBA(1, 2, 3, 255)); }},
      {"size", [&] { static_cast<TPenNib*>(b->Nib)->SetSize(b->Size() + 1); }},
      {"nib", [&] { Editor->SetNib(GetBrush(bkChalk).Nib); }},
      {"painter", [&] { Editor->SetPainter(GetBrush(bkChalk).Painter); }},
      {"tool", [&] { Area->SetTask(Pick.get()); }},
  };
  for (const auto& [what, change] : breaks) {
    change();
    EXPECT_FALSE(b->Checked()) << what;
    // The tool is restored separately because MakeCurrent does not touch it. The check that
    // follows proves the match is back before the next entry spoils it.
    Area->SetTask(Shape.get());
    MakeCurrent(b);
    EXPECT_TRUE(b->Checked()) << what;
  }
}

TEST_F(BrushButtonTest, WithTheEyedropperCurrentAClickOnlyGivesTheColour) {
  TBrushButton* b = PutOnHost(Make(Host), 10, 10, 40, 40);
  b->SetColor(MakeRGBA(12, 34, 56, 255));
  Click({20, 20});
  EXPECT_EQ(Clicks.Left, 1);
  Click({20, 20}, mbRight);
  EXPECT_EQ(Clicks.Right, 1);

  // Starts from black so that the colour given by the click is a real change.
  Editor->SetColor(MakeRGBA(0, 0, 0, 255));
  for (TMouseButton button : {mbLeft, mbRight}) {
    // Selected again for each mouse button, since the pick before it has returned to the shape
    // tool.
    Area->SetTask(Pick.get());
    EXPECT_EQ(b->Cursor(), crPickColor);
    Click({20, 20}, button);
    EXPECT_EQ(Editor->Color, MakeRGBA(12, 34, 56, 255));
    EXPECT_EQ(Area->Task, Shape.get());  // back to the last shape tool
  }
  // Still one each from the ordinary clicks above: neither pick reached the handlers.
  EXPECT_EQ(Clicks.Left, 1);
  EXPECT_EQ(Clicks.Right, 1);
  EXPECT_NE(b->Cursor(), crPickColor);
}

// A preset names its brush on hover; while the eyedropper is current it
// names the colour it gives, and the name comes back with the next tool.
TEST_F(BrushButtonTest, APresetNamesItsBrushExceptWhileItIsASwatch) {
  Factory->ButtonHint = "Test preset|The test medium";
  TBrushButton* b = PutOnHost(Make(Host), 10, 10, 40, 40);
  EXPECT_EQ(b->Hint(), "Test preset|The test medium");
  Area->SetTask(Pick.get());
  b->MouseEnter();
  EXPECT_NE(b->Hint(), "Test preset|The test medium");
  EXPECT_FALSE(b->Hint().empty());
  // No MouseEnter follows this switch, so the name has to come back through the tool change alone.
  Area->SetTask(Shape.get());
  EXPECT_EQ(b->Hint(), "Test preset|The test medium");
}

TEST_F(BrushButtonTest, SizesOutsideOneToHundredAreClampedOnLoadAndInTheFrame) {
  TBrushButton* b = PutOnHost(Make(Host), 100, 100, 10, 10);
  b->SetSize(30);
  // Measured after SetSize, so a resize done there is already included.
  const TPoint centre{b->Left() + b->Width() / 2, b->Top() + b->Height() / 2};
  for (auto [stored, loaded] : {std::pair{-100, 1}, {0, 1}, {500, 100}, {42, 42}}) {
    TData data;
    data.WriteInteger("Size", stored);
    // Read back below to show that a size out of range does not stop the rest of the data from
    // loading.
    data.WriteInteger("Color.R", 9);
    b->Load(&data);
    EXPECT_EQ(b->Size(), loaded) << stored;
    EXPECT_EQ(b->Color().R, 9);
    int32_t w, h;
    EXPECT_TRUE(b->GetPreferredSize(w, h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
  }
  // The last load left the size at 42; the design frame has to open on a known value.
  b->SetSize(30);
  Factory->ShowDesignFrame(b, Form.get());
  ASSERT_NE(BrushButtonDesignFrame, nullptr);
  EXPECT_EQ(BrushButtonDesignFrame->SizeEdit->Text(), "30");
  // Setting the text applies at once, with no confirming step. Empty text ends at the lower bound
  // just as -100 does, and 250 stops at 100.
  for (auto [typed, size] : {std::pair{"", 1}, {"-100", 1}, {"250", 100}, {"64", 64}}) {
    BrushButtonDesignFrame->SizeEdit->SetText(typed);
    EXPECT_EQ(b->Size(), size) << typed;
    EXPECT_NEAR(b->Left() + b->Width() / 2, centre.X, 1) << typed;  // grows about its centre
    EXPECT_NEAR(b->Top() + b->Height() / 2, centre.Y, 1) << typed;
  }
  BrushButtonDesignFrame->VEdit->SetText("0");
  EXPECT_EQ(b->Color(), MakeRGBA(0, 0, 0, 255));
  // A colour edited in the frame also becomes the one that later buttons start with.
  EXPECT_EQ(LastBrushButtonColor, MakeRGBA(0, 0, 0, 255));
  Factory->HideDesignFrame();
  delete b;
  // The frame outlives the button here, so it must not keep a pointer to the deleted one.
  EXPECT_EQ(BrushButtonDesignFrame->Button, nullptr);
}

}  // namespace
