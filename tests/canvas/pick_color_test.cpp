// The eyedropper: the status text over opaque, translucent and transparent
// pixels in each colour-code format, applying on release and returning to
// the last shape tool, Enter and Esc, and nothing picked outside the picture.
#include <gtest/gtest.h>

#include <string>

#include "brushes/editor.h"
#include "canvas/pick_color_task.h"
#include "canvas/two_point_tasks.h"
#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "platform/keys.h"
#include "shape_test_fixture.h"

using namespace shape_test;

namespace {

// Drives the eyedropper through mouse moves, clicks and keys on a picture with three prepared
// pixels in row 4, and checks the status text, the editor colour and the area's current tool. A
// move decides which pixel is described; a release or Enter applies it, Esc does not, and all
// three hand the area back to the line tool. The colour format is a shared global, so a test that
// changes it also announces the change through ColorFormatChanges.
class PickColorTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    InitializeColorFormats();
    *Frame->Picture->PixelAt(3, 4) = TBGRA{0, 0, 255, 255};     // opaque red
    *Frame->Picture->PixelAt(5, 4) = TBGRA{200, 128, 10, 100};  // translucent
    *Frame->Picture->PixelAt(7, 4) = TBGRA{1, 2, 3, 0};         // transparent
    // Used before the picker, so that it is the shape tool the picker returns to.
    Line = Use<TLineSingleTask>("Line");
    Pick = Use<TPickColorTask>("Pick colour");
  }
  void TearDown() override {
    // Undoes SetUp in reverse, so the colour formats outlast the base fixture's teardown.
    ShapeTest::TearDown();
    FinalizeColorFormats();
  }
  std::string Status() {
    std::string s;
    Pick->GetStatusText(s);
    return s;
  }
  TLineSingleTask* Line = nullptr;
  TPickColorTask* Pick = nullptr;
};

TEST_F(PickColorTest, StatusTellsThePixelInEachColourCodeFormat) {
  struct TCase {
    TColorFormat Format;
    int32_t X;
    std::string Colour;
  };
  // Pixel 5 is stored blue first with alpha 100, so it reads red 10, green 128, blue 200, and its
  // transparency is 255 - 100 = 155, or 61%.
  const TCase cases[] = {
      {cfDecimal, 3, ": RGB=[255; 0; 0], HSV=[0; 255; 255], Transparency=0."},
      {cfHexadecimal, 3, ": RGB=[$FF; $00; $00], HSV=[$00; $FF; $FF], Transparency=$00."},
      {cfPercent, 3, ": RGB=[100%; 0%; 0%], HSV=[0%; 100%; 100%], Transparency=0%."},
      {cfDecimal, 5, ": RGB=[10; 128; 200], HSV=[144; 242; 200], Transparency=155."},
      {cfHexadecimal, 5, ": RGB=[$0A; $80; $C8], HSV=[$90; $F2; $C8], Transparency=$9B."},
      {cfPercent, 5, ": RGB=[4%; 50%; 78%], HSV=[56%; 95%; 78%], Transparency=61%."},
      {cfDecimal, 7, ": transparent"},
      {cfPercent, 7, ": transparent"},
  };
  for (const TCase& c : cases) {
    ColorFormat = c.Format;
    Mouse(smMove, c.X, 4);
    ColorFormatChanges->Changed(1);
    EXPECT_EQ(Status(), "|Pick colour" + c.Colour + "|X: " + std::to_string(c.X) + "|Y: 4") << int(c.Format);
  }
  // Outside the picture nothing is picked.
  Mouse(smMove, -2, 4);
  EXPECT_FALSE(Pick->HasColor);
  EXPECT_EQ(Status(), "|Pick colour.|X: -2|Y: 4");
}

TEST_F(PickColorTest, ChangingTheFormatRewritesTheStatusAtOnce) {
  int32_t statusChanges = 0;
  struct TCounter {
    int32_t* Count;
    void Changed(TObject*, int32_t flags) {
      // Flags are bits; notifications without the status bit are not counted.
      if (flags & acStatus) ++*Count;
    }
  } counter{&statusChanges};
  Mouse(smMove, 3, 4);
  Area->Changes->AddChangeHandler(MakeMethod(&counter, &TCounter::Changed));
  ColorFormat = cfHexadecimal;
  ColorFormatChanges->Changed(1);
  // The counter lives on this test's stack while the area outlives the body, so the handler must
  // go before the end.
  Area->Changes->RemoveChangeHandler(MakeMethod(&counter, &TCounter::Changed));
  EXPECT_EQ(statusChanges, 1);
}

TEST_F(PickColorTest, ReleaseAppliesAnOpaqueColourAndReturnsToTheLastShapeTool) {
  const TRGBA before = Editor->Color;
  // A transparent pixel changes nothing but still returns.
  Click(7, 4);
  EXPECT_EQ(Area->Task, Line);
  EXPECT_EQ(Editor->Color, before);

  // The first click left the line tool current, so the picker is selected again.
  Area->SetTask(Pick);
  Click(5, 4);
  EXPECT_EQ(Area->Task, Line);
  // The alpha of 100 is taken along with the colour.
  EXPECT_EQ(Editor->Color, (TRGBA{10, 128, 200, 100}));
}

TEST_F(PickColorTest, EnterAppliesEscReturnsWithoutApplying) {
  const TRGBA before = Editor->Color;
  Mouse(smMove, 3, 4);
  Key(Pick, VK_ESCAPE);
  EXPECT_EQ(Area->Task, Line);
  EXPECT_EQ(Editor->Color, before);
  Area->SetTask(Pick);
  Mouse(smMove, 5, 4);
  // The last pixel moved over counts: red from 3, not the translucent one at 5.
  Mouse(smMove, 3, 4);
  Key(Pick, VK_RETURN);
  EXPECT_EQ(Area->Task, Line);
  EXPECT_EQ(Editor->Color, (TRGBA{255, 0, 0, 255}));
}

}  // namespace
