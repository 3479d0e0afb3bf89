/*
 * Lays copies of a picture or of a document's frames along a pen stroke. Load reads the stamp
 * file, Prepare scales it when a frame is first asked for, and the flags IsStampLoaded and
 * IsPrepared mark which of the two is out of date. During a stroke ChooseFrame writes a candidate
 * to NextImage, NextPhase and NextFrame, PenMove derives the spacing from its size, and only when
 * the stamp is due does CommitFrame make it current for PlaceStamp to draw. Distance left over
 * after a stamp is carried to the next move in Travelled.
 */
#include "canvas/stamp_task.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "brushes/editor.h"
#include "brushes/paper_texture.h"
#include "brushes/stroke.h"
#include "canvas/area.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/dir_monitor.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_consts.h"
#include "platform/metafile.h"
#include "platform/system.h"
#include "raster/pixels.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double QuarterTurn = Pi / 2;
// Quad corners sit this far inside the pixel edges, so that a quad of a
// picture's own size copies it pixel for pixel.
constexpr double Inset = 1.0 / 131072;

// An angle of 100 degrees is 1.11 quarter turns and becomes 90 degrees.
double RoundToQuarterTurn(double angle) { return RoundInt(angle / QuarterTurn) * QuarterTurn; }

// Angle reduced into -pi..pi.
double Reduced(double angle) {
  while (angle > Pi) angle -= 2 * Pi;
  while (angle < -Pi) angle += 2 * Pi;
  return angle;
}

TFloatPoint FixedToFloat(TPoint p) { return TFloatPoint{p.X / 65536.0, p.Y / 65536.0}; }
TFloatPoint Plus(TFloatPoint a, TFloatPoint b) { return TFloatPoint{a.X + b.X, a.Y + b.Y}; }
TFloatPoint Minus(TFloatPoint a, TFloatPoint b) { return TFloatPoint{a.X - b.X, a.Y - b.Y}; }
TFloatPoint Times(TFloatPoint a, double k) { return TFloatPoint{a.X * k, a.Y * k}; }

// The picture's size at the chosen size setting, each side 1..16384.
void TargetSize(int32_t w, int32_t h, double scale, int32_t size, bool isPercent, int32_t& tw, int32_t& th) {
  if (isPercent) {
    // The file's scale and the percentage multiply: scale 0.5 at size 50 gives k = 0.25, so a
    // width of 400 becomes 100. The clamp keeps at least one pixel of a tiny picture.
    const double k = scale * size / 100;
    tw = int32_t(std::clamp<double>(std::nearbyint(w * k), 1, MaxPixelsSize));
    th = int32_t(std::clamp<double>(std::nearbyint(h * k), 1, MaxPixelsSize));
  } else {
    // In pixels the size is a square box to fit into, and the file's scale plays no part. A long
    // thin picture may shrink to nothing on one side, hence the lower limit of 1.
    FitSize(w, h, size, size, tw, th);
    tw = ClampInt(tw, 1, MaxPixelsSize);
    th = ClampInt(th, 1, MaxPixelsSize);
  }
}

std::unique_ptr<TPixels> Scaled(const TPixels* source, int32_t w, int32_t h, bool smooth) {
  auto result = std::make_unique<TPixels>(w, h);
  result->StretchDraw(TRect{0, 0, w, h}, source, smooth);
  return result;
}

bool FileExists(const std::string& fileName) {
  std::error_code error;
  // The overload with an error code reports an unreadable path as false instead of throwing.
  return std::filesystem::is_regular_file(fileName, error);
}

std::string FolderOf(const std::string& fileName) {
  std::string folder = std::filesystem::path(fileName).parent_path().string();
  // A bare file name has no parent path; the current folder is then the one to watch.
  return folder.empty() ? std::string(".") : folder;
}

bool IsStampDocumentEmpty(const TImages& images) {
  for (const auto& image : images.ImageList)
    for (const auto& phase : image->Phases)
      if (phase->GetFrameCount() > 0) return false;
  return true;
}

}  // namespace

// The angle is in radians but zeroAngle in degrees. With 8 phases and zeroAngle 0, a quarter turn
// gives 8 * 0.25 = 2, and minus a quarter turn gives -2, which is lifted to 6. The remainder folds
// a full turn back to phase 0.
int32_t DirectionPhase(int32_t phaseCount, double zeroAngle, double angle) {
  if (phaseCount <= 0) return 0;
  const double f = angle / (2 * Pi);
  int32_t p = int32_t(Round(phaseCount * (f - zeroAngle / 360)) % phaseCount);
  if (p < 0) p += phaseCount;
  return p;
}

