/*
 * Plays the selected frames as an animation and lets the user drag or throw the sprite.
 * BuildFrameList collects plain pointers to the document's frames, with their common Bounds and
 * Origin, on activation and after document changes. Timer ticks step FrameIndex, and a step also
 * adds Velocity to Position, wraps it and repaints through InvalidateSprite. The sprite's place
 * follows from Position, Origin and the frame's hot spot, while DirtyRect keeps the part of the
 * window to redraw next. Frames may be freed during an update, so ticks, painting and list
 * building test IsUpdating before they use them.
 */
#include "canvas/preview_task.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas/area.h"
#include "canvas/paint_tasks.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/command_line.h"
#include "foundation/mm_timer.h"
#include "foundation/numbers.h"
#include "platform/colors.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

TPoint RoundedPoint(TFloatPoint p) { return TPoint{RoundInt(p.X), RoundInt(p.Y)}; }

double Length(TPoint a, TPoint b) { return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y); }

// Area flags that are neither a tool change nor a geometry change.
constexpr int32_t QuietAreaFlags = 0xF0F11;

// The frames of a phase, appended.
void AddPhase(std::vector<TFrame*>& frames, const TPhase* phase) {
  if (!phase) return;
  for (const auto& f : phase->Frames)
    if (f) frames.push_back(f.get());
}

}  // namespace

TPreviewTask::TPreviewTask(const std::string& name) : TTask(name), BackgroundColor(clWindow) {
  Timer = std::make_unique<TMMTimer>(nullptr);
  Timer->OnTimer = MakeMethod(this, &TPreviewTask::TimerTick);
}

TPreviewTask::~TPreviewTask() = default;

bool TPreviewTask::IsUpdating() const { return !Images || Images->Changes->GetUpdating(); }

TPoint TPreviewTask::ImageCentre() const {
  const TRect& r = Area->ImageRect;
  return TPoint{(r.Left + r.Right - 1) / 2, (r.Top + r.Bottom - 1) / 2};
}

// The inverse of the placement in SpriteRect. With the centre at 100 and Origin at 5, pointer 120
// gives 25, and SpriteRect then puts the hot spot at 100 - 5 + 25 = 120, under the pointer.
TPoint TPreviewTask::DragPoint(int32_t x, int32_t y) const {
  const TPoint c = ImageCentre();
  return TPoint{x + Origin.X - c.X, y + Origin.Y - c.Y};
}

// ---------------------------------------------------------------------------
// The frames

