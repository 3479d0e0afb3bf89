// The stamp commands: the browser and the stamp tool's options, the stamp
// put into the picture, into a float or under the picture as its paper. The
// selection commands are in selection_commands.cpp.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/selection_task.h"
#include "canvas/stamp_task.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/frames.h"
#include "foundation/geometry.h"
#include "foundation/program_paths.h"
#include "platform/metafile.h"
#include "raster/pixels.h"
#include "shell/command_families.h"
#include "shell/commands.h"
#include "shell/stamp_selection_support.h"
#include "widgets/command.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace stamp_selection {

// Null when the tool does not exist or is of another class, so callers test the result before
// using it.
TSelectionTask* Selection() { return dynamic_cast<TSelectionTask*>(SelectionTask); }
TStampTask* Stamp() { return dynamic_cast<TStampTask*>(StampTask); }
bool IsUpdating() { return Images->Changes->GetUpdating(); }

// Expects Images to exist, since IsUpdating reads it untested. The file is not looked up here: the
// command can be enabled and LoadStamp still find nothing, in which case the command does nothing.
bool IsStampReady() {
  const TStampTask* stamp = Stamp();
  return !IsUpdating() && Images->CurrentFrame && stamp && !stamp->StampFileName.empty();
}

bool IsSelectionReady() {
  const TSelectionTask* selection = Selection();
  return !IsUpdating() && Images->CurrentFrame && selection && !selection->IsEmpty;
}

// IsSelectionReady has to come first: it proves that Selection() is not null for the two reads
// after it.
bool IsSelectionShown() { return IsSelectionReady() && Selection()->IsCurrent && Selection()->IsFloatShown; }

bool FromArea(const TCommand* command) {
  return Area && command && command->Component() == static_cast<TComponent*>(Area);
}

std::unique_ptr<TGraphic> LoadStamp() {
  const TStampTask* stamp = Stamp();
  // A missing file ends here and an unreadable one in the catch below, both as a null result, so
  // callers need a single test.
  if (!stamp || !IsExistingFile(stamp->StampFileName)) return nullptr;
  try {
    return std::unique_ptr<TGraphic>(LoadFileAsGraphic(stamp->StampFileName));
  } catch (const std::exception&) {
    // A stamp that cannot be read is no stamp: the command does nothing.
    return nullptr;
  }
}

TSize ScaledStampSize(const TGraphic& graphic) {
  const TStampTask* stamp = Stamp();
  // A stamp chosen without a scale is shown at its own size.
  const double scale = stamp && stamp->StampScale > 0 ? stamp->StampScale : 1.0;
  // A side of 101 at scale 0.5 gives 50.5 and rounds to 51; a side of 3 at scale 0.1 rounds to 0
  // and is raised to 1. The limits are applied while the value is still a double, so a huge
  // product cannot overflow the integer.
  auto side = [scale](int32_t v) {
    return static_cast<int32_t>(std::clamp<double>(std::round(v * scale), 1, MaxPixelsSize));
  };
  return TSize{side(graphic.Width()), side(graphic.Height())};
}

TRect CentredInFrame(TSize size) {
  const TPixels* picture = Images->CurrentFrame->Picture.get();
  // A stamp larger than the picture gets a negative origin and sticks out on both sides: 300 wide
  // on a picture of 100 starts at (100 - 300) / 2 = -100. The caller makes sure that there is a
  // current frame.
  return MakeBounds((picture->Width - size.cx) / 2, (picture->Height - size.cy) / 2, size.cx, size.cy);
}

std::unique_ptr<TPixels> RenderToSize(TGraphic* graphic, int32_t width, int32_t height) {
  auto result = std::make_unique<TPixels>(width, height);
  result->Clear();
  // StretchDraw is given TPixels here, so another kind of graphic is first converted into one.
  // Metafiles skip that step and are rendered directly at the target size, which spares them the
  // loss of stretching pixels.
  if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    result->StretchDraw(MakeSizeRect(width, height), pixels, true);
  } else if (dynamic_cast<TMetafile*>(graphic)) {
    result->RenderGraphic(graphic, true);
  } else {
    TPixels own;
    own.Assign(graphic);
    result->StretchDraw(MakeSizeRect(width, height), &own, true);
  }
  return result;
}

void KeepOrDeleteFloat(TSelectionTask* selection) {
  if (selection->IsEmpty) return;
  // Content is tested before it is read; a float without it counts as one not lifted from the
  // picture and is deleted.
  if (!(selection->Content && selection->Content->FromImage && selection->IsUntransformed))
    selection->DeleteFloat();
}

}  // namespace stamp_selection

using namespace stamp_selection;

