// "Edit|PasteBefore" and "Edit|PasteAfter": into the selection tool, into the
// picture in one-picture mode, or as new images, phases or frames before or
// after the selection; another program's picture becomes a new image.
#include <algorithm>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/selection_task.h"
#include "document/document_changes.h"
#include "document/document_clipboard.h"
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

// One plan, made from the clipboard format, the control the menu was opened for and the current
// selections, decides what a paste will produce. The execute routine turns that plan into load
// options with an insertion position, while the update routine turns it into caption, hint,
// enabled and visible states. Both must use the same plan, or the menu would promise something
// other than what happens. Pasting a foreign picture takes a longer path, as it may also remove
// the image it replaces.
enum class TPasteKind : uint8_t { None, Selection, IntoFrame, Images, Phases, Frames, Picture };

struct TPastePlan {
  TPasteKind Kind = TPasteKind::None;
  TClipboardFormat Format = 0;
};

// The first matching case wins. A clipboard format decides the level only when the command has no
// component; otherwise the control does. With images on the clipboard, a phase box as component
// and one image selected, the Images case fails and the Phases case matches. The selection counts
// are consulted only when not busy.
TPastePlan PlanPaste(TCommand* command) {
  TPastePlan plan;
  if (!Images) return plan;
  plan.Format = ClipboardFormat();
  const TClipboardFormat k = plan.Format;
  const bool busy = IsBusy();
  // The paste commands follow the control a menu was opened for, never the focus.
  TComponent* component = command->Component();
  // The test for 0 keeps an empty clipboard from matching a selection format that is itself 0.
  if (k != 0 && k == SelectionClipboardFormat && CommandSet && CommandSet->SelectionCommandsOn &&
      FromCanvas(command) && !busy && Images->CurrentFrame)
    plan.Kind = TPasteKind::Selection;
  else if (IsOnePicture)
    plan.Kind = TPasteKind::IntoFrame;
  else if ((k == ImagesClipboardFormat && !component) || IsImageBox(component) ||
           (!busy && Images->ImageSelection.Count != 1))
    plan.Kind = TPasteKind::Images;
  else if ((k == ImageClipboardFormat && !component) || IsPhaseBox(component) ||
           (!busy && Images->PhaseSelection.Count != 1))
    plan.Kind = TPasteKind::Phases;
  else if ((k == PhaseClipboardFormat && !component) || IsFrameBox(component))
    plan.Kind = TPasteKind::Frames;
  else
    plan.Kind = TPasteKind::Picture;
  return plan;
}

// The index falls back to 0 without a current image, so it can always go into the load options.
int32_t CurrentImageIndex() { return Images->CurrentImage ? Images->CurrentImage->Index : 0; }
int32_t CurrentPhaseIndex() { return Images->CurrentPhase ? Images->CurrentPhase->Index : 0; }

// With First 2 and Count 3 this gives 2 for before and 5 for after. The result is not limited to
// the number of items; callers that can get a larger value correct it themselves.
int32_t InsertionIndex(const TRangeSelection& selection, bool before) {
  return before ? selection.First : selection.First + selection.Count;
}

bool OnlySelectedImageUntouched() {
  if (Images->ImageSelection.Count != 1) return false;
  TImage* image = Images->GetImage(Images->ImageSelection.First);
  return image && image->IsUntouched;
}

// A picture of another program becomes a new image; a fresh untouched image
// that is the only one selected gives way to it once the picture is in, so
// that a picture that cannot be read leaves it where it was.
void PastePicture(bool before) {
  // The scope object lives until the function returns, so the paste, the deletion and the
  // renumbering all fall within it.
  TUpdateScope bracket(*Images->Changes);
  // These three values are taken before the paste, so the later steps don't depend on what it does
  // to the selection or the image count.
  const bool replace = OnlySelectedImageUntouched();
  const int32_t untouched = Images->ImageSelection.First;
  const int32_t count = Images->GetImageCount();
  TLoadOptions options;
  options.ImageIndex = std::clamp(InsertionIndex(Images->ImageSelection, before), 0, count);
  Images->PasteAsImages(options);
  // The growth in the image count tells whether anything was read; with 0 the old image stays.
  const int32_t added = Images->GetImageCount() - count;
  if (!replace || added <= 0) return;
  // Pasting before shifts the untouched image up: at index 0 with 1 image added it now sits at 1.
  // Pasting after leaves it at 0.
  Images->DeleteImages(before ? untouched + added : untouched, 1);
  Images->RenumberTitles("");
}

