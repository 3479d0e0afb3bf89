/*
 * Carries out the edits of one animation frame: picture, paper, hot spot and delay. The undoable
 * edits open an update scope, build their undo record while the old values still stand, and change
 * the fields inside RecordedChange, ending with a change notice. Without a history the record is
 * nil and the same code runs. NewDefault and AssignFrame write the fields directly. Pictures
 * handed in are copied, so a frame shares no pixels with its caller.
 */
#include "document/frames.h"

#include <cmath>
#include <memory>
#include <string>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/document_undo.h"
#include "document/image_defaults.h"
#include "document/paper_layouts.h"
#include "document/tree_support.h"
#include "foundation/geometry.h"
#include "foundation/undo.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "raster/pixels.h"

double LimitDelay(double value) {
  // Written as a negation because comparisons with NaN are false: NaN ends here as 0, while a test
  // for value < 0 would let it through.
  if (!(value >= 0)) return 0;
  if (value > MaxFrameDelay) return MaxFrameDelay;
  return value;
}

TPixels* CopyPixels(const TPixels* source) {
  if (!source) return nullptr;
  // Held by a unique_ptr until the copy is complete, so an exception in CopyFrom frees it; after
  // that the caller owns it.
  auto copy = std::make_unique<TPixels>(source->Width, source->Height);
  copy->CopyFrom(0, 0, source);
  return copy.release();
}

namespace {

// Dest becomes Graphic at its own size; a picture of our own is copied
// directly, any other graphic converts itself through Assign. Nil empties.
void AssignPicture(TPixels& dest, TGraphic* graphic) {
  if (!graphic) {
    dest.SetSize(0, 0);
  } else if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    dest.SetSize(pixels->Width, pixels->Height);
    dest.CopyFrom(0, 0, pixels);
  } else {
    dest.Assign(graphic);
  }
}

// Says the refusal of a default paper once for each paper setting: every
// new frame of that paper would meet it again.
void SayPaperRefusal(const Exception& refusal) {
  // Kept only to compare addresses; the graphic is never reached through it.
  static const TGraphic* saidGraphic = nullptr;
  static TPaperLayout saidLayout = plNone;
  static std::string saidText;
  if (saidGraphic == ImageDefaults.PaperGraphic.get() && saidLayout == ImageDefaults.PaperLayout &&
      saidText == refusal.Message)
    return;
  saidGraphic = ImageDefaults.PaperGraphic.get();
  saidLayout = ImageDefaults.PaperLayout;
  saidText = refusal.Message;
  // Runs while the catch block of MakeDefaultPaper is still handling the refusal, which is why the
  // exception itself is not passed.
  if (Application)
    Application->HandleException(nullptr);
}

// The default paper picture of a W x H frame from the configured graphic,
// laid out as the paper dialog lays it out. A paper that cannot be made
// never stops the frame being made: the frame keeps its paper colour.
TPixels* MakeDefaultPaper(int32_t w, int32_t h) {
  TGraphic* graphic = ImageDefaults.PaperGraphic.get();
  if (!graphic || ImageDefaults.PaperLayout == plNone) return nullptr;
  const TPaperSource source(graphic);
  try {
    // EAbort passes through to the caller and must be caught ahead of the general handler, which
    // would turn it into a frame without a paper picture.
    return LayOutPaper(source, ImageDefaults.PaperLayout, w, h).release();
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& refusal) {
    SayPaperRefusal(refusal);
    return nullptr;
  }
}

}  // namespace

TFrame::TFrame() : Picture(std::make_unique<TPixels>()), Changes(std::make_unique<TFrameChanges>(this)) {}

// The pictures go first and the notifier last, after the undo records have
// forgotten the frame.
TFrame::~TFrame() {
  Picture.reset();
  PaperPicture.reset();
  Thumbnail.reset();
  ForgetInUndoRecords(this);
  Changes.reset();
}

TUndoHistory* TFrame::GetHistory() const {
  // Climbs from the frame to its phase and on to its image; a loose frame therefore records no
  // undo.
  if (!Owner || !Owner->Owner) return nullptr;
  return Owner->Owner->History.get();
}

void TFrame::Setup(TGraphic* picture, TColor paperColor, TPoint hotSpot, TPixels* paperPicture) {
  TUpdateScope scope(*Changes);
  // The two flags tell the record which pictures are about to be replaced. They use the same
  // identity tests as the change below and must stay in step with them.
  TUndo* undo = GetHistory()
                    ? new TFrameSetupUndo(this, picture != Picture.get(), paperPicture != PaperPicture.get())
                    : nullptr;
  RecordedChange(undo, [&] {
    DropThumbnail();
    PaperColor = paperColor;
    // A caller may draw into the frame's own Picture and hand it back; it is then left alone
    // instead of being resized and copied onto itself.
    if (picture != Picture.get()) AssignPicture(*Picture, picture);
    if (paperPicture != PaperPicture.get()) PaperPicture.reset(CopyPixels(paperPicture));
    HotSpot = hotSpot;
    Changes->Changed(dcFrameAll);
  });
}