namespace {

void StampBrowser(TCommand*, TObject*) {
  if (!StampsAssociation) return;
  // One visible box is enough to make the command hide them, the same test that sets the command's
  // check mark in InstallStampRoutines.
  if (StampsAssociation->IsAnyShown())
    StampsAssociation->HideBoxes(0);
  else
    StampsAssociation->ShowBoxes(0);
}

// Where "Stamp|Stamp" and the tiled paper put the stamp: the dropped
// rectangle, or the stamp at its scaled size centred in the frame (which
// then becomes the drop rectangle).
TRect StampTarget(TCommands& set, TCommand* command, const TGraphic& stamp) {
  // For a command from the area, StampDropped has already stored the place before opening the
  // menu, and it must not be replaced. Otherwise the centred place is stored, so later readers of
  // StampDropRect see it too.
  if (!FromArea(command)) set.StampDropRect = CentredInFrame(ScaledStampSize(stamp));
  return set.StampDropRect;
}

void StampStamp(TCommands& set, TCommand* command) {
  TFrame* frame = Images->CurrentFrame;
  if (!frame || !Area) return;
  std::unique_ptr<TGraphic> stamp = LoadStamp();
  if (!stamp) return;
  const TRect target = StampTarget(set, command, *stamp);
  // The part of the target inside the work picture: a stamp at -100 to 200 on a picture 100 wide
  // leaves 0 to 100. Without Area->Pixels the rectangle is empty, which also keeps the block below
  // from using a null picture.
  const TRect visible = Area->Pixels ? IntersectRects(target, Area->Pixels->Bounds) : TRect{};
  if (!IsEmptyRect(visible) && target.Width() > 0 && target.Height() > 0) {
    std::unique_ptr<TPixels> picture = RenderToSize(stamp.get(), target.Width(), target.Height());
    // Open until the end of the block, so the change of the frame is complete before the tool is
    // switched.
    TUpdateScope bracket(*frame->Changes);
    Area->Pixels->DrawOver(target.Left, target.Top, picture.get());
    // The stamp is drawn at its full target place, but just the visible part is stored in the
    // frame and repainted.
    frame->SetPictureRect(Area->Pixels.get(), visible);
    Area->RefreshRect(visible);
  }
  // Reached even when the stamp missed the picture. LoadStamp succeeded, so StampTask is known to
  // exist.
  Area->SetTask(StampTask);
}

void StampSelection(TCommands& set, TCommand* command) {
  TSelectionTask* selection = Selection();
  if (!set.SelectionCommandsOn || !selection || !Area || !Images->CurrentFrame) return;
  std::unique_ptr<TGraphic> stamp = LoadStamp();
  if (!stamp) return;
  // A float already shown is dropped before SetFloat below brings in the new one.
  if (selection->IsCurrent && selection->IsFloatShown) selection->DropFloat(true);
  Area->SetTask(selection);
  if (!FromArea(command)) {
    // Centred in the visible part at the size it has on the screen, as a drop
    // would place it.
    const TSize size = ScaledStampSize(*stamp);
    const TRect visible = IntersectRects(Area->ImageRect, Area->ClientRect());
    // Worked out in client coordinates: a visible width from 0 to 800 and a stamp of 200 give a
    // left edge of (0 + 800 - 1 - 200) / 2 = 299.
    const TRect client = MakeBounds((visible.Left + visible.Right - 1 - size.cx) / 2,
                                    (visible.Top + visible.Bottom - 1 - size.cy) / 2, size.cx, size.cy);
    // Converted to image coordinates last, so the zoom decides how many image pixels are covered:
    // at 200 % a stamp 200 wide on the screen takes about 100 of them.
    set.StampDropRect = Area->ClientToImageRect(client);
  }
  selection->SetFloat(set.StampDropRect, stamp.get(), false, Images->CurrentFrame->PaperColor);
  stamp.reset();
  // Only the define mode is replaced; a selection in another mode keeps it.
  if (selection->Mode == smDefine) selection->SetMode(smResize);
}

// The four paper layouts of the stamp; Make builds the paper picture.
using TPaperMaker = std::function<std::unique_ptr<TPixels>(TGraphic* stamp, const TPixels* frame)>;

// The common path of the paper commands. The maker is called with a loaded stamp and needs no null
// test for it, and the frame's paper colour is passed back unchanged.
void StampPaper(const TPaperMaker& make) {
  TFrame* frame = Images->CurrentFrame;
  if (!frame) return;
  std::unique_ptr<TGraphic> stamp = LoadStamp();
  if (!stamp) return;
  std::unique_ptr<TPixels> paper = make(stamp.get(), frame->Picture.get());
  frame->SetPaper(frame->PaperColor, paper.get());
}

std::unique_ptr<TPixels> PaperCentre(TGraphic* stamp, const TPixels* frame) {
  // Uses the graphic's own size; StampScale plays no part here, unlike in the tiled paper.
  std::unique_ptr<TPixels> own = RenderToSize(stamp, stamp->Width(), stamp->Height());
  auto paper = std::make_unique<TPixels>(frame->Width, frame->Height);
  const TRect place =
      MakeBounds((frame->Width - own->Width) / 2, (frame->Height - own->Height) / 2, own->Width, own->Height);
  // The copy fills the place itself and the call after it everything around: with a frame 400 wide
  // and a stamp of 100 the place runs from 150 to 250, and the margins on both sides get the zero
  // colour.
  paper->CopyFrom(place.Left, place.Top, own.get());
  paper->FillRectAround(paper->Bounds, place, TRGBA{});
  return paper;
}

std::unique_ptr<TPixels> PaperFit(TGraphic* stamp, const TPixels* frame) {
  int32_t w = 0, h = 0;
  // FitSize returns its result through w and h. The paper takes that size and not the frame's,
  // with at least one pixel on each side.
  FitSize(stamp->Width(), stamp->Height(), frame->Width, frame->Height, w, h);
  return RenderToSize(stamp, std::max(w, 1), std::max(h, 1));
}

std::unique_ptr<TPixels> PaperResize(TGraphic* stamp, const TPixels* frame) {
  // Both sides are stretched independently, so proportions are not kept: a square stamp on a 400 x
  // 200 frame becomes 400 x 200.
  return RenderToSize(stamp, std::max(frame->Width, 1), std::max(frame->Height, 1));
}

void InstallStampRoutines(TCommands& set) {
  // The routines below keep this address, so the command set must live as long as its routes.
  TCommands* s = &set;
  set.Route(set.StampBrowser, StampBrowser,
            [](TCommand* c) { c->SetChecked(StampsAssociation && StampsAssociation->IsAnyShown()); });
  set.Route(
      set.StampSpacing,
      [](TCommand*, TObject*) {
        // The tool is looked up at each call and not captured, so one created after the
        // installation is found, and a missing one makes the command do nothing.
        if (TStampTask* t = Stamp()) t->SetRandomSpacing(!t->IsRandomSpacing);
      },
      [](TCommand* c) { c->SetChecked(Stamp() && Stamp()->IsRandomSpacing); });
  set.Route(
      set.StampShuffle,
      [](TCommand*, TObject*) {
        if (TStampTask* t = Stamp()) t->SetShuffle(!t->IsShuffle);
      },
      [](TCommand* c) { c->SetChecked(Stamp() && Stamp()->IsShuffle); });
  auto stampReady = [](TCommand* c) { c->SetEnabled(IsStampReady()); };
  set.Route(
      set.StampStamp, [s](TCommand* c, TObject*) { StampStamp(*s, c); }, stampReady);
  set.Route(
      set.StampSelection, [s](TCommand* c, TObject*) { StampSelection(*s, c); },
      [s](TCommand* c) { c->SetEnabled(s->SelectionCommandsOn && IsStampReady()); });
  set.Route(
      set.StampBackgroundCenter, [](TCommand*, TObject*) { StampPaper(PaperCentre); }, stampReady);
  set.Route(
      set.StampBackgroundFit, [](TCommand*, TObject*) { StampPaper(PaperFit); }, stampReady);
  set.Route(
      set.StampBackgroundResize, [](TCommand*, TObject*) { StampPaper(PaperResize); }, stampReady);
  set.Route(
      set.StampBackgroundTile,
      [s](TCommand* c, TObject*) {
        // A lambda and not a plain function like the other makers, because StampTarget needs the
        // command set and the command. It may therefore also overwrite StampDropRect.
        StampPaper([s, c](TGraphic* stamp, const TPixels* frame) {
          const TRect tileRect = StampTarget(*s, c, *stamp);
          std::unique_ptr<TPixels> tile =
              RenderToSize(stamp, std::max(tileRect.Width(), 1), std::max(tileRect.Height(), 1));
          auto paper = std::make_unique<TPixels>(frame->Width, frame->Height);
          // The tiling is anchored at the target's corner, so one tile lies exactly where the
          // stamp was dropped or centred.
          paper->CopyTiled(tileRect.Left, tileRect.Top, tile.get());
          return paper;
        });
      },
      stampReady);
}

}  // namespace

void InstallStampSelectionRoutines(TCommands& set) {
  InstallStampRoutines(set);
  InstallSelectionRoutines(set);
}
