// Anti-aliasing, clearing the picture, the paper texture, the motif and
// symmetry: toggles over the painting state Editor, marked from what they
// change. The nib and brush commands are in brush_commands.cpp.
#include <utility>

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/task.h"
#include "controls/bump_controls.h"
#include "controls/motif_chooser.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "foundation/changes.h"
#include "raster/pixels.h"
#include "shell/command_families.h"
#include "shell/commands.h"
#include "shell/paint_command_parts.h"

// Connects paint commands to the painting state. Each command gets an execute routine that changes
// Editor and an update routine that reads the mark back from it, so a mark follows the state
// however it was changed. All of them go through RouteEditor, whose check for Editor lets the
// routines and their helpers use it without testing. This function is false without an area or a
// current task, so two null tasks do not count as a match.
bool ShapeToolInUse() { return Area && Area->Task && Area->Task == Area->LastShapeTask; }

void ReturnToShapeTool() {
  if (Area) Area->SetTask(Area->LastShapeTask);
}

void RouteEditor(TCommands& set, TCommand* command, TCommands::TExecuteRoutine execute,
                 TCommands::TUpdateRoutine update) {
  // Editor is tested at every call, not here, so commands can be routed before it exists. The
  // routines are moved into the lambdas and live on with them; update may be left out, hence its
  // own test.
  set.Route(
      command,
      [execute = std::move(execute)](TCommand* c, TObject* sender) {
        if (Editor && execute) execute(c, sender);
      },
      [update = std::move(update)](TCommand* c) {
        if (Editor && update) update(c);
      });
}

namespace {

// Serves both the enabled state and the execute routine, which asks again because the document may
// have changed since the last update.
bool CanClearPicture() { return Images && !Images->Changes->GetUpdating() && Images->CurrentFrame; }

// The menu commands show the option boxes with flag word 3.
constexpr uint32_t CommandShownFlags = 3;

// Back to the motif's plain layout; the motif itself stays.
void ResetMotif() {
  TEditorMotif* motif = Editor->Motif.get();
  // Brackets all the setters as one update of the painting state. The file names are not touched,
  // so the motif stays switched on or off as it was.
  TUpdateScope bracket(*Editor->Changes);
  motif->SetOffset(0, false, 0, false);
  motif->SetSpace(0, false, 0, false);
  for (auto& row : motif->Items)
    for (const auto& item : row) item->SetTransform(false, false, false);
  motif->SetIsColorize(false);
}

void InstallBumpKind(TCommands& set, TCommand* command, TBumpKind kind) {
  // The kind is captured by value. The three bump commands act as a radio group, since each is
  // checked only when the current kind equals its own.
  RouteEditor(
      set, command, [kind](TCommand*, TObject*) { Editor->Bump->SetKind(kind); },
      [kind](TCommand* c) { c->SetChecked(Editor->Bump->Kind == kind); });
}

bool SymmetryIs(bool horz, bool vert) {
  // Both flags must match exactly: with horizontal and vertical on, the horizontal command (true,
  // false) is not checked. With symmetry off no mode matches, whatever the flags hold.
  return Editor->IsSymmetry && Editor->Symmetry->IsHorz == horz && Editor->Symmetry->IsVert == vert;
}

// A mode command: the mode already active switches symmetry off.
void InstallSymmetryMode(TCommands& set, TCommand* command, bool horz, bool vert) {
  RouteEditor(
      set, command,
      [horz, vert](TCommand*, TObject*) {
        // Only the switch goes off here; the two flags keep their values.
        if (SymmetryIs(horz, vert)) {
          Editor->SetIsSymmetry(false);
          return;
        }
        // From both directions on, the horizontal command sets (true, false), which drops the
        // vertical one. The bracket joins the three steps, so the passing mixtures are not
        // separate updates.
        TUpdateScope bracket(*Editor->Changes);
        Editor->Symmetry->SetIsHorz(horz);
        Editor->Symmetry->SetIsVert(vert);
        Editor->SetIsSymmetry(true);
      },
      [horz, vert](TCommand* c) { c->SetChecked(SymmetryIs(horz, vert)); });
}

void InstallSymmetryRoutines(TCommands& set) {
  RouteEditor(
      set, set.SymmetryNone, [](TCommand*, TObject*) { Editor->SetIsSymmetry(false); },
      [](TCommand* c) { c->SetChecked(!Editor->IsSymmetry); });
  InstallSymmetryMode(set, set.SymmetryHorz, true, false);
  InstallSymmetryMode(set, set.SymmetryVert, false, true);
  InstallSymmetryMode(set, set.SymmetryHorzVert, true, true);
  RouteEditor(
      set, set.SymmetrySetup,
      [](TCommand*, TObject*) {
        if (!Area || !SymmetryTask) return;
        // A second use leaves the setup for the last shape tool and keeps symmetry on.
        if (SymmetryTask->IsCurrent) {
          ReturnToShapeTool();
          return;
        }
        // Symmetry goes on before its task becomes current.
        Editor->SetIsSymmetry(true);
        Area->SetTask(SymmetryTask);
      },
      [](TCommand* c) {
        c->SetChecked(SymmetryTask && SymmetryTask->IsCurrent);
        c->SetEnabled(Editor->IsSymmetry);
      });
}

}  // namespace

void InstallPaintRoutines(TCommands& set) {
  RouteEditor(
      set, set.PaintAntiAliasing,
      [](TCommand*, TObject*) { Editor->SetIsAntiAliasing(!Editor->IsAntiAliasing); },
      [](TCommand* c) { c->SetChecked(Editor->IsAntiAliasing); });
  RouteEditor(
      set, set.PaintClearPicture,
      [](TCommand*, TObject*) {
        if (CanClearPicture()) Images->CurrentFrame->ClearPicture();
      },
      [](TCommand* c) { c->SetEnabled(CanClearPicture()); });

  RouteEditor(
      set, set.BumpBump, [](TCommand*, TObject*) { ToggleBump(CommandShownFlags); },
      [](TCommand* c) {
        // The mark follows the texture in use, but the enabled state follows the last one, so the
        // command stays available with the texture off as long as a last file is known. The motif
        // command below works the same way.
        c->SetChecked(!Editor->Bump->FileName.empty());
        c->SetEnabled(!Editor->Bump->LastFileName.empty());
      });
  InstallBumpKind(set, set.BumpSoft, bmSoft);
  InstallBumpKind(set, set.BumpNormal, bmNormal);
  InstallBumpKind(set, set.BumpHard, bmHard);

  RouteEditor(
      set, set.MotifMotif, [](TCommand*, TObject*) { ToggleMotif(CommandShownFlags); },
      [](TCommand* c) {
        c->SetChecked(!Editor->Motif->FileName.empty());
        c->SetEnabled(!Editor->Motif->LastFileName.empty());
      });
  RouteEditor(
      set, set.MotifColorize,
      [](TCommand*, TObject*) { Editor->Motif->SetIsColorize(!Editor->Motif->IsColorize); },
      [](TCommand* c) { c->SetChecked(Editor->Motif->IsColorize); });
  RouteEditor(
      set, set.MotifReset, [](TCommand*, TObject*) { ResetMotif(); },
      [](TCommand* c) { c->SetEnabled(!Editor->Motif->LastFileName.empty()); });

  InstallSymmetryRoutines(set);
  InstallNibRoutines(set);
  InstallBrushRoutines(set);
}
