// "Edit|InsertBefore", "Edit|InsertAfter" and "Edit|Delete": copies of the
// neighbouring frame or phase, and deleting the float, the text or the
// selected frames or phases.
#include "canvas/document_container.h"
#include "canvas/selection_task.h"
#include "canvas/text_task.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_file_edit.h"
#include "shell/commands.h"
#include "shell/file_edit_support.h"
#include "widgets/command.h"

using namespace fileedit;

namespace {

// Each command here has an execute routine and an update routine that read the same selection
// state, so what the user sees matches what will run. Insert works on frames or phases according
// to the control that decides for the command, or fills an empty level when only one picture is
// edited. Delete first builds a plan with a target, a count and an enabled flag, and both its
// routines work from that plan. The installer at the end routes the pairs into the command set,
// passing a flag that tells inserting before from inserting after.
void SetState(TCommand* command, const std::string& caption, const std::string& hint, bool enabled,
              bool visible) {
  command->SetCaption(caption);
  command->SetHint(hint);
  command->SetEnabled(enabled);
  command->SetVisible(visible);
}

// ---- Insert ----

// One-picture mode inserts only into an image without phases or a phase without frames.
enum class TOnePictureInsert : uint8_t { None, Phase, Frame };

// Phases are tested before frames, because an image without phases has no frame level to fill. An
// image with 0 phases gives Phase; one with 3 phases whose current phase holds 0 frames gives
// Frame; anything else gives None. Callers must have checked CurrentImage, which is used here
// untested.
TOnePictureInsert OnePictureInsert() {
  TImage* image = Images->CurrentImage;
  if (image->GetPhaseCount() == 0) return TOnePictureInsert::Phase;
  if (Images->CurrentPhase && Images->CurrentPhase->GetFrameCount() == 0) return TOnePictureInsert::Frame;
  return TOnePictureInsert::None;
}

void InsertExecute(TCommand* command, bool before) {
  if (IsBusy() || !Images->CurrentImage) return;
  TImage* image = Images->CurrentImage;
  if (IsOnePicture) {
    const TOnePictureInsert what = OnePictureInsert();
    // The level being filled is empty, so the only valid index is 0 and there is no neighbour to
    // copy, hence nfDefault. The before flag plays no part in this mode.
    if (what == TOnePictureInsert::Phase) image->InsertNewPhase(0, true, nfDefault);
    if (what == TOnePictureInsert::Frame) Images->CurrentPhase->InsertNewFrame(0, nfDefault);
    return;
  }
  if (IsFrameLevel(DecidingControl(command))) {
    TPhase* phase = Images->CurrentPhase;
    if (!phase) return;
    const TRangeSelection& s = Images->FrameSelection;
    // With First 2 and Count 3, inserting before uses index 2 and copies the frame that follows;
    // inserting after uses index 5 and copies the one that precedes.
    if (before)
      phase->InsertNewFrame(s.First, nfCopyFollowing);
    else
      phase->InsertNewFrame(s.First + s.Count, nfCopyPreceding);
    return;
  }
  const TRangeSelection& s = Images->PhaseSelection;
  if (before) {
    image->InsertNewPhase(s.First, true, nfCopyFollowing);
    return;
  }
  // A heading image's selection may wrap past its last phase.
  int32_t index = s.First + s.Count;
  // With 5 phases, First 4 and Count 2 the sum is 6, which becomes 1, just behind the wrapped end.
  // A sum of exactly 5 is left alone, since it means appending after the last phase.
  if (index > image->GetPhaseCount()) index -= image->GetPhaseCount();
  image->InsertNewPhase(index, true, nfCopyPreceding);
}

// Wherever the generic caption is used, visibility is !before, so the menu shows one plain insert
// entry instead of two equal ones. Both entries appear only when there is a selection to be before
// or after.
void InsertUpdate(TCommand* command, bool before) {
  if (!Images || IsBusy() || !Images->CurrentImage)
    return SetState(command, txtInsertCaption, txtInsertNothingHint, false, !before);
  if (IsOnePicture) {
    const TOnePictureInsert what = OnePictureInsert();
    const bool enabled = what != TOnePictureInsert::None;
    const std::string hint =
        !enabled
            ? std::string(txtInsertNothingHint)
            : FormatText(txtInsertNewHint,
                         ItemNoun(what == TOnePictureInsert::Phase ? TLevel::Phases : TLevel::Frames, 1));
    return SetState(command, txtInsertCaption, hint, enabled, !before);
  }
  const bool frames = IsFrameLevel(DecidingControl(command));
  if (frames && !Images->CurrentPhase)
    return SetState(command, txtInsertCaption, txtInsertNothingHint, false, !before);
  const TLevel level = frames ? TLevel::Frames : TLevel::Phases;
  const int32_t count = frames ? Images->FrameSelection.Count : Images->PhaseSelection.Count;
  // An empty selection still allows inserting, but before and after would mean the same place, so
  // the "after" command alone stands for it.
  if (count == 0)
    return SetState(command, txtInsertCaption, FormatText(txtInsertNewHint, ItemNoun(level, 1)), true,
                    !before);
  const std::string caption = frames ? (before ? txtInsertFrameBeforeCaption : txtInsertFrameAfterCaption)
                                     : (before ? txtInsertPhaseBeforeCaption : txtInsertPhaseAfterCaption);
  SetState(command, caption,
           FormatText(before ? txtInsertBeforeHint : txtInsertAfterHint, ItemNoun(level, 1)), true, true);
}

// ---- Delete ----

enum class TDeleteTarget : uint8_t { None, Float, Text, Frames, Phases };

struct TDeletePlan {
  TDeleteTarget Target = TDeleteTarget::None;
  bool Enabled = false;
  int32_t Count = 0;
};

// The order of the tests is the order of precedence: a float, then text being edited, then frames
// or phases. A plan returned early keeps its defaults, None and disabled, which covers a missing
// document list, a busy program and no current image.
TDeletePlan PlanDelete(TCommand* command) {
  TDeletePlan plan;
  if (!Images) return plan;
  const bool busy = IsBusy();
  // Float and text count only when the command comes from the canvas with a single frame selected;
  // from elsewhere the same command addresses frames or phases.
  if (!busy && OneFrameSelected() && FromCanvas(command)) {
    if (ActiveFloat()) return TDeletePlan{TDeleteTarget::Float, true, 0};
    if (CurrentTextTask()) return TDeletePlan{TDeleteTarget::Text, true, 0};
  }
  if (busy || !Images->CurrentImage) return plan;
  if (IsFrameLevel(DecidingControl(command))) {
    plan.Target = TDeleteTarget::Frames;
    plan.Count = Images->FrameSelection.Count;
    TPhase* phase = Images->CurrentPhase;
    // One-picture mode must keep at least one frame: of 4 frames, 3 may go but not all 4. The
    // phase test comes first because the frame count is read through that pointer.
    plan.Enabled = phase && plan.Count > 0 && (!IsOnePicture || plan.Count < phase->GetFrameCount());
  } else {
    plan.Target = TDeleteTarget::Phases;
    plan.Count = Images->PhaseSelection.Count;
    plan.Enabled = plan.Count > 0 && (!IsOnePicture || plan.Count < Images->CurrentImage->GetPhaseCount());
  }
  return plan;
}

// The plan is built afresh instead of relying on the last update, as the selection may have
// changed since then.
void DeleteExecute(TCommand* command) {
  const TDeletePlan plan = PlanDelete(command);
  if (!plan.Enabled) return;
  switch (plan.Target) {
    case TDeleteTarget::Float:
      // The plan records the kind of target but not the object, so the task is fetched again and
      // tested before use.
      if (TSelectionTask* task = ActiveFloat()) task->DeleteFloat();
      break;
    case TDeleteTarget::Text:
      if (TTextTask* task = CurrentTextTask()) task->Close(false);
      break;
    case TDeleteTarget::Frames:
      // An enabled Frames plan implies a current phase, so the pointer needs no second test here.
      Images->CurrentPhase->DeleteFrames(Images->FrameSelection.First, Images->FrameSelection.Count);
      break;
    case TDeleteTarget::Phases:
      Images->CurrentImage->DeletePhases(Images->PhaseSelection.First, Images->PhaseSelection.Count);
      break;
    default:
      break;
  }
}

void DeleteUpdate(TCommand* command) {
  const TDeletePlan plan = PlanDelete(command);
  std::string hint = txtDeleteNothingHint;
  if (plan.Enabled) {
    if (plan.Target == TDeleteTarget::Float) hint = txtDeleteSelectionHint;
    if (plan.Target == TDeleteTarget::Text) hint = txtDeleteTextHint;
    if (plan.Target == TDeleteTarget::Frames)
      hint = FormatText(txtDeleteItemsHint, ItemNoun(TLevel::Frames, plan.Count));
    if (plan.Target == TDeleteTarget::Phases)
      hint = FormatText(txtDeleteItemsHint, ItemNoun(TLevel::Phases, plan.Count));
  }
  command->SetHint(hint);
  command->SetEnabled(plan.Enabled);
}

}  // namespace

namespace fileedit {

void InstallInsertDeleteRoutines(TCommands& set) {
  set.Route(
      set.EditInsertBefore, [](TCommand* c, TObject*) { InsertExecute(c, true); },
      [](TCommand* c) { InsertUpdate(c, true); });
  set.Route(
      set.EditInsertAfter, [](TCommand* c, TObject*) { InsertExecute(c, false); },
      [](TCommand* c) { InsertUpdate(c, false); });
  set.Route(
      set.EditDelete, [](TCommand* c, TObject*) { DeleteExecute(c); }, DeleteUpdate);
}

}  // namespace fileedit