void TPreviewTask::BuildFrameList() {
  // The old pointers go first, since a document change may have freed their frames.
  Frames.clear();
  Bounds = TRect{};
  FrameIndex = 0;
  if (IsUpdating()) {
    Origin = TPoint{};
    IsHeading = false;
    return;
  }
  bool isHeadingList = false;
  double headingAngle = HeadingAngle;
  TImage* image = Images->CurrentImage;
  if (Images->ImageSelection.Count == 1 && image) {
    IsLoop = image->IsLoop;
    const int32_t phaseCount = image->GetPhaseCount();
    const TRangeSelection& phases = image->PhaseSelection;
    TPhase* phase = image->CurrentPhase;
    bool headingCase = false;
    if (phases.Count == 1 && phase) {
      const TRangeSelection& frames = phase->FrameSelection;
      // Several selected frames play alone; an empty selection gives an empty list.
      if (frames.Count != 1) {
        for (int32_t i = 0; i < frames.Count; ++i)
          if (TFrame* f = phase->GetFrame(frames.First + i)) Frames.push_back(f);
        headingCase = true;
      } else if (image->IsOneFramePerPhase()) {
        // All phases play, beginning with the current one: with 8 phases and current phase 6 the
        // order is 6, 7, 0 and on to 5.
        for (int32_t k = 0; k < phaseCount; ++k)
          AddPhase(Frames, image->GetPhase((phase->Index + k) % phaseCount));
      } else {
        AddPhase(Frames, phase);
        // Play starts at the phase's current frame. The clamp holds the index within the collected
        // frames and gives 0 for an empty list.
        FrameIndex = std::clamp(frames.Current, 0, std::max(0, int32_t(Frames.size()) - 1));
        headingCase = true;
      }
    } else if (phaseCount > 0) {
      // Without a phase selection all phases play. A selection may run past the last phase: First
      // 6 and Count 4 of 8 phases give 6, 7, 0, 1. Adding phaseCount before the second remainder
      // brings a negative index into range too.
      const int32_t first = phases.Count > 0 ? phases.First : 0;
      const int32_t count = phases.Count > 0 ? phases.Count : phaseCount;
      for (int32_t k = 0; k < count; ++k)
        AddPhase(Frames, image->GetPhase(((first + k) % phaseCount + phaseCount) % phaseCount));
    }
    if (headingCase && image->IsHeading && phaseCount > 1 && phase) {
      isHeadingList = true;
      // The phases divide the circle evenly: phase 2 of 8 with a ZeroAngle of 0 gives 90 degrees.
      headingAngle = phase->Index * 360.0 / phaseCount + image->ZeroAngle;
    }
  } else {
    IsLoop = true;
    const TRangeSelection& s = Images->ImageSelection;
    for (int32_t i = 0; i < s.Count; ++i)
      if (const TImage* im = Images->GetImage(s.First + i))
        for (const auto& p : im->Phases) AddPhase(Frames, p.get());
  }
  // Each picture is placed with its hot spot at 0, 0, so Bounds is the room the whole animation
  // needs around that common point.
  for (const TFrame* f : Frames)
    Bounds =
        UnionRects(Bounds, MakeBounds(-f->HotSpot.X, -f->HotSpot.Y, f->Picture->Width, f->Picture->Height));
  const TPoint old = Origin;
  // The middle pixel of Bounds, measured from the hot spot: a span from -10 to 21 gives 5.
  Origin = IsEmptyRect(Bounds)
               ? TPoint{}
               : TPoint{(Bounds.Left + Bounds.Right - 1) / 2, (Bounds.Top + Bounds.Bottom - 1) / 2};
  // Position shifts with Origin, so the hot spot keeps its place in the window when the list has
  // other bounds.
  Position = TFloatPoint{Position.X + Origin.X - old.X, Position.Y + Origin.Y - old.Y};
  WrapPosition();
  if (isHeadingList) {
    // A velocity thrown under a heading turns by the difference between the old and new angles, so
    // this must come before HeadingAngle is overwritten.
    if (VelocityIsHeading) Velocity = RotateFloatPoint(Velocity, (HeadingAngle - headingAngle) * Pi / 180);
    HeadingAngle = headingAngle;
  }
  IsHeading = isHeadingList;
  Area->UpdateGeometry(false);
  Changed();
}

// Lets the sprite leave at one edge and return at the opposite one. Its offset from Origin stays
// within half the image size: with a width of 200, an offset of -101 becomes 100 and one of 101
// becomes -100, the excess being dropped. The geometry is computed afresh, because BuildFrameList
// calls this with new Bounds before the area has updated its own.
void TPreviewTask::WrapPosition() {
  TAreaGeometry g;
  GetGeometry(g);
  const int32_t w = g.ImageWidth, h = g.ImageHeight;
  const int32_t l = -(w / 2), t = -(h / 2);
  if (Position.X - Origin.X < l)
    Position.X = Origin.X + l + w;
  else if (Position.X - Origin.X > l + w)
    Position.X = Origin.X + l;
  if (Position.Y - Origin.Y < t)
    Position.Y = Origin.Y + t + h;
  else if (Position.Y - Origin.Y > t + h)
    Position.Y = Origin.Y + t;
}

// ---------------------------------------------------------------------------
// Timing

void TPreviewTask::UpdateTimer() {
  if (FrameIndex < int32_t(Frames.size()) && !IsUpdating()) {
    // The interval is the current frame's delay, so UpdateTimer has to run after each change of
    // FrameIndex. The lower limit of 1 covers a delay of 0.
    Timer->SetInterval(std::max(1, RoundInt(Frames[size_t(FrameIndex)]->Delay)));
    Timer->SetEnabled(PlayMode != pmStop);
  } else {
    Timer->SetEnabled(false);
  }
}