// ---------------------------------------------------------------------------
// TStampTaskUndo

TStampTaskUndo::TStampTaskUndo(TUndoHistory* history, TStampTask* task) : TPictureTaskUndo(history, task) {
  Name = txtUndoStamping;
}

// ---------------------------------------------------------------------------
// TStampTask: settings and the stamp file

TStampTask::TStampTask(const std::string& name) : TPaintTask(name) {
  Changes = std::make_unique<TChanges>(this);
}

// The monitor's OnChange calls this task, so it is freed before the other members go.
TStampTask::~TStampTask() { FolderMonitor.reset(); }

// While another tool is current only the name and scale are stored, and Activate does the loading.
void TStampTask::SetStamp(const std::string& fileName, double scale) {
  if (fileName == StampFileName) return;
  StampFileName = fileName;
  StampScale = scale;
  if (IsCurrent)
    Load();
  else
    IsStampLoaded = false;
}

void TStampTask::SetSize(int32_t value, bool isPercent) {
  if (value == Size && isPercent == IsSizePercent) return;
  TUpdateScope scope(*Changes);
  Size = value;
  IsSizePercent = isPercent;
  // Cleared before the change is reported, so a listener that asks for a frame gets the new size.
  IsPrepared = false;
  Changes->Changed(scSize);
}

// The prepared pictures stay valid, since spacing is read only while stamps are placed.
void TStampTask::SetSpacing(int32_t value, bool isPercent) {
  if (value == Spacing && isPercent == IsSpacingPercent) return;
  TUpdateScope scope(*Changes);
  Spacing = value;
  IsSpacingPercent = isPercent;
  Changes->Changed(scSpacing);
}

void TStampTask::SetRandomSpacing(bool value) {
  if (value == IsRandomSpacing) return;
  IsRandomSpacing = value;
  Changes->Changed(scRandomSpacing);
}

void TStampTask::SetShuffle(bool value) {
  if (value == IsShuffle) return;
  IsShuffle = value;
  Changes->Changed(scShuffle);
}

void TStampTask::Unload(bool keepMonitor) {
  if (!keepMonitor) {
    FolderMonitor.reset();
  }
  Stamp.reset();
  Prepared.reset();
  PreparedDocument.reset();
  IsStampEmpty = true;
  CurrentImage = CurrentPhase = CurrentFrame = 0;
  NextImage = NextPhase = NextFrame = 0;
  // With no stamp there is nothing to prepare; Load clears the flag once it has a stamp that is
  // not empty.
  IsPrepared = true;
  PreparedAntiAliasing = false;
}

void TStampTask::Load() {
  // Set before the attempt, so a failed load is not repeated at each activation.
  IsStampLoaded = true;
  if (StampFileName.empty()) {
    Unload(false);
    return;
  }
  // Returns ahead of Unload: a file that is missing for a moment, as while it is being replaced,
  // leaves the former stamp and monitor in place.
  if (!FileExists(StampFileName)) return;
  // A reload runs inside the monitor's own change report: the monitor of the
  // same folder is kept instead of being freed under its caller.
  const std::string folder = FolderOf(StampFileName);
  const bool sameFolder = FolderMonitor && FolderMonitor->GetFolder() == folder;
  Unload(sameFolder);
  Stamp.reset(LoadFileAsImages(StampFileName));
  // The task then stays in the empty state Unload set, though a kept monitor can still bring
  // another attempt.
  if (!Stamp) return;
  if (auto* images = dynamic_cast<TImages*>(Stamp.get()))
    IsStampEmpty = IsStampDocumentEmpty(*images);
  else if (auto* graphic = dynamic_cast<TGraphic*>(Stamp.get()))
    IsStampEmpty = graphic->GetEmpty();
  if (!IsStampEmpty) IsPrepared = false;
  if (!sameFolder) {
    FolderMonitor = std::make_unique<TDirMonitor>(folder, false, true);
    FolderMonitor->OnChange = MakeMethod(this, &TStampTask::Reload);
  }
}

// Runs for changes in the watched folder without checking which file they concern. For a tool that
// is not current the stamp is only marked for loading.
void TStampTask::Reload(TObject*) {
  if (IsCurrent)
    Load();
  else
    IsStampLoaded = false;
}

