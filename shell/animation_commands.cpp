// The animation, phase and frame commands: the hot-spot tool, minimise,
// delays and hot spots, blend, generate, reverse and transform, the loop,
// heading and zero-angle properties of images, and the conversions between
// phases and frames.
#include "shell/animation_commands.h"

#include <algorithm>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/task.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/generate_transform.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/changes.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_stampanim.h"
#include "raster/pixels.h"
#include "shell/command_families.h"
#include "shell/generate_form.h"
#include "shell/transform_form.h"
#include "widgets/command.h"
#include "widgets/input_form.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {

// Tested when commands compute their enabled state and, for most, again when they run, so that no
// command starts inside an open update bracket.
bool IsUpdating() { return Images->Changes->GetUpdating(); }

// More than one image, or one image with several selected phases, or one
// phase with a selected frame.
bool IsFrameSelected() {
  if (IsUpdating()) return false;
  if (Images->ImageSelection.Count > 1) return true;
  if (Images->ImageSelection.Count != 1) return false;
  if (Images->PhaseSelection.Count > 1) return true;
  return Images->PhaseSelection.Count == 1 && Images->FrameSelection.Count >= 1;
}

// Pairs each frame with its successor inside one phase. Frames 0, 1, 2 give (0,1) and (1,2), and a
// looping image adds (2,0). The false flag marks a blend that stays within the phase.
void AddPhasePairs(TBlendList& list, const TImage& image, const TPhase& phase) {
  const int32_t n = phase.GetFrameCount();
  for (int32_t i = 0; i + 1 < n; ++i) list.push_back({phase.GetFrame(i), phase.GetFrame(i + 1), false});
  // Without n > 1 a single-frame phase would be paired with itself.
  if (image.IsLoop && n > 1) list.push_back({phase.GetFrame(n - 1), phase.GetFrame(0), false});
}

// The blend of two single-frame phases becomes a phase between them.
void AddPhaseStep(TBlendList& list, const TPhase& a, const TPhase& b) {
  // Phases with any other frame count are passed over and add nothing to the list.
  if (a.GetFrameCount() == 1 && b.GetFrameCount() == 1) list.push_back({a.GetFrame(0), b.GetFrame(0), true});
}

// With one frame per phase the neighbours are found across phases, so whole phases are stepped
// through. Otherwise each phase is paired on its own and no pair crosses from one phase into the
// next.
void AddWholeImage(TBlendList& list, const TImage& image) {
  const int32_t n = image.GetPhaseCount();
  if (image.IsOneFramePerPhase()) {
    for (int32_t p = 0; p + 1 < n; ++p) AddPhaseStep(list, *image.GetPhase(p), *image.GetPhase(p + 1));
    if (image.IsLoop && n > 1) AddPhaseStep(list, *image.GetPhase(n - 1), *image.GetPhase(0));
  } else {
    for (int32_t p = 0; p < n; ++p) AddPhasePairs(list, image, *image.GetPhase(p));
  }
}

// Shows the organiser when the command worked on more than one item.
void ShowOrganizerForSeveral() {
  if (!OrganizerAssociation) return;
  if (Images->ImageSelection.Count > 1 || Images->PhaseSelection.Count > 1 ||
      Images->FrameSelection.Count > 1)
    OrganizerAssociation->ShowBoxes(0);
}

// The largest picture sides of Frames, and whether no frame is wider or
// higher than those before it.
struct TSourceFacts {
  int32_t Width = 0, Height = 0;
  bool IsFirstLargest = true;
};
// Frames of 10 x 10 and then 8 x 12 give Width 10, Height 12 and IsFirstLargest false, because 12
// exceeds 10. Equal sizes keep the flag true.
TSourceFacts SourceFacts(const std::vector<TFrame*>& frames) {
  TSourceFacts facts;
  for (size_t i = 0; i < frames.size(); ++i) {
    const TPixels* p = frames[i]->Picture.get();
    // Must come before the maxima are raised below, or no frame could ever exceed them. The first
    // frame is skipped because it has nothing before it.
    if (i > 0 && (p->Width > facts.Width || p->Height > facts.Height)) facts.IsFirstLargest = false;
    facts.Width = std::max(facts.Width, p->Width);
    facts.Height = std::max(facts.Height, p->Height);
  }
  return facts;
}

