// "GoTo|" steps through frames, phases and images, each step selecting one
// item; "Play|" runs the preview tool and picks its background.
#include <string>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/preview_color_popup.h"
#include "canvas/preview_task.h"
#include "document/document_list.h"
#include "document/file_history.h"
#include "document/file_loader.h"
#include "document/phases.h"
#include "foundation/texts/txt_view_commands.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/graphics.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/main_form.h"
#include "shell/view_command_parts.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_dialog.h"

namespace {

// The cast gives null when there is no preview task or it has another type, so callers test the
// result before using it.
TPreviewTask* Preview() { return dynamic_cast<TPreviewTask*>(PreviewTask); }
bool PreviewCurrent() { return Preview() && Preview()->IsCurrent; }

// The item one step before First (Step -1) or after the selection's end
// (Step +1) in a ring of Count items.
int32_t StepIndex(const TRangeSelection& selection, int32_t step, int32_t count) {
  // Going back from First 0 in a ring of 5 gives -1; the remainder keeps the sign, so adding 5
  // makes it 4. Going on from First 3 with Count 2 gives 5, which wraps to 0. The count must not
  // be zero, as it is the divisor; callers check that first.
  int32_t index = step < 0 ? selection.First - 1 : selection.First + selection.Count;
  index %= count;
  if (index < 0) index += count;
  return index;
}

TRangeSelection Single(int32_t index) { return TRangeSelection{index, 1, index}; }

// The frame commands step between phases when several phases are selected
// or no phase holds more than one frame.
bool StepsPhases(const TImage* image) {
  // A phase selection of zero also counts as stepping phases. Images is used unchecked here, so
  // callers test it beforehand.
  return Images->PhaseSelection.Count != 1 || image->IsOneFramePerPhase();
}

bool FrameStepPossible() {
  if (ImagesBusy() || !Images) return false;
  const TImage* image = Images->CurrentImage;
  if (!image || image->GetPhaseCount() == 0) return false;
  if (StepsPhases(image)) return image->GetPhaseCount() > 1;
  // One frame is enough here, unlike the phases, which need two. A step in a one-frame phase
  // selects frame 0.
  return Images->CurrentPhase && Images->CurrentPhase->GetFrameCount() >= 1;
}

void StepFrame(int32_t step) {
  // The conditions are tested again rather than left to the command's enabled state, so a step
  // that comes during an update does nothing.
  if (ImagesBusy() || !Images) return;
  const TImage* image = Images->CurrentImage;
  if (!image || image->GetPhaseCount() == 0) return;
  // Playback stops before the selection moves. This comes ahead of the single-phase return below,
  // so it happens even when there is no other phase to go to. Phase and image steps do not stop
  // playback themselves.
  if (PreviewCurrent()) Preview()->SetPlayMode(pmStop);
  if (StepsPhases(image)) {
    const int32_t phases = image->GetPhaseCount();
    if (phases == 1) return;
    Images->SetPhaseSelection(Single(StepIndex(Images->PhaseSelection, step, phases)));
    return;
  }
  const TPhase* phase = Images->CurrentPhase;
  if (!phase || phase->GetFrameCount() == 0) return;
  Images->SetFrameSelection(Single(StepIndex(Images->FrameSelection, step, phase->GetFrameCount())));
}

bool PhaseStepPossible() {
  return !ImagesBusy() && Images && Images->CurrentImage && Images->CurrentImage->GetPhaseCount() > 1;
}

void StepPhase(int32_t step) {
  // The same test enables the command and guards the step, so the two cannot disagree, and the
  // count passed on is at least 2.
  if (!PhaseStepPossible()) return;
  const int32_t phases = Images->CurrentImage->GetPhaseCount();
  Images->SetPhaseSelection(Single(StepIndex(Images->PhaseSelection, step, phases)));
}

bool ImageStepPossible() { return !ImagesBusy() && Images && Images->GetImageCount() >= 2; }

void StepImage(int32_t step) {
  if (!ImageStepPossible()) return;
  Images->SetImageSelection(Single(StepIndex(Images->ImageSelection, step, Images->GetImageCount())));
}

// Starts the preview in Mode; pressed again while it plays that way, leaves it.
void Play(TPlayMode mode) {
  TPreviewTask* preview = Preview();
  if (!preview || !Area) return;
  if (!preview->IsCurrent) {
    // The mode is set before the task becomes current, so the preview is switched on with its
    // direction already chosen.
    preview->SetPlayMode(mode);
    Area->SetTask(preview);
  } else if (preview->LastPlayMode == mode) {
    Area->SetTask(Area->LastDrawingTask);
  } else {
    preview->SetPlayMode(mode);
  }
}

void PlayTicked(TCommand* c, TPlayMode mode) {
  c->SetChecked(PreviewCurrent() && Preview()->LastPlayMode == mode);
}

void PopUpBackgroundColor() {
  TPreviewTask* preview = Preview();
  if (!PreviewCurrent() || !PreviewColorPopup || !Area) return;
  const TRGBA c = PreviewColorPopup->Color;
  // The popup's present colour is applied at once, before anything is picked. The mask keeps the
  // low 24 bits and drops the top byte.
  preview->SetBackgroundColor(static_cast<TColor>(c.Value() & 0xFFFFFF));
  // The popup's lower right corner meets that of the area: an area of 800 x 600 and a popup of 200
  // x 150 give the client point 600, 450, which is then turned into screen coordinates.
  const TPoint corner = Area->ClientToScreen(
      TPoint{Area->Width() - PreviewColorPopup->Width(), Area->Height() - PreviewColorPopup->Height()});
  PreviewColorPopup->Popup(corner.X, corner.Y, MainForm);
}

// The folder part of a path, with its trailing separator.
std::string FolderWithSeparator(const std::string& fileName) {
  // "/a/b.png" gives "/a/", and a bare "b.png" gives an empty string.
  const size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

void ChooseBackgroundPicture() {
  TPreviewTask* preview = Preview();
  if (!PreviewCurrent() || !FileOpenDialog) return;
  // The title and the option are set on the shared dialog before each run and are not put back
  // here.
  FileOpenDialog->Title = txtBackgroundPictureTitle;
  FileOpenDialog->Options.Exclude(ofAllowMultiSelect);
  if (!FileOpenDialog->Execute()) return;
  const std::string fileName =
      FileOpenDialog->Files.empty() ? FileOpenDialog->FileName : FileOpenDialog->Files.front();
  if (fileName.empty()) return;
  const std::string folder = FolderWithSeparator(fileName);
  // The folder is remembered before the file is read, so it stays chosen even when loading fails.
  // The save dialog follows it too.
  if (FileHistory) FileHistory->SetLastDir(folder);
  FileOpenDialog->InitialDir = folder;
  if (FileSaveDialog) FileSaveDialog->InitialDir = folder;
  TGraphic* graphic = nullptr;
  try {
    // As pixels, so that a metafile is drawn at its own size only within
    // what a file of its size may make.
    graphic = LoadFileAsPixels(fileName);
  } catch (const EAbort&) {
    // The first matching handler wins, so these two have to stand before the general one;
    // otherwise an abort or a lack of memory would end as a message about the file.
    throw;
  } catch (const EOutOfMemory&) {
    throw;
  } catch (const Exception& error) {
    // A file that cannot be read is the user's to know about, not a failure.
    ShowInfoDialog(error.Message);
    return;
  }
  // Without a picture the background stays as it was.
  if (!graphic) return;
  preview->SetBackgroundPicture(graphic);
  // The graphic belongs to this function and goes away right after the call, so the preview must
  // not hold on to the pointer.
  delete graphic;
}

}  // namespace

void InstallGoToRoutines(TCommands& set) {
  // One test serves both directions: the steps wrap around, so neither end of the list disables a
  // command.
  auto frameUpdate = [](TCommand* c) { c->SetEnabled(FrameStepPossible()); };
  set.Route(
      set.GoToPrevFrame, [](TCommand*, TObject*) { StepFrame(-1); }, frameUpdate);
  set.Route(
      set.GoToNextFrame, [](TCommand*, TObject*) { StepFrame(+1); }, frameUpdate);
  auto phaseUpdate = [](TCommand* c) { c->SetEnabled(PhaseStepPossible()); };
  set.Route(
      set.GoToPrevPhase, [](TCommand*, TObject*) { StepPhase(-1); }, phaseUpdate);
  set.Route(
      set.GoToNextPhase, [](TCommand*, TObject*) { StepPhase(+1); }, phaseUpdate);
  auto imageUpdate = [](TCommand* c) { c->SetEnabled(ImageStepPossible()); };
  set.Route(
      set.GoToPrevImage, [](TCommand*, TObject*) { StepImage(-1); }, imageUpdate);
  set.Route(
      set.GoToNextImage, [](TCommand*, TObject*) { StepImage(+1); }, imageUpdate);
}

void InstallPlayRoutines(TCommands& set) {
  set.Route(
      set.PlayForward, [](TCommand*, TObject*) { Play(pmForward); },
      [](TCommand* c) { PlayTicked(c, pmForward); });
  set.Route(
      set.PlayBackward, [](TCommand*, TObject*) { Play(pmBackward); },
      [](TCommand* c) { PlayTicked(c, pmBackward); });
  set.Route(
      set.PlayStop,
      [](TCommand*, TObject*) {
        if (!PreviewCurrent()) return;
        TPreviewTask* preview = Preview();
        // A running preview stops, and a stopped one goes on in the mode it played last. The
        // preview stays the current task either way.
        preview->SetPlayMode(preview->PlayMode != pmStop ? pmStop : preview->LastPlayMode);
      },
      [](TCommand* c) {
        c->SetChecked(PreviewCurrent() && Preview()->PlayMode == pmStop);
        c->SetEnabled(PreviewCurrent());
      });
  set.Route(
      set.PlayPreview,
      [](TCommand*, TObject*) {
        if (!Area || !Preview()) return;
        // Unlike Play, this switches the task without touching the play mode.
        Area->SetTask(PreviewCurrent() ? Area->LastDrawingTask : Preview());
      },
      [](TCommand* c) { c->SetChecked(PreviewCurrent()); });
  // Both background commands act only on a current preview and are disabled by the same test their
  // routines begin with.
  auto previewOnly = [](TCommand* c) { c->SetEnabled(PreviewCurrent()); };
  set.Route(
      set.PlayBackgroundColor, [](TCommand*, TObject*) { PopUpBackgroundColor(); }, previewOnly);
  set.Route(
      set.PlayBackgroundPicture, [](TCommand*, TObject*) { ChooseBackgroundPicture(); }, previewOnly);
}