void TStampTask::Prepare() {
  if (IsPrepared) return;
  IsPrepared = true;
  if (IsStampEmpty || !Stamp) {
    PreparedAntiAliasing = false;
    return;
  }
  const bool smooth = Editor && Editor->IsAntiAliasing;
  // Remembered so that EditorChanged can tell whether the prepared pictures still match the
  // setting.
  PreparedAntiAliasing = smooth;
  // At most one of the two results is set afterwards, and FrameAt tells the kinds of stamp apart
  // by that.
  Prepared.reset();
  PreparedDocument.reset();
  if (auto* images = dynamic_cast<TImages*>(Stamp.get())) {
    auto document = std::make_unique<TPreparedStampDocument>();
    for (const auto& image : images->ImageList) {
      // An image without phases has no direction to pick from.
      if (image->GetPhaseCount() == 0) continue;
      TPreparedStampImage& made = document->Images.emplace_back();
      made.IsHeading = image->IsHeading;
      made.ZeroAngle = image->ZeroAngle;
      for (const auto& phase : image->Phases) {
        // A phase is added even if no frame of it turns out usable, because DirectionPhase counts
        // phases and their numbers must not shift.
        auto& frames = made.Phases.emplace_back();
        for (const auto& frame : phase->Frames) {
          const TPixels* picture = frame->Picture.get();
          // Empty pictures are left out, so frame numbers refer to the prepared list and can
          // differ from those in the document.
          if (!picture || picture->GetEmpty()) continue;
          int32_t w, h;
          TargetSize(picture->Width, picture->Height, StampScale, Size, IsSizePercent, w, h);
          TPreparedStampFrame& f = frames.emplace_back();
          f.Picture = Scaled(picture, w, h, smooth);
          // The hot spot is scaled with its picture: 10 in a width of 40 becomes 20 in a width of
          // 80.
          f.HotSpot = TPoint{MulDiv64(frame->HotSpot.X, w, picture->Width),
                             MulDiv64(frame->HotSpot.Y, h, picture->Height)};
        }
      }
    }
    PreparedDocument = std::move(document);
    return;
  }
  auto* graphic = dynamic_cast<TGraphic*>(Stamp.get());
  if (!graphic) return;
  int32_t w, h;
  TargetSize(graphic->GetWidth(), graphic->GetHeight(), StampScale, Size, IsSizePercent, w, h);
  if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    const TQuad quad = {TFloatPoint{Inset, Inset}, TFloatPoint{w - Inset, Inset},
                        TFloatPoint{w - Inset, h - Inset}, TFloatPoint{Inset, h - Inset}};
    TPixels* made = nullptr;
    TRect bounds;
    TPixels::CreateTransformed(quad, pixels, made, bounds, smooth);
    Prepared.reset(made);
  } else if (dynamic_cast<TMetafile*>(graphic)) {
    auto made = std::make_unique<TPixels>(w, h);
    // The rendering may leave parts of the picture untouched, so it starts from a cleared one.
    made->Clear();
    made->RenderGraphic(graphic, smooth);
    Prepared = std::move(made);
  } else {
    TPixels converted;
    converted.Assign(graphic);
    Prepared = Scaled(&converted, w, h, smooth);
  }
}

// ---------------------------------------------------------------------------
// Choosing the frame of a stamp document

TStampFrame TStampTask::FrameAt(int32_t image, int32_t phase, int32_t frame) {
  // The result points into the prepared data and owns nothing. A later Prepare may free the
  // picture, so it must not be kept across a change of stamp, size or anti-aliasing.
  TStampFrame result;
  if (IsStampEmpty) return result;
  Prepare();
  if (Prepared) {
    result.Picture = Prepared.get();
    // A single picture is held by its middle, and the three numbers are ignored.
    result.HotSpot = TPoint{Prepared->Width / 2, Prepared->Height / 2};
    return result;
  }
  if (!PreparedDocument) return result;
  const auto& images = PreparedDocument->Images;
  if (image < 0 || image >= int32_t(images.size())) return result;
  const TPreparedStampImage& i = images[size_t(image)];
  if (phase < 0 || phase >= int32_t(i.Phases.size())) return result;
  const auto& frames = i.Phases[size_t(phase)];
  if (frame < 0 || frame >= int32_t(frames.size())) return result;
  result.Picture = frames[size_t(frame)].Picture.get();
  result.HotSpot = frames[size_t(frame)].HotSpot;
  result.IsHeading = i.IsHeading;
  return result;
}

