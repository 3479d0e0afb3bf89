/*
 * Carries out undo and redo for frames, phases and images by exchanging what a record stores with
 * what the document holds now. The constructor captures the old state, so a record has to be built
 * before the operation touches its target. Undo then checks that the target still exists, opens an
 * update scope, swaps, raises change flags, and in many records selects the target. Slot records
 * move owned children between the parent's slots and Held through the TLevel traits, which let one
 * template serve both frames and phases. Structure records instead store raw pointers describing a
 * whole arrangement and rebuild the image from it in Exchange.
 */
#include "document/document_undo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/tree_support.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"

namespace {

// An image outside a list has no Owner and is left unselected. Otherwise its own slot number
// becomes a one-item selection.
void SelectImage(TImage* image) {
  if (image->Owner) image->Owner->SetImageSelection(TRangeSelection{image->Index, 1, image->Index});
}

// The phase is selected inside its image before the image is selected in the list, so the inner
// selection is already right when the outer one changes.
void SelectPhase(TPhase* phase) {
  TImage* image = phase->Owner;
  if (!image) return;
  image->SetPhaseSelection(TRangeSelection{phase->Index, 1, phase->Index});
  SelectImage(image);
}

// Works from the inside out: frame in phase, phase in image, image in list. The climb stops at the
// first level without an owner, so a frame in a detached phase still gets selected within that
// phase.
void SelectFrame(TFrame* frame) {
  TPhase* phase = frame->Owner;
  if (!phase) return;
  phase->SetFrameSelection(TRangeSelection{frame->Index, 1, frame->Index});
  SelectPhase(phase);
}

}  // namespace

// ---------------------------------------------------------------------------
// Bases

TFrameUndo::TFrameUndo(const std::string& caption, TFrame* frame)
    : TUndo(frame->GetHistory(), caption), Frame(frame) {
  // Pairs with the decrement in the destructor. The frame must be non-null, as its history was
  // already read for the base class.
  ++Frame->UndoReferences;
}

// The count is given back only while the pointer is still set; after ForgetObject the frame must
// not be touched.
TFrameUndo::~TFrameUndo() {
  if (Frame) --Frame->UndoReferences;
}

// Clearing the pointer turns later calls of Undo and SelectTarget into no-ops and keeps the
// destructor away from the frame.
void TFrameUndo::ForgetObject(TObject* obj) {
  if (obj == Frame) Frame = nullptr;
}

void TFrameUndo::SelectTarget() {
  if (Frame) SelectFrame(Frame);
}

TPhaseUndo::TPhaseUndo(const std::string& caption, TPhase* phase)
    : TUndo(phase->GetHistory(), caption), Phase(phase) {
  ++Phase->UndoReferences;
}

// Same rule as for frames: a forgotten phase is not dereferenced, so its count is left alone.
TPhaseUndo::~TPhaseUndo() {
  if (Phase) --Phase->UndoReferences;
}

void TPhaseUndo::ForgetObject(TObject* obj) {
  if (obj == Phase) Phase = nullptr;
}

void TPhaseUndo::SelectTarget() {
  if (Phase) SelectPhase(Phase);
}

// Unlike the frame and phase bases, this one keeps no reference count on its target, so it needs
// no destructor of its own.
TImageUndo::TImageUndo(const std::string& caption, TImage* image)
    : TUndo(image->History.get(), caption), Image(image) {}

void TImageUndo::ForgetObject(TObject* obj) {
  if (obj == Image) Image = nullptr;
}

void TImageUndo::SelectTarget() {
  if (Image) SelectImage(Image);
}

// ---------------------------------------------------------------------------
// Frame records

TFrameSetupUndo::TFrameSetupUndo(TFrame* frame, bool savePicture, bool savePaper)
    : TFrameUndo(txtUndoSetupFrame, frame),
      SavePicture(savePicture),
      SavePaper(savePaper),
      PaperColor(frame->PaperColor),
      HotSpot(frame->HotSpot) {
  // Pixels are copied only for the parts the caller is about to change. The flags are stored as
  // well, because Undo must tell "not saved" from a saved picture that is null.
  if (savePicture) Picture.reset(CopyPixels(frame->Picture.get()));
  if (savePaper) PaperPicture.reset(CopyPixels(frame->PaperPicture.get()));
}

void TFrameSetupUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  Frame->DropThumbnail();
  // Exchanges ownership of the two pixel objects without copying pixels. Without the flag test, an
  // unsaved picture would be replaced by null.
  if (SavePicture) std::swap(Frame->Picture, Picture);
  std::swap(Frame->PaperColor, PaperColor);
  if (SavePaper) std::swap(Frame->PaperPicture, PaperPicture);
  std::swap(Frame->HotSpot, HotSpot);
  Frame->Changes->Changed(dcFrameAll);
  SelectTarget();
}

TFrameSetPaperUndo::TFrameSetPaperUndo(TFrame* frame)
    : TFrameUndo(txtUndoPaper, frame),
      PaperColor(frame->PaperColor),
      PaperPicture(CopyPixels(frame->PaperPicture.get())) {}

// Colour and paper graphic are exchanged together, since the record stores them as one state; a
// second call restores the first one.
void TFrameSetPaperUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  Frame->DropThumbnail();
  std::swap(Frame->PaperColor, PaperColor);
  std::swap(Frame->PaperPicture, PaperPicture);
  Frame->Changes->Changed(dcFramePaper);
  SelectTarget();
}

TFrameClearPictureRectUndo::TFrameClearPictureRectUndo(TFrame* frame)
    : TFrameUndo(txtUndoClearPicture, frame), Picture(CopyPixels(frame->Picture.get())) {}

void TFrameClearPictureRectUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  Frame->DropThumbnail();
  // Swaps pixel contents rather than pointers, so the frame keeps the same picture object and the
  // record keeps the same buffer for the next exchange.
  Frame->Picture->SwapWith(0, 0, Picture.get());
  Frame->Changes->Changed(dcFramePictureAll);
  SelectTarget();
}

namespace {

// Whether Source, placed at the picture's corner, differs from Picture inside Tile.
bool ChangesTile(const TPixels* picture, const TPixels* source, const TRect& tile) {
  // Limiting the comparison to the source's bounds keeps the reads inside it. Pixels of the tile
  // that the source does not cover count as unchanged.
  const TRect r = IntersectRects(tile, source->Bounds);
  if (IsEmptyRect(r)) return false;
  // A row is compared as raw bytes, so a difference in any channel, alpha included, makes the tile
  // count as changed.
  const size_t bytes = size_t(r.Width()) * sizeof(TBGRA);
  for (int32_t row = r.Top; row < r.Bottom; ++row)
    if (std::memcmp(picture->PixelAt(r.Left, row), source->PixelAt(r.Left, row), bytes) != 0) return true;
  return false;
}

}  // namespace

TFrameSetPictureRectUndo::TFrameSetPictureRectUndo(TFrame* frame, const TRect& rect, const TPixels* source)
    : TFrameUndo(txtUndoPaint, frame) {
  // Clipping first keeps every later tile inside the picture, for the copy here and the swap in
  // Undo.
  Rect = IntersectRects(rect, frame->Picture->Bounds);
  if (IsEmptyRect(Rect)) {
    // An empty intersection is stored as a plain zero rectangle with no tiles, so the record
    // exists but swaps nothing.
    Rect = TRect{};
    return;
  }
  const TPixels* picture = frame->Picture.get();
  // The grid starts at the rectangle's corner, not at multiples of TileSize, and the last column
  // and row are cut short. A rectangle from 10 to 150 across gives tiles 10 to 74, 74 to 138 and
  // 138 to 150.
  for (int32_t top = Rect.Top; top < Rect.Bottom; top += TileSize)
    for (int32_t left = Rect.Left; left < Rect.Right; left += TileSize) {
      const TRect tile{left, top, std::min(left + TileSize, Rect.Right),
                       std::min(top + TileSize, Rect.Bottom)};
      // Without a source nothing is known about the coming pixels, so every tile is kept.
      if (source && !ChangesTile(picture, source, tile)) continue;
      auto pixels = std::make_unique<TPixels>(tile.Width(), tile.Height());
      // The negative offset brings the tile's corner to 0,0 of its own small buffer: for a tile at
      // 74,10 the picture is placed at -74,-10.
      pixels->CopyFrom(-tile.Left, -tile.Top, picture);
      Tiles.push_back(TTile{TPoint{tile.Left, tile.Top}, std::move(pixels)});
    }
}

void TFrameSetPictureRectUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  TPixels* picture = Frame->Picture.get();
  for (TTile& tile : Tiles) {
    // Moving the picture's origin to the tile's corner makes 0,0 in the swap mean that corner.
    // Tiles do not overlap, so their order does not matter.
    picture->Origin = tile.At;
    picture->SwapWith(0, 0, tile.Pixels.get());
  }
  // The origin has to return to zero, or later drawing into this picture would be shifted by the
  // last tile's position.
  picture->Origin = TPoint{};
  // The whole clipped rectangle is invalidated, including tiles that were skipped as unchanged.
  Frame->InvalidateRect(Rect);
  Frame->Changes->Changed(dcFramePicture);
  SelectTarget();
}

TFrameSetHotSpotUndo::TFrameSetHotSpotUndo(TFrame* frame)
    : TFrameUndo(txtUndoHotSpot, frame), HotSpot(frame->HotSpot) {}

void TFrameSetHotSpotUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  std::swap(Frame->HotSpot, HotSpot);
  Frame->Changes->Changed(dcFrameHotSpot);
  SelectTarget();
}

TFrameSetDelayUndo::TFrameSetDelayUndo(TFrame* frame)
    : TFrameUndo(txtUndoDelay, frame), Delay(frame->Delay) {}

void TFrameSetDelayUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  // The record takes the frame's current delay in exchange, which is what makes the next call a
  // redo.
  double current = Frame->Delay;
  Frame->Delay = Delay;
  Delay = current;
  Frame->Changes->Changed(dcFrameDelay);
  SelectTarget();
}

// ---------------------------------------------------------------------------
// Slot records

