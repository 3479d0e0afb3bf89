// A shape begun with a click and still following the pointer is painted when
// the user picks another tool on the running shell: by a tool button, by the
// tool's short-cut key typed into the drawing area, or by its menu command.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/task.h"
#include "command_routines_fixture.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "foundation/geometry.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "widgets/tool_button.h"

namespace {

using namespace command_routines_test;
using C = TCommands;

enum TChange { tcButton, tcShortCut, tcMenu };

class ShapeToolChangeShellTest : public CommandRoutinesTest, public testing::WithParamInterface<TChange> {
 protected:
  void SetUp() override {
    CommandRoutinesTest::SetUp();
    ASSERT_NE(Form, nullptr);
    Form->Show();
    // A tool box of one button beside the main form.
    Box = std::make_unique<TForm>(nullptr);
    Box->SetBounds(700, 40, 80, 80);
    Button = new TToolButton(Box.get());
    Button->SetParent(Box.get());
    Button->SetBounds(10, 10, 24, 24);
    Button->SetCommand(Get(&C::ShapeEllipseOutline));
    Box->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Box.reset();
    CommandRoutinesTest::TearDown();
  }

  static std::unique_ptr<TPixels> PictureCopy() {
    const TPixels* picture = Images->CurrentFrame->Picture.get();
    auto copy = std::make_unique<TPixels>(picture->Width, picture->Height);
    copy->CopyFrom(0, 0, picture);
    return copy;
  }
  static bool SamePicture(const TPixels* a, const TPixels* b) {
    if (a->Width != b->Width || a->Height != b->Height) return false;
    for (int32_t y = 0; y < a->Height; ++y)
      for (int32_t x = 0; x < a->Width; ++x) {
        const TBGRA *p = a->PixelAt(x, y), *q = b->PixelAt(x, y);
        if (p->B != q->B || p->G != q->G || p->R != q->R || p->A != q->A) return false;
      }
    return true;
  }

  // The box of the pixels in which A and B differ; empty when none do.
  static TRect ChangedBounds(const TPixels* a, const TPixels* b) {
    TRect r{};
    for (int32_t y = 0; y < a->Height; ++y)
      for (int32_t x = 0; x < a->Width; ++x) {
        const TBGRA *p = a->PixelAt(x, y), *q = b->PixelAt(x, y);
        if (p->B == q->B && p->G == q->G && p->R == q->R && p->A == q->A) continue;
        r = IsEmptyRect(r) ? TRect{x, y, x + 1, y + 1} : UnionRects(r, TRect{x, y, x + 1, y + 1});
      }
    return r;
  }

  std::unique_ptr<TForm> Box;
  TToolButton* Button = nullptr;
};

// The tools to start from, one of every shape group but the ellipse's, whose
// outline tool is the one picked.
struct TFromTool {
  const char* Name;
  TCommand* TCommands::*Command;
  bool MultiPoint;
};

const TFromTool FromTools[] = {
    {"Line", &C::ShapeLineSingle, false},
    {"Rectangle", &C::ShapeRectangleOutline, false},
    {"RegularPolygonFilled", &C::ShapeRegularPolygonFilled, false},
    {"Star", &C::ShapeStarOutline, false},
    {"Spline", &C::ShapeSplineSimple, true},
    {"PolygonFilled", &C::ShapePolygonFilled, true},
};

TEST_P(ShapeToolChangeShellTest, AShapeUnderWayIsPaintedWhenTheToolChanges) {
  for (const TFromTool& from : FromTools) {
    SCOPED_TRACE(from.Name);
    Run(from.Command);
    TTask* tool = Area->Task;
    ASSERT_NE(tool, nullptr);
    TImage* image = Images->CurrentImage;
    // A click whose end then follows the pointer; a multi-point shape gets
    // a third point.
    auto start = [&] {
      for (const TPoint& p : {TPoint{3, 3}, TPoint{20, 15}}) {
        SendSyntheticMouse(Area, smMove, Area->ImageToClient(p), mbLeft);
        if (p.X == 3 || from.MultiPoint) {
          SendSyntheticMouse(Area, smDown, Area->ImageToClient(p), mbLeft);
          SendSyntheticMouse(Area, smUp, Area->ImageToClient(p), mbLeft);
        }
      }
      if (from.MultiPoint) SendSyntheticMouse(Area, smMove, Area->ImageToClient(TPoint{25, 5}), mbLeft);
    };
    const auto before = PictureCopy();
    start();
    ASSERT_TRUE(tool->IsBusy);
    tool->FinishOperation();  // as Enter does
    const auto expected = PictureCopy();
    ASSERT_FALSE(SamePicture(expected.get(), before.get())) << "finishing painted nothing";
    image->History->Undo();

    start();
    ASSERT_TRUE(tool->IsBusy);
    switch (GetParam()) {
      case tcButton:
        SendSyntheticMouse(Button->Parent(), smMove, TPoint{20, 20}, mbLeft);
        SendSyntheticMouse(Button->Parent(), smDown, TPoint{20, 20}, mbLeft);
        SendSyntheticMouse(Button->Parent(), smUp, TPoint{20, 20}, mbLeft);
        break;
      case tcShortCut:
        SendSyntheticKey(Area, 'E', "e");
        break;
      case tcMenu:
        Run(&C::ShapeEllipseOutline);
        break;
    }
    Application->ProcessMessages();
    EXPECT_NE(Area->Task, tool) << "the tool did not change";
    EXPECT_FALSE(tool->IsBusy);
    // The painters add grain of their own, so two strokes of one shape
    // differ; the shape covers the same place.
    EXPECT_EQ(ChangedBounds(Images->CurrentFrame->Picture.get(), before.get()),
              ChangedBounds(expected.get(), before.get()))
        << "the shape was dropped";
    image->History->Undo();
    EXPECT_TRUE(SamePicture(Images->CurrentFrame->Picture.get(), before.get())) << "not one undo step";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ShapeToolChangeShellTest, testing::Values(tcButton, tcShortCut, tcMenu),
                         [](const testing::TestParamInfo<TChange>& info) {
                           return info.param == tcButton     ? "Button"
                                  : info.param == tcShortCut ? "ShortCut"
                                                             : "Menu";
                         });

}  // namespace