TStampFrame TStampTask::GetStampFrame() { return FrameAt(CurrentImage, CurrentPhase, CurrentFrame); }
TStampFrame TStampTask::GetNextFrame() { return FrameAt(NextImage, NextPhase, NextFrame); }

// Needs PreparedDocument. For a heading image only the phase of the current direction is valid,
// which is what makes ChooseFrame move on when the stroke turns.
bool TStampTask::IsValidFrame(int32_t image, int32_t phase, int32_t frame, double angle) const {
  const auto& images = PreparedDocument->Images;
  if (image < 0 || image >= int32_t(images.size())) return false;
  const TPreparedStampImage& i = images[size_t(image)];
  const int32_t phases = int32_t(i.Phases.size());
  if (phase < 0 || phase >= phases) return false;
  if (i.IsHeading && phase != DirectionPhase(phases, i.ZeroAngle, angle)) return false;
  return frame >= 0 && frame < int32_t(i.Phases[size_t(phase)].size());
}

// Writes only the Next fields, so it can be called again for a stamp that was not due. In order,
// the same frame comes out again unless the direction changed; shuffled, a new one is drawn.
void TStampTask::ChooseFrame(bool advance, double angle) {
  if (IsStampEmpty) return;
  Prepare();
  if (!PreparedDocument) return;
  const auto& images = PreparedDocument->Images;
  const int32_t imageCount = int32_t(images.size());
  if (IsShuffle) {
    NextImage = Random(imageCount);
    NextPhase = NextFrame = 0;
    if (NextImage >= imageCount) return;
    const TPreparedStampImage& i = images[size_t(NextImage)];
    const int32_t phases = int32_t(i.Phases.size());
    // Shuffling leaves the direction of a heading image alone and draws only its image and frame.
    // If the pick has no frame, FrameAt returns no picture.
    NextPhase = i.IsHeading ? DirectionPhase(phases, i.ZeroAngle, angle) : Random(phases);
    if (NextPhase < phases) NextFrame = Random(int32_t(i.Phases[size_t(NextPhase)].size()));
    return;
  }
  int32_t image = CurrentImage, phase = CurrentPhase, frame = CurrentFrame + (advance ? 1 : 0);
  // Each step moves on by one frame, phase or image; a document in which no
  // frame fits ends the search after every phase was tried.
  int32_t phaseTotal = 0;
  for (const auto& i : images) phaseTotal += int32_t(i.Phases.size());
  // In one plain image with two phases of two frames, advancing from phase 1, frame 1 tries frame
  // 2, then phase 2, then wraps to the first image, phase 0, frame 0. The step limit ends the loop
  // when no frame fits.
  for (int32_t step = 0; step <= 2 * phaseTotal + 2 && imageCount > 0; ++step) {
    if (IsValidFrame(image, phase, frame, angle)) break;
    if (image < 0 || image >= imageCount) {
      image = 0, phase = 0, frame = 0;
      continue;
    }
    const TPreparedStampImage& i = images[size_t(image)];
    const int32_t phases = int32_t(i.Phases.size());
    if (i.IsHeading) {
      const int32_t direction = DirectionPhase(phases, i.ZeroAngle, angle);
      if (phase != direction) {
        // The stroke turned: the direction's phase from its first frame.
        phase = direction, frame = 0;
        continue;
      }
      // When not advancing, a frame number past the end restarts the direction's phase instead of
      // leaving the image.
      if (!advance && step == 0) {
        frame = 0;
        continue;
      }
    } else if (phase >= 0 && phase < phases) {
      phase += 1, frame = 0;
      continue;
    }
    image = image + 1 < imageCount ? image + 1 : 0;
    phase = 0, frame = 0;
  }
  NextImage = image;
  NextPhase = phase;
  NextFrame = frame;
}

void TStampTask::CommitFrame() {
  CurrentImage = NextImage;
  CurrentPhase = NextPhase;
  CurrentFrame = NextFrame;
}

// ---------------------------------------------------------------------------
// Placing stamps