// TimerTick ignores further ticks until this is called, so ticks that come faster than they are
// accepted are dropped and do not pile up.
void TPreviewTask::AcceptTick() { TickPending = false; }

void TPreviewTask::TimerTick(TObject*, int32_t) {
  // A document change may have freed frames of the list: wait for its end.
  if (TickPending || IsUpdating()) return;
  TickPending = true;
  const int32_t count = int32_t(Frames.size());
  switch (PlayMode) {
    case pmForward:
      // Without a loop the last frame stays for its own delay, and the tick after it stops the
      // play.
      if (IsLoop || FrameIndex < count - 1)
        StepForward();
      else
        SetPlayMode(pmStop);
      break;
    case pmBackward:
      if (IsLoop || FrameIndex > 0)
        StepBackward();
      else
        SetPlayMode(pmStop);
      break;
    default:
      break;
  }
}

void TPreviewTask::StepForward() {
  const int32_t count = int32_t(Frames.size());
  if (count == 0) return;
  bool changed = false;
  const int32_t next = NextIndex(FrameIndex, count);
  if (next != FrameIndex) {
    FrameIndex = next;
    UpdateTimer();
    changed = true;
  }
  // During a drag the pointer decides the position, so only the frame advances.
  if (!IsBusy && !IsEmptyRect(Bounds) && (Velocity.X != 0 || Velocity.Y != 0)) {
    Position = TFloatPoint{Position.X + Velocity.X, Position.Y + Velocity.Y};
    WrapPosition();
    changed = true;
  }
  if (changed) {
    Changed();
    InvalidateSprite();
  }
}

void TPreviewTask::StepBackward() {
  const int32_t count = int32_t(Frames.size());
  if (count == 0) return;
  bool changed = false;
  const int32_t previous = PrevIndex(FrameIndex, count);
  if (previous != FrameIndex) {
    FrameIndex = previous;
    UpdateTimer();
    changed = true;
  }
  if (!IsBusy && !IsEmptyRect(Bounds) && (Velocity.X != 0 || Velocity.Y != 0)) {
    Position = TFloatPoint{Position.X - Velocity.X, Position.Y - Velocity.Y};
    WrapPosition();
    changed = true;
  }
  if (changed) {
    Changed();
    InvalidateSprite();
  }
}

void TPreviewTask::SetPlayMode(TPlayMode mode) {
  if (mode == PlayMode) return;
  PlayMode = mode;
  if (mode != pmStop) LastPlayMode = mode;
  const int32_t count = int32_t(Frames.size());
  if (!IsLoop && count > 0) {
    // Without a loop, a start at the end of the list would stop at the next tick, so play begins
    // from the other end: forward from index 4 of 5 frames goes to 0.
    if (mode == pmBackward && FrameIndex <= 0) FrameIndex = count - 1;
    if (mode == pmForward && FrameIndex >= count - 1) FrameIndex = 0;
  }
  UpdateTimer();
  Changed();
}

void TPreviewTask::Changed() {
  if (Area) Area->InvalidateImage();
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Background

void TPreviewTask::SetBackgroundColor(TColor color) {
  if (color == BackgroundColor && !BackgroundPicture) return;
  BackgroundColor = color;
  BackgroundPicture.reset();
  // With the whole client area marked, the InvalidateSprite below renews the background everywhere
  // and not just around the sprite.
  if (IsCurrent) DirtyRect = UnionRects(DirtyRect, Area->ClientRect());
  Changed();
  InvalidateSprite();
}

void TPreviewTask::SetBackgroundPicture(TGraphic* graphic) {
  if (graphic) {
    if (!BackgroundPicture) BackgroundPicture = std::make_unique<TPixels>();
    BackgroundPicture->Assign(graphic);
    // The picture is flattened onto the current colour once. That stays valid, because
    // SetBackgroundColor drops the picture when it stores another colour.
    BackgroundPicture->FlattenRect(BackgroundPicture->Bounds, BackgroundColor);
  } else {
    if (!BackgroundPicture) return;
    BackgroundPicture.reset();
  }
  if (IsCurrent) DirtyRect = UnionRects(DirtyRect, Area->ClientRect());
  Changed();
  InvalidateSprite();
}

// ---------------------------------------------------------------------------
// Dragging and throwing the sprite

void TPreviewTask::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TTask::MouseDown(button, shift, x, y);
  // Without frames there is no sprite to drag.
  if (button == mbLeft && !Frames.empty()) BeginOperation();
}

