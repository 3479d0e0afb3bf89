/*
 * Paints with the pictures of a file, stepping through its images, phases and frames. The pictures
 * pass through three caches, Source as loaded, Scaled to the nib size and Tinted with the current
 * colour, and Rebuild makes the dab from the current tinted frame. EditorChanged only clears
 * validity flags; the work is done when a dab, a step, an area or the session end needs it.
 * AfterDab requests a step that the next GetDab carries out, and EndSession moves on to the next
 * image.
 */
#include "brushes/file_nib.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "brushes/editor.h"
#include "brushes/sub_pixel_shift.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "platform/graphics.h"
#include "platform/metafile.h"
#include "platform/system.h"
#include "raster/pixels.h"

namespace {

// The top 8 bits of the 16-bit fraction: 10.5 is 0x000A8000 and gives 128, the middle of the
// pixel.
inline uint8_t SubPosition(int32_t v) { return uint8_t((v >> 8) & 255); }

// A - B for hot-spot arithmetic: hot spots come from files and are not
// limited to their pictures, so the difference is clamped, never wrapped.
inline int32_t ClampedDiff(int64_t a, int64_t b) {
  return int32_t(std::clamp<int64_t>(a - b, INT32_MIN, INT32_MAX));
}

// V scaled by Num/Den with a 64-bit product, the result clamped to 32 bits.
inline int32_t ScaleClamped(int32_t v, int32_t num, int32_t den) {
  // Den must not be zero; the callers pass a size already known to be positive.
  return int32_t(std::clamp<int64_t>(int64_t(v) * num / den, INT32_MIN, INT32_MAX));
}

// True unless at least one phase of one image holds a frame.
bool HasNoFrames(const TImages& images) {
  for (const auto& image : images.ImageList)
    for (const auto& phase : image->Phases)
      if (phase->GetFrameCount() > 0) return false;
  return true;
}

// A new frame picture W x H, transparent, then Source stretched over it.
void StretchInto(TPixels* picture, int32_t w, int32_t h, const TPixels* source, bool smooth) {
  picture->SetSize(w, h);
  picture->Clear();
  if (!source->GetEmpty()) picture->StretchDraw(picture->Bounds, source, smooth);
}

// A new picture list of Source's shape: each image with its heading and zero
// angle, its phases and frames; Fill(source frame, new frame) gives each new
// frame its picture and hot spot.
template <class TFill>
std::unique_ptr<TImages> MapFrames(const TImages& source, TFill fill) {
  // The copy must keep the source's shape exactly: Advance picks indexes by the counts in Scaled,
  // and CurrentFrame uses the same indexes in Tinted.
  auto mapped = std::make_unique<TImages>(false);
  for (int32_t i = 0; i < source.GetImageCount(); ++i) {
    const TImage* sourceImage = source.GetImage(i);
    mapped->NewImage(i, false, false, nfBlank);
    TImage* image = mapped->GetImage(i);
    image->SetIsHeading(sourceImage->IsHeading);
    image->SetZeroAngle(sourceImage->ZeroAngle);
    for (int32_t j = 0; j < sourceImage->GetPhaseCount(); ++j) {
      const TPhase* sourcePhase = sourceImage->GetPhase(j);
      image->InsertNewPhase(j, false, nfBlank);
      TPhase* phase = image->GetPhase(j);
      for (int32_t k = 0; k < sourcePhase->GetFrameCount(); ++k) {
        phase->InsertNewFrame(k, nfBlank);
        fill(*sourcePhase->GetFrame(k), *phase->GetFrame(k));
      }
    }
  }
  return mapped;
}

}  // namespace

TFileNib::TFileNib() = default;
TFileNib::~TFileNib() { FreeCaches(); }

void TFileNib::FreeCaches() {
  Source.reset();
  Scaled.reset();
  Tinted.reset();
}

void TFileNib::Reload() {
  IsLoaded = false;
  IsScaled = false;
  IsTinted = false;
  Invalidate();
}

// ---- The three caches ----

void TFileNib::LoadSource() {
  // Set before the attempt, so a missing or unreadable file is not tried again for each dab; a
  // change of file name or Reload allows another try.
  IsLoaded = true;
  Source.reset();
  // Empty until a load succeeds: a file that fails to read leaves nothing to paint with.
  IsEmpty = true;
  ImageIndex = PhaseIndex = FrameIndex = 0;
  const std::string& fileName = Editor->NibFileName;
  if (!IsExistingFile(fileName)) return;
  // The file itself: the name may spell it with "\" or in another letter case.
  Source.reset(LoadFileAsImages(ResolvePath(fileName)));
  if (!Source) return;
  if (auto* images = dynamic_cast<TImages*>(Source.get()))
    IsEmpty = HasNoFrames(*images);
  else if (auto* graphic = dynamic_cast<TGraphic*>(Source.get()))
    IsEmpty = graphic->GetEmpty();
}