namespace {

// How the slot records reach the target, the children and the selection of each level.
template <class Slots>
struct TLevel;

// Frame level: the parent is a phase and the children are its frames. The members must match those
// of the phase level below by name and meaning, because the slot templates call them without
// knowing the level.
template <>
struct TLevel<TPhaseFrameSlots> {
  static constexpr int32_t StructureFlag = dcPhaseStructure;
  static TPhase* Target(const TPhaseUndo& undo) { return undo.Phase; }
  static int32_t Count(const TPhase* phase) { return phase->GetFrameCount(); }
  static TFrame* Get(const TPhase* phase, int32_t index) { return phase->GetFrame(index); }
  static void Put(TPhase* phase, int32_t index, std::unique_ptr<TFrame> frame) {
    phase->PutFrame(index, std::move(frame));
  }
  static std::unique_ptr<TFrame> Take(TPhase* phase, int32_t index) { return phase->TakeFrame(index); }
  static TRangeSelection Selection(const TPhase* phase) { return phase->FrameSelection; }
  static void SetSelection(TPhase* phase, const TRangeSelection& sel) { phase->SetFrameSelection(sel); }
};

// Phase level: the parent is an image and the children are its phases, with the image's own
// structure flag.
template <>
struct TLevel<TImagePhaseSlots> {
  static constexpr int32_t StructureFlag = dcImageStructure;
  static TImage* Target(const TImageUndo& undo) { return undo.Image; }
  static int32_t Count(const TImage* image) { return image->GetPhaseCount(); }
  static TPhase* Get(const TImage* image, int32_t index) { return image->GetPhase(index); }
  static void Put(TImage* image, int32_t index, std::unique_ptr<TPhase> phase) {
    image->PutPhase(index, std::move(phase));
  }
  static std::unique_ptr<TPhase> Take(TImage* image, int32_t index) { return image->TakePhase(index); }
  static TRangeSelection Selection(const TImage* image) { return image->PhaseSelection; }
  static void SetSelection(TImage* image, const TRangeSelection& sel) { image->SetPhaseSelection(sel); }
};

// Exchanges Sel with the parent's current selection of its children.
template <class Slots>
void SwapSelection(typename Slots::Parent* parent, TRangeSelection& sel) {
  // The current selection is copied out before SetSelection overwrites it. Call this after the
  // children have moved, because the incoming selection belongs to the list as it is then.
  TRangeSelection current = TLevel<Slots>::Selection(parent);
  TLevel<Slots>::SetSelection(parent, sel);
  sel = current;
}

// The slot of the k-th child from Index in a list of n children, straight on
// or going round.
template <bool Around>
int32_t SlotAt(int32_t index, int32_t k, int32_t n) {
  // Going round, index 3 in a list of 5 gives slots 3, 4 and 0 for k = 0, 1 and 2. The caller must
  // make sure that n is not zero.
  if constexpr (Around)
    return (index + k) % n;
  else
    return index + k;
}

// Whether the slots can be walked at all: going round an empty list cannot.
template <bool Around>
bool CanWalk(int32_t n) {
  return !Around || n > 0;
}

// Moves Count children from Index out of the parent into Held, then drops their slots.
template <class Slots, bool Around>
void TakeChildren(typename Slots::Parent* parent, int32_t index, int32_t count,
                  std::vector<std::unique_ptr<typename Slots::Child>>& held) {
  using L = TLevel<Slots>;
  // The length is read once, before any slot is dropped; taking a child empties its slot but
  // leaves the list as long as it was, so the modulo stays valid through the loop.
  const int32_t n = L::Count(parent);
  for (int32_t k = 0; k < count && CanWalk<Around>(n); ++k)
    held.push_back(L::Take(parent, SlotAt<Around>(index, k, n)));
  // The slots go only after their children are in Held, which now owns them; Held keeps the
  // walking order that putting back relies on.
  parent->DeleteSlots(index, count);
}

// Opens slots at Index for the held children, puts them back in order and empties Held.
template <class Slots>
void PutBackChildren(typename Slots::Parent* parent, int32_t index,
                     std::vector<std::unique_ptr<typename Slots::Child>>& held) {
  const int32_t n = static_cast<int32_t>(held.size());
  // The slots are opened empty first, then filled in Held's order, so a child taken k-th lands at
  // Index + k again.
  parent->InsertSlots(index, n);
  for (int32_t k = 0; k < n; ++k)
    TLevel<Slots>::Put(parent, index + k, std::move(held[static_cast<size_t>(k)]));
  held.clear();
}

// Puts the held phases back at Index onwards (circularly), the others after
// them in their circular order, and empties Held.
void PutBackPhasesAround(TImage* image, int32_t index, std::vector<std::unique_ptr<TPhase>>& held) {
  // Here n counts the phases that stayed and m the held ones. Take A B C D E with three deleted
  // from index 3: D, E and A are held, B and C stayed, so n is 2 and m is 3.
  const int32_t n = image->GetPhaseCount();
  const int32_t m = static_cast<int32_t>(held.size());
  const int32_t total = n + m;
  if (total > 0) {
    // Everything that allocates comes before anything moves.
    std::vector<std::unique_ptr<TPhase>> order(static_cast<size_t>(total));
    // The new slots go at the end; their place is unimportant, since every slot is refilled from
    // the order list below.
    image->InsertSlots(n, m);
    for (int32_t k = 0; k < m; ++k)
      order[static_cast<size_t>((index + k) % total)] = std::move(held[static_cast<size_t>(k)]);
    // Finds the first remaining phase that followed the deleted run. With index 1 and A D E left,
    // start is 1, which is D; if the run reached or passed the end, the follower is slot 0.
    const int32_t start = index < n ? index : 0;
    // Remaining phases continue after the held ones. In the example of D, E and A held, those take
    // places 3, 4 and 0, then B goes to (3+3) % 5 = 1 and C to 2, giving A B C D E.
    for (int32_t j = 0; j < n; ++j)
      order[static_cast<size_t>((index + m + j) % total)] = image->TakePhase((start + j) % n);
    // Runs once all phases sit in the order list, so no slot is overwritten while it still owns a
    // phase.
    for (int32_t i = 0; i < total; ++i) image->PutPhase(i, std::move(order[static_cast<size_t>(i)]));
  }
  held.clear();
}

}  // namespace

