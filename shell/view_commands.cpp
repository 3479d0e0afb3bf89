// The tool-box toggles of the View menu, the designer switch and the paper
// properties of the target frames; the other view commands live in the
// files named in view_command_parts.h.
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "shell/command_families.h"
#include "shell/commands.h"
#include "shell/view_command_parts.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

bool ImagesBusy() { return Images && Images->Changes->GetUpdating(); }

namespace {

// Shows every box of the group, or hides them all when any is shown.
void InstallToolBoxToggle(TCommands& set, TCommand* command, TToolBoxAssociation* const& association) {
  set.Route(
      command,
      [&association](TCommand*, TObject*) {
        if (!association) return;
        if (association->IsAnyShown())
          association->HideBoxes(0);
        else
          association->ShowBoxes(0);
      },
      [&association](TCommand* c) {
        const bool has = association && association->HasBoxes();
        c->SetChecked(has && association->IsAnyShown());
        c->SetEnabled(has);
        c->SetVisible(has);
      });
}

// Enabled when the selection reaches at least one frame in a way the paper
// dialog can act on: several images, several phases, or one phase with frames.
bool PaperPropertiesPossible() {
  if (ImagesBusy() || !Images) return false;
  const int32_t images = Images->ImageSelection.Count;
  if (images > 1) return true;
  if (images != 1) return false;
  const int32_t phases = Images->PhaseSelection.Count;
  return phases > 1 || (phases == 1 && Images->FrameSelection.Count >= 1);
}

}  // namespace

void InstallViewRoutines(TCommands& set) {
  // The associations are made before the command set and live as long, so
  // the routines refer to the globals themselves.
  InstallToolBoxToggle(set, set.ViewBrushes, BrushesAssociation);
  InstallToolBoxToggle(set, set.ViewOrganizer, OrganizerAssociation);
  InstallToolBoxToggle(set, set.ViewPalette, PaletteAssociation);
  InstallToolBoxToggle(set, set.ViewStamps, StampsAssociation);
  InstallToolBoxToggle(set, set.ViewZoomSettings, ZoomSettingsAssociation);

  set.Route(
      set.ViewDesigner,
      [](TCommand*, TObject*) {
        if (ToolBoxes) ToolBoxes->SetDesignMode(!ToolBoxes->DesignMode);
      },
      [](TCommand* c) { c->SetChecked(ToolBoxes && ToolBoxes->DesignMode); });

  TCommands* commands = &set;
  set.Route(
      set.AnimationPaperProperties,
      [commands](TCommand* c, TObject*) {
        if (ImagesBusy() || !Images) return;
        TImagesSelection range;
        commands->GetTargetRange(c, range);
        const std::vector<TFrame*> frames = Images->GetSelectedFrames(range);
        commands->ApplyPaperProperties(frames);
      },
      [](TCommand* c) { c->SetEnabled(PaperPropertiesPossible()); });

  InstallGoToRoutines(set);
  InstallPlayRoutines(set);
  InstallZoomOnionSkinRoutines(set);
  InstallColorRoutines(set);
}
