// "Edit|SelectAll": the whole picture into the selection tool's float, or
// every image, phase or frame, by the deciding control.
#include <algorithm>

#include "canvas/document_container.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/texts/txt_file_edit.h"
#include "shell/commands.h"
#include "shell/file_edit_support.h"
#include "widgets/command.h"

using namespace fileedit;

namespace {

// A plan names what would be selected and whether that would change anything, and both the execute
// and the update routine start from it. Executing either hands over to the whole-picture selection
// or sets a range that covers every item of the level. Updating only picks the hint and the
// enabled state.
enum class TSelectAll : uint8_t { None, Picture, Images, Phases, Frames };

struct TSelectPlan {
  TSelectAll Target = TSelectAll::None;
  bool Enabled = false;
};

// The selection tool on the canvas comes first, then one-picture mode, then images, phases and
// frames, and the picture is what remains.
TSelectPlan PlanSelectAll(TCommand* command) {
  if (!Images) return {};
  const bool busy = IsBusy();
  if (CurrentSelectionTask() && FromCanvas(command) && !busy && OneFrameSelected())
    return {TSelectAll::Picture, true};
  if (IsOnePicture) {
    const bool on = CommandSet && CommandSet->SelectionCommandsOn;
    return {TSelectAll::Picture, on && !busy && Images->CurrentFrame};
  }
  TComponent* deciding = DecidingControl(command);
  // The level is disabled once everything in it is selected: 3 of 3 images leaves nothing to add.
  if (IsImageBox(deciding) || (!busy && Images->ImageSelection.Count != 1))
    return {TSelectAll::Images, !busy && Images->ImageSelection.Count < Images->GetImageCount()};
  TImage* image = Images->CurrentImage;
  const int32_t phases = image ? image->GetPhaseCount() : 0;
  // An image with 8 phases of one frame each selects phases even from a frame box, because this
  // test precedes the frame one. A null image gives 0 phases, so the test for more than 2 also
  // guards the call through the pointer.
  if (IsPhaseBox(deciding) ||
      (!busy && (Images->PhaseSelection.Count != 1 || (phases > 2 && image->IsOneFramePerPhase()))))
    return {TSelectAll::Phases, !busy && image && Images->PhaseSelection.Count < phases};
  if (IsFrameBox(deciding)) {
    TPhase* phase = Images->CurrentPhase;
    return {TSelectAll::Frames, !busy && phase && Images->FrameSelection.Count < phase->GetFrameCount()};
  }
  return {TSelectAll::Picture, !busy && Images->CurrentFrame};
}

void SelectAllExecute(TCommand* command) {
  const TSelectPlan plan = PlanSelectAll(command);
  if (!plan.Enabled) return;
  switch (plan.Target) {
    case TSelectAll::Picture:
      SelectWholePicture();
      break;
    case TSelectAll::Images: {
      const int32_t n = Images->GetImageCount();
      // The range is first, count and current item; here the last image becomes current. Being
      // enabled implies n is at least 1, so n - 1 is a valid index.
      Images->SetImageSelection(TRangeSelection{0, n, n - 1});
      break;
    }
    case TSelectAll::Phases: {
      const int32_t n = Images->CurrentImage->GetPhaseCount();
      // The current phase is kept, limited to the last index: with n 5, a Current of 3 stays 3 and
      // one of 6 becomes 4.
      Images->SetPhaseSelection(TRangeSelection{0, n, std::min(Images->PhaseSelection.Current, n - 1)});
      break;
    }
    case TSelectAll::Frames: {
      const int32_t n = Images->CurrentPhase->GetFrameCount();
      Images->SetFrameSelection(TRangeSelection{0, n, std::min(Images->FrameSelection.Current, n - 1)});
      break;
    }
    default:
      break;
  }
}

void SelectAllUpdate(TCommand* command) {
  const TSelectPlan plan = PlanSelectAll(command);
  std::string hint = txtSelectNothingHint;
  if (plan.Enabled) {
    switch (plan.Target) {
      case TSelectAll::Picture:
        hint = txtSelectPictureHint;
        break;
      case TSelectAll::Images:
        hint = txtSelectImagesHint;
        break;
      case TSelectAll::Phases:
        hint = txtSelectPhasesHint;
        break;
      case TSelectAll::Frames:
        hint = txtSelectFramesHint;
        break;
      default:
        break;
    }
  }
  command->SetHint(hint);
  command->SetEnabled(plan.Enabled);
}

}  // namespace

namespace fileedit {

void InstallSelectAllRoutines(TCommands& set) {
  set.Route(
      set.EditSelectAll, [](TCommand* c, TObject*) { SelectAllExecute(c); }, SelectAllUpdate);
}

}  // namespace fileedit
