// The shape-tool commands: one per tool, one toggle per shape group that
// steps through the group's variants, and "Shape|ReUse", which takes up the
// points of the last spline or polygon again. The text commands are in
// text_commands.cpp.
#include <array>
#include <cstdint>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/free_hand_tasks.h"
#include "canvas/multi_point_tasks.h"
#include "canvas/task.h"
#include "shell/command_families.h"
#include "shell/commands.h"
#include "shell/shape_text_command_parts.h"
#include "widgets/menu.h"

namespace {

constexpr int32_t MaxVariants = 3;

// Reads one tool singleton; the tools are made after the command set.
using TTaskGetter = TTask* (*)();

// One shape group: its index in ShapeVariants, its tools by variant (nil
// past the group's last variant) and its commands.
struct TShapeGroup {
  int32_t Index;
  std::array<TTaskGetter, MaxVariants> Tasks;
  std::array<TCommand*, MaxVariants> Commands;
  TCommand* Toggle;

  int32_t Count() const { return Tasks[2] ? 3 : 2; }
  TTask* Task(int32_t variant) const { return Tasks[static_cast<size_t>(variant)](); }
  bool AnyCurrent() const {
    for (int32_t v = 0; v < Count(); ++v)
      if (TTask* task = Task(v); task && task->IsCurrent) return true;
    return false;
  }
};

void SetTask(TTask* task) {
  if (Area && task) Area->SetTask(task);
}

// Within the group the next variant, from outside it the one used last.
void ToggleGroup(const TShapeGroup& group) {
  const int32_t recorded = ShapeVariants[static_cast<size_t>(group.Index)];
  if (recorded < 0 || recorded >= group.Count()) return;
  SetTask(group.Task(group.AnyCurrent() ? (recorded + 1) % group.Count() : recorded));
}

void InstallGroup(TCommands& set, const TShapeGroup& group) {
  for (int32_t v = 0; v < group.Count(); ++v) {
    const TTaskGetter task = group.Tasks[static_cast<size_t>(v)];
    set.Route(
        group.Commands[static_cast<size_t>(v)], [task](TCommand*, TObject*) { SetTask(task()); },
        [task](TCommand* c) { c->SetChecked(task() && task()->IsCurrent); });
  }
  set.Route(
      group.Toggle, [group](TCommand*, TObject*) { ToggleGroup(group); },
      [group](TCommand* c) { c->SetChecked(group.AnyCurrent()); });
}

bool IsOn(const TCommand* command) { return command && command->IsOn(); }

// A multi-point tool of one family being drawn becomes the tool of the same
// variant of the other family, through the same points, when that family is
// switched on.
void ConvertMultiPoint(TTask* const (&from)[MaxVariants], TTask* const (&to)[MaxVariants],
                       const std::array<TCommand*, MaxVariants>& toCommands, const TCommand* toToggle) {
  for (int32_t v = 0; v < MaxVariants; ++v) {
    TTask* source = from[v];
    TTask* target = to[v];
    if (!source || !target || !source->IsCurrent) continue;
    if (!IsOn(toCommands[static_cast<size_t>(v)]) && !IsOn(toToggle)) continue;
    // Cancelling keeps the points as the last point list.
    source->CancelOperation();
    SetTask(target);
  }
}

void ReuseLastShape(const TCommands& set, TObject* sender) {
  TTask* const splines[MaxVariants] = {SplineSimpleTask, SplineClosedTask, SplineFilledTask};
  TTask* const polygons[MaxVariants] = {PolygonSimpleTask, PolygonClosedTask, PolygonFilledTask};
  if (sender && sender == static_cast<TObject*>(set.SplineReUseMenuItem))
    ConvertMultiPoint(polygons, splines,
                      {set.ShapeSplineSimple, set.ShapeSplineClosed, set.ShapeSplineFilled},
                      set.ShapeSplineToggle);
  else if (sender && sender == static_cast<TObject*>(set.PolygonReUseMenuItem))
    ConvertMultiPoint(splines, polygons,
                      {set.ShapePolygonSimple, set.ShapePolygonClosed, set.ShapePolygonFilled},
                      set.ShapePolygonToggle);
  if (!Area) return;
  auto* last = dynamic_cast<TMultiPointTask*>(Area->LastMultiPointTask);
  if (!last) return;
  if (!last->IsCurrent) Area->SetTask(last);
  if (TMultiPointTask::CanReuse()) last->ReuseLastPoints();
}

}  // namespace

void InstallShapeTextRoutines(TCommands& set) {
  // clang-format off
  const TShapeGroup groups[] = {
      {0, {[] { return static_cast<TTask*>(FreeHandDotsTask); }, [] { return static_cast<TTask*>(FreeHandCurveTask); }, nullptr},
       {set.ShapeFreeHandDots, set.ShapeFreeHandCurve, nullptr}, set.ShapeFreeHandToggle},
      {1, {[] { return LineSingleTask; }, [] { return static_cast<TTask*>(LineRaysTask); }, nullptr},
       {set.ShapeLineSingle, set.ShapeLineRays, nullptr}, set.ShapeLineToggle},
      {2, {[] { return EllipseOutlineTask; }, [] { return EllipseFilledTask; }, nullptr},
       {set.ShapeEllipseOutline, set.ShapeEllipseFilled, nullptr}, set.ShapeEllipseToggle},
      {3, {[] { return RectangleOutlineTask; }, [] { return RectangleFilledTask; }, nullptr},
       {set.ShapeRectangleOutline, set.ShapeRectangleFilled, nullptr}, set.ShapeRectangleToggle},
      {4, {[] { return RegularPolygonSimpleTask; }, [] { return RegularPolygonFilledTask; }, nullptr},
       {set.ShapeRegularPolygonOutline, set.ShapeRegularPolygonFilled, nullptr}, set.ShapeRegularPolygonToggle},
      {5, {[] { return StarTask; }, [] { return StarFilledTask; }, nullptr},
       {set.ShapeStarOutline, set.ShapeStarFilled, nullptr}, set.ShapeStarToggle},
      {6, {[] { return SplineSimpleTask; }, [] { return SplineClosedTask; }, [] { return SplineFilledTask; }},
       {set.ShapeSplineSimple, set.ShapeSplineClosed, set.ShapeSplineFilled}, set.ShapeSplineToggle},
      {7, {[] { return PolygonSimpleTask; }, [] { return PolygonClosedTask; }, [] { return PolygonFilledTask; }},
       {set.ShapePolygonSimple, set.ShapePolygonClosed, set.ShapePolygonFilled}, set.ShapePolygonToggle},
      {8, {[] { return FillAreaTask; }, [] { return FillReplaceTask; }, nullptr},
       {set.ShapeFillFillArea, set.ShapeFillReplace, nullptr}, set.ShapeFillToggle},
  };
  // clang-format on
  for (const TShapeGroup& group : groups) InstallGroup(set, group);

  const TCommands* commands = &set;
  set.Route(
      set.ShapeReUse, [commands](TCommand*, TObject* sender) { ReuseLastShape(*commands, sender); },
      [](TCommand* c) {
        c->SetEnabled(Area && dynamic_cast<TMultiPointTask*>(Area->LastMultiPointTask) &&
                      TMultiPointTask::CanReuse());
      });
  InstallTextRoutines(set);
}