void TPreviewTask::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TTask::MouseUp(button, shift, x, y);
  FinishOperation();
}

void TPreviewTask::MouseWheel(TShiftState shift, int32_t wheelDelta, TPoint& mousePos) {
  TTask::MouseWheel(shift, wheelDelta, mousePos);
}

void TPreviewTask::DoBeginOperation() {
  const TPenSample& s = Area->Samples[3];
  DragStart = DragPoint(s.ScreenX, s.ScreenY);
  DragCurrent = DragStart;
  // Grabbing the sprite ends its flight; it rests afterwards unless this drag becomes a throw.
  Velocity = TFloatPoint{};
  Position = TFloatPoint{double(DragStart.X), double(DragStart.Y)};
  InvalidateSprite();
  Changed();
  StatusChanged();
}

void TPreviewTask::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TTask::MouseMove(shift, x, y);
  if (!IsBusy) return;
  DragCurrent = DragPoint(x, y);
  // With Shift or Ctrl the sprite and DragStart stay put, and the pointer pulls out the arrow of a
  // throw.
  if (shift.Contains(ssShift) || shift.Contains(ssCtrl)) {
    ConstrainLine(DragStart, DragCurrent, shift);
    const double e = Length(DragStart, DragCurrent);
    if (IsHeading && e > 4) {
      const double a = HeadingAngle * Pi / 180;
      // Headings run clockwise from straight up, as y grows downward: 0 is up, 90 is right. A drag
      // that ends within 15% of its length from the heading snaps to it. At heading 90 a drag of
      // 60, 6 misses by about 6 in a length of 60.3 and becomes 60, 0.
      const TFloatPoint v{e * std::sin(a), -e * std::cos(a)};
      const double dx = DragCurrent.X - DragStart.X - v.X, dy = DragCurrent.Y - DragStart.Y - v.Y;
      if (std::hypot(dx, dy) / e < 0.15)
        DragCurrent = TPoint{DragStart.X + RoundInt(v.X), DragStart.Y + RoundInt(v.Y)};
    }
  } else {
    // A plain drag moves both ends together, so their distance is 0 and the release throws
    // nothing.
    DragStart = DragCurrent;
    Position = TFloatPoint{double(DragCurrent.X), double(DragCurrent.Y)};
    Changed();
  }
  InvalidateSprite();
  StatusChanged();
}

void TPreviewTask::DoFinishOperation() {
  // A throw covers the drag once per cycle through the frames.
  if (Length(DragStart, DragCurrent) > 4 && !Frames.empty()) {
    const double n = double(Frames.size());
    // With 5 frames, a drag of 100 pixels gives 20 per step. A drag of 4 pixels or less skips this
    // and leaves the velocity at the zero set by DoBeginOperation.
    Velocity = TFloatPoint{(DragCurrent.X - DragStart.X) / n, (DragCurrent.Y - DragStart.Y) / n};
    VelocityIsHeading = IsHeading;
  }
  InvalidateSprite();
  StatusChanged();
}

void TPreviewTask::DoCancelOperation() {
  InvalidateSprite();
  StatusChanged();
}

// ---------------------------------------------------------------------------
// Tool protocol

