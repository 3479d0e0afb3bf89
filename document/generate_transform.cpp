/*
 * Makes new frames by scaling, turning and mirroring existing ones, either as a stepwise series
 * inserted behind its sources or in place of the selected frames. Both commands turn their options
 * into a shape for each frame, add up the memory the shapes need and refuse before anything is
 * made; MakeTransformed then draws the source onto the shape's quad. The selection level decides
 * whether whole phases or single frames are built. The new items of an image or phase are complete
 * before they go in as one undoable step, so an error while making them leaves that image or phase
 * as it was.
 */
#include "document/generate_transform.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/document_undo.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/level_walk.h"
#include "document/phases.h"
#include "document/tree_support.h"
#include "foundation/changes.h"
#include "foundation/error_messages.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "raster/pixels.h"

namespace {

// Far below a pixel but far above the rounding errors of cos and sin: corners pulled in by it do
// not slip over a whole-pixel edge after a quarter turn.
constexpr double Epsilon = 1.0 / 131072.0;  // 2^-17

int32_t TruncClamped(double v) {
  // NaN is the one value unequal to itself. It is caught here, and the clamp handles the rest,
  // because converting a double outside the int32 range is undefined. 3.9 gives 3, -3.9 gives -3,
  // 1e12 gives 2147483647.
  if (!(v == v)) return 0;
  return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// What the quad of a transformed frame is made from.
struct TShape {
  // The scaled size before turning. Zero or less means that nothing of the picture is left.
  int32_t W = 0, H = 0;
  double Angle = 0;             // degrees
  double FlipX = 0, FlipY = 0;  // 0: none, 1: mirrored, between: progressive
};

// The corners of Shape's picture, moved so that its bounds start at 0, 0, and
// the size of the picture that holds them (each side 1..16384).
TQuad ShapeQuad(const TShape& shape, int32_t& nw, int32_t& nh) {
  const double w = shape.W, h = shape.H;
  // Clockwise from the top left corner; the drawing and the hot spot mapping both use the corners
  // in this order.
  TQuad quad = {TFloatPoint{Epsilon, Epsilon}, TFloatPoint{w - Epsilon, Epsilon},
                TFloatPoint{w - Epsilon, h - Epsilon}, TFloatPoint{Epsilon, h - Epsilon}};
  // Whole-number halves on purpose of the arithmetic below: a 4 x 3 shape turns about 2, 1, so a
  // quarter turn puts its corners on whole pixels (3 x 4), where a centre of 1.5 would put them on
  // half pixels.
  const double cx = shape.W / 2, cy = shape.H / 2;
  const double a = shape.Angle * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
  for (TFloatPoint& p : quad) {
    const double x = p.X - cx, y = p.Y - cy;
    p.X = cx + x * ca - y * sa;
    p.Y = cy + x * sa + y * ca;
    // Slides the point towards its mirror image about the centre. With cx 50 and X 10, FlipX 0.25
    // gives 30, 0.5 gives 50 and 1 gives 90; at 0.5 the whole quad is squeezed to a line. The
    // mirroring comes after the turn, so it works along the axes of the new picture.
    p.X = (1 - shape.FlipX) * p.X + shape.FlipX * (2 * cx - p.X);
    p.Y = (1 - shape.FlipY) * p.Y + shape.FlipY * (2 * cy - p.Y);
  }
  TRect r;
  GetQuadBounds(quad, r);
  for (TFloatPoint& p : quad) {
    p.X -= r.Left;
    p.Y -= r.Top;
  }
  // The lower limit catches a quad squeezed to a line by a half-done flip. At the upper limit the
  // quad itself is not scaled down, so what lies beyond the size is cut off. The difference is
  // taken in 64 bits because it can exceed int32.
  nw = int32_t(std::clamp<int64_t>(int64_t(r.Right) - r.Left, 1, MaxPixelsSize));
  nh = int32_t(std::clamp<int64_t>(int64_t(r.Bottom) - r.Top, 1, MaxPixelsSize));
  return quad;
}

// The picture bytes of the frame MakeTransformed makes from Shape.
int64_t ShapeBytes(const TShape& shape) {
  // The single 32-bit pixel that MakeTransformed makes for an empty shape.
  if (shape.W <= 0 || shape.H <= 0) return 4;
  int32_t nw = 0, nh = 0;
  ShapeQuad(shape, nw, nh);
  return int64_t(nw) * nh * 4;
}

// The most picture memory the new frames of one command may take together:
// half of the computer's memory. All of them are made before any replaces
// its source, so a size typed by mistake over many frames would otherwise
// fill the memory frame by frame instead of being refused at once.
int64_t MadeFramesLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  // Where the system does not tell its memory, no limit applies.
  if (pages <= 0 || page <= 0) return INT64_MAX;
  // Halved before the multiplication, which keeps the product further from overflow.
  return int64_t(pages) / 2 * page;
}

// Refuses the command, before any frame is made, when its new frames need
// more than MadeFramesLimit together.
void CheckMadeBytes(int64_t bytes) {
  const int64_t limit = MadeFramesLimit();
  if (bytes <= limit) return;
  // The message gives the need in units of 1048576 bytes.
  throw EOutOfMemory(FormatText(txtFramesMadeNeedMemory, std::to_string(bytes >> 20)));
}

// The new frame: Source drawn onto the quad of Shape.
TFrame* MakeTransformed(TFrame* source, TShape shape, bool smooth) {
  const TPixels* picture = source->Picture.get();
  const int32_t pw = picture->Width, ph = picture->Height;
  if (shape.W <= 0 || shape.H <= 0) {
    // Nothing of the picture is left: one transparent pixel.
    auto frame = std::make_unique<TFrame>();
    // Drawn straight into the new frame's own picture, which Setup recognises and leaves in place.
    // The frame has no owner yet, so Setup and SetDelay record no undo.
    frame->Picture->SetSize(1, 1);
    frame->Picture->Clear();
    frame->Setup(frame->Picture.get(), source->PaperColor, TPoint{}, source->PaperPicture.get());
    frame->SetDelay(source->Delay);
    return frame.release();
  }
  int32_t nw = 0, nh = 0;
  const TQuad quad = ShapeQuad(shape, nw, nh);

  auto frame = std::make_unique<TFrame>();
  TPixels* made = frame->Picture.get();
  made->SetSize(nw, nh);
  // The quad seldom covers the whole rectangle once turned; what it leaves free has to be
  // transparent.
  made->Clear();
  if (pw > 0 && ph > 0) made->DrawTransformed(picture, quad, smooth);
  // The hot spot keeps its place on the picture; an empty source has no
  // place to keep, so its centre stands for it.
  const TFloatPoint unit{pw > 0 ? (source->HotSpot.X + 0.5) / pw : 0.5,
                         ph > 0 ? (source->HotSpot.Y + 0.5) / ph : 0.5};
  // Maps the unit square onto the quad. The half added above aims at the middle of the hot spot's
  // pixel: X 10 of 100 is 0.105, and in a picture scaled to 200 that lands on 21.
  TQuadMatrix m;
  GetQuadMatrix(quad, m);
  TFloatPoint hot;
  MapQuadPoint(m, unit, hot);
  frame->Setup(made, source->PaperColor, TPoint{TruncClamped(hot.X), TruncClamped(hot.Y)},
               source->PaperPicture.get());
  frame->SetDelay(source->Delay);
  return frame.release();
}

// Selected documents, in order.
std::vector<TImage*> SelectedImages(const TImages& images, const TImagesSelection& s) {
  std::vector<TImage*> result;
  for (int32_t i = s.ImageFirst; i < s.ImageFirst + s.ImageCount; ++i) result.push_back(images.GetImage(i));
  return result;
}

// The frames a command at the level of S works on, phases taken circularly.
std::vector<TFrame*> SourceFrames(const TImages& images, const TImagesSelection& s) {
  // The pointers stay owned by their phases, so the list may be used only until the document
  // changes.
  std::vector<TFrame*> frames;
  auto addPhase = [&](TPhase* phase) {
    for (const auto& frame : phase->Frames) frames.push_back(frame.get());
  };
  switch (LevelOf(s)) {
    case TSelectionLevel::Documents:
      for (TImage* image : SelectedImages(images, s))
        for (int32_t p = 0; p < image->GetPhaseCount(); ++p) addPhase(image->GetPhase(p));
      break;
    case TSelectionLevel::Phases: {
      TImage* image = images.GetImage(s.ImageFirst);
      for (int32_t slot : CircularSlots(*image, s.PhaseFirst, s.PhaseCount)) addPhase(image->GetPhase(slot));
      break;
    }
    case TSelectionLevel::Frames: {
      TPhase* phase = images.GetImage(s.ImageFirst)->GetPhase(s.PhaseFirst);
      for (int32_t f = s.FrameFirst; f < s.FrameFirst + s.FrameCount; ++f)
        frames.push_back(phase->GetFrame(f));
      break;
    }
  }
  return frames;
}

using TPhaseList = std::vector<std::unique_ptr<TPhase>>;
using TFrameList = std::vector<std::unique_ptr<TFrame>>;

// A new phase holding Frames (taken).
std::unique_ptr<TPhase> PhaseOf(TFrameList& frames) {
  auto phase = std::make_unique<TPhase>();
  // Makes empty slots first; PutFrame then fills them one by one and takes each frame over.
  phase->InsertSlots(0, int32_t(frames.size()));
  for (size_t k = 0; k < frames.size(); ++k) phase->PutFrame(int32_t(k), std::move(frames[k]));
  // The first frame is selected, or nothing in a phase without frames.
  phase->FrameSelection = frames.empty() ? TRangeSelection{} : TRangeSelection{0, 1, 0};
  phase->RefreshCaches(dcPhaseStructure);
  return phase;
}

// Inserts Made at phase slot P of Image as one undoable step.
void InsertPhases(TImage* image, int32_t p, TPhaseList& made, const std::string& caption) {
  const int32_t m = int32_t(made.size());
  if (m == 0) return;
  TUpdateScope scope(*image->Changes);
  // Position and number are enough for the record, since an insertion takes nothing out.
  TUndo* undo = image->History ? new TImageInsertPhaseUndo(caption, image, p, m) : nullptr;
  RecordedChange(undo, [&] {
    image->InsertSlots(p, m);
    for (int32_t k = 0; k < m; ++k) image->PutPhase(p + k, std::move(made[size_t(k)]));
    // The inserted phases become the selection, the last one current: two phases at slot 3 give 3,
    // 2, 4.
    image->SetPhaseSelection(TRangeSelection{p, m, p + m - 1});
    image->Changes->Changed(dcPhaseStructure);
  });
}

// Generate at the documents and phases levels: new phases step by step for Slots of Image.
TPhaseList GeneratePhases(TImage* image, const std::vector<int32_t>& slots, const TGenerateOptions& o,
                          TOperationProgress& progress) {
  TPhaseList made;
  // The steps form the outer loop, so the sources repeat as a group: slots A and B with two steps
  // give A1, B1, A2, B2. Counting starts at 1 because step 0 would be the source again.
  for (int32_t j = 1; j <= IntMax(o.Count, 1); ++j)
    for (int32_t slot : slots) {
      TPhase* phase = image->GetPhase(slot);
      TFrameList frames;
      for (const auto& frame : phase->Frames) {
        frames.emplace_back(GenerateStep(frame.get(), j, o));
        progress.Step();
      }
      made.push_back(PhaseOf(frames));
    }
  return made;
}

}  // namespace

