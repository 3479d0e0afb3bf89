// The shape and text commands on the running shell: each tool's command, the
// group toggles stepping through their variants, "Shape|ReUse" turning a
// polygon being drawn into a spline through the same points, and the text
// tool with its font and alignment commands.
#include <gtest/gtest.h>

#include <vector>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/free_hand_tasks.h"
#include "canvas/multi_point_tasks.h"
#include "canvas/text_task.h"
#include "command_routines_fixture.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "foundation/texts/txt_commands.h"
#include "raster/pixels.h"
#include "shell/global_menu.h"

namespace {

using namespace command_routines_test;
using C = TCommands;

// One group's commands and tools, by variant.
struct TGroupRow {
  // The group's slot in ShapeVariants, where the number of its last used variant is recorded.
  int32_t Index;
  // Commands and Tasks run in parallel: entry v of each belongs to variant v, and v is also the
  // number expected in ShapeVariants, so the order of both lists matters.
  std::vector<TCommand * TCommands::*> Commands;
  std::vector<TTask*> Tasks;
  // Steps through the variants while one of them is current; from another group it brings back the
  // recorded one.
  TCommand* TCommands::*Toggle;
};

// Drives the commands through Run and reads the outcome from Area, Editor and the command states.
// The helpers draw polygons and splines point by point without the mouse, so a test can compare
// the points before and after a tool change.
class ShapeTextCommandsTest : public CommandRoutinesTest {
 protected:
  // Copies the task pointers as they stand at the call, so call it from a test body, once the
  // tools exist. Splines and polygons have three variants and the other groups two, which makes 20
  // commands over nine groups.
  static std::vector<TGroupRow> Groups() {
    return {
        {0,
         {&C::ShapeFreeHandDots, &C::ShapeFreeHandCurve},
         {FreeHandDotsTask, FreeHandCurveTask},
         &C::ShapeFreeHandToggle},
        {1, {&C::ShapeLineSingle, &C::ShapeLineRays}, {LineSingleTask, LineRaysTask}, &C::ShapeLineToggle},
        {2,
         {&C::ShapeEllipseOutline, &C::ShapeEllipseFilled},
         {EllipseOutlineTask, EllipseFilledTask},
         &C::ShapeEllipseToggle},
        {3,
         {&C::ShapeRectangleOutline, &C::ShapeRectangleFilled},
         {RectangleOutlineTask, RectangleFilledTask},
         &C::ShapeRectangleToggle},
        {4,
         {&C::ShapeRegularPolygonOutline, &C::ShapeRegularPolygonFilled},
         {RegularPolygonSimpleTask, RegularPolygonFilledTask},
         &C::ShapeRegularPolygonToggle},
        {5, {&C::ShapeStarOutline, &C::ShapeStarFilled}, {StarTask, StarFilledTask}, &C::ShapeStarToggle},
        {6,
         {&C::ShapeSplineSimple, &C::ShapeSplineClosed, &C::ShapeSplineFilled},
         {SplineSimpleTask, SplineClosedTask, SplineFilledTask},
         &C::ShapeSplineToggle},
        {7,
         {&C::ShapePolygonSimple, &C::ShapePolygonClosed, &C::ShapePolygonFilled},
         {PolygonSimpleTask, PolygonClosedTask, PolygonFilledTask},
         &C::ShapePolygonToggle},
        {8,
         {&C::ShapeFillFillArea, &C::ShapeFillReplace},
         {FillAreaTask, FillReplaceTask},
         &C::ShapeFillToggle},
    };
  }

  // Gives null for a task of another kind. Draw and PointsOf use the result directly, so they take
  // polygon and spline tools only.
  static TMultiPointTask* MultiPoint(TTask* task) { return dynamic_cast<TMultiPointTask*>(task); }

  // Starts a shape with Tool through Points, left running.
  static void Draw(TTask* tool, const std::vector<TPoint>& points) {
    // The tool is made current before its operation begins, so the commands run later find the
    // shape as the drawing in progress.
    Area->SetTask(tool);
    TMultiPointTask* shape = MultiPoint(tool);
    shape->BeginOperation();
    ASSERT_TRUE(shape->IsBusy);
    // Drops whatever points the start of the operation put in, so the shape holds exactly the ones
    // given. Inserting at PointCount then appends: three points go in at 0, 1 and 2.
    shape->PointCount = 0;
    for (const TPoint& p : points) shape->InsertPoint(shape->PointCount, p.X, p.Y);
  }

