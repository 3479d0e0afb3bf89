/*
 * Works out which images, phases and frames a command applies to, and carries out three edits:
 * blending pairs of frames into new ones, setting delays and setting hot spots. The blending
 * helpers finish a new frame before handing it to a phase or image. The three edits share a shape:
 * they return early on an empty list or without Images, then hold an update scope on
 * Images->Changes and a progress scope while they loop, stopping once Progress returns false. The
 * two that ask the user do so before opening these scopes, so a declined dialog changes no frame.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/frame_box.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "document/wait_form.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_file_edit.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/file_edit_support.h"
#include "shell/hot_spot_form.h"
#include "widgets/command.h"
#include "widgets/input_form.h"

namespace {

// Caps the sides of a blended picture, and bounds entered hot spot coordinates in both directions.
constexpr int32_t LargestPicture = 16384;

// The progress dialog of one routine, closed on every path; without a
// dialog (or with one already running) the work goes on unshown.
class TProgressScope {
 public:
  TProgressScope(const std::string& caption, int32_t min, int32_t max) {
    // Active records that this scope opened the dialog, so the destructor never ends one that an
    // outer routine is still showing.
    if (WaitForm && !WaitForm->GetActive()) {
      WaitForm->ExecuteBegin(caption, min, max);
      Active = true;
    }
  }
  ~TProgressScope() {
    if (Active && WaitForm) WaitForm->ExecuteEnd();
  }
  // A copy would carry Active along and end the dialog twice.
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;
  // False once the user cancelled.
  bool Progress(int32_t position) { return !Active || !WaitForm || WaitForm->Progress(position); }

 private:
  bool Active = false;
};

// ---- Blending ----

// Where a frame's picture lies when its hot spot sits at the origin.
TRect PlacedRect(const TFrame* frame) {
  // A 10 x 8 picture with its hot spot at (2, 3) gives (-2, -3, 8, 5).
  return TRect{-frame->HotSpot.X, -frame->HotSpot.Y, -frame->HotSpot.X + frame->Picture->Width,
               -frame->HotSpot.Y + frame->Picture->Height};
}

TRect Offset(const TRect& r, const TRect& u) {
  return TRect{r.Left - u.Left, r.Top - u.Top, r.Right - u.Left, r.Bottom - u.Top};
}

// Halves the alpha in the four bands of Picture around Hole.
void HalveAlphaAround(TPixels& picture, const TRect& hole) {
  // Clamping the hole keeps the bands inside the picture when the hole reaches past an edge. The
  // top and bottom bands take the full width and the side bands just the rows between, so no pixel
  // is halved twice.
  const int32_t w = picture.Width, h = picture.Height;
  const int32_t top = std::clamp(hole.Top, 0, h), bottom = std::clamp(hole.Bottom, 0, h);
  const int32_t left = std::clamp(hole.Left, 0, w), right = std::clamp(hole.Right, 0, w);
  for (const TRect& band : {TRect{0, 0, w, top}, TRect{0, top, left, bottom}, TRect{right, top, w, bottom},
                            TRect{0, bottom, w, h}})
    if (band.Right > band.Left && band.Bottom > band.Top) picture.MultiplyAlpha(band, 128);
}

TRect PlacedAt(TPoint at, const TPixels* p) { return TRect{at.X, at.Y, at.X + p->Width, at.Y + p->Height}; }

// Into Result (sized Size): First at its place, transparent elsewhere; Second
// mixed in evenly; what only First covers at half its alpha.
void BlendPictures(TPixels& result, const TPixels* first, TPoint firstAt, const TPixels* second,
                   TPoint secondAt, TSize size) {
  // The fill clears what lies around First and the copy supplies the rest, so together they give
  // the whole canvas defined contents before Second is mixed in. The halving comes last and spares
  // Second's rectangle, where the mix has already weighted the two.
  result.SetSize(size.cx, size.cy);
  const TRect all{0, 0, size.cx, size.cy};
  result.FillRectAround(all, IntersectRects(PlacedAt(firstAt, first), all), TRGBA{0, 0, 0, 0});
  result.CopyFrom(firstAt.X, firstAt.Y, first);
  result.MixFrom(secondAt.X, secondAt.Y, second, 128);
  HalveAlphaAround(result, PlacedAt(secondAt, second));
}

// One paper picture alone, at its frame's place and half its alpha.
std::unique_ptr<TPixels> HalfPaper(const TPixels* paper, const TRect& at, TSize size) {
  // The paper may cover just part of the canvas, so the canvas is cleared before the copy.
  auto result = std::make_unique<TPixels>(size.cx, size.cy);
  result->Clear();
  result->CopyFrom(at.Left, at.Top, paper);
  // The rectangle is built from the paper's own size, since the right and bottom of at come from
  // the frame's picture.
  result->MultiplyAlpha(TRect{at.Left, at.Top, at.Left + paper->Width, at.Top + paper->Height}, 128);
  return result;
}

// Averages the three low bytes separately, rounding down, and leaves the top byte zero. Bytes 0xFF
// and 0x02 sum to 257 and give 0x80; masking before adding keeps a sum from carrying into the next
// byte.
TColor MeanColor(TColor a, TColor b) {
  TColor result = 0;
  for (int shift = 0; shift < 24; shift += 8)
    result |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
  return result;
}

std::unique_ptr<TFrame> BlendedFrame(const TFrame* first, const TFrame* second) {
  auto frame = std::make_unique<TFrame>();
  // A frame paired with itself is duplicated at full alpha, with its own delay and paper.
  if (first == second) {
    frame->Setup(first->Picture.get(), first->PaperColor, first->HotSpot, first->PaperPicture.get());
    frame->SetDelay(first->Delay);
    return frame;
  }
  // Both frames are laid with their hot spots on one point. With (-2, -3, 8, 5) and (-5, -1, 1, 5)
  // the union is (-5, -3, 8, 5): a 13 x 8 canvas with the pictures at (3, 0) and (0, 2), and the
  // common hot spot at (5, 3). Where the cap applies, it cuts at the right and bottom, as the
  // offsets count from the top left.
  const TRect r1 = PlacedRect(first), r2 = PlacedRect(second);
  const TRect u = UnionRects(r1, r2);
  const TSize size{std::min(u.Right - u.Left, LargestPicture), std::min(u.Bottom - u.Top, LargestPicture)};
  const TRect at1 = Offset(r1, u), at2 = Offset(r2, u);
  const TPoint p1{at1.Left, at1.Top}, p2{at2.Left, at2.Top};
  // The picture is made in the new frame's own, which Setup then keeps.
  TPixels* picture = frame->Picture.get();
  BlendPictures(*picture, first->Picture.get(), p1, second->Picture.get(), p2, size);
  std::unique_ptr<TPixels> paper;
  // Paper pictures follow the same placement as the pictures. If just one frame has one, it goes
  // in at half alpha; if neither has, Setup gets null.
  if (first->PaperPicture && second->PaperPicture) {
    paper = std::make_unique<TPixels>();
    BlendPictures(*paper, first->PaperPicture.get(), p1, second->PaperPicture.get(), p2, size);
  } else if (first->PaperPicture) {
    paper = HalfPaper(first->PaperPicture.get(), at1, size);
  } else if (second->PaperPicture) {
    paper = HalfPaper(second->PaperPicture.get(), at2, size);
  }
  frame->Setup(picture, MeanColor(first->PaperColor, second->PaperColor), TPoint{-u.Left, -u.Top},
               paper.get());
  frame->SetDelay((double(first->Delay) + double(second->Delay)) / 2);
  return frame;
}

// Needs both frames, and First must belong to a phase that belongs to an image; InsertBlendFrames
// checks this. The result goes right after First in its phase, or as a one-frame phase right after
// First's phase.
void InsertBlended(const TBlendItem& item) {
  std::unique_ptr<TFrame> frame = BlendedFrame(item.First, item.Second);
  TPhase* phase = item.First->Owner;
  if (item.AsPhase) {
    auto newPhase = std::make_unique<TPhase>();
    // The slot must exist before the frame is put in it, and the phase is completed here because
    // InsertPhase takes over its ownership.
    newPhase->InsertSlots(0, 1);
    newPhase->PutFrame(0, std::move(frame));
    newPhase->FrameSelection = TRangeSelection{0, 1, 0};
    newPhase->RefreshCaches(dcPhaseStructure);
    TImage* image = phase->Owner;
    image->InsertPhase(phase->Index + 1, std::move(newPhase));
  } else {
    phase->InsertFrame(item.First->Index + 1, std::move(frame));
  }
}

// ---- Delays and hot spots ----

int32_t RoundedDelay(const TFrame* frame) { return RoundInt(double(frame->Delay)); }

}  // namespace

// Narrows from images to phases to frames, stopping at the first level whose box decides the
// command or whose selected count is not one. With one image and three phases selected, the range
// is those phases with all their frames, even if the frame box decides. Without Images, or during
// an update, both All flags stay false.
void TCommands::GetTargetRange(TCommand* command, TImagesSelection& range) {
  range = TImagesSelection{};
  range.AllPhases = range.AllFrames = false;
  if (!Images || Images->Changes->GetUpdating()) return;
  TComponent* deciding = fileedit::DecidingControl(command);
  const TRangeSelection images = Images->ImageSelection, phases = Images->PhaseSelection,
                        frames = Images->FrameSelection;
  range.ImageFirst = images.First;
  range.ImageCount = images.Count;
  if (fileedit::IsImageBox(deciding) || images.Count != 1) {
    range.AllPhases = range.AllFrames = true;
    return;
  }
  range.PhaseFirst = phases.First;
  range.PhaseCount = phases.Count;
  if (!fileedit::IsPhaseBox(deciding) && phases.Count == 1) {
    if (!fileedit::IsFrameBox(deciding) && frames.Count == 1) {
      // One image, one phase and one frame are selected and none of the three boxes decides, so
      // the full selection applies.
      range = Images->GetSelection();
      return;
    }
    range.FrameFirst = frames.First;
    range.FrameCount = frames.Count;
    return;
  }
  range.AllFrames = true;
}

void TCommands::InsertBlendFrames(const TBlendList& list) {
  if (list.empty() || !Images) return;
  // Declared before the progress scope, so it is destroyed after it: the dialog closes first, then
  // the update ends.
  TUpdateScope bracket(*Images->Changes);
  TProgressScope progress(txtProgressBlend, 1, int32_t(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    const TBlendItem& item = list[i];
    // An incomplete item is skipped but still advances the progress.
    if (item.First && item.Second && item.First->Owner && item.First->Owner->Owner) InsertBlended(item);
    if (!progress.Progress(int32_t(i) + 1)) break;
  }
}

void TCommands::SetDelay(const std::vector<TFrame*>& frames) {
  if (frames.empty() || !Images) return;
  const int32_t firstDelay = RoundedDelay(frames.front());
  const bool allEqual = std::all_of(frames.begin(), frames.end(),
                                    [&](const TFrame* f) { return RoundedDelay(f) == firstDelay; });
  // Offers the shared rounded delay, or 100 percent when the delays differ, which serves as a
  // neutral starting value for scaling.
  std::string text = allEqual ? FormatInt(firstDelay) : FormatPercent(100);
  TInputForm form(nullptr);
  if (!form.Execute(txtSetDelayCaption, txtSetDelayPrompt, text, DelaysHelpContext())) return;
  int32_t value = 0;
  bool isPercent = false;
  if (!ParseNumberPercent(text, value, isPercent)) return;
  // The lower bound of 1 keeps zero and negative entries out of the delays.
  value = isPercent ? std::clamp(value, 1, 10000) : std::clamp(value, 1, 1000000);
  TUpdateScope bracket(*Images->Changes);
  TProgressScope progress(txtProgressDelay, 0, int32_t(frames.size()));
  for (size_t i = 0; i < frames.size(); ++i) {
    TFrame* frame = frames[i];
    // Scales each frame's own delay in floating point, as 10000 * 1000000 would overflow 32 bits.
    // 250 percent of 40 gives 100; 1 percent of 20 rounds to 0 and is raised to 1.
    const double delay =
        isPercent ? std::clamp(RoundInt(value * double(frame->Delay) / 100), 1, 1000000) : double(value);
    frame->SetDelay(delay);
    if (!progress.Progress(int32_t(i) + 1)) break;
  }
}

void TCommands::SetHotSpot(const std::vector<TFrame*>& frames) {
  if (frames.empty() || !Images) return;
  THotSpotForm* form = GetHotSpotForm();
  const TFrame* first = frames.front();
  form->HotSpotX = first->HotSpot.X;
  form->HotSpotY = first->HotSpot.Y;
  // An axis starts as set and is cleared below if the frames disagree on it. After Execute the
  // same flags tell which axes to write, so an axis left unset keeps each frame's own value.
  form->IsXSet = form->IsYSet = true;
  form->IsXPercent = form->IsYPercent = false;
  for (const TFrame* frame : frames) {
    if (frame->HotSpot.X != first->HotSpot.X) form->IsXSet = false;
    if (frame->HotSpot.Y != first->HotSpot.Y) form->IsYSet = false;
  }
  if (!form->Execute() || (!form->IsXSet && !form->IsYSet)) return;
  auto axis = [](bool set, bool percent, int32_t value, int32_t own, int32_t size) {
    if (!set) return own;
    // A percentage is taken of size - 1, so that 100 percent means the last pixel: column 63 in a
    // picture 64 wide. It is worked out per frame, so frames of different sizes get different
    // points.
    const int32_t v = percent ? MulAddDiv(size - 1, value, 50, 100) : value;
    return std::clamp(v, -LargestPicture, LargestPicture);
  };
  TUpdateScope bracket(*Images->Changes);
  TProgressScope progress(txtProgressHotSpot, 0, int32_t(frames.size()));
  for (size_t i = 0; i < frames.size(); ++i) {
    TFrame* frame = frames[i];
    frame->SetHotSpot(TPoint{
        axis(form->IsXSet, form->IsXPercent, form->HotSpotX, frame->HotSpot.X, frame->Picture->Width),
        axis(form->IsYSet, form->IsYPercent, form->HotSpotY, frame->HotSpot.Y, frame->Picture->Height)});
    if (!progress.Progress(int32_t(i) + 1)) break;
  }
}