void TFileNib::ScaleSource() {
  IsScaled = true;
  Scaled.reset();
  if (!Source) return;
  const bool smooth = Editor->IsAntiAliasing;
  auto scaled = std::make_unique<TImages>(false);

  if (auto* images = dynamic_cast<TImages*>(Source.get())) {
    // Starting at 1 keeps the divisions by maxW and maxH below valid when the pictures are empty.
    int32_t maxW = 1, maxH = 1;
    for (const auto& image : images->ImageList)
      for (const auto& phase : image->Phases)
        for (const auto& frame : phase->Frames) {
          maxW = std::max(maxW, frame->Picture->Width);
          maxH = std::max(maxH, frame->Picture->Height);
        }
    int32_t nw = 0, nh = 0;
    FitSize(maxW, maxH, Size, Size, nw, nh);
    nw = std::max(nw, 1);
    nh = std::max(nh, 1);
    scaled = MapFrames(*images, [&](const TFrame& sourceFrame, TFrame& frame) {
      std::unique_ptr<TPixels> composed(sourceFrame.ComposePicture());
      const int32_t pw = composed->Width, ph = composed->Height;
      // All frames share one factor, so their relative sizes survive. If the largest extent of 200
      // x 100 is fitted to 40 x 20, a 50 x 50 frame becomes 10 x 10. The minimum of 1 keeps tiny
      // frames from vanishing.
      const int32_t w = std::max(MulDiv64(pw, nw, maxW), 1), h = std::max(MulDiv64(ph, nh, maxH), 1);
      StretchInto(frame.Picture.get(), w, h, composed.get(), smooth);
      // An empty picture gives no scale of its own: its hot spot takes
      // the factor every frame shares.
      const TPoint hot = sourceFrame.HotSpot;
      // Scaled by the frame's own rounded size, so the spot keeps its relative place: 25 of 50
      // becomes 25 * 10 / 50 = 5.
      frame.HotSpot = TPoint{pw > 0 ? ScaleClamped(hot.X, w, pw) : ScaleClamped(hot.X, nw, maxW),
                             ph > 0 ? ScaleClamped(hot.Y, h, ph) : ScaleClamped(hot.Y, nh, maxH)};
    });
  } else if (auto* graphic = dynamic_cast<TGraphic*>(Source.get())) {
    int32_t w = 0, h = 0;
    FitSize(graphic->GetWidth(), graphic->GetHeight(), Size, Size, w, h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    scaled->NewImage(0, true, true, nfBlank);
    TFrame* frame = scaled->GetImage(0)->GetPhase(0)->GetFrame(0);
    TPixels* picture = frame->Picture.get();
    if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
      StretchInto(picture, w, h, pixels, smooth);
    } else if (auto* metafile = dynamic_cast<TMetafile*>(graphic)) {
      picture->SetSize(w, h);
      picture->Clear();
      // Rendered straight at the final size, not stretched from a raster copy as other graphics
      // are.
      picture->RenderGraphic(metafile, smooth);
    } else {
      TPixels full;
      full.Assign(graphic);
      StretchInto(picture, w, h, &full, smooth);
    }
    frame->HotSpot = TPoint{w / 2, h / 2};
  }
  Scaled = std::move(scaled);
}

void TFileNib::TintScaled() {
  IsTinted = true;
  Tinted.reset();
  if (!Scaled) return;
  const TColor color = RGBAToColor(Editor->Color);
  // Tints copies, because Scaled must keep its untinted pictures for the next colour and for
  // ApplyToArea. The colour's alpha is left to Rebuild, which is why a change of alpha alone does
  // not clear IsTinted.
  Tinted = MapFrames(*Scaled, [color](const TFrame& sourceFrame, TFrame& frame) {
    const TPixels* from = sourceFrame.Picture.get();
    frame.Picture->SetSize(from->Width, from->Height);
    frame.Picture->CopyFrom(0, 0, from);
    frame.Picture->TintRect(frame.Picture->Bounds, color);
    frame.HotSpot = sourceFrame.HotSpot;
  });
}

void TFileNib::RebuildCaches() {
  // Each step reads the result of the one before but does not mark later ones stale. Code that
  // clears an early flag must see to the later ones too, as Reload does.
  if (!IsLoaded) LoadSource();
  if (!IsScaled) ScaleSource();
  if (!IsTinted) TintScaled();
}