bool TPreviewTask::KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) {
  const bool handled = TTask::KeyCommand(dx, dy, isEnter, isEscape);
  if (handled) return true;
  if (isEscape) {
    if (Area->LastDrawingTask) Area->SetTask(Area->LastDrawingTask);
  } else if (!Frames.empty()) {
    if (dx < 0 || dy < 0) {
      // Play stops first, so that the timer does not move on from the frame chosen by key.
      SetPlayMode(pmStop);
      StepBackward();
    } else if (dx > 0 || dy > 0) {
      SetPlayMode(pmStop);
      StepForward();
    }
  }
  return handled;
}

void TPreviewTask::Activate() {
  TTask::Activate();
  // Assigned directly, because the timer can be set up only after BuildFrameList has filled the
  // list.
  PlayMode = LastPlayMode;
  Origin = TPoint{};
  DirtyRect = TRect{};
  BuildFrameList();
  // Must follow BuildFrameList, which shifts Position along with Origin. Zero puts the middle of
  // Bounds at the centre of the image.
  Position = TFloatPoint{};
  UpdateTimer();
  Area->SetPopupMenu(PopupMenu);
  Changed();
  if (Area->PreviousTask != this) {
    Area->UpdateGeometry(true);
    Area->Invalidate();
  }
}

void TPreviewTask::Deactivate() {
  // An empty list makes UpdateTimer switch the timer off, and no pointers remain to frames that
  // may be freed while another tool is current.
  Frames.clear();
  FrameIndex = 0;
  UpdateTimer();
  Area->SetPopupMenu(nullptr);
  Changed();
  Area->Invalidate();
  TTask::Deactivate();
}

void TPreviewTask::GetGeometry(TAreaGeometry& geometry) {
  if (!IsCurrent) {
    TTask::GetGeometry(geometry);
    return;
  }
  const int32_t cw = Area->ClientWidth(), ch = Area->ClientHeight();
  geometry = TAreaGeometry{};
  // The image is never smaller than the client area, so a small sprite has the whole window to fly
  // through.
  geometry.ImageWidth = std::max(IsEmptyRect(Bounds) ? 0 : Bounds.Width(), cw);
  geometry.ImageHeight = std::max(IsEmptyRect(Bounds) ? 0 : Bounds.Height(), ch);
  geometry.ZoomedWidth = geometry.ImageWidth;
  geometry.ZoomedHeight = geometry.ImageHeight;
  geometry.ExtentWidth = cw;
  geometry.ExtentHeight = ch;
}

void TPreviewTask::AreaChanged(TObject* sender, int32_t flags) {
  TTask::AreaChanged(sender, flags);
  if (IsCurrent && (flags & ~QuietAreaFlags) != 0) DirtyRect = UnionRects(DirtyRect, Area->ClientRect());
}

void TPreviewTask::ImagesChanged(TObject* sender, int32_t flags) {
  TTask::ImagesChanged(sender, flags);
  if (!IsCurrent || (flags & ~dcImageFileName) == 0) return;
  const bool wasLoop = IsLoop;
  BuildFrameList();
  if (!wasLoop && IsLoop) SetPlayMode(LastPlayMode);
  UpdateTimer();
  Changed();
  InvalidateSprite();
}

// ---------------------------------------------------------------------------
// Painting

TRect TPreviewTask::SpriteRect() const {
  // The list is indexed without a test: callers must have checked FrameIndex.
  const TFrame* f = Frames[size_t(FrameIndex)];
  const TPoint c = ImageCentre();
  const TPoint p = RoundedPoint(Position);
  return MakeBounds(c.X - Origin.X + p.X - f->HotSpot.X, c.Y - Origin.Y + p.Y - f->HotSpot.Y,
                    f->Picture->Width, f->Picture->Height);
}