// Runs Form for the frames of Target; false on Cancel or without frames.
bool AskResizeRotate(TResizeRotateForm* form, const TImagesSelection& target) {
  const std::vector<TFrame*> frames = Images->GetSelectedFrames(target);
  if (frames.empty()) return false;
  const TSourceFacts facts = SourceFacts(frames);
  // The form is filled before Execute, since the dialog works from these source facts.
  form->IsAntialiasing = Editor->IsAntiAliasing;
  form->SourceWidth = facts.Width;
  form->SourceHeight = facts.Height;
  form->IsFirstLargest = facts.IsFirstLargest;
  return form->Execute();
}

// The dialog's choices. With proportional resizing the side typed last
// alone fixes the scale: the other one, in pixels, is given as the largest
// side so that it never limits.
template <typename TOptions>
void ReadResizeRotate(const TResizeRotateForm& form, TOptions& options) {
  options.Width = form.ResizeWidth;
  options.IsWidthPercent = form.IsWidthPercent;
  options.Height = form.ResizeHeight;
  options.IsHeightPercent = form.IsHeightPercent;
  options.IsProportional = form.IsProportional;
  // LastEditedSide is 0 for the width and 1 for the height. If 200 pixels was typed last as the
  // width, the height becomes MaxResizeSide and the width alone decides the scale. A side given in
  // percent is left as it is.
  if (form.IsProportional && !form.IsWidthPercent && form.LastEditedSide == 1)
    options.Width = MaxResizeSide, options.IsWidthPercent = false;
  if (form.IsProportional && !form.IsHeightPercent && form.LastEditedSide == 0)
    options.Height = MaxResizeSide, options.IsHeightPercent = false;
  options.Angle = form.Angle;
  options.FlipHorizontal = form.IsFlipHorz;
  options.FlipVertical = form.IsFlipVert;
  options.IsAntialiasing = form.IsAntialiasing;
}

TImagesSelection Target(TCommands& set, TCommand* command) {
  TImagesSelection target;
  set.GetTargetRange(command, target);
  return target;
}

// The selected images, first to last.
std::vector<TImage*> SelectedImages() {
  // The range is cut to the images that exist: First 2 and Count 5 among four images give images 2
  // and 3. An empty result is possible, so callers check before using front().
  std::vector<TImage*> images;
  const TRangeSelection& s = Images->ImageSelection;
  for (int32_t i = s.First; i < s.First + s.Count && i < Images->GetImageCount(); ++i)
    if (i >= 0) images.push_back(Images->GetImage(i));
  return images;
}

// A true result guarantees that SelectedImages().front() exists, which the flag and angle commands
// rely on.
bool HasSelectedImage() { return !IsUpdating() && !SelectedImages().empty(); }

// "Phases|Loop" and "Phases|IsHeading": every selected image takes the
// opposite of the first one's flag.
void ToggleImageFlag(bool TImage::*flag, void (TImage::*set)(bool)) {
  if (!HasSelectedImage()) return;
  const std::vector<TImage*> images = SelectedImages();
  // Read once, before the loop changes the first image, so a mixed selection ends up uniform:
  // true, false, false becomes false for all three.
  const bool value = !(images.front()->*flag);
  // Keeps the update bracket open until the method returns, so all the images change within one
  // update.
  TUpdateScope bracket(*Images->Changes);
  for (TImage* image : images) (image->*set)(value);
}

void UpdateImageFlag(TCommand* c, bool TImage::*flag) {
  const bool any = HasSelectedImage();
  c->SetEnabled(any);
  // The && keeps front() from being called on an empty list.
  c->SetChecked(any && SelectedImages().front()->*flag);
}

void ZeroAngle(TCommand* command, TObject*) {
  if (!HasSelectedImage()) return;
  const std::vector<TImage*> images = SelectedImages();
  // The first image's angle fills the prompt and is also handed to ParseFloat beside the limits
  // -360 and 360. The one result goes to every selected image, so differing angles become equal.
  const double old = images.front()->ZeroAngle;
  std::string text = FormatFloatText(old, 6, false);
  TInputForm form(nullptr);
  // Cancel leaves before the update bracket is opened.
  if (!form.Execute(txtZeroAngleDialogCaption, txtZeroAnglePrompt, text, command->HelpContext)) return;
  const double angle = ParseFloat(text, -360, 360, old);
  TUpdateScope bracket(*Images->Changes);
  for (TImage* image : images) image->SetZeroAngle(angle);
}

bool CanConvertToPhases() {
  // A lone image needs at least one selected phase. With several images the phase selection does
  // not matter here.
  return HasSelectedImage() && !(Images->ImageSelection.Count == 1 && Images->PhaseSelection.Count <= 0);
}