template <class Slots>
TSlotUndo<Slots>::TSlotUndo(const std::string& caption, Parent* parent, int32_t index, int32_t count)
    : Slots::Base(caption, parent), Index(index), Count(count) {
  // Room for Count children is set aside now, so adding up to that many later does not reallocate
  // while a child is between owners. Clearing Held keeps this capacity.
  Held.reserve(static_cast<size_t>(count));
}

// Sel captures the parent's selection at construction, so build the record before the insertion
// changes it.
template <class Slots>
TSlotInsertUndo<Slots>::TSlotInsertUndo(const std::string& caption, Parent* parent, int32_t index,
                                        int32_t count)
    : TSlotUndo<Slots>(caption, parent, index, count), Sel(TLevel<Slots>::Selection(parent)) {}

template <class Slots>
void TSlotInsertUndo<Slots>::Undo() {
  Parent* parent = TLevel<Slots>::Target(*this);
  if (!parent) return;
  TUpdateScope scope(*parent->Changes);
  TakeChildren<Slots, false>(parent, this->Index, this->Count, this->Held);  // inserted ones lie straight on
  parent->Changes->Changed(TLevel<Slots>::StructureFlag);
  // Sel belongs to the list without the inserted children, so it is applied after they are out;
  // the selection that went with them is kept for Redo.
  SwapSelection<Slots>(parent, Sel);
}

template <class Slots>
void TSlotInsertUndo<Slots>::Redo() {
  Parent* parent = TLevel<Slots>::Target(*this);
  if (!parent) return;
  TUpdateScope scope(*parent->Changes);
  // Relies on Held being filled by a preceding Undo. Held is empty afterwards, ready for the next
  // one.
  PutBackChildren<Slots>(parent, this->Index, this->Held);
  parent->Changes->Changed(TLevel<Slots>::StructureFlag);
  SwapSelection<Slots>(parent, Sel);
}

template <class Slots>
TSlotDeleteUndo<Slots>::TSlotDeleteUndo(const std::string& caption, Parent* parent, int32_t index,
                                        int32_t count)
    : TSlotUndo<Slots>(caption, parent, index, count), Sel(TLevel<Slots>::Selection(parent)) {}

// Call once per removed child in walking order from Index, since the position in Held decides the
// slot it returns to.
template <class Slots>
void TSlotDeleteUndo<Slots>::Hold(std::unique_ptr<Child> child) {
  this->Held.push_back(std::move(child));
}

template <class Slots>
void TSlotDeleteUndo<Slots>::Undo() {
  Parent* parent = TLevel<Slots>::Target(*this);
  if (!parent) return;
  TUpdateScope scope(*parent->Changes);
  if constexpr (Slots::Circular) {
    PutBackPhasesAround(parent, this->Index, this->Held);
  } else {
    // Held is emptied by the call below, so its size is read first. Count then becomes the number
    // really put back, and Redo removes exactly those frames even if fewer were handed over than
    // announced.
    const int32_t n = static_cast<int32_t>(this->Held.size());
    PutBackChildren<Slots>(parent, this->Index, this->Held);
    this->Count = n;
  }
  parent->Changes->Changed(TLevel<Slots>::StructureFlag);
  SwapSelection<Slots>(parent, Sel);
  this->SelectTarget();
}

template <class Slots>
void TSlotDeleteUndo<Slots>::Redo() {
  Parent* parent = TLevel<Slots>::Target(*this);
  if (!parent) return;
  TUpdateScope scope(*parent->Changes);
  // Walks the same way as the deletion did: straight on for frames, round the end for phases. Held
  // is empty at this point because Undo cleared it.
  TakeChildren<Slots, Slots::Circular>(parent, this->Index, this->Count, this->Held);
  parent->Changes->Changed(TLevel<Slots>::StructureFlag);
  SwapSelection<Slots>(parent, Sel);
  this->SelectTarget();
}