void TPreviewTask::InvalidateSprite() {
  if (!IsCurrent) return;
  if (IsUpdating() || FrameIndex >= int32_t(Frames.size()) || IsEmptyRect(Bounds)) {
    Area->InvalidateClientRect(DirtyRect);
    DirtyRect = TRect{};
    return;
  }
  TRect r = SpriteRect();
  const double m = Length(DragStart, DragCurrent);
  if (IsBusy && m > 4) {
    const TPoint c = ImageCentre();
    const TFloatPoint s{double(c.X - Origin.X + DragStart.X), double(c.Y - Origin.Y + DragStart.Y)};
    const TFloatPoint d{double(DragCurrent.X - DragStart.X), double(DragCurrent.Y - DragStart.Y)};
    const TPoint base = RoundedPoint(TFloatPoint{s.X + d.X * (m - 6) / m, s.Y + d.Y * (m - 6) / m});
    const TPoint start = RoundedPoint(s);
    // The arrow needs repainting too. A margin of 12 about the base of its head takes in the tip 6
    // pixels on and the corners 4 pixels to the sides, and the union with the start covers the
    // shaft.
    r = UnionRects(r, InflateRectXY(MakeBounds(base.X, base.Y, 1, 1), 12, 12));
    r = UnionRects(r, InflateRectXY(MakeBounds(start.X, start.Y, 1, 1), 2, 2));
  }
  // Two separate rectangles spare the pixels between the old and new places; overlapping ones are
  // joined.
  if (!RectsOverlap(DirtyRect, r)) {
    Area->InvalidateClientRect(DirtyRect);
    Area->InvalidateClientRect(r);
  } else {
    Area->InvalidateClientRect(UnionRects(DirtyRect, r));
  }
  DirtyRect = r;
}

void TPreviewTask::Paint(TPixels* pixels) {
  const TRGBA back = ColorToRGBA(BackgroundColor, 255);
  const TPoint c = ImageCentre();
  const TRect client = Area->ClientRect();
  if (BackgroundPicture) {
    const TRect r = MakeBounds(c.X - BackgroundPicture->Width / 2, c.Y - BackgroundPicture->Height / 2,
                               BackgroundPicture->Width, BackgroundPicture->Height);
    pixels->CopyFrom(r.Left, r.Top, BackgroundPicture.get());
    pixels->FillRectAround(client, r, back);
  } else {
    pixels->FillRect(client, back);
  }
  if (IsUpdating()) {
    // The frames cannot be read during an update, so only the background is drawn and a repaint is
    // requested for the sprite.
    Area->NeedsRepaint = true;
    return;
  }
  if (FrameIndex >= int32_t(Frames.size()) || IsEmptyRect(Bounds)) return;

  const TFrame* f = Frames[size_t(FrameIndex)];
  const TRect r = SpriteRect();
  std::unique_ptr<TPixels> composed;
  const TPixels* picture = f->Picture.get();
  if (f->PaperPicture) {
    composed.reset(f->ComposePicture());
    picture = composed.get();
  }
  if (ExternalEditMode)
    pixels->CopyOverColor(r.Left, r.Top, picture, f->PaperColor);
  else
    pixels->Blend(r.Left, r.Top, picture);

  const double m = Length(DragStart, DragCurrent);
  if (!IsBusy || m <= 4) return;
  // The throw's arrow, from the grab point to the pointer.
  const TFloatPoint s{double(c.X - Origin.X + DragStart.X), double(c.Y - Origin.Y + DragStart.Y)};
  const TFloatPoint d{double(DragCurrent.X - DragStart.X), double(DragCurrent.Y - DragStart.Y)};
  // For a length of 50 the shaft ends at 43 and the head begins at 44, which keeps the two
  // half-transparent shapes from darkening each other where they meet. The test for m above also
  // rules out a division by zero.
  const TFloatPoint lineEnd{s.X + d.X * (m - 7) / m, s.Y + d.Y * (m - 7) / m};
  const TFloatPoint base{s.X + d.X * (m - 6) / m, s.Y + d.Y * (m - 6) / m};
  // Half the width of the head, at right angles to the drag: a drag of 30, 40 gives -3.2, 2.4.
  const TFloatPoint across{-d.Y / m * 4, d.X / m * 4};
  // Black first, then white one pixel up and to the left, so the arrow shows on both light and
  // dark backgrounds.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t o = -pass;
    const TRGBA color = pass == 0 ? MakeRGBA(0, 0, 0, 128) : MakeRGBA(255, 255, 255, 128);
    const TPoint a = RoundedPoint(s), b = RoundedPoint(lineEnd);
    pixels->DrawLine(a.X + o, a.Y + o, b.X + o, b.Y + o, color, true);
    const TPoint tri[3] = {RoundedPoint(TFloatPoint{s.X + d.X + o, s.Y + d.Y + o}),
                           RoundedPoint(TFloatPoint{base.X + across.X + o, base.Y + across.Y + o}),
                           RoundedPoint(TFloatPoint{base.X - across.X + o, base.Y - across.Y + o})};
    pixels->FillPolygon(3, tri, color, true);
  }
}