void ConvertToPhases(TCommand*, TObject*) {
  if (!CanConvertToPhases()) return;
  TUpdateScope bracket(*Images->Changes);
  // A current image converts only its selected phases; without one, each selected image converts
  // all its phases.
  if (TImage* image = Images->CurrentImage) {
    image->ConvertFramesToPhases(Images->PhaseSelection.First, Images->PhaseSelection.Count);
    return;
  }
  for (TImage* image : SelectedImages()) image->ConvertFramesToPhases(0, image->GetPhaseCount());
}

// Routes each command to a handler that runs it and one that refreshes its enabled or checked
// state. The handlers keep the plain pointer s, so the command set must outlive them.
void InstallAnimationCommands(TCommands& set) {
  TCommands* s = &set;
  auto frameSelected = [](TCommand* c) { c->SetEnabled(IsFrameSelected()); };
  auto severalPictures = [](TCommand* c) { c->SetEnabled(!IsOnePicture && IsFrameSelected()); };

  set.Route(
      set.AnimationHotSpot,
      [](TCommand*, TObject*) {
        if (!Area || !HotSpotTask) return;
        // Works as a toggle: choosing the hot-spot tool while it is current goes back to the last
        // drawing task.
        Area->SetTask(HotSpotTask->IsCurrent ? Area->LastDrawingTask : HotSpotTask);
      },
      [](TCommand* c) { c->SetChecked(HotSpotTask && HotSpotTask->IsCurrent); });
  set.Route(
      set.AnimationSetMinimize,
      [s](TCommand* c, TObject*) {
        if (!IsUpdating()) Images->Minimize(Target(*s, c));
      },
      frameSelected);
  set.Route(
      set.AnimationSetDelay,
      [s](TCommand* c, TObject*) {
        if (!IsUpdating()) s->SetDelay(Images->GetSelectedFrames(Target(*s, c)));
      },
      frameSelected);
  set.Route(
      set.AnimationSetHotSpot,
      [s](TCommand* c, TObject*) {
        if (!IsUpdating()) s->SetHotSpot(Images->GetSelectedFrames(Target(*s, c)));
      },
      frameSelected);
  set.Route(
      set.AnimationBlend,
      [s](TCommand* c, TObject*) {
        if (IsOnePicture || IsUpdating() || Images->GetImageCount() == 0) return;
        s->InsertBlendFrames(BuildBlendList(*Images, Target(*s, c)));
      },
      severalPictures);
  set.Route(
      set.AnimationGenerate,
      [s](TCommand* c, TObject*) {
        if (!IsOnePicture && !IsUpdating()) GenerateFrames(Target(*s, c));
      },
      severalPictures);
  set.Route(
      set.AnimationReverse,
      [s](TCommand* c, TObject*) {
        if (IsUpdating()) return;
        // A lone frame is widened first, since reversing it by itself would change nothing.
        Images->Reverse(WidenReverseTarget(*Images, Target(*s, c)));
        ShowOrganizerForSeveral();
      },
      frameSelected);
  set.Route(
      set.AnimationTransform,
      [s](TCommand* c, TObject*) {
        if (!IsUpdating()) TransformFrames(Target(*s, c));
      },
      frameSelected);
}

void InstallPhaseFrameCommands(TCommands& set) {
  set.Route(
      set.PhasesLoop, [](TCommand*, TObject*) { ToggleImageFlag(&TImage::IsLoop, &TImage::SetIsLoop); },
      [](TCommand* c) { UpdateImageFlag(c, &TImage::IsLoop); });
  set.Route(
      set.PhasesIsHeading,
      [](TCommand*, TObject*) { ToggleImageFlag(&TImage::IsHeading, &TImage::SetIsHeading); },
      [](TCommand* c) { UpdateImageFlag(c, &TImage::IsHeading); });
  set.Route(set.PhasesZeroAngle, ZeroAngle, [](TCommand* c) {
    const int32_t count = Images->ImageSelection.Count;
    // A lone image must have IsHeading set; for several images the flag is not tested.
    c->SetEnabled(!IsUpdating() &&
                  ((count == 1 && Images->CurrentImage && Images->CurrentImage->IsHeading) || count > 1));
  });
  set.Route(
      set.PhasesConvertToFrames,
      [](TCommand*, TObject*) {
        if (!HasSelectedImage()) return;
        TUpdateScope bracket(*Images->Changes);
        for (TImage* image : SelectedImages()) image->ConvertPhasesToFrames();
      },
      [](TCommand* c) { c->SetEnabled(HasSelectedImage()); });
  set.Route(set.FramesConvertToPhases, ConvertToPhases,
            [](TCommand* c) { c->SetEnabled(CanConvertToPhases()); });
}

}  // namespace