TFrame* TFileNib::CurrentFrame() const {
  // The indexes are checked on each use, since the lists can be rebuilt between dabs. Rebuild
  // answers nullptr with an empty dab, HotSpotOf with the dab's middle.
  if (IsEmpty || !Tinted || ImageIndex < 0 || ImageIndex >= Tinted->GetImageCount()) return nullptr;
  const TImage* image = Tinted->GetImage(ImageIndex);
  if (PhaseIndex < 0 || PhaseIndex >= image->GetPhaseCount()) return nullptr;
  const TPhase* phase = image->GetPhase(PhaseIndex);
  if (FrameIndex < 0 || FrameIndex >= phase->GetFrameCount()) return nullptr;
  return phase->GetFrame(FrameIndex);
}

// ---- Stepping through an animated file ----

void TFileNib::Advance(int32_t x, int32_t y) {
  if (!IsScaled) RebuildCaches();
  if (!Scaled || ImageIndex < 0 || ImageIndex >= Scaled->GetImageCount()) return;
  Invalidate();
  const TImage* image = Scaled->GetImage(ImageIndex);
  const int32_t n = image->GetPhaseCount();
  if (n == 0) {
    PhaseIndex = 0;
    FrameIndex = 0;
    return;
  }
  if (image->IsHeading) {
    // A dab on the same spot has no direction, so the last heading is kept.
    if (x != LastX || y != LastY)
      Heading = GetFloatPointAngle(TFloatPoint{(double(x) - LastX) / 65536.0, (double(y) - LastY) / 65536.0});
    // Heading is in radians and ZeroAngle in degrees; both become fractions of a turn. With 8
    // phases, a quarter turn and a zero angle of 180, the index is 8 * (0.25 - 0.5) = -2, which
    // wraps to phase 6. An index of 8 wraps to 0.
    const int64_t index = Round(n * (Heading / (2 * std::numbers::pi) - image->ZeroAngle / 360.0));
    int32_t phase = int32_t(index % n);
    if (phase < 0) phase += n;
    PhaseIndex = phase;
  } else {
    PhaseIndex = Random(n);
  }
  const int32_t frames = image->GetPhase(PhaseIndex)->GetFrameCount();
  if (frames > 0) {
    // Phases may hold different numbers of frames: an index past this
    // phase's last frame starts it over too.
    ++FrameIndex;
    if (FrameIndex >= frames || FrameIndex < 0) FrameIndex = 0;
    // The reference point moves only halfway to the dab, which steadies the heading against
    // jitter: from 0, a dab at 8 leaves it at 4. The 64-bit sum cannot overflow.
    LastX = int32_t((int64_t(x) + LastX) / 2);
    LastY = int32_t((int64_t(y) + LastY) / 2);
  } else {
    FrameIndex = 0;
  }
}

// ---- Overrides ----

void TFileNib::EditorChanged(TObject* sender, int32_t flags) {
  TPenNib::EditorChanged(sender, flags);
  // A new file name makes all three stages stale, a new size the last two, and a new colour only
  // the tint.
  if (flags & edNibFile) IsLoaded = false;
  if (flags & (edAntiAliasing | edNibFile | edNibSize)) IsScaled = false;
  // An unselected nib needs no tint yet; Selected clears IsTinted when it comes back into use.
  if (!IsSelected) return;
  if (flags & (edAntiAliasing | edColorRGB | edNibFile | edNibSize)) IsTinted = false;
  if (flags & (edAntiAliasing | edColorRGB | edColorAlpha | edNibFile | edNibSize)) Invalidate();
}

void TFileNib::Selected() {
  TPenNib::Selected();
  IsTinted = false;
}

void TFileNib::Deselected() {
  TPenNib::Deselected();
  IsTinted = false;
  // Only the tinted copy is dropped, so selecting the nib again costs a new tint but no load or
  // scaling.
  Tinted.reset();
}

void TFileNib::EndSession() {
  TPenNib::EndSession();
  // The image count below comes from Scaled, which may be stale if the size or file changed after
  // the last dab.
  if (!IsScaled) {
    RebuildCaches();
    Invalidate();
  }
  if (Scaled && Scaled->GetImageCount() > 1) {
    // Phase and frame restart because the next image may hold fewer of them. The image index
    // wraps: with three images, 2 is followed by 0.
    PhaseIndex = 0;
    FrameIndex = 0;
    ++ImageIndex;
    if (ImageIndex >= Scaled->GetImageCount() || ImageIndex < 0) ImageIndex = 0;
    Invalidate();
  }
}