// Nulls must be handed over too: the position in Held is the offset from Index, so leaving one out
// would shift the later children to wrong slots.
template <class Slots>
void TSlotReplaceUndo<Slots>::Hold(std::unique_ptr<Child> child) {
  this->Held.push_back(std::move(child));
}

// Both levels raise the phase-structure flag: the children were exchanged in place.
template <class Slots>
void TSlotReplaceUndo<Slots>::Undo() {
  typename Slots::Parent* parent = TLevel<Slots>::Target(*this);
  if (!parent) return;
  TUpdateScope scope(*parent->Changes);
  std::vector<std::unique_ptr<Child>>& held = this->Held;
  const int32_t n = TLevel<Slots>::Count(parent);
  for (size_t k = 0; k < held.size() && CanWalk<Slots::Circular>(n); ++k) {
    if (!held[k]) continue;
    const int32_t slot = SlotAt<Slots::Circular>(this->Index, static_cast<int32_t>(k), n);
    // The present child is taken out before the other one goes in, so it has an owner throughout
    // and ends up in the same place in Held for the next exchange.
    std::unique_ptr<Child> current = TLevel<Slots>::Take(parent, slot);
    TLevel<Slots>::Put(parent, slot, std::move(held[k]));
    held[k] = std::move(current);
  }
  parent->Changes->Changed(dcPhaseStructure);
}

// The header declares these as extern templates, so their code is generated here, where the member
// bodies and TLevel are visible. A further slot level needs its own TLevel and its own set of
// lines.
template class TSlotUndo<TPhaseFrameSlots>;
template class TSlotInsertUndo<TPhaseFrameSlots>;
template class TSlotDeleteUndo<TPhaseFrameSlots>;
template class TSlotReplaceUndo<TPhaseFrameSlots>;
template class TSlotUndo<TImagePhaseSlots>;
template class TSlotInsertUndo<TImagePhaseSlots>;
template class TSlotDeleteUndo<TImagePhaseSlots>;
template class TSlotReplaceUndo<TImagePhaseSlots>;

// Removes nothing itself; the operation passes the frames on through AddFrame as it takes them
// out.
TPhaseDeleteFrameUndo::TPhaseDeleteFrameUndo(TPhase* phase, int32_t index, int32_t count)
    : TSlotDeleteUndo(txtUndoDeleteFrames, phase, index, count) {}

TImageDeletePhaseUndo::TImageDeletePhaseUndo(TImage* image, int32_t index, int32_t count)
    : TSlotDeleteUndo(txtUndoDeletePhases, image, index, count) {}

// ---------------------------------------------------------------------------
// Image records

TImageStructureUndo::TImageStructureUndo(const std::string& caption, TImage* image)
    : TImageUndo(caption, image) {
  // Records the arrangement as it is at construction, so the record must exist before anything is
  // moved.
  TakeSnapshot(Clip);
}

void TImageStructureUndo::TakeSnapshot(TImageStructureUndoClip& clip) const {
  // Starting from an empty clip lets the same object be reused. The pointers stored here own
  // nothing; the image or a record keeps the objects alive.
  clip = TImageStructureUndoClip{};
  for (const auto& phase : Image->Phases) {
    clip.Phases.push_back(
        TImageStructureUndoClip::TPhaseEntry{phase.get(), phase->GetFrameCount(), phase->FrameSelection});
    // Frames form one flat list that the per-phase counts cut up again: counts 2, 0 and 3 mean
    // entries 0 to 1, none, and 2 to 4.
    for (const auto& frame : phase->Frames) clip.Frames.push_back(frame.get());
  }
  clip.PhaseCount = Image->GetPhaseCount();
  clip.PhaseSelection = Image->PhaseSelection;
  clip.FrameCount = static_cast<int32_t>(clip.Frames.size());
}

void TImageStructureUndo::Undo() {
  if (!Image) return;
  // A plain rearrangement has no phases outside the image, so nothing comes in and nothing leaves.
  std::vector<std::unique_ptr<TPhase>> none;
  Exchange(none, {});
}

