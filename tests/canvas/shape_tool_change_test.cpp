// A shape still being drawn when the user picks another tool is painted, not
// dropped: for every shape tool, every way of having started it (a click
// whose end follows the pointer, a drag still held, placed points) and every
// way the tool changes (a press on a tool button beside the area, a short-cut
// key typed into the area, a menu reached with Alt), the picture ends as when
// Enter finishes the same shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "canvas/multi_point_tasks.h"
#include "canvas/two_point_tasks.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "shape_test_fixture.h"
#include "widgets/widget.h"

using namespace shape_test;

namespace {

// A plain control beside the area: a press and release on it picks Target.
class TToolPicker : public TWidget {
 public:
  using TWidget::TWidget;
  TTask* Target = nullptr;

 protected:
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override {
    TWidget::MouseUp(button, shift, x, y);
    if (Area) Area->SetTask(Target);
  }
};

// The form's short-cut hook: 'R' picks Target before the area sees the key.
struct TShortCutPicker {
  TTask* Target = nullptr;
  int32_t Runs = 0;
  void ShortCut(TWMKey& key, bool& handled) {
    if (key.CharCode != 'R' || !Area) return;
    ++Runs;
    Area->SetTask(Target);
    handled = true;
  }
};

enum TStart { stClick, stHeldDrag, stPoints };
enum TChange { tcButton, tcShortCut, tcMenu };

struct TToolCase {
  const char* Name;
  TTask* (*Make)(ShapeTest&);
  bool MultiPoint;
};

#define TOOL(T) [](ShapeTest& t) -> TTask* { return t.Use<T>(#T); }

const TToolCase ToolCases[] = {
    {"Line", TOOL(TLineSingleTask), false},
    {"Ellipse", TOOL(TEllipseOutlineTask), false},
    {"EllipseFilled", TOOL(TEllipseFilledTask), false},
    {"Rectangle", TOOL(TRectangleOutlineTask), false},
    {"RectangleFilled", TOOL(TRectangleFilledTask), false},
    {"RegularPolygon", TOOL(TRegularPolygonSimpleTask), false},
    {"RegularPolygonFilled", TOOL(TRegularPolygonFilledTask), false},
    {"Star", TOOL(TStarTask), false},
    {"StarFilled", TOOL(TStarFilledTask), false},
    {"Spline", TOOL(TSplineSimpleTask), true},
    {"SplineClosed", TOOL(TSplineClosedTask), true},
    {"SplineFilled", TOOL(TSplineFilledTask), true},
    {"Polyline", TOOL(TPolygonSimpleTask), true},
    {"Polygon", TOOL(TPolygonClosedTask), true},
    {"PolygonFilled", TOOL(TPolygonFilledTask), true},
};

const char* const StartNames[] = {"Click", "HeldDrag", "Points"};
const char* const ChangeNames[] = {"Button", "ShortCut", "Menu"};

using TParam = std::tuple<TToolCase, TStart, TChange>;

// Every tool with every start it has and every change that can follow it:
// only multi-point shapes have placed points, and while a drag holds the
// mouse no other control can be pressed.
std::vector<TParam> Cases() {
  std::vector<TParam> cases;
  for (const TToolCase& tool : ToolCases)
    for (TStart start : {stClick, stHeldDrag, stPoints})
      for (TChange change : {tcButton, tcShortCut, tcMenu})
        if ((start != stPoints || tool.MultiPoint) && (start != stHeldDrag || change != tcButton))
          cases.emplace_back(tool, start, change);
  return cases;
}

class ShapeToolChangeTest : public ShapeTest, public testing::WithParamInterface<TParam> {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    Picker = new TToolPicker(Form.get());
    Picker->SetParent(Form.get());
    Picker->SetBounds(320, 20, 24, 24);
    Picker->SetVisible(true);
    Form->OnShortCut = TShortCutEvent(&Keys, &TShortCutPicker::ShortCut);
    Other = Use<TLineSingleTask>("Other");
  }
  void TearDown() override {
    Form->OnShortCut = {};
    ShapeTest::TearDown();
  }

  // The shape under way, its end (or last point) at (8, 7).
  void Start(TStart start) {
    switch (start) {
      case stClick:
        Click(3, 2);
        Mouse(smMove, 8, 7);
        break;
      case stHeldDrag:
        Mouse(smDown, 3, 2);
        Mouse(smMove, 6, 5);
        Mouse(smMove, 8, 7);
        break;
      case stPoints:
        Click(3, 2);
        Click(10, 3);
        Click(8, 7);
        break;
    }
  }

  // Held: the mouse button is still down over the area.
  void ChangeTool(TChange change, TTask* target, bool held) {
    switch (change) {
      case tcButton:
        Picker->Target = target;
        SendSyntheticMouse(Picker, smMove, TPoint{5, 5}, mbLeft);
        SendSyntheticMouse(Picker, smDown, TPoint{5, 5}, mbLeft);
        SendSyntheticMouse(Picker, smUp, TPoint{5, 5}, mbLeft);
        break;
      case tcShortCut:
        Keys.Target = target;
        SendSyntheticKey(Area, 'R', "r");
        EXPECT_EQ(Keys.Runs, 1) << "the short-cut did not run";
        break;
      case tcMenu:
        // Alt alone enters the menu, after the key went to the area; the
        // pointer leaves for the menu unless a drag holds it.
        SendSyntheticKey(Area, true, VK_MENU, TShiftState{ssAlt});
        SendSyntheticKey(Area, false, VK_MENU, TShiftState{});
        if (!held) SendSyntheticMouse(Picker, smMove, TPoint{5, 5}, mbLeft);
        Area->SetTask(target);
        break;
    }
  }

  TToolPicker* Picker = nullptr;
  TShortCutPicker Keys;
  TTask* Other = nullptr;
};

TEST_P(ShapeToolChangeTest, ChangingTheToolPaintsTheShapeAsEnterWould) {
  const auto& [tool, start, change] = GetParam();
  TTask* task = tool.Make(*this);

  // The same shape finished by Enter: the picture to expect.
  Start(start);
  ASSERT_TRUE(task->IsBusy);
  Key(task, VK_RETURN);
  if (start == stHeldDrag) Mouse(smUp, 8, 7);
  ASSERT_FALSE(task->IsBusy);
  const std::string expected = Art();
  ASSERT_NE(expected.find('#'), std::string::npos) << "Enter painted nothing";
  const auto expectedPixels = FrameCopy();
  History->Undo();
  ASSERT_EQ(Art().find('#'), std::string::npos) << Art();

  Start(start);
  ASSERT_TRUE(task->IsBusy);
  ChangeTool(change, Other, start == stHeldDrag);
  EXPECT_TRUE(Other->IsCurrent);
  EXPECT_FALSE(task->IsBusy);
  if (start == stHeldDrag) Mouse(smUp, 8, 7);
  EXPECT_EQ(Art(), expected);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), expectedPixels.get()));
  // One undo step, which takes the shape away again.
  History->Undo();
  EXPECT_EQ(Art().find('#'), std::string::npos) << Art();
  // Back in the tool, it starts afresh.
  Area->SetTask(task);
  EXPECT_FALSE(task->IsBusy);
}

INSTANTIATE_TEST_SUITE_P(EveryShapeStartAndChange, ShapeToolChangeTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TParam>& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  StartNames[std::get<1>(info.param)] + ChangeNames[std::get<2>(info.param)];
                         });

}  // namespace