namespace {

// The shape at Step of Count on the straight way from the source to the options' goal; the last
// step reaches the goal in full. Multiplying before dividing in 64 bits loses only the final
// fraction. A width of 100 going to 200 percent in four steps gives 125, 150, 175, 200; going to
// 60 pixels, the first step gives (100 * 3 + 60) / 4 = 90.
TShape GenerateShape(TFrame* frame, int32_t step, const TGenerateOptions& o) {
  const int64_t n = IntMax(o.Count, 1), j = step;
  const int64_t pw = frame->Picture->Width, ph = frame->Picture->Height;
  TShape shape;
  shape.W = int32_t(o.IsWidthPercent ? ((n - j) * 100 + int64_t(o.Width) * j) * pw / (n * 100)
                                     : (pw * (n - j) + int64_t(o.Width) * j) / n);
  shape.H = int32_t(o.IsHeightPercent ? ((n - j) * 100 + int64_t(o.Height) * j) * ph / (n * 100)
                                      : (ph * (n - j) + int64_t(o.Height) * j) / n);
  if (o.IsProportional) FitSize(int32_t(pw), int32_t(ph), shape.W, shape.H, shape.W, shape.H);
  // 90 degrees in three steps gives 30, 60, 90. A flip advances by the same fraction, so halfway
  // through an even count the picture is seen edge-on.
  shape.Angle = o.Angle * double(j) / double(n);
  shape.FlipX = o.FlipHorizontal ? double(j) / double(n) : 0;
  shape.FlipY = o.FlipVertical ? double(j) / double(n) : 0;
  return shape;
}

// The whole change at once, without steps. Percentages refer to the frame's own size, so frames of
// different sizes keep their differences: at 150 percent a width of 64 becomes 96 and one of 32
// becomes 48.
TShape TransformShape(TFrame* frame, const TTransformOptions& o) {
  const int32_t pw = frame->Picture->Width, ph = frame->Picture->Height;
  TShape shape;
  shape.W = o.IsWidthPercent ? MulDiv64(pw, o.Width, 100) : o.Width;
  shape.H = o.IsHeightPercent ? MulDiv64(ph, o.Height, 100) : o.Height;
  if (o.IsProportional) FitSize(pw, ph, shape.W, shape.H, shape.W, shape.H);
  shape.Angle = o.Angle;
  shape.FlipX = o.FlipHorizontal ? 1 : 0;
  shape.FlipY = o.FlipVertical ? 1 : 0;
  return shape;
}

}  // namespace