// Narrows the target from images to phases to frames and lists the frame pairs to blend at the
// first level that fits. A target that starts outside the images gives an empty list.
TBlendList BuildBlendList(const TImages& images, const TImagesSelection& t) {
  TBlendList list;
  if (t.ImageCount <= 0 || t.ImageFirst < 0 || t.ImageFirst >= images.GetImageCount()) return list;
  if (t.ImageCount != 1 || t.AllPhases) {
    for (int32_t i = t.ImageFirst; i < t.ImageFirst + t.ImageCount && i < images.GetImageCount(); ++i)
      AddWholeImage(list, *images.GetImage(i));
    return list;
  }
  const TImage& image = *images.GetImage(t.ImageFirst);
  const int32_t n = image.GetPhaseCount();
  if (n == 0) return list;
  // Phase ranges are circular.
  auto phase = [&](int32_t k) { return image.GetPhase(((t.PhaseFirst + k) % n + n) % n); };
  if (t.PhaseCount != 1 || t.AllFrames) {
    // Capped at n so that the circular range visits no phase twice. The range is not closed: four
    // phases give three steps, even in a looping image.
    const int32_t count = std::min(t.PhaseCount, n);
    if (image.IsOneFramePerPhase()) {
      for (int32_t k = 0; k + 1 < count; ++k) AddPhaseStep(list, *phase(k), *phase(k + 1));
    } else {
      for (int32_t k = 0; k < count; ++k) AddPhasePairs(list, image, *phase(k));
    }
    return list;
  }
  const TPhase& one = *phase(0);
  // Here last is exclusive and cut to the frames the phase has.
  const int32_t first = t.FrameFirst, last = std::min(t.FrameFirst + t.FrameCount, one.GetFrameCount());
  if (first < 0 || first >= last) return list;
  // A lone frame has no neighbour in the range, so it is paired with itself.
  if (last - first == 1) {
    list.push_back({one.GetFrame(first), one.GetFrame(first), false});
    return list;
  }
  // Frames 2 to 5 give (2,3), (3,4) and (4,5), with no closing pair for a loop.
  for (int32_t i = first; i + 1 < last; ++i) list.push_back({one.GetFrame(i), one.GetFrame(i + 1), false});
  return list;
}

// Only a target of exactly one frame is widened: to all phases when each phase holds one frame,
// otherwise to all frames of its phase. The target is taken by value, so the caller's copy stays
// unchanged.
TImagesSelection WidenReverseTarget(const TImages& images, TImagesSelection t) {
  if (t.ImageCount != 1 || t.PhaseCount != 1 || t.FrameCount != 1 || t.AllPhases || t.AllFrames) return t;
  if (t.ImageFirst < 0 || t.ImageFirst >= images.GetImageCount()) return t;
  if (images.GetImage(t.ImageFirst)->IsOneFramePerPhase())
    t.AllPhases = true;
  else
    t.AllFrames = true;
  return t;
}

void GenerateFrames(const TImagesSelection& target) {
  TGenerateForm* form = GetGenerateForm();
  // Cancel, an empty target or a count of zero ends here with nothing generated.
  if (!AskResizeRotate(form, target) || form->Count == 0) return;
  TGenerateOptions options;
  // Assigns only the selection part of the options; the remaining fields are filled by the lines
  // after it.
  static_cast<TImagesSelection&>(options) = target;
  options.Count = form->Count;
  ReadResizeRotate(*form, options);
  Images->Generate(options);
  ShowOrganizerForSeveral();
}

// Follows the same dialog path as GenerateFrames, but has no count to ask for and works on the
// target itself through Images->Transform.
void TransformFrames(const TImagesSelection& target) {
  TTransformForm* form = GetTransformForm();
  if (!AskResizeRotate(form, target)) return;
  TTransformOptions options;
  static_cast<TImagesSelection&>(options) = target;
  ReadResizeRotate(*form, options);
  Images->Transform(options);
}

// The handlers stay private to this unit, so this is the way in for installing both command groups
// on a set.
void InstallAnimationRoutines(TCommands& set) {
  InstallAnimationCommands(set);
  InstallPhaseFrameCommands(set);
}