void TImageStructureUndo::Exchange(std::vector<std::unique_ptr<TPhase>>& held,
                                   const std::vector<TPhase*>& leaving) {
  TUpdateScope scope(*Image->Changes);
  // Taken before the first slot changes; it becomes the stored arrangement at the end and so
  // serves the opposite direction.
  TImageStructureUndoClip current;
  TakeSnapshot(current);

  // Grow every list and make room for what is taken out first, so that a
  // failure leaves the image as it was.
  const int32_t oldPhaseCount = Image->GetPhaseCount();
  std::vector<int32_t> oldFrameCounts(Clip.Phases.size(), 0);
  TTakenItems<TPhase> phases;
  TTakenItems<TFrame> frames;
  size_t frameRoom = 0;
  for (const auto& phase : Image->Phases) frameRoom += phase->Frames.size();
  for (const auto& phase : held)
    if (phase) frameRoom += phase->Frames.size();
  // Room for the phases in the image plus those coming from Held, as both end up in the same pool.
  phases.Reserve(static_cast<size_t>(oldPhaseCount) + held.size());
  frames.Reserve(frameRoom);
  size_t grown = 0;
  try {
    // The stored arrangement's slots are added behind the old ones, so the old contents stay in
    // place until all growing has succeeded. With 3 phases now and 2 stored, the list is 5 long
    // for a while.
    Image->InsertSlots(oldPhaseCount, Clip.PhaseCount);
    for (; grown < Clip.Phases.size(); ++grown) {
      // This phase may lie in Held rather than in the image; its frame list is grown the same way.
      TPhase* phase = Clip.Phases[grown].Phase;
      oldFrameCounts[grown] = phase->GetFrameCount();
      phase->InsertSlots(oldFrameCounts[grown], Clip.Phases[grown].FrameCount);
    }
  } catch (...) {
    // Only phases that were fully grown are cut back. The added slots are at the end and still
    // empty, so shrinking loses no frame.
    for (size_t i = 0; i < grown; ++i) {
      TPhase* phase = Clip.Phases[i].Phase;
      phase->Frames.resize(static_cast<size_t>(oldFrameCounts[i]));
    }
    Image->Phases.resize(static_cast<size_t>(oldPhaseCount));
    throw;
  }

  // Drop the old slots, keeping what was in them.
  for (int32_t i = 0; i < oldPhaseCount; ++i) phases.Add(Image->TakePhase(i));
  // Removing the emptied front leaves just the new slots, numbered from 0. Of the 5 in the
  // example, 2 remain.
  Image->Phases.erase(Image->Phases.begin(), Image->Phases.begin() + oldPhaseCount);
  // Phases from outside join the pool, so the fill below can look each one up by pointer without
  // caring where it came from.
  for (std::unique_ptr<TPhase>& phase : held) phases.Add(std::move(phase));
  for (size_t i = 0; i < Clip.Phases.size(); ++i) {
    TPhase* phase = Clip.Phases[i].Phase;
    for (int32_t j = 0; j < oldFrameCounts[i]; ++j) frames.Add(phase->TakeFrame(j));
    // Each stored phase now has only its empty new slots, while its former frames wait in the pool
    // for whichever phase they belong to.
    phase->Frames.erase(phase->Frames.begin(), phase->Frames.begin() + oldFrameCounts[i]);
  }
  // Phases that drop out give up their frames as well, since the stored arrangement may place
  // those frames in other phases. Their empty slots remain.
  for (TPhase* phase : leaving)
    if (phase)
      for (int32_t j = 0; j < phase->GetFrameCount(); ++j) frames.Add(phase->TakeFrame(j));

  // Fill in the stored arrangement.
  size_t next = 0;
  // The position in the flat frame list runs on across phases, so the phases must be filled in the
  // stored order.
  for (size_t i = 0; i < Clip.Phases.size(); ++i) {
    const TImageStructureUndoClip::TPhaseEntry& entry = Clip.Phases[i];
    Image->PutPhase(static_cast<int32_t>(i), phases.Take(entry.Phase));
    TUpdateScope phaseScope(*entry.Phase->Changes);
    for (int32_t j = 0; j < entry.FrameCount; ++j) entry.Phase->PutFrame(j, frames.Take(Clip.Frames[next++]));
    // A phase that lost its frames refreshes its caches too.
    if (entry.FrameCount > 0 || oldFrameCounts[i] > 0) entry.Phase->Changes->Changed(dcPhaseStructure);
    // Set once the frames are in place, because the selection refers to the phase's new frame
    // list.
    entry.Phase->SetFrameSelection(entry.FrameSelection);
  }
  Image->Changes->Changed(dcImageStructure);
  Image->SetPhaseSelection(Clip.PhaseSelection);
  // The arrangement found on entry becomes the stored one, so calling Exchange again reverses this
  // call.
  Clip = std::move(current);
  // The entries were moved from above and are null by now. Held is then refilled in the order of
  // the leaving list, so equal positions in both name the same phase.
  held.clear();
  for (TPhase* phase : leaving) held.push_back(phases.Take(phase));
}