void TPreviewTask::PaintThumbnail(TPixels* pixels, const TRect& rect) {
  const TRGBA back = ColorToRGBA(BackgroundColor, 255);
  const int32_t w = Area->Geometry.ImageWidth, h = Area->Geometry.ImageHeight;
  if (!pixels || pixels->GetEmpty() || IsEmptyRect(rect) || IsUpdating() || w <= 0 || h <= 0) {
    if (pixels) pixels->Fill(back);
    return;
  }
  pixels->FillRectAround(pixels->Bounds, rect, SetRGBAAlpha(Scheme.Face, 255));
  pixels->FillRect(rect, back);
  const int32_t rw = rect.Width(), rh = rect.Height();
  // Scales a picture span onto the thumbnail: left edge, and the last pixel plus one.
  auto scaled = [&](int32_t left, int32_t top, int32_t width, int32_t height) {
    // The last pixel is scaled and then 1 added, so even a one-pixel span stays visible. With w
    // 400, rw 100 and rect.Left 0, a span from 40 of width 81 has its last pixel at 120 and
    // becomes 10 to 31.
    return TRect{rect.Left + MulDiv64(left, rw, w), rect.Top + MulDiv64(top, rh, h),
                 rect.Left + MulDiv64(left + width - 1, rw, w) + 1,
                 rect.Top + MulDiv64(top + height - 1, rh, h) + 1};
  };
  const TRect clip = pixels->ClipRect;
  // The sprite or background picture may reach past rect; the clip keeps both off the surround and
  // is restored at the end.
  pixels->SetClipRect(IntersectRects(clip, rect));
  auto stretched = [&](const TPixels* source, const TRect& target) {
    if (IsEmptyRect(target)) return;
    // Stretching into a separate picture first lets the result be blended over what the thumbnail
    // already shows.
    TPixels temporary(target.Width(), target.Height());
    temporary.StretchDraw(TRect{0, 0, target.Width(), target.Height()}, source, true);
    pixels->Blend(target.Left, target.Top, &temporary);
  };
  if (BackgroundPicture) {
    const int32_t bw = MulDiv64(BackgroundPicture->Width, rw, w),
                  bh = MulDiv64(BackgroundPicture->Height, rh, h);
    stretched(BackgroundPicture.get(),
              MakeBounds(rect.Left + (rw - bw) / 2, rect.Top + (rh - bh) / 2, bw, bh));
  }
  if (FrameIndex < int32_t(Frames.size()) && !IsEmptyRect(Bounds)) {
    const TFrame* f = Frames[size_t(FrameIndex)];
    const TPoint p = RoundedPoint(Position);
    // The same placement as in SpriteRect, but measured from the image's own corner, so w / 2 and
    // h / 2 take the place of ImageCentre.
    const int32_t left = w / 2 - Origin.X + p.X - f->HotSpot.X, top = h / 2 - Origin.Y + p.Y - f->HotSpot.Y;
    std::unique_ptr<TPixels> composed;
    const TPixels* picture = f->Picture.get();
    if (f->PaperPicture) {
      composed.reset(f->ComposePicture());
      picture = composed.get();
    }
    stretched(picture, scaled(left, top, picture->Width, picture->Height));
  }
  pixels->SetClipRect(clip);
}