void TFrame::NewDefault() {
  DropThumbnail();
  Picture->SetSizeCleared(ImageDefaults.Width, ImageDefaults.Height);
  const int32_t w = Picture->Width, h = Picture->Height;
  // Whole-number halves: a 33 x 32 picture gets the hot spot 16, 16.
  HotSpot = TPoint{w / 2, h / 2};
  PaperColor = ImageDefaults.PaperColor;
  // Freed before the new paper is made, so the two are not in memory together.
  PaperPicture.reset();
  PaperPicture.reset(MakeDefaultPaper(w, h));
  Delay = 100.0;
}

void TFrame::AssignFrame(const TFrame* source) {
  if (source == this) return;
  DropThumbnail();
  AssignPicture(*Picture, source->Picture.get());
  HotSpot = source->HotSpot;
  PaperColor = source->PaperColor;
  PaperPicture.reset(CopyPixels(source->PaperPicture.get()));
  Delay = double(source->Delay);
}

void TFrame::SetPaper(TColor paperColor, TPixels* paperPicture) {
  if (paperColor == PaperColor && paperPicture == PaperPicture.get()) return;
  TUpdateScope scope(*Changes);
  TUndo* undo = GetHistory() ? new TFrameSetPaperUndo(this) : nullptr;
  RecordedChange(undo, [&] {
    PaperColor = paperColor;
    if (paperPicture != PaperPicture.get()) PaperPicture.reset(CopyPixels(paperPicture));
    DropThumbnail();
    Changes->Changed(dcFramePaper);
  });
}

void TFrame::ClearPicture() {
  TUpdateScope scope(*Changes);
  TUndo* undo = GetHistory() ? new TFrameClearPictureRectUndo(this) : nullptr;
  RecordedChange(undo, [&] {
    DropThumbnail();
    Picture->Clear();
    AddThumbnailDirtyRect(Picture->Bounds);
    Changes->Changed(dcFramePictureAll);
  });
}

void TFrame::SetPictureRect(const TPixels* source, const TRect& rect) {
  if (!source || IsEmptyRect(IntersectRects(rect, source->Bounds))) return;
  TUpdateScope scope(*Changes);
  TUndo* undo = GetHistory() ? new TFrameSetPictureRectUndo(this, rect, source) : nullptr;
  RecordedChange(undo, [&] {
    // The clip limits the copy to Rect, although the source is placed at 0, 0. It has to be
    // widened again afterwards, or later drawing into Picture would be cut to this part.
    Picture->SetClipRect(rect);
    Picture->CopyFrom(0, 0, source);
    Picture->SetClipRect(Picture->Bounds);
    InvalidateRect(rect);
    Changes->Changed(dcFramePictureRect);
  });
}

void TFrame::InvalidateRect(const TRect& rect) {
  AddThumbnailDirtyRect(rect);
  // The dirty area belongs to the document list, three owners up; a frame outside a document only
  // marks its thumbnail.
  if (Owner && Owner->Owner && Owner->Owner->Owner) Owner->Owner->Owner->Changes->AddDirtyRect(rect);
}

TPixels* TFrame::ComposePicture() const {
  if (!PaperPicture) return CopyPixels(Picture.get());
  auto result = std::make_unique<TPixels>(Picture->Width, Picture->Height);
  const TRect paper =
      MakeBounds((Picture->Width - PaperPicture->Width) / 2, (Picture->Height - PaperPicture->Height) / 2,
                 PaperPicture->Width, PaperPicture->Height);
  // The paper may be larger than the picture: 140 over 100 pixels gives Left -20, and both sides
  // are cut off.
  result->CopyFrom(paper.Left, paper.Top, PaperPicture.get());
  result->FillRectAround(result->Bounds, paper, TRGBA{});
  result->DrawOver(0, 0, Picture.get());
  return result.release();
}

void TFrame::SetHotSpot(TPoint hotSpot) {
  if (hotSpot == HotSpot) return;
  TUpdateScope scope(*Changes);
  TUndo* undo = GetHistory() ? new TFrameSetHotSpotUndo(this) : nullptr;
  RecordedChange(undo, [&] {
    HotSpot = hotSpot;
    Changes->Changed(dcFrameHotSpot);
  });
}

void TFrame::SetDelay(double delay) {
  // Limited before the comparison: asking for 2000000 on a frame already at 1000000 is no change
  // and leaves no undo step.
  delay = LimitDelay(delay);
  if (delay == double(Delay)) return;
  TUpdateScope scope(*Changes);
  TUndo* undo = GetHistory() ? new TFrameSetDelayUndo(this) : nullptr;
  RecordedChange(undo, [&] {
    Delay = delay;
    Changes->Changed(dcFrameDelay);
  });
}