void TStampTask::DrawStamp(int32_t x, int32_t y, const TPixels* picture, TRect& rect, int32_t pressure) {
  // Pressure is doubled into an opacity and capped: 100 gives 200, 128 gives 255. Negative
  // pressure erases with the same strength, so -50 takes away at 100. The 64-bit product keeps
  // extreme values from overflowing.
  if (pressure >= 0)
    Area->Pixels->DrawOverOpacity(x, y, picture, uint8_t(std::min<int64_t>(255, 2 * int64_t(pressure))));
  else
    Area->Pixels->EraseFromOpacity(x, y, picture, uint8_t(std::min<int64_t>(255, -2 * int64_t(pressure))));
  rect = MakeBounds(x, y, picture->Width, picture->Height);
}

void TStampTask::PlaceStamp(int32_t x, int32_t y, TRect& rect, double angle, int32_t pressure) {
  // Emptied first, so the early returns report nothing drawn.
  rect = TRect{};
  if (IsStampEmpty) return;
  const TStampFrame s = GetStampFrame();
  if (!s.Picture) return;

  const TPixels* picture = s.Picture;
  TPoint hot = s.HotSpot;
  std::unique_ptr<TPixels> turned;
  // Angle is a multiple of a quarter turn, so the picture turns only by the difference from it:
  // Angle 90 and a direction of 80 degrees turn it by 10.
  const double rotation = Reduced(Angle - angle);
  // The angle times the longer side estimates how far the edges move. Below 1/256 pixel, which for
  // a side of 512 is a turn under 1/131072, the picture is used as it is. Heading frames are not
  // turned, as their phase already follows the direction.
  const int32_t w = picture->Width, h = picture->Height;
  // Upright: the picture itself, not a resampled copy of it.
  if (!s.IsHeading && std::fabs(rotation) * std::max(w, h) >= 1.0 / 256) {
    // The corners lie around 0, 0, so the picture turns about its middle.
    const double hw = w / 2.0 - Inset, hh = h / 2.0 - Inset;
    const TFloatPoint corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    TQuad quad;
    for (size_t k = 0; k < 4; ++k) quad[k] = RotateFloatPoint(corners[k], rotation);
    TPixels* made = nullptr;
    TRect bounds;
    TPixels::CreateTransformed(quad, picture, made, bounds, true);
    if (!made) return;
    // The new picture belongs to this function and must live until the last copy below is laid.
    turned.reset(made);
    picture = made;
    // The frame's own hot spot no longer applies to the turned picture, whose middle takes its
    // place.
    hot = TPoint{made->Width / 2, made->Height / 2};
  }

  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  // Kept for the percentage spacing of the next stamp; mirrored copies are not included.
  StampBounds = MakeBounds(left, top, picture->Width, picture->Height);

  // One copy at (X, Y), textured at its own place when there is a texture.
  auto lay = [&](const TPixels* source, int32_t px, int32_t py) {
    TRect r;
    const TRect under = MakeBounds(px, py, source->Width, source->Height);
    if (TPixels* texture = Editor->Bump ? Editor->Bump->GetCanvasPicture(under) : nullptr) {
      // ApplyBump changes pixels in place, and the source is shared by later stamps and by the
      // mirrored copies, so it works on a copy.
      TPixels copy(source->Width, source->Height);
      copy.CopyFrom(0, 0, source);
      copy.ApplyBump(-px, -py, texture, PressureMagnitude(pressure));
      DrawStamp(px, py, &copy, r, pressure);
    } else {
      DrawStamp(px, py, source, r, pressure);
    }
    rect = UnionRects(rect, r);
  };
  lay(picture, left, top);

  if (Editor->IsSymmetry && Editor->Symmetry) {
    const TEditorSymmetry& sym = *Editor->Symmetry;
    const int32_t mx = SymmetryAxisPixels(sym.AxisX, Area->Pixels->Width);
    const int32_t my = SymmetryAxisPixels(sym.AxisY, Area->Pixels->Height);
    // Mirroring maps column x to mx - x, so the right edge becomes the new left edge: with mx =
    // 99, columns 10..29 land on 70..89.
    const int32_t right = left + picture->Width - 1, bottom = top + picture->Height - 1;
    auto flipped = [&](bool horizontal, bool vertical) {
      auto copy = std::make_unique<TPixels>(picture->Width, picture->Height);
      copy->CopyOriented(0, 0, picture, horizontal, vertical, false);
      return copy;
    };
    // The flipped picture is a temporary that lives until lay returns.
    if (sym.IsHorz) lay(flipped(false, true).get(), left, my - bottom);
    if (sym.IsVert) lay(flipped(true, false).get(), mx - right, top);
    if (sym.IsHorz && sym.IsVert) lay(flipped(true, true).get(), mx - right, my - bottom);
  }
  ChangedRect = UnionRects(ChangedRect, rect);
}