// Draws from the source frame itself and not from the step before, so the losses of resampling do
// not add up along the series. The caller owns the result.
TFrame* GenerateStep(TFrame* frame, int32_t step, const TGenerateOptions& o) {
  return MakeTransformed(frame, GenerateShape(frame, step, o), o.IsAntialiasing);
}

// Leaves the given frame as it is and hands a new one to the caller, as ReplaceSelectedFrames
// expects of its maker.
TFrame* TransformFrame(TFrame* frame, const TTransformOptions& o) {
  return MakeTransformed(frame, TransformShape(frame, o), o.IsAntialiasing);
}

void TImages::Generate(const TGenerateOptions& o) {
  const int32_t total = CountSelectedFrames(o);
  // Nothing selected: leaves before any image or phase is looked up by the selection's indices.
  if (total == 0) return;
  const int32_t count = IntMax(o.Count, 1);
  {
    // Uses the same shapes the drawing uses later, so the sum matches the pictures really made.
    // The frame pointers end with this block, before the document is touched.
    int64_t bytes = 0;
    for (TFrame* frame : SourceFrames(*this, o))
      for (int32_t j = 1; j <= count; ++j) bytes += ShapeBytes(GenerateShape(frame, j, o));
    CheckMadeBytes(bytes);
  }
  // The product is taken in 64 bits and capped, because many frames times many steps can exceed an
  // int32.
  TOperationProgress progress(txtProgressGenerate,
                              int32_t(std::min<int64_t>(int64_t(total) * count, INT32_MAX)));
  switch (LevelOf(o)) {
    case TSelectionLevel::Documents: {
      TUpdateScope scope(*Changes);
      for (TImage* image : SelectedImages(*this, o)) {
        TUpdateScope imageScope(*image->Changes);
        std::vector<int32_t> slots;
        for (int32_t p = 0; p < image->GetPhaseCount(); ++p) slots.push_back(p);
        TPhaseList made = GeneratePhases(image, slots, o, progress);
        // At this level the series goes behind the last phase, and every document with a history
        // gets an undo step of its own.
        InsertPhases(image, image->GetPhaseCount(), made, txtUndoGeneratePhases);
      }
      break;
    }
    case TSelectionLevel::Phases: {
      TImage* image = GetImage(o.ImageFirst);
      TUpdateScope scope(*image->Changes);
      TPhaseList made = GeneratePhases(image, CircularSlots(*image, o.PhaseFirst, o.PhaseCount), o, progress);
      // The selection may run past the last phase and go on at the first. Of 5 phases, 4 from slot
      // 3 are 3, 4, 0, 1; 7 becomes 2, just behind slot 1. A result equal to the phase count stays
      // and appends.
      int32_t p = o.PhaseFirst + o.PhaseCount;
      if (p > image->GetPhaseCount()) p -= image->GetPhaseCount();
      InsertPhases(image, p, made, txtUndoGeneratePhases);
      break;
    }
    case TSelectionLevel::Frames: {
      TImage* image = GetImage(o.ImageFirst);
      TPhase* phase = image->GetPhase(o.PhaseFirst);
      // Opened before the frames are read, as at the other levels, so that an
      // edit still lying over the picture is in them.
      TUpdateScope scope(*phase->Changes);
      TFrameList made;
      for (int32_t j = 1; j <= count; ++j)
        for (int32_t f = o.FrameFirst; f < o.FrameFirst + o.FrameCount; ++f) {
          made.emplace_back(GenerateStep(phase->GetFrame(f), j, o));
          progress.Step();
        }
      // The insertion point lies behind the sources, so their own slots do not move.
      const int32_t at = o.FrameFirst + o.FrameCount, m = int32_t(made.size());
      TUndo* undo =
          phase->GetHistory() ? new TPhaseInsertFrameUndo(txtUndoGenerateFrames, phase, at, m) : nullptr;
      RecordedChange(undo, [&] {
        phase->InsertSlots(at, m);
        for (int32_t k = 0; k < m; ++k) phase->PutFrame(at + k, std::move(made[size_t(k)]));
        phase->SetFrameSelection(TRangeSelection{at, m, at + m - 1});
        phase->Changes->Changed(dcPhaseStructure);
      });
      break;
    }
  }
}