void TFileNib::HotSpotOf(const TPixels* dab, bool adjust, uint8_t sx, uint8_t sy, TPoint& hot) const {
  const bool smooth = Editor->IsAntiAliasing;
  if (const TFrame* frame = CurrentFrame())
    hot = frame->HotSpot;
  else if (smooth)
    hot = TPoint{(dab->Width - 1) / 2, (dab->Height - 1) / 2};
  else
    hot = TPoint{dab->Width / 2, dab->Height / 2};
  // Rebuild shifts the frame by the sub-position less 128, modulo 256. At 200 that is 72/256 of a
  // pixel; at 50 it wraps to 178/256, a whole pixel too far, so the hot spot grows by one to move
  // the dab back.
  if (adjust && smooth) {
    if (sx < 128) hot.X = ClampedDiff(hot.X, -1);
    if (sy < 128) hot.Y = ClampedDiff(hot.Y, -1);
  }
}

void TFileNib::GetCursorDab(int32_t pressure, TPixels*& dab, TPoint& hot) {
  // The middle of the pixel means no shift, hence no hot spot adjustment. A pending step is left
  // pending, so showing the cursor does not advance the animation.
  EnsureDab(128, 128, uint8_t(pressure));
  dab = Dab.get();
  HotSpotOf(Dab.get(), false, 128, 128, hot);
}

void TFileNib::GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot) {
  const bool smooth = Editor->IsAntiAliasing;
  // Without anti-aliasing the position is fixed at the middle, so where the dab falls within a
  // pixel cannot alter it.
  const uint8_t sx = smooth ? SubPosition(x) : 128, sy = smooth ? SubPosition(y) : 128;
  // The step waits for the next dab because a heading image needs the new position. It must come
  // before EnsureDab, which builds from the indexes it sets.
  if (IsAdvancePending) {
    IsAdvancePending = false;
    Advance(x, y);
  }
  EnsureDab(sx, sy, uint8_t(pressure));
  dab = Dab.get();
  HotSpotOf(Dab.get(), true, sx, sy, hot);
}

void TFileNib::AfterDab(int32_t) { IsAdvancePending = true; }

void TFileNib::Rebuild() {
  if (!IsTinted) RebuildCaches();
  const TFrame* frame = CurrentFrame();
  if (!frame) {
    Dab->SetSize(0, 0);
    return;
  }
  const uint8_t alpha = PressureAlpha(Editor->Color.A, DabPressure);
  if (Editor->IsAntiAliasing) {
    SubPixelShift(Dab.get(), uint8_t(SubY - 128), uint8_t(SubX - 128), frame->Picture.get());
  } else {
    Dab->SetSize(frame->Picture->Width, frame->Picture->Height);
    Dab->CopyFrom(0, 0, frame->Picture.get());
  }
  Dab->MultiplyAlpha(Dab->Bounds, alpha);
}

void TFileNib::ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                           TPixels* area) {
  if (!IsScaled) {
    RebuildCaches();
    Invalidate();
  }
  // The strewn frames come from Scaled, so the image index is checked against
  // it: Tinted exists only once a dab was built since the nib was selected.
  if (!Scaled || IsEmpty || ImageIndex < 0 || ImageIndex >= Scaled->GetImageCount()) {
    TPenNib::ApplyToArea(x, y, pressure, areaLeft, areaTop, area);
    return;
  }
  const uint8_t alpha = PressureAlpha(Editor->Color.A, uint8_t(pressure));
  // Stamps collect in a separate picture because the area's own alpha decides where they go, and
  // its pixels later tint and mask them.
  TPixels stamps(area->Width, area->Height);
  stamps.Clear();
  const TImage* image = Scaled->GetImage(ImageIndex);
  const int32_t phases = image->GetPhaseCount();
  const int32_t size = std::max(Size, 1);
  for (int32_t py = 0; py < area->Height; ++py) {
    const TBGRA* row = area->PixelAt(0, py);
    for (int32_t px = 0; px < area->Width; ++px) {
      // About one covered pixel in Size receives a stamp: at size 20, 10000 covered pixels get
      // roughly 500.
      if (row[px].A == 0 || Random(size) != 0 || phases == 0) continue;
      const TPhase* phase = image->GetPhase(Random(phases));
      const int32_t frames = phase->GetFrameCount();
      if (frames == 0) continue;
      const TFrame* frame = phase->GetFrame(Random(frames));
      stamps.DrawMaxAlphaOpacity(ClampedDiff(px, frame->HotSpot.X), ClampedDiff(py, frame->HotSpot.Y),
                                 frame->Picture.get(), alpha);
    }
  }
  // The stamps take the area's colour, so untinted frames serve here. The mask then trims whatever
  // spills past the area before the result replaces it.
  stamps.TintFrom(0, 0, area);
  stamps.MaskAlpha(0, 0, area);
  area->CopyFrom(0, 0, &stamps);
}
