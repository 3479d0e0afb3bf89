// Colour memories and the preview: a left click recalls, a right click arms,
// armed memories take every pick (two at once), the hint in each colour-code
// format, and the swatch sizes.
#include "controls/color_memory.h"

#include <gtest/gtest.h>

#include "canvas/pick_color_task.h"
#include "controls/color_preview.h"
#include "controls_fixture.h"
#include "foundation/changes.h"
#include "tests/widgets/skin_size_scope.h"

using namespace controls_test;

namespace {

class ColorMemoryTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Shape = std::make_unique<TIdleTask>("Line");
    Pick = std::make_unique<TPickColorTask>("Pick colour");
    Area->LastShapeTask = Shape.get();
    Area->SetTask(Shape.get());
    A = PutOnHost(new TColorMemory(Host), 0, 0, 40, 40);
    B = PutOnHost(new TColorMemory(Host), 50, 0, 40, 40);
    A->SetPickColorTask(Pick.get());
    B->SetPickColorTask(Pick.get());
    A->SetColor(MakeRGBA(10, 20, 30, 200));
  }
  void TearDown() override {
    Area->SetTask(nullptr);
    delete A;
    delete B;
    ControlsTest::TearDown();
  }
  std::unique_ptr<TIdleTask> Shape;
  std::unique_ptr<TPickColorTask> Pick;
  TColorMemory* A = nullptr;
  TColorMemory* B = nullptr;
};

TEST_F(ColorMemoryTest, LeftClickRecallsTheColourWithItsAlpha) {
  Click({20, 20});
  EXPECT_EQ(Editor->Color, MakeRGBA(10, 20, 30, 200));
  EXPECT_FALSE(A->Checked());
}

TEST_F(ColorMemoryTest, RightClickArmsAndArmedMemoriesTakeEveryPick) {
  Click({20, 20}, mbRight);
  EXPECT_EQ(Area->Task, Pick.get());
  EXPECT_TRUE(A->Checked());
  Click({70, 20}, mbRight);
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(A->Checked());
  // A pick applied by the tool goes into both; the tool then returns and unarms them.
  Pick->SetColor(MakeRGBA(1, 2, 3, 255));
  Pick->Apply();
  EXPECT_EQ(A->Color(), MakeRGBA(1, 2, 3, 255));
  EXPECT_EQ(B->Color(), MakeRGBA(1, 2, 3, 255));
  EXPECT_EQ(Editor->Color, MakeRGBA(1, 2, 3, 255));
  EXPECT_EQ(Area->Task, Shape.get());
  EXPECT_FALSE(A->Checked());
  EXPECT_FALSE(B->Checked());
  // Unarmed, a change of the current colour leaves them alone.
  Editor->SetColor(MakeRGBA(9, 9, 9, 255));
  EXPECT_EQ(A->Color(), MakeRGBA(1, 2, 3, 255));
}

TEST_F(ColorMemoryTest, UnarmingTheLastArmedMemoryBringsTheShapeToolBack) {
  Click({20, 20}, mbRight);
  Click({20, 20}, mbRight);  // a second right click unarms
  EXPECT_FALSE(A->Checked());
  EXPECT_EQ(Area->Task, Shape.get());
}

TEST_F(ColorMemoryTest, RightPressInsideReleasedOutsideDoesNothing) {
  SendSyntheticMouse(Host, smMove, {20, 20}, mbRight);
  SendSyntheticMouse(Host, smDown, {20, 20}, mbRight);
  SendSyntheticMouse(Host, smMove, {200, 200}, mbRight);
  SendSyntheticMouse(Host, smUp, {200, 200}, mbRight);
  EXPECT_EQ(Area->Task, Shape.get());
  EXPECT_FALSE(A->Checked());
}

TEST_F(ColorMemoryTest, HintTellsTheColourInEveryFormatAndFollowsEveryFormatChange) {
  struct TCase {
    TColorFormat Format;
    const char* Hint;
  };
  const TCase cases[] = {
      {cfDecimal, "|RGB=[10; 20; 30], HSV=[150; 170; 30], Transparency=55."},
      {cfHexadecimal, "|RGB=[$0A; $14; $1E], HSV=[$96; $AA; $1E], Transparency=$37."},
      // Percent of the full range, as the chooser and the spins show it.
      {cfPercent, "|RGB=[4%; 8%; 12%], HSV=[59%; 67%; 12%], Transparency=22%."},
  };
  for (const TCase& c : cases) {
    ColorFormat = c.Format;
    ColorFormatChanges->Changed(1);  // the memory is not armed
    EXPECT_EQ(A->Hint(), c.Hint);
  }
  ColorFormat = cfHexadecimal;
  A->SetColor(MakeRGBA(10, 20, 30, 255));
  EXPECT_NE(A->Hint().find("[$0A; $14; $1E]"), std::string::npos);
  EXPECT_NE(A->Hint().find("Transparency=$00."), std::string::npos);
}

TEST_F(ColorMemoryTest, SwatchesPreferTheirDesignedSizeAtTheSkinSize) {
  skin_test::TSkinSizeScope skinSize(33);
  int32_t w, h;
  A->Large = true;
  A->GetPreferredSize(w, h);
  EXPECT_EQ(w, 42);
  EXPECT_EQ(h, 42);
  A->Large = false;
  A->GetPreferredSize(w, h);
  EXPECT_EQ(w, 21);
  TColorPreview preview(nullptr);
  preview.GetPreferredSize(w, h);
  EXPECT_EQ(h, 21);
}

TEST_F(ColorMemoryTest, PreviewShowsThePickedColourOnlyWhileTheToolIsCurrent) {
  TColorPreview* preview = PutOnHost(new TColorPreview(Host), 100, 0, 40, 40);
  preview->SetPickColorTask(Pick.get());
  Editor->SetColor(MakeRGBA(50, 60, 70, 255));
  EXPECT_EQ(preview->ShownColor(), MakeRGBA(50, 60, 70, 255));
  Area->SetTask(Pick.get());
  Pick->SetColor(MakeRGBA(5, 6, 7, 255));
  EXPECT_EQ(preview->ShownColor(), MakeRGBA(5, 6, 7, 255));
  Click({120, 20});  // applies the editor colour and returns
  EXPECT_EQ(Area->Task, Shape.get());
  EXPECT_EQ(Editor->Color, MakeRGBA(50, 60, 70, 255));
  EXPECT_EQ(preview->ShownColor(), MakeRGBA(50, 60, 70, 255));
  delete preview;
}

}  // namespace