void TStampTask::NewRandomFactor() {
  // The factor lies between -1 and 1, so the spacing varies from nothing to double; PenMove raises
  // the result to at least one pixel.
  RandomFactor = IsRandomSpacing ? (Random(131073) - 65536) / 65536.0 : 0;
}

// ---------------------------------------------------------------------------
// The stroke

void TStampTask::DoBeginOperation() {
  const TPenSample& s = Area->Samples[3];
  // The stroke's state is reset before the base starts the operation.
  IsFirstStampDone = false;
  IsStarted = false;
  Angle = 0;
  LastPos = TPoint{s.X, s.Y};
  Direction = TFloatPoint{};
  LastPressure = s.Pressure;
  Travelled = 0;
  StampBounds = MakeBounds(s.X >> 16, s.Y >> 16, 1, 1);
  TPaintTask::DoBeginOperation();
  // The stroke's placeholder carries the stamp's caption.
  TImage* image = Images ? Images->CurrentImage : nullptr;
  if (image && image->History) {
    TUndoHistory* history = image->History.get();
    const int32_t current = history->Current();
    if (current >= 0 && current < history->Count())
      if (auto* placeholder = dynamic_cast<TPictureTaskUndo*>(history->Items(current)))
        if (placeholder->Task == this && !dynamic_cast<TStampTaskUndo*>(placeholder)) {
          // Only a record of this task that is not yet a stamp record is replaced, and only after
          // the base's DoBeginOperation has run.
          delete placeholder;
          new TStampTaskUndo(history, this);
        }
  }
}

void TStampTask::DoCancelOperation() { TPaintTask::DoCancelOperation(); }

void TStampTask::DoFinishOperation() {
  // A press that did not move far enough still leaves one upright stamp. LastPos and LastPressure
  // are those of the press, since PenMove returns without changing them until the stroke has
  // started. It is placed before the base finishes, so it belongs to this operation.
  if (!IsFirstStampDone && !IsStampEmpty) {
    IsFirstStampDone = true;
    ChooseFrame(false, 0);
    CommitFrame();
    TRect r;
    PlaceStamp(LastPos.X, LastPos.Y, r, 0, LastPressure);
    Area->RefreshRect(r);
    Area->Update();
  }
  TPaintTask::DoFinishOperation();
}

void TStampTask::CaptureLost() {
  // Losing the mouse finishes the stroke and keeps what was drawn.
  if (IsBusy) FinishOperation();
}

void TStampTask::PenDown() {
  if (!IsBusy) BeginOperation();
}

void TStampTask::PenUp() {
  if (IsBusy) FinishOperation();
}