void PasteExecute(TCommand* command, bool before) {
  const TPastePlan plan = PlanPaste(command);
  // A Selection plan is made only when not busy, so this lets no kind of paste run during a busy
  // state.
  if (plan.Kind != TPasteKind::Selection && IsBusy()) return;
  TLoadOptions options;
  switch (plan.Kind) {
    case TPasteKind::Selection: {
      // The cast gives null both for no task and for a task of another class, and either ends the
      // paste.
      auto* task = dynamic_cast<TSelectionTask*>(SelectionTask);
      if (!task || !Area) return;
      // A float already on show is dropped first, before the task becomes the area's current one
      // and takes the clipboard content.
      if (CurrentSelectionTask() && task->IsFloatShown) task->DropFloat(true);
      Area->SetTask(task);
      task->Paste();
      if (Area->CanFocus()) Area->SetFocus();
      return;
    }
    case TPasteKind::IntoFrame:
      // One-picture mode has a single destination, the current frame, so the "after" command alone
      // serves it.
      if (before || !Images->CurrentFrame) return;
      options.ImageIndex = Images->ImageSelection.First;
      options.PhaseIndex = Images->PhaseSelection.First;
      options.FrameIndex = Images->FrameSelection.First;
      options.IsFirstOnly = true;
      Images->PasteIntoFrame(options);
      return;
    case TPasteKind::Images:
      options.ImageIndex = InsertionIndex(Images->ImageSelection, before);
      Images->PasteAsImages(options);
      return;
    case TPasteKind::Phases:
      if (!Images->CurrentImage) return;
      options.ImageIndex = CurrentImageIndex();
      // With 5 phases, First 3 and Count 4, pasting after gives 7, which wraps to 2. Exactly 5 is
      // kept and appends.
      options.PhaseIndex = InsertionIndex(Images->PhaseSelection, before);
      // A heading image's selection may wrap past its last phase: the phases
      // then go after the selection's end at the start of the circle.
      if (options.PhaseIndex > Images->CurrentImage->GetPhaseCount())
        options.PhaseIndex -= Images->CurrentImage->GetPhaseCount();
      Images->PasteAsPhases(options);
      return;
    case TPasteKind::Frames:
      if (!Images->CurrentPhase) return;
      options.ImageIndex = CurrentImageIndex();
      options.PhaseIndex = CurrentPhaseIndex();
      options.FrameIndex = InsertionIndex(Images->FrameSelection, before);
      Images->PasteAsFrames(options);
      return;
    case TPasteKind::Picture:
      // Picture is the plan's last resort and is chosen without looking at the format, so the
      // format has to be tested here.
      if (IsPlainPicture(plan.Format)) PastePicture(before);
      return;
    default:
      return;
  }
}

void SetPasteState(TCommand* command, const std::string& caption, const std::string& hint, bool enabled,
                   bool visible) {
  command->SetCaption(caption);
  command->SetHint(hint);
  command->SetEnabled(enabled);
  command->SetVisible(visible);
}

// The wording depends on whether the clipboard holds the level's own format or another one that
// has to be converted to it.
std::string LevelHint(TLevel level, bool own, bool before, int32_t count) {
  const std::string& templ = own ? (before ? txtPasteOwnBeforeHint : txtPasteOwnAfterHint)
                                 : (before ? txtPasteOtherBeforeHint : txtPasteOtherAfterHint);
  return FormatText(templ, ItemNoun(level, count));
}

void PasteUpdate(TCommand* command, bool before) {
  const TPastePlan plan = PlanPaste(command);
  const std::string levelCaption = before ? txtPasteBeforeCaption : txtPasteAfterCaption;
  const bool busy = IsBusy();
  // Paste after always shows; paste before only with a caption of its own.
  auto generic = [&](const std::string& hint) {
    SetPasteState(command, txtPasteCaption, hint, false, !before);
  };
  if (!Images) return generic(txtPasteNothingHint);
  TLevel level = TLevel::Frames;
  int32_t count = 0;
  TClipboardFormat own = 0;
  switch (plan.Kind) {
    case TPasteKind::Selection:
      return SetPasteState(command, txtPasteCaption, txtPasteSelectionHint, !before, !before);
    case TPasteKind::IntoFrame:
      if (before || busy || !Images->CurrentFrame) return generic(txtPasteNothingHint);
      return SetPasteState(command, txtPasteCaption, txtPasteIntoFrameHint, plan.Format != 0, true);
    case TPasteKind::Picture: {
      // Pasting before is withheld when a lone untouched image would be replaced, since before and
      // after would then end in the same result.
      const bool enabled = !busy && IsPlainPicture(plan.Format) &&
                           (!before || (Images->PhaseSelection.Count > 0 && !OnlySelectedImageUntouched()));
      if (!enabled) return generic(txtPasteNothingHint);
      return SetPasteState(command, levelCaption, txtPastePictureHint, true, true);
    }
    case TPasteKind::Images:
      // The own format is the one PlanPaste pairs with the level, which is why Phases go with
      // ImageClipboardFormat and Frames with PhaseClipboardFormat.
      level = TLevel::Images, count = Images->ImageSelection.Count, own = ImagesClipboardFormat;
      break;
    case TPasteKind::Phases:
      level = TLevel::Phases, count = Images->PhaseSelection.Count, own = ImageClipboardFormat;
      break;
    case TPasteKind::Frames:
      level = TLevel::Frames, count = Images->FrameSelection.Count, own = PhaseClipboardFormat;
      break;
    default:
      return generic(txtPasteNothingHint);
  }
  if (busy || count == 0) return generic(txtPasteNothingHint);
  // An empty clipboard, format 0, keeps the before or after caption visible but disables the
  // command.
  const std::string hint =
      plan.Format ? LevelHint(level, plan.Format == own, before, count) : std::string(txtPasteNothingHint);
  SetPasteState(command, levelCaption, hint, plan.Format != 0, true);
}

}  // namespace

namespace fileedit {

void InstallPasteRoutines(TCommands& set) {
  set.Route(
      set.EditPasteBefore, [](TCommand* c, TObject*) { PasteExecute(c, true); },
      [](TCommand* c) { PasteUpdate(c, true); });
  set.Route(
      set.EditPasteAfter, [](TCommand* c, TObject*) { PasteExecute(c, false); },
      [](TCommand* c) { PasteUpdate(c, false); });
}

}  // namespace fileedit
