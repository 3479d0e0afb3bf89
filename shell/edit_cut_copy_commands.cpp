// "Edit|Cut" and "Edit|Copy": the selection's float, the picture in
// one-picture mode, or the selected frames, phases or (copy only) images.
#include "canvas/document_container.h"
#include "canvas/selection_task.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "document/native_format.h"
#include "foundation/changes.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_file_edit.h"
#include "shell/commands.h"
#include "shell/file_edit_support.h"
#include "widgets/command.h"

using namespace fileedit;

namespace {

enum class TTarget : uint8_t { None, Selection, Picture, Frames, Phases, Images };

// What one cut or copy would take, and whether it can run now.
struct TClipPlan {
  // Options is filled only for an enabled plan that goes through the clipboard call; a Selection
  // plan leaves it at its defaults, because the task does its own work. Count stays 0 for
  // Selection and Picture.
  TTarget Target = TTarget::None;
  bool Enabled = false;
  int32_t Count = 0;
  TSaveOptions Options;
};

int32_t CurrentImageIndex() { return Images->CurrentImage ? Images->CurrentImage->Index : 0; }
int32_t CurrentPhaseIndex() { return Images->CurrentPhase ? Images->CurrentPhase->Index : 0; }

// Limits all three levels: one image, one phase, and a run of frames in it. A first of 2 and a
// count of 3 take frames 2, 3 and 4.
TSaveOptions FramesOptions(int32_t first, int32_t count) {
  TSaveOptions o;
  o.ImageFirst = CurrentImageIndex();
  o.ImageCount = 1;
  o.AllPhases = false;
  o.PhaseFirst = CurrentPhaseIndex();
  o.PhaseCount = 1;
  o.AllFrames = false;
  o.FrameFirst = first;
  o.FrameCount = count;
  return o;
}

TSaveOptions PhasesOptions() {
  TSaveOptions o;
  o.ImageFirst = CurrentImageIndex();
  o.ImageCount = 1;
  o.AllPhases = false;
  o.PhaseFirst = Images->PhaseSelection.First;
  o.PhaseCount = Images->PhaseSelection.Count;
  o.AllFrames = true;
  return o;
}

TSaveOptions ImagesOptions() {
  TSaveOptions o;
  o.ImageFirst = Images->ImageSelection.First;
  o.ImageCount = Images->ImageSelection.Count;
  o.AllPhases = true;
  o.AllFrames = true;
  return o;
}

// Settles the cases cut and copy share. When decided comes back false, Images is known to exist,
// and both callers rely on that to use it without a test. A missing Images counts as decided, with
// an empty, disabled plan.
TClipPlan SelectionOrPicture(TCommand* command, bool& decided) {
  decided = true;
  TClipPlan plan;
  if (!Images) return plan;
  const bool busy = IsBusy();
  if (ActiveFloat() && FromCanvas(command) && !busy && OneFrameSelected()) {
    plan.Target = TTarget::Selection;
    plan.Enabled = true;
  } else if (IsOnePicture) {
    // Decided even when it cannot run, so one-picture mode never falls through to frames or
    // phases.
    plan.Target = TTarget::Picture;
    plan.Enabled = !busy && Images->CurrentFrame;
    if (plan.Enabled) plan.Options = FramesOptions(Images->FrameSelection.First, 1);
  } else {
    decided = false;
  }
  return plan;
}

TClipPlan CutPlan(TCommand* command) {
  bool decided;
  TClipPlan plan = SelectionOrPicture(command, decided);
  if (decided) return plan;
  const bool busy = IsBusy();
  TComponent* deciding = DecidingControl(command);
  // Frames are the default. Phases are taken when the command comes from a phase box, or when
  // nothing is busy and at least two are selected: 2 phases and 5 frames selected cut the phases,
  // 1 phase and 5 frames cut the frames.
  if (!IsPhaseBox(deciding) && (busy || Images->PhaseSelection.Count < 2)) {
    plan.Target = TTarget::Frames;
    plan.Count = Images->FrameSelection.Count;
    plan.Enabled = !busy && Images->CurrentPhase && plan.Count > 0;
    if (plan.Enabled) plan.Options = FramesOptions(Images->FrameSelection.First, plan.Count);
  } else {
    plan.Target = TTarget::Phases;
    plan.Count = Images->PhaseSelection.Count;
    plan.Enabled = !busy && Images->CurrentImage && plan.Count > 0;
    if (plan.Enabled) plan.Options = PhasesOptions();
  }
  return plan;
}

TClipPlan CopyPlan(TCommand* command) {
  bool decided;
  TClipPlan plan = SelectionOrPicture(command, decided);
  if (decided) return plan;
  const bool busy = IsBusy();
  TComponent* deciding = DecidingControl(command);
  // Tests the widest level first, so a multiple selection of images beats phases, and phases beat
  // frames. With 1 image, 3 phases and 4 frames selected the phases are copied, even from a frame
  // box, since that is asked about last. While busy the counts of images and phases no longer
  // decide.
  if (IsImageBox(deciding) || (!busy && Images->ImageSelection.Count > 1)) {
    plan.Target = TTarget::Images;
    plan.Count = Images->ImageSelection.Count;
    plan.Enabled = !busy && plan.Count > 0;
    if (plan.Enabled) plan.Options = ImagesOptions();
  } else if (IsPhaseBox(deciding) || (!busy && Images->PhaseSelection.Count > 1)) {
    plan.Target = TTarget::Phases;
    plan.Count = Images->PhaseSelection.Count;
    plan.Enabled = !busy && Images->CurrentImage && plan.Count > 0;
    if (plan.Enabled) plan.Options = PhasesOptions();
  } else if (IsFrameBox(deciding) || Images->FrameSelection.Count > 0) {
    plan.Target = TTarget::Frames;
    plan.Count = Images->FrameSelection.Count;
    plan.Enabled = !busy && Images->CurrentPhase && plan.Count > 0;
    if (plan.Enabled) plan.Options = FramesOptions(Images->FrameSelection.First, plan.Count);
  }
  return plan;
}

std::string PlanHint(const TClipPlan& plan, bool cut) {
  // Comes before the target is looked at, since a disabled plan can still name one.
  if (!plan.Enabled) return cut ? txtCutNothingHint : txtCopyNothingHint;
  const std::string& items = cut ? txtCutItemsHint : txtCopyItemsHint;
  switch (plan.Target) {
    case TTarget::Selection:
      return cut ? txtCutSelectionHint : txtCopySelectionHint;
    case TTarget::Picture:
      return cut ? txtCutPictureHint : txtCopyPictureHint;
    case TTarget::Frames:
      return FormatText(items, ItemNoun(TLevel::Frames, plan.Count));
    case TTarget::Phases:
      return FormatText(items, ItemNoun(TLevel::Phases, plan.Count));
    case TTarget::Images:
      return FormatText(items, ItemNoun(TLevel::Images, plan.Count));
    default:
      return cut ? txtCutNothingHint : txtCopyNothingHint;
  }
}

// State and hint come from the same plan, so they cannot disagree.
void PlanUpdate(TCommand* command, const TClipPlan& plan, bool cut) {
  command->SetEnabled(plan.Enabled);
  command->SetHint(PlanHint(plan, cut));
}

void CutExecute(TCommand* command) {
  // Worked out afresh, as the selection may have changed since the last update of the command.
  const TClipPlan plan = CutPlan(command);
  if (!plan.Enabled) return;
  if (plan.Target == TTarget::Selection) {
    if (TSelectionTask* task = ActiveFloat()) task->Cut();
    return;
  }
  // Holds the copy and the removal together as one change. The copy must come first, because
  // Options names items by position and deleting them would shift what those positions mean.
  TUpdateScope bracket(*Images->Changes);
  Images->CopyToClipboard(plan.Options);
  if (plan.Target == TTarget::Picture) {
    // The picture is emptied but its frame stays, unlike the frames and phases below, which are
    // removed.
    if (TFrame* frame = Images->FirstSelectedFrame(plan.Options)) frame->ClearPicture();
  } else if (plan.Target == TTarget::Frames) {
    Images->CurrentPhase->DeleteFrames(plan.Options.FrameFirst, plan.Options.FrameCount);
  } else if (plan.Target == TTarget::Phases) {
    Images->CurrentImage->DeletePhases(plan.Options.PhaseFirst, plan.Options.PhaseCount);
  }
}

void CopyExecute(TCommand* command) {
  const TClipPlan plan = CopyPlan(command);
  if (!plan.Enabled) return;
  if (plan.Target == TTarget::Selection) {
    if (TSelectionTask* task = ActiveFloat()) task->Copy();
    return;
  }
  // Nothing is removed here, so no bracket is opened.
  Images->CopyToClipboard(plan.Options);
}

}  // namespace

namespace fileedit {

// Each command's execute and update routines build their plan with the same function, so a command
// is enabled by the very test that lets it run.
void InstallCutCopyRoutines(TCommands& set) {
  set.Route(
      set.EditCut, [](TCommand* c, TObject*) { CutExecute(c); },
      [](TCommand* c) { PlanUpdate(c, CutPlan(c), true); });
  set.Route(
      set.EditCopy, [](TCommand* c, TObject*) { CopyExecute(c); },
      [](TCommand* c) { PlanUpdate(c, CopyPlan(c), false); });
}

}  // namespace fileedit