void TStampTask::PenMove(int32_t kind) {
  TPaintTask::PenMove(kind);
  if (!IsBusy) return;
  const TPenSample& s = Area->Samples[3];
  const TPenSample& previous = Area->Samples[2];
  // A change of pressure alone places nothing.
  if (s.X == previous.X && s.Y == previous.Y) return;
  const TFloatPoint pen = FixedToFloat(TPoint{s.X, s.Y});
  TFloatPoint d = Minus(pen, FixedToFloat(LastPos));
  if (!IsStarted) {
    const double length = GetFloatPointLength(d);
    // A direction is taken only from 16 pixels on. LastPos stays at the press until then, so
    // several short moves add up.
    if (length < 16) return;
    IsStarted = true;
    Angle = RoundToQuarterTurn(GetFloatPointAngle(d));
    Direction = Times(d, 1 / length);
    LastAngle = Angle;
    NewRandomFactor();
  }
  MoveRect = TRect{};
  if (!IsFirstStampDone) {
    IsFirstStampDone = true;
    const double a = GetFloatPointAngle(d);
    // The first stamp goes to the place of the press but with the direction just found, and uses
    // the current frame without advancing.
    ChooseFrame(false, a);
    CommitFrame();
    TRect r;
    PlaceStamp(LastPos.X, LastPos.Y, r, a, LastPressure);
    MoveRect = UnionRects(MoveRect, r);
  }
  double length = GetFloatPointLength(d);
  if (length > 0) {
    Travelled += length;
    for (;;) {
      // The direction is smoothed: three parts of the present movement to one part of the earlier
      // direction.
      const TFloatPoint v = Times(Plus(Times(d, 3), Direction), 0.25);
      const double a = GetFloatPointAngle(v);
      const double turn = Reduced(a - LastAngle);
      // After a turn of more than a quarter the average of the two directions says little, so the
      // frame is chosen by the base angle.
      const double frameAngle =
          std::fabs(turn) <= QuarterTurn ? GetFloatPointAngle(Times(Plus(Direction, d), 0.5)) : Angle;
      ChooseFrame(true, frameAngle);
      const TStampFrame next = GetNextFrame();
      if (!next.Picture) break;
      double t;
      if (IsSpacingPercent) {
        // Half the sum of two sizes is the distance at which neighbouring stamps touch. Widths of
        // 40 and 60 with heights of 20 give 50, and a spacing of 120 percent makes 60 pixels.
        const int32_t m = std::max((StampBounds.Width() + next.Picture->Width) / 2,
                                   (StampBounds.Height() + next.Picture->Height) / 2);
        t = Spacing * m / 100.0 * (1 + RandomFactor);
      } else {
        t = (1 + RandomFactor) * Spacing;
      }
      // The minimum also ends the loop, as each stamp uses up at least one pixel of Travelled.
      if (t < 1) t = 1;
      if (Travelled < t) break;
      CommitFrame();
      // With 30 pixels carried over, a move of 50 and t = 60, Travelled goes from 80 to 20 and w
      // is 20 / 50 = 0.4; the stamp lands 20 pixels short of the pen. The cap by length keeps it
      // from falling behind the start of this move.
      Travelled = std::min(Travelled - t, length);
      const double w = Travelled / length;
      length = Travelled;
      d = Times(d, w);
      const TFloatPoint at = Minus(pen, d);
      // Pressure follows the same share: between 50 and 100 with w = 0.4 it is 100 - 50 * 0.4 =
      // 80. LastPressure then moves along with LastPos, so the next stamp interpolates over the
      // rest.
      const int32_t pressure = RoundInt(s.Pressure - (s.Pressure - LastPressure) * w);
      LastPos = TPoint{FloatToFixed(at.X), FloatToFixed(at.Y)};
      LastPressure = pressure;
      Direction = Times(Plus(Direction, d), 0.5);
      // Going from 0 to 170 degrees sets the base to 180, so the picture leans by 10 degrees
      // instead of standing on its head.
      if (std::fabs(turn) > QuarterTurn) Angle = RoundToQuarterTurn(a);
      LastAngle = a;
      NewRandomFactor();
      TRect r;
      PlaceStamp(LastPos.X, LastPos.Y, r, a, pressure);
      MoveRect = UnionRects(MoveRect, r);
      if (length <= 0) break;
    }
  }
  // The next move is measured from the pen, while Travelled still counts from the last stamp.
  LastPos = TPoint{s.X, s.Y};
  LastPressure = s.Pressure;
  if (!IsEmptyRect(MoveRect)) {
    Area->RefreshRect(MoveRect);
    Area->Update();
  }
}

// ---------------------------------------------------------------------------
// Other slots

void TStampTask::Activate() {
  TPaintTask::Activate();
  // The value -1 has every bit set, so it matches whichever flag a listener tests.
  Changes->Changed(-1);
  if (!IsStampLoaded) Load();
}

void TStampTask::Deactivate() {
  TPaintTask::Deactivate();
  Changes->Changed(-1);
}

void TStampTask::EditorChanged(TObject* sender, int32_t flags) {
  TPaintTask::EditorChanged(sender, flags);
  // The pictures are made again only when the setting differs from the one they were made with,
  // and not before the next frame is asked for.
  if (IsCurrent && (flags & edAntiAliasing) && Stamp && Editor->IsAntiAliasing != PreparedAntiAliasing)
    IsPrepared = false;
}

bool TStampTask::KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) {
  if (isEscape) {
    // Escape goes back to the shape tool that was last active; without one the key is reported as
    // unused.
    TTask* last = Area->LastShapeTask;
    if (!last || last == this || last->IsCurrent) return false;
    Area->SetTask(last);
    return true;
  }
  return TPaintTask::KeyCommand(dx, dy, isEnter, isEscape);
}
