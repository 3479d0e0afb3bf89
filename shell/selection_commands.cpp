// The selection commands: the tool and its modes, a picture file loaded as
// the float or the float saved as one, the float as nib, as a new frame and
// as the paper picture, and the flips, stretches and turns of its corners.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/selection_nib.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/selection_task.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/file_history.h"
#include "document/file_loader.h"
#include "document/frames.h"
#include "document/phases.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_stampanim.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/metafile.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/selection_corners.h"
#include "shell/stamp_selection_support.h"
#include "widgets/command.h"
#include "widgets/file_dialogs.h"
#include "widgets/message_dialog.h"

using namespace stamp_selection;

namespace {

// Serves both as the enabled state of commands and as a check inside SelectionLoad, so the two
// agree.
bool HasFrame() { return !IsUpdating() && Images->CurrentFrame; }

void ChooseSelectionTool() {
  if (Area && Selection()) Area->SetTask(Selection());
}

void ChooseLastDrawingTool() {
  if (Area) Area->SetTask(Area->LastDrawingTask);
}

// Drops the shown float into the picture, clearing the float.
void DropShownFloat(TSelectionTask* selection) {
  // A hidden float, or one whose tool is not current, is left untouched.
  if (selection->IsCurrent && selection->IsFloatShown) selection->DropFloat(true);
}

// Works as a toggle: with the selection tool current it goes back to the last drawing tool,
// otherwise it chooses the selection tool in define mode.
void SelectionSelection(TCommand*, TObject*) {
  TSelectionTask* selection = Selection();
  if (!selection || !Area) return;
  if (selection->IsCurrent) {
    ChooseLastDrawingTool();
  } else {
    ChooseSelectionTool();
    selection->SetMode(smDefine);
  }
}

void SelectionDefine(TCommand*, TObject*) {
  TSelectionTask* selection = Selection();
  if (!selection || !Area) return;
  // Unlike the toggle, this command stays with the selection tool when it is already current. The
  // shown float goes into the picture before define mode starts.
  DropShownFloat(selection);
  ChooseSelectionTool();
  selection->SetMode(smDefine);
}

// The folder of FileName, with its separator.
std::string FolderOf(const std::string& fileName) {
  // Both kinds of slash count: "a/b.png" gives "a/", and a bare "b.png" gives an empty string.
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

void SelectionLoad(TCommand*, TObject*) {
  TSelectionTask* selection = Selection();
  if (!HasFrame() || !selection || !Area || !FileOpenDialog) return;
  FileOpenDialog->Title = txtSelectionLoadTitle;
  FileOpenDialog->Options.Exclude(ofAllowMultiSelect);
  if (!FileOpenDialog->Execute() || FileOpenDialog->FileName.empty()) return;
  const std::string fileName = FileOpenDialog->FileName;
  const std::string folder = FolderOf(fileName);
  // The folder is remembered for the history and both dialogs before the file is read, so it is
  // kept even when loading fails.
  if (FileHistory) FileHistory->SetLastDir(folder);
  FileOpenDialog->InitialDir = folder;
  if (FileSaveDialog) FileSaveDialog->InitialDir = folder;

  std::unique_ptr<TGraphic> graphic;
  try {
    // Read before the present float is dropped, so a file that cannot be loaded leaves the picture
    // and the float as they were.
    graphic.reset(LoadFileAsGraphic(fileName));
  } catch (const std::exception& e) {
    ShowInfoDialog(e.what());
    return;
  }
  if (!graphic) return;

  // Noted before the drop and the change of tool, because the choice of mode at the end depends on
  // what the user had set before.
  const TSelectionMode mode = selection->Mode;
  DropShownFloat(selection);
  ChooseSelectionTool();
  // Looked up only now, after the dialog and the drop, and checked again instead of relying on the
  // test at the start.
  TFrame* frame = Images->CurrentFrame;
  if (!frame) return;
  TRect visible = IntersectRects(Area->ClientToImageRect(Area->ClientRect()), frame->Picture->Bounds);
  // With no part of the picture in view the float is centred on the picture's origin: one of 100 x
  // 60 lies at -50, -30.
  if (IsEmptyRect(visible)) visible = TRect{};
  int32_t w = graphic->Width(), h = graphic->Height();
  // Only a metafile is fitted to the frame, as it can be drawn at any size; a pixel picture keeps
  // its own size even when it is larger. A very narrow drawing could shrink to nothing, hence the
  // minimum of 1 per side.
  if (dynamic_cast<TMetafile*>(graphic.get())) {
    ShrinkSize(w, h, frame->Picture->Width, frame->Picture->Height, w, h);
    w = std::max(w, 1), h = std::max(h, 1);
  }
  // Centred in the visible part: with 100 to 500 in view, a width of 200 starts at (100 + 500 -
  // 200) / 2 = 200.
  const TRect rect =
      MakeBounds((visible.Left + visible.Right - w) / 2, (visible.Top + visible.Bottom - h) / 2, w, h);
  selection->SetFloat(rect, graphic.get(), false, frame->PaperColor);
  // Define mode gives way to resize, so that the new float can be adjusted at once; another mode
  // is kept.
  selection->SetMode(mode == smDefine ? smResize : mode);
}

// The 1-based index of the filter pair whose patterns hold Pattern; 0 when none.
int32_t FilterIndexOf(const std::string& filter, const std::string& pattern) {
  // Labels and patterns alternate between the bars, so only the odd parts are searched. In
  // "GIF|*.gif|PNG|*.png" the pattern "*.png" is found in part 3 and answers 2. The first pair
  // that holds the pattern wins, even when it lists others too.
  size_t start = 0;
  for (int32_t index = 1, part = 0; start <= filter.size(); ++part) {
    const size_t bar = filter.find('|', start);
    const std::string text = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (part % 2 == 1) {
      if (text.find(pattern) != std::string::npos) return index;
      ++index;
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return 0;
}

// The float's pixels written to a picture file chosen in the save dialog, in
// the file type its name gives; the float stays as it is.
void SelectionSave(TCommand*, TObject*) {
  TSelectionTask* selection = Selection();
  if (!IsSelectionShown() || !FileSaveDialog) return;
  TPixels* pixels = selection->GetFloatPixels();
  if (!pixels || pixels->GetEmpty()) return;
  // The shared dialog offers PNG first here and is given back as it was.
  const std::string title = FileSaveDialog->Title;
  const std::string name = FileSaveDialog->FileName;
  const int32_t filterIndex = FileSaveDialog->FilterIndex;
  FileSaveDialog->Title = txtSelectionSaveTitle;
  FileSaveDialog->FileName.clear();
  // An answer of 0 means that no pair holds the pattern, and the filter then stays as it was.
  if (int32_t png = FilterIndexOf(FileSaveDialog->Filter, "*.png")) FileSaveDialog->FilterIndex = png;
  const bool chosen = FileSaveDialog->Execute();
  // Copied before the dialog gets its earlier name back, which would overwrite the choice.
  const std::string fileName = FileSaveDialog->FileName;
  FileSaveDialog->Title = title;
  FileSaveDialog->FileName = name;
  FileSaveDialog->FilterIndex = filterIndex;
  if (!chosen || fileName.empty()) return;
  try {
    // A temporary document with the float as its single frame lets the normal saving code write
    // the file, without touching the open documents.
    TImages picture(false);
    picture.NewImage(0, true, true, nfBlank);
    picture.CurrentFrame->Setup(pixels, Images->CurrentFrame->PaperColor,
                                TPoint{pixels->Width / 2, pixels->Height / 2}, nullptr);
    picture.SetImageSelection({0, 1, 0});
    picture.SaveToFile(fileName, false);
  } catch (...) {
    // A failed save is reported through the application's handler and ends here; the temporary
    // document goes with its scope.
    if (Application) Application->HandleException(nullptr);
  }
}

void SelectionNibCommand(TCommand*, TObject*) {
  TSelectionTask* selection = Selection();
  if (IsUpdating() || !selection || selection->IsEmpty || !SelectionNib) return;
  // The nib gets its picture before the editor is given the nib, and while the float still exists,
  // since a lifted float is deleted further down.
  SelectionNib->SetPicture(selection->GetFloatPixels());
  {
    TUpdateScope bracket(*Editor->Changes);
    Editor->SetNib(SelectionNib);
  }
  const bool lifted = selection->Content && selection->Content->FromImage;
  // A float lifted from the picture and not transformed takes the short way: the tool changes
  // first and the float is deleted after it.
  if (lifted && selection->IsUntransformed) {
    ChooseLastDrawingTool();
    selection->DeleteFloat();
    return;
  }
  // The float is hidden while the tool changes and shown again on both ways out; without the catch
  // an exception would leave it hidden. A lifted float is deleted before the tool changes here,
  // the reverse of the branch above.
  selection->HideFloat();
  try {
    if (lifted) selection->DeleteFloat();
    ChooseLastDrawingTool();
  } catch (...) {
    selection->ShowFloat();
    throw;
  }
  selection->ShowFloat();
}

void SelectionAddAsFrame(TCommand*, TObject*) {
  TSelectionTask* selection = Selection();
  if (!IsSelectionShown() || selection->Mode == smDefine || !Images->CurrentPhase) return;
  TPixels* pixels = selection->GetFloatPixels();
  if (!pixels) return;
  auto frame = std::make_unique<TFrame>();
  // The frame is filled before KeepOrDeleteFloat runs, because that call may remove the float
  // whose pixels are used.
  frame->Setup(pixels, Images->CurrentFrame->PaperColor, TPoint{pixels->Width / 2, pixels->Height / 2},
               nullptr);
  KeepOrDeleteFloat(selection);
  TPhase* phase = Images->CurrentPhase;
  TUpdateScope bracket(*Images->Changes);
  // The new frame goes to the end of the phase, and the earlier frame selection is put back inside
  // the same bracket, so that adding a frame does not move the user's selection.
  const TRangeSelection before = Images->FrameSelection;
  phase->InsertFrame(phase->GetFrameCount(), std::move(frame));
  Images->SetFrameSelection(before);
}

void Restore(TCommand*, TObject*) {
  TSelectionTask* selection = Selection();
  if (!IsSelectionReady() || !selection->IsCurrent || !selection->Content) return;
  // Goes back to the corners stored with the content, whatever transforms were applied to the
  // float's own corners.
  selection->SetCorners(selection->Content->Corners);
  ChooseSelectionTool();
}

void ModifyMode(TSelectionMode mode) {
  if (!IsSelectionReady()) return;
  Selection()->SetMode(mode);
  ChooseSelectionTool();
}

void TransformFloat(TCornerTransform transform) {
  if (!IsSelectionReady()) return;
  TSelectionTask* selection = Selection();
  // Starts from the present corners and not from the content's, so repeated commands build on each
  // other: two quarter turns make a half turn.
  selection->SetCorners(TransformCorners(selection->Corners, transform));
  // Define mode is left, as in SelectionLoad, so that the transformed float can be adjusted
  // further.
  if (selection->Mode == smDefine) selection->SetMode(smResize);
  ChooseSelectionTool();
}

// ---- The float as the paper picture ----

// The quadrilateral mapped from Bounds onto Target.
TQuad MapCorners(const TQuad& corners, const TRect& bounds, const TRect& target) {
  // Each axis is scaled on its own: with bounds from 10 to 30 and a target from 0 to 100, an X of
  // 20 becomes (20 - 10) * 100 / 20 = 50. The bounds must not be empty, as their width and height
  // are divisors.
  TQuad result;
  for (size_t i = 0; i < corners.size(); ++i)
    result[i] = TFloatPoint{(corners[i].X - bounds.Left) * target.Width() / bounds.Width() + target.Left,
                            (corners[i].Y - bounds.Top) * target.Height() / bounds.Height() + target.Top};
  return result;
}

double Distance(const TFloatPoint& a, const TFloatPoint& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// A side length as whole pixels (a length a hair over a pixel boundary takes
// the next pixel), at most the largest picture side.
int32_t SideLength(double length) {
  // Rounds up unless the excess is below 1/131072: 10 stays 10, 10.5 gives 11, and 0 is raised to
  // 1. The clamp comes before the cast, which keeps the result within the range of the integer.
  return static_cast<int32_t>(std::clamp<double>(std::trunc(length + 131071.0 / 131072.0), 1, MaxPixelsSize));
}

// The content drawn anew onto Paper through the corners mapped onto Target.
void DrawContentMapped(TSelectionTask* selection, TPixels* paper, const TRect& target) {
  // Draws from the content's own graphic and not from the float's pixels, so that a float scaled
  // on screen is not resampled a second time.
  TGraphic* graphic = selection->Content ? selection->Content->Graphic.get() : nullptr;
  TRect bounds;
  GetQuadBounds(selection->Corners, bounds);
  // Returning here leaves the paper as it came, and also keeps MapCorners from dividing by zero.
  if (!graphic || IsEmptyRect(bounds)) return;
  const TQuad quad = MapCorners(selection->Corners, bounds, target);
  const bool smooth = Editor->IsAntiAliasing;
  if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    paper->DrawTransformed(pixels, quad, smooth);
    return;
  }
  // A metafile is rendered at the size the mapped float has on the paper.
  const int32_t w = SideLength(std::max(Distance(quad[0], quad[1]), Distance(quad[3], quad[2])));
  // Opposite sides of the quadrilateral can differ in length, and the longer one counts: sides of
  // 80 and 120 give 120, so the longer side is not drawn from too few pixels.
  const int32_t h = SideLength(std::max(Distance(quad[0], quad[3]), Distance(quad[1], quad[2])));
  TPixels rendered(w, h);
  rendered.Clear();
  rendered.RenderGraphic(graphic, smooth);
  paper->DrawTransformed(&rendered, quad, smooth);
}

using TFloatPaperMaker = std::function<void(TSelectionTask* selection, TPixels* paper)>;

// The four paper commands share these steps and differ only in the maker, which draws onto a
// cleared sheet of the frame's size. A maker that returns early leaves the sheet cleared, and it
// still becomes the paper.
void FloatPaper(const TFloatPaperMaker& make) {
  TSelectionTask* selection = Selection();
  TFrame* frame = Images->CurrentFrame;
  if (IsUpdating() || !selection || selection->IsEmpty || !selection->IsFloatShown || !frame) return;
  TPixels paper(frame->Picture->Width, frame->Picture->Height);
  paper.Clear();
  make(selection, &paper);
  // Comes after the maker, which reads the float, because the float may be gone afterwards.
  KeepOrDeleteFloat(selection);
  frame->SetPaper(frame->PaperColor, &paper);
}

void PaperCentre(TSelectionTask* selection, TPixels* paper) {
  const TPixels* pixels = selection->GetFloatPixels();
  if (!pixels) return;
  // A float larger than the paper gets negative offsets, so the middles still meet: 300 on 200
  // starts at -50.
  paper->CopyFrom((paper->Width - pixels->Width) / 2, (paper->Height - pixels->Height) / 2, pixels);
}

void PaperFit(TSelectionTask* selection, TPixels* paper) {
  TRect bounds;
  GetQuadBounds(selection->Corners, bounds);
  if (IsEmptyRect(bounds)) return;
  int32_t w = 0, h = 0;
  FitSize(bounds.Width(), bounds.Height(), paper->Width, paper->Height, w, h);
  // At least 1 pixel per side keeps the target from being empty for a very long or thin float. The
  // result is centred: a width of 120 on a paper of 200 starts at 40.
  w = std::max(w, 1), h = std::max(h, 1);
  DrawContentMapped(selection, paper, MakeBounds((paper->Width - w) / 2, (paper->Height - h) / 2, w, h));
}

void PaperResize(TSelectionTask* selection, TPixels* paper) {
  // The whole paper is the target, so the proportions may change: bounds of 50 x 100 on a paper of
  // 200 x 200 are scaled by 4 and by 2.
  DrawContentMapped(selection, paper, paper->Bounds);
}

void PaperTile(TSelectionTask* selection, TPixels* paper) {
  const TPixels* pixels = selection->GetFloatPixels();
  // The tiling is given the float's own top left corner as its origin, so it follows where the
  // float lies.
  if (pixels && !pixels->GetEmpty()) paper->CopyTiled(selection->Bounds.Left, selection->Bounds.Top, pixels);
}

}  // namespace

namespace stamp_selection {

// Ties each selection command to the routine that runs it and, as the last argument, to one that
// refreshes its checked or enabled state. The handlers test their conditions again, so they do not
// depend on that state being fresh.
void InstallSelectionRoutines(TCommands& set) {
  auto frameReady = [](TCommand* c) { c->SetEnabled(HasFrame()); };
  auto ready = [](TCommand* c) { c->SetEnabled(IsSelectionReady()); };
  auto shown = [](TCommand* c) { c->SetEnabled(IsSelectionShown()); };
  // Captured by value below: the routines are called after this function has returned, when a
  // reference to a local would dangle.
  auto isCurrent = [] { return Selection() && Selection()->IsCurrent; };

  set.Route(set.SelectionSelection, SelectionSelection,
            [isCurrent](TCommand* c) { c->SetChecked(isCurrent()); });
  set.Route(set.SelectionDefine, SelectionDefine, [isCurrent](TCommand* c) {
    // isCurrent comes first because it also makes sure that Selection() is not null before Mode is
    // read.
    c->SetChecked(isCurrent() && Selection()->Mode == smDefine);
    c->SetEnabled(HasFrame());
  });
  set.Route(set.SelectionLoad, SelectionLoad, frameReady);
  set.Route(set.SelectionSave, SelectionSave, shown);
  set.Route(
      set.SelectionTransparent,
      [](TCommand*, TObject*) {
        if (TSelectionTask* s = Selection()) s->SetTransparent(!s->IsTransparent);
      },
      [](TCommand* c) { c->SetChecked(Selection() && Selection()->IsTransparent); });
  // Asks for less than saving does: a float that is not empty is enough.
  set.Route(set.SelectionNib, SelectionNibCommand,
            [](TCommand* c) { c->SetEnabled(!IsUpdating() && Selection() && !Selection()->IsEmpty); });
  set.Route(set.SelectionAddAsFrame, SelectionAddAsFrame,
            [](TCommand* c) { c->SetEnabled(IsSelectionShown() && Selection()->Mode != smDefine); });

  set.Route(set.SelectionModifyRestore, Restore, [isCurrent](TCommand* c) {
    // Disabled while the float is untransformed, as there is nothing to restore then.
    c->SetEnabled(IsSelectionReady() && isCurrent() && !Selection()->IsUntransformed);
  });
  const std::pair<TCommand*, TSelectionMode> modes[] = {{set.SelectionModifyResize, smResize},
                                                        {set.SelectionModifyRotate, smRotate},
                                                        {set.SelectionModifySkew, smSkew}};
  for (const auto& entry : modes) {
    // The mode is copied into the lambdas, since the table and its entries are gone when the
    // command runs.
    const TSelectionMode mode = entry.second;
    set.Route(
        entry.first, [mode](TCommand*, TObject*) { ModifyMode(mode); },
        [mode](TCommand* c) {
          c->SetChecked(Selection() && Selection()->Mode == mode);
          c->SetEnabled(IsSelectionReady());
        });
  }

  const std::pair<TCommand*, TCornerTransform> transforms[] = {
      {set.SelectionTransformFlipHorz, TCornerTransform::FlipHorz},
      {set.SelectionTransformFlipVert, TCornerTransform::FlipVert},
      {set.SelectionTransformStretch50, TCornerTransform::Stretch50},
      {set.SelectionTransformExpand200, TCornerTransform::Expand200},
      {set.SelectionTransformRotate90, TCornerTransform::Rotate90},
      {set.SelectionTransformRotate180, TCornerTransform::Rotate180},
      {set.SelectionTransformRotate270, TCornerTransform::Rotate270}};
  // The transforms share one handler and the ready rule; a new one needs only a row in the table
  // and a case that TransformCorners knows.
  for (const auto& entry : transforms) {
    const TCornerTransform transform = entry.second;
    set.Route(
        entry.first, [transform](TCommand*, TObject*) { TransformFloat(transform); }, ready);
  }

  // These four need a shown float, the same condition that FloatPaper checks again before it
  // draws.
  set.Route(
      set.SelectionBackgroundCenter, [](TCommand*, TObject*) { FloatPaper(PaperCentre); }, shown);
  set.Route(
      set.SelectionBackgroundFit, [](TCommand*, TObject*) { FloatPaper(PaperFit); }, shown);
  set.Route(
      set.SelectionBackgroundResize, [](TCommand*, TObject*) { FloatPaper(PaperResize); }, shown);
  set.Route(
      set.SelectionBackgroundTile, [](TCommand*, TObject*) { FloatPaper(PaperTile); }, shown);
}

}  // namespace stamp_selection