TImageConvertUndo::TImageConvertUndo(const std::string& caption, TImage* image, int32_t newPhaseCount,
                                     int32_t oldPhaseCount)
    : TImageStructureUndo(caption, image),
      NewPhases(static_cast<size_t>(newPhaseCount), nullptr),
      OldPhases(static_cast<size_t>(oldPhaseCount)) {
  // Room for either side, so that an exchange never allocates for the phases it hands back.
  OldPhases.reserve(static_cast<size_t>(std::max(newPhaseCount, oldPhaseCount)));
}

// Keeps a plain pointer, as the image owns the new phase while the conversion stands. An index
// outside the count given to the constructor throws.
void TImageConvertUndo::SetNewPhase(int32_t index, TPhase* phase) {
  NewPhases.at(static_cast<size_t>(index)) = phase;
}

// The record becomes the owner of the replaced phase. The index is checked in the same way.
void TImageConvertUndo::SetOldPhase(int32_t index, std::unique_ptr<TPhase> phase) {
  OldPhases.at(static_cast<size_t>(index)) = std::move(phase);
}

// The old phases go into the image and the new ones come out into the record.
void TImageConvertUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  // The pointers must be collected before the exchange, which moves the phases out of OldPhases.
  TPhaseArray coming;
  coming.reserve(OldPhases.size());
  for (const auto& phase : OldPhases) coming.push_back(phase.get());
  Exchange(OldPhases, NewPhases);
  // These phases are now owned by OldPhases. Their frames are already gone, and this deals with
  // the empty slots left behind.
  for (TPhase* phase : NewPhases)
    if (phase) EmptyPhaseSlots(phase);
  // The two lists change roles for the next call. If 2 phases were converted into 1, then after
  // undoing, OldPhases holds that 1 and NewPhases names the 2 back in the image.
  NewPhases = std::move(coming);
}

TImageSetIsHeadingUndo::TImageSetIsHeadingUndo(TImage* image)
    : TImageUndo(txtUndoHeading, image), IsHeading(image->IsHeading) {}

// The flag is exchanged, not just restored, so the same call also redoes. Selecting the target
// affects only the list's image selection, not the phases or frames inside.
void TImageSetIsHeadingUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  std::swap(Image->IsHeading, IsHeading);
  Image->Changes->Changed(dcImageIsHeading);
  SelectTarget();
}

TImageSetZeroAngleUndo::TImageSetZeroAngleUndo(TImage* image)
    : TImageUndo(txtUndoZeroAngle, image), ZeroAngle(image->ZeroAngle) {}

// Swaps the stored angle with the image's own and raises the angle's flag alone, as nothing else
// in the image changes.
void TImageSetZeroAngleUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  std::swap(Image->ZeroAngle, ZeroAngle);
  Image->Changes->Changed(dcImageZeroAngle);
  SelectTarget();
}

TImageSetIsLoopUndo::TImageSetIsLoopUndo(TImage* image)
    : TImageUndo(txtUndoLoop, image), IsLoop(image->IsLoop) {}

// Works like the other single-value image records; the value from before the change is captured in
// the constructor.
void TImageSetIsLoopUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  std::swap(Image->IsLoop, IsLoop);
  Image->Changes->Changed(dcImageIsLoop);
  SelectTarget();
}