// Puts what Make returns in place of the selected frames and takes ownership of it; nil means that
// the frame stays as it is. Documents and phases get their phases rebuilt whole, while at the
// frames level single frames are exchanged inside their phase.
void ReplaceSelectedFrames(TImages& images, const TImagesSelection& s, const std::string& caption,
                           const std::string& progressText, const TFrameMaker& make) {
  const int32_t total = images.CountSelectedFrames(s);
  if (total == 0) return;
  TOperationProgress progress(progressText, total);
  // New phases for Slots of Image; a frame Make leaves gets an unchanged copy.
  auto remakePhases = [&](TImage* image, const std::vector<int32_t>& slots) {
    TPhaseList made;
    for (int32_t slot : slots) {
      TFrameList frames;
      for (const auto& frame : image->GetPhase(slot)->Frames) {
        // Owned at once, so that an exception on a later frame frees it.
        std::unique_ptr<TFrame> fresh(make(frame.get()));
        if (!fresh) {
          fresh = std::make_unique<TFrame>();
          fresh->AssignFrame(frame.get());
        }
        frames.push_back(std::move(fresh));
        progress.Step();
      }
      made.push_back(PhaseOf(frames));
    }
    return made;
  };
  auto replacePhases = [&](TImage* image, const std::vector<int32_t>& slots, TPhaseList& made) {
    const int32_t m = int32_t(made.size());
    // Also keeps slots.front() below from being asked of an empty list.
    if (m == 0) return;
    TUpdateScope scope(*image->Changes);
    TImageReplacePhaseUndo* undo =
        image->History ? new TImageReplacePhaseUndo(caption, image, slots.front(), m) : nullptr;
    RecordedChange(undo, [&] {
      // Slots and Made run in parallel. The slots are looked up and not counted on from the first,
      // because a circular selection may read 4, 0, 1.
      for (int32_t k = 0; k < m; ++k) {
        const int32_t slot = slots[size_t(k)];
        // The old phase leaves its slot before the new one enters. The undo record takes it over;
        // without a history it is freed here.
        if (undo)
          undo->AddPhase(image->TakePhase(slot));
        else
          image->TakePhase(slot).reset();
        image->PutPhase(slot, std::move(made[size_t(k)]));
      }
      image->SetPhaseSelection(TRangeSelection{slots.front(), m, slots.back()});
      image->Changes->Changed(dcPhaseStructure);
    });
  };
  switch (LevelOf(s)) {
    case TSelectionLevel::Documents: {
      TUpdateScope scope(*images.Changes);
      for (TImage* image : SelectedImages(images, s)) {
        // Opened before remakePhases reads the frames, so that a pending edit is part of them.
        TUpdateScope imageScope(*image->Changes);
        const std::vector<int32_t> slots = CircularSlots(*image, 0, image->GetPhaseCount());
        TPhaseList made = remakePhases(image, slots);
        replacePhases(image, slots, made);
      }
      break;
    }
    case TSelectionLevel::Phases: {
      TImage* image = images.GetImage(s.ImageFirst);
      TUpdateScope scope(*image->Changes);
      const std::vector<int32_t> slots = CircularSlots(*image, s.PhaseFirst, s.PhaseCount);
      TPhaseList made = remakePhases(image, slots);
      replacePhases(image, slots, made);
      break;
    }
    case TSelectionLevel::Frames: {
      TPhase* phase = images.GetImage(s.ImageFirst)->GetPhase(s.PhaseFirst);
      // Before the frames are read: a pending edit goes into them first.
      TUpdateScope scope(*phase->Changes);
      std::vector<std::unique_ptr<TFrame>> made;
      for (int32_t f = s.FrameFirst; f < s.FrameFirst + s.FrameCount; ++f) {
        // A nil result is kept in the list, so that entry k still belongs to slot FrameFirst + k.
        made.emplace_back(make(phase->GetFrame(f)));
        progress.Step();
      }
      const int32_t m = int32_t(made.size());
      TPhaseReplaceFrameUndo* undo =
          phase->GetHistory() ? new TPhaseReplaceFrameUndo(caption, phase, s.FrameFirst, m) : nullptr;
      RecordedChange(undo, [&] {
        for (int32_t k = 0; k < m; ++k) {
          const int32_t slot = s.FrameFirst + k;
          if (!made[size_t(k)]) {
            // The empty entry holds the place of an unchanged frame, which keeps the record's
            // entries in step with the slots.
            if (undo) undo->AddFrame(nullptr);
            continue;
          }
          if (undo)
            undo->AddFrame(phase->TakeFrame(slot));
          else
            phase->TakeFrame(slot).reset();
          phase->PutFrame(slot, std::move(made[size_t(k)]));
        }
        // The selection covers the same frames as before, with the last one current.
        phase->SetFrameSelection(TRangeSelection{s.FrameFirst, m, s.FrameFirst + m - 1});
        phase->Changes->Changed(dcPhaseStructure);
      });
      break;
    }
  }
}

// Adds up the memory of all results first, since a refusal has to come before the first frame is
// replaced. The shapes are worked out again by TransformFrame from the same options, so estimate
// and result agree.
void TImages::Transform(const TTransformOptions& o) {
  int64_t bytes = 0;
  for (TFrame* frame : SourceFrames(*this, o)) bytes += ShapeBytes(TransformShape(frame, o));
  CheckMadeBytes(bytes);
  ReplaceSelectedFrames(*this, o, txtUndoTransform, txtProgressTransform,
                        [&](TFrame* frame) { return TransformFrame(frame, o); });
}