  // Copies the first PointCount entries only; whatever Points holds beyond them is not part of the
  // shape.
  static std::vector<TPoint> PointsOf(TTask* tool) {
    TMultiPointTask* shape = MultiPoint(tool);
    return {shape->Points.begin(), shape->Points.begin() + shape->PointCount};
  }

  static TTextTask* Text() { return dynamic_cast<TTextTask*>(TextTask); }
};

// Each row ties a command to its caption and its hint. A command without a row here is not
// compared, so a new one needs its own.
TEST_F(ShapeTextCommandsTest, CaptionsAndHintsComeFromTheCommandTexts) {
  ExpectTexts({
      {&C::ShapeFreeHandDots, &cmdShapeFreeHandDots, &cmdShapeFreeHandDotsHint},
      {&C::ShapeFreeHandCurve, &cmdShapeFreeHandCurve, &cmdShapeFreeHandCurveHint},
      {&C::ShapeFreeHandToggle, &cmdShapeFreeHandToggle, &cmdShapeFreeHandToggleHint},
      {&C::ShapeLineSingle, &cmdShapeLineSingle, &cmdShapeLineSingleHint},
      {&C::ShapeLineRays, &cmdShapeLineRays, &cmdShapeLineRaysHint},
      {&C::ShapeLineToggle, &cmdShapeLineToggle, &cmdShapeLineToggleHint},
      {&C::ShapeEllipseOutline, &cmdShapeEllipseOutline, &cmdShapeEllipseOutlineHint},
      {&C::ShapeEllipseFilled, &cmdShapeEllipseFilled, &cmdShapeEllipseFilledHint},
      {&C::ShapeEllipseToggle, &cmdShapeEllipseToggle, &cmdShapeEllipseToggleHint},
      {&C::ShapeRectangleOutline, &cmdShapeRectangleOutline, &cmdShapeRectangleOutlineHint},
      {&C::ShapeRectangleFilled, &cmdShapeRectangleFilled, &cmdShapeRectangleFilledHint},
      {&C::ShapeRectangleToggle, &cmdShapeRectangleToggle, &cmdShapeRectangleToggleHint},
      {&C::ShapeRegularPolygonOutline, &cmdShapeRegularPolygonOutline, &cmdShapeRegularPolygonOutlineHint},
      {&C::ShapeRegularPolygonFilled, &cmdShapeRegularPolygonFilled, &cmdShapeRegularPolygonFilledHint},
      {&C::ShapeRegularPolygonToggle, &cmdShapeRegularPolygonToggle, &cmdShapeRegularPolygonToggleHint},
      {&C::ShapeStarOutline, &cmdShapeStarOutline, &cmdShapeStarOutlineHint},
      {&C::ShapeStarFilled, &cmdShapeStarFilled, &cmdShapeStarFilledHint},
      {&C::ShapeStarToggle, &cmdShapeStarToggle, &cmdShapeStarToggleHint},
      {&C::ShapeSplineSimple, &cmdShapeSplineSimple, &cmdShapeSplineSimpleHint},
      {&C::ShapeSplineClosed, &cmdShapeSplineClosed, &cmdShapeSplineClosedHint},
      {&C::ShapeSplineFilled, &cmdShapeSplineFilled, &cmdShapeSplineFilledHint},
      {&C::ShapeSplineToggle, &cmdShapeSplineToggle, &cmdShapeSplineToggleHint},
      {&C::ShapePolygonSimple, &cmdShapePolygonSimple, &cmdShapePolygonSimpleHint},
      {&C::ShapePolygonClosed, &cmdShapePolygonClosed, &cmdShapePolygonClosedHint},
      {&C::ShapePolygonFilled, &cmdShapePolygonFilled, &cmdShapePolygonFilledHint},
      {&C::ShapePolygonToggle, &cmdShapePolygonToggle, &cmdShapePolygonToggleHint},
      {&C::ShapeFillFillArea, &cmdShapeFillFillArea, &cmdShapeFillFillAreaHint},
      {&C::ShapeFillReplace, &cmdShapeFillReplace, &cmdShapeFillReplaceHint},
      {&C::ShapeFillToggle, &cmdShapeFillToggle, &cmdShapeFillToggleHint},
      {&C::ShapeText, &cmdShapeText, &cmdShapeTextHint},
      {&C::ShapeTextFontBold, &cmdShapeTextFontBold, &cmdShapeTextFontBoldHint},
      {&C::ShapeTextFontItalic, &cmdShapeTextFontItalic, &cmdShapeTextFontItalicHint},
      {&C::ShapeTextFontUnderline, &cmdShapeTextFontUnderline, &cmdShapeTextFontUnderlineHint},
      {&C::ShapeTextAlignLeft, &cmdShapeTextAlignLeft, &cmdShapeTextAlignLeftHint},
      {&C::ShapeTextAlignMiddle, &cmdShapeTextAlignMiddle, &cmdShapeTextAlignMiddleHint},
      {&C::ShapeTextAlignRight, &cmdShapeTextAlignRight, &cmdShapeTextAlignRightHint},
      {&C::ShapeTextAlignJustify, &cmdShapeTextAlignJustify, &cmdShapeTextAlignJustifyHint},
      {&C::ShapeTextWrite, &cmdShapeTextWrite, &cmdShapeTextWriteHint},
      {&C::ShapeReUse, &cmdShapeReUse, &cmdShapeReUseHint},
  });
}

// Walks the variants in table order and, after each command, checks the marks of all groups, so a
// mark left behind by the previous tool shows up as well.
TEST_F(ShapeTextCommandsTest, EachVariantCommandMakesItsToolCurrentAndMarksItsGroup) {
  const std::vector<TGroupRow> groups = Groups();
  for (const TGroupRow& group : groups)
    for (size_t v = 0; v < group.Commands.size(); ++v) {
      Run(group.Commands[v]);
      SCOPED_TRACE(Get(group.Commands[v])->Id);
      EXPECT_EQ(Area->Task, group.Tasks[v]);
      // The toggle relies on this record to find its way back to the variant after another group
      // was used.
      EXPECT_EQ(ShapeVariants[size_t(group.Index)], v);
      // Only this tool's command and its group's toggle are marked.
      for (const TGroupRow& other : groups) {
        // Both loops go over the same vector by reference, so comparing addresses tells whether
        // this is the group just used. For the second ellipse variant, only the filled ellipse and
        // the ellipse toggle expect a mark.
        std::vector<TStateRow> rows;
        for (size_t w = 0; w < other.Commands.size(); ++w)
          rows.push_back({other.Commands[w], true, &other == &group && w == v});
        rows.push_back({other.Toggle, true, &other == &group});
        ExpectStates(Get(group.Commands[v])->Id, rows);
      }
    }
  // The command of the current tool changes nothing.
  TTask* current = Area->Task;
  // The loop ended on variant 1 of the last group, so this command's tool is already the current
  // one.
  Run(&C::ShapeFillReplace);
  EXPECT_EQ(Area->Task, current);
}

TEST_F(ShapeTextCommandsTest, TogglesStepWithinTheGroupAndReturnToItsLastVariant) {
  // Outside its group the toggle brings back the variant used last, the first when none was.
  Run(&C::ShapeEllipseToggle);
  // The first toggle enters the group at variant 0; the next two step to 1 and, past the end of a
  // group of two, back to 0.
  EXPECT_EQ(Area->Task, EllipseOutlineTask);
  Run(&C::ShapeEllipseToggle);
  EXPECT_EQ(Area->Task, EllipseFilledTask);
  Run(&C::ShapeEllipseToggle);
  EXPECT_EQ(Area->Task, EllipseOutlineTask);
  // Records variant 1 and then leaves for the lines. The toggle below must return to the filled
  // ellipse; a step from 1 would have given the outline.
  Run(&C::ShapeEllipseFilled);
  Run(&C::ShapeLineRays);
  ExpectStates("lines", {{&C::ShapeEllipseToggle, true, false}, {&C::ShapeLineToggle, true, true}});
  Run(&C::ShapeEllipseToggle);
  EXPECT_EQ(Area->Task, EllipseFilledTask);

  // Splines and polygons cycle through three.
  Run(&C::ShapeSplineToggle);
  // The toggle above has already entered the group at the simple spline, so each pass checks first
  // and steps afterwards. The fourth entry proves the wrap from variant 2 to 0.
  const std::vector<TTask*> cycle = {SplineSimpleTask, SplineClosedTask, SplineFilledTask, SplineSimpleTask};
  for (TTask* expected : cycle) {
    EXPECT_EQ(Area->Task, expected);
    Run(&C::ShapeSplineToggle);
  }
  // A recorded variant out of range changes nothing.
  Run(&C::ShapeStarOutline);
  // Splines use 0 to 2, so 3 is the first number out of range. The star is made current
  // beforehand, so that any switch to a spline would be noticed.
  ShapeVariants[6] = 3;
  Run(&C::ShapeSplineToggle);
  EXPECT_EQ(Area->Task, StarTask);
}

// The menu entry that sends the command decides the target family, and the variant of the running
// shape decides the member: a closed polygon becomes a closed spline.
TEST_F(ShapeTextCommandsTest, ReUseFromTheSplineMenuTurnsThePolygonBeingDrawnIntoASpline) {
  ExpectStates("nothing drawn yet", {{&C::ShapeReUse, false, false}});
  // The entry is offered once some shape's points were kept.
  Draw(SplineSimpleTask, {{5, 5}, {6, 6}});
  // Cancelling keeps the two points. The polygon that follows has four others, so the final
  // comparison tells whether the running shape or the kept points went into the spline.
  SplineSimpleTask->CancelOperation();
  const std::vector<TPoint> points = {{2, 2}, {20, 3}, {12, 18}, {4, 14}};
  Draw(PolygonClosedTask, points);
  ASSERT_EQ(PointsOf(PolygonClosedTask), points);
  ASSERT_NE(GlobalMenu->SplineReUseItem, nullptr);
  // The second argument is the sender. With another sender the command would not convert the
  // polygon.
  Run(&C::ShapeReUse, GlobalMenu->SplineReUseItem);
  EXPECT_EQ(Area->Task, SplineClosedTask);
  EXPECT_FALSE(PolygonClosedTask->IsBusy);
  EXPECT_TRUE(SplineClosedTask->IsBusy);
  EXPECT_EQ(PointsOf(SplineClosedTask), points);
  ExpectStates("spline", {{&C::ShapeReUse, true, false}, {&C::ShapeSplineClosed, true, true}});
}

// Covers a command sent without a menu entry, one sent from the family already being drawn, and
// the conversion from spline to polygon.
TEST_F(ShapeTextCommandsTest, ReUseFromElsewhereKeepsTheToolAndTakesUpTheKeptPoints) {
  const std::vector<TPoint> points = {{1, 1}, {9, 9}, {18, 2}};
  Draw(PolygonSimpleTask, points);
  PolygonSimpleTask->CancelOperation();
  // The ellipse does not clear the kept points, and it does not replace the polygon as the tool
  // that takes them up again.
  Run(&C::ShapeEllipseOutline);
  ExpectStates("points kept", {{&C::ShapeReUse, true, false}});
  // A short-cut or button: the last multi-point tool takes the points up again.
  Run(&C::ShapeReUse, nullptr);
  EXPECT_EQ(Area->Task, PolygonSimpleTask);
  EXPECT_TRUE(PolygonSimpleTask->IsBusy);
  EXPECT_EQ(PointsOf(PolygonSimpleTask), points);
  // From the polygon sub-menu while a polygon is drawn: no conversion either.
  Run(&C::ShapeReUse, GlobalMenu->PolygonReUseItem);
  EXPECT_EQ(Area->Task, PolygonSimpleTask);

  // The polygon sub-menu's entry turns a spline into the polygon of its variant.
  const std::vector<TPoint> curve = {{3, 3}, {15, 10}, {25, 4}};
  // The filled spline is variant 2, so the filled polygon is expected, with the points of this
  // curve and not those kept from the earlier polygon.
  Draw(SplineFilledTask, curve);
  Run(&C::ShapeReUse, GlobalMenu->PolygonReUseItem);
  EXPECT_EQ(Area->Task, PolygonFilledTask);
  EXPECT_EQ(PointsOf(PolygonFilledTask), curve);
}

// Switches off the closed spline and the spline toggle, then only the toggle on again. The
// conversion works although the variant's own command is still off, so the toggle is what decides.
TEST_F(ShapeTextCommandsTest, ReUseConvertsOnlyToASwitchedOnFamily) {
  Get(&C::ShapeSplineClosed)->SwitchOff();
  Get(&C::ShapeSplineToggle)->SwitchOff();
  // Points are kept first so that the command itself is available; otherwise the refused
  // conversion below could be due to a disabled command.
  Draw(PolygonSimpleTask, {{5, 5}, {6, 6}});
  PolygonSimpleTask->CancelOperation();
  const std::vector<TPoint> points = {{2, 2}, {20, 3}, {12, 18}};
  Draw(PolygonClosedTask, points);
  Run(&C::ShapeReUse, GlobalMenu->SplineReUseItem);
  EXPECT_EQ(Area->Task, PolygonClosedTask);
  Get(&C::ShapeSplineToggle)->SwitchOn();
  Run(&C::ShapeReUse, GlobalMenu->SplineReUseItem);
  EXPECT_EQ(Area->Task, SplineClosedTask);
}

TEST_F(ShapeTextCommandsTest, TextToolComesAndGoesAndWritesItsText) {
  // Remembered because the text command works as a switch: running it again, or writing the text,
  // must return to this very tool.
  TTask* drawing = Area->LastDrawingTask;
  ASSERT_NE(drawing, nullptr);
  ExpectStates("drawing", {{&C::ShapeText, true, false}, {&C::ShapeTextWrite, false, false}});
  Run(&C::ShapeText);
  EXPECT_EQ(Area->Task, TextTask);
  ExpectStates("text", {{&C::ShapeText, true, true}});
  Run(&C::ShapeText);
  EXPECT_EQ(Area->Task, drawing);

  // Opaque black, since the scan at the end recognises written text by an alpha other than 0.
  Editor->SetColor(MakeRGBA(0, 0, 0, 255));
  Run(&C::ShapeText);
  Text()->SetText("Hi");
  // Writing is offered only while a text is shown, so the state check and the write below depend
  // on this.
  ASSERT_TRUE(Text()->IsShown);
  ExpectStates("text shown", {{&C::ShapeTextWrite, true, false}});
  // Taken before the write, so the scan looks at the frame that was current when the text was
  // placed.
  TFrame* frame = Images->CurrentFrame;
  Run(&C::ShapeTextWrite);
  EXPECT_EQ(Area->Task, drawing);
  bool written = false;
  // Searches the whole picture, because where the glyphs land depends on the font and on the
  // text's position.
  for (int32_t y = 0; y < frame->Picture->Height; ++y)
    for (int32_t x = 0; x < frame->Picture->Width; ++x) written |= frame->Picture->GetPixel(x, y).A != 0;
  EXPECT_TRUE(written);
}

TEST_F(ShapeTextCommandsTest, FontAndAlignmentCommandsSetTheEditorsTextAttributes) {
  // A copy, not a reference, so the name and height can be compared after the style commands have
  // changed the editor's attributes.
  const TTextAttr start = Editor->TextAttr;
  ASSERT_FALSE(start.Bold);
  Run(&C::ShapeTextFontBold);
  EXPECT_TRUE(Editor->TextAttr.Bold);
  Run(&C::ShapeTextFontItalic);
  Run(&C::ShapeTextFontUnderline);
  ExpectStates("all styles", {{&C::ShapeTextFontBold, true, true},
                              {&C::ShapeTextFontItalic, true, true},
                              {&C::ShapeTextFontUnderline, true, true}});
  // Each style command flips its own flag, so a second run of the three clears them all,
  // independently of one another.
  Run(&C::ShapeTextFontBold);
  Run(&C::ShapeTextFontItalic);
  Run(&C::ShapeTextFontUnderline);
  EXPECT_FALSE(Editor->TextAttr.Bold || Editor->TextAttr.Italic || Editor->TextAttr.Underline);
  EXPECT_EQ(Editor->TextAttr.Name, start.Name);
  EXPECT_EQ(Editor->TextAttr.Height, start.Height);

  // Each entry differs from the one before it, so every run is a real change. Left stands last
  // because the repeat after the loop needs it to be set already.
  const std::pair<TCommand * TCommands::*, TTextAlign> alignments[] = {{&C::ShapeTextAlignRight, taRight},
                                                                       {&C::ShapeTextAlignJustify, taJustify},
                                                                       {&C::ShapeTextAlignMiddle, taMiddle},
                                                                       {&C::ShapeTextAlignLeft, taLeft}};
  for (const auto& [command, alignment] : alignments) {
    Run(command);
    EXPECT_EQ(Editor->TextAttr.Alignment, alignment);
    // Unlike the styles, the alignments exclude each other: after each command exactly one of the
    // four is marked.
    ExpectStates(Get(command)->Id, {{&C::ShapeTextAlignLeft, true, alignment == taLeft},
                                    {&C::ShapeTextAlignMiddle, true, alignment == taMiddle},
                                    {&C::ShapeTextAlignRight, true, alignment == taRight},
                                    {&C::ShapeTextAlignJustify, true, alignment == taJustify}});
  }
  // The same alignment again changes nothing.
  Run(&C::ShapeTextAlignLeft);
  EXPECT_EQ(Editor->TextAttr.Alignment, taLeft);
}

}  // namespace
