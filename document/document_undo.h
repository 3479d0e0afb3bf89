#pragma once
// The undo records of the document tree. Most are swap records: they hold the
// other state of what they change, and Undo exchanges it with the model's
// current state, so the same routine also redoes. After a swap a record raises
// the change flags of what it changed and, for most, selects the changed object
// so that the user sees what was undone. Every picture, frame and phase a
// record holds is owned by it. A record whose target was destroyed does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/frames.h"
#include "document/selections.h"
#include "foundation/undo.h"
#include "platform/types.h"

class TPixels;
class TPhase;
class TImage;

// ---- Bases ----

// A change of one frame; counts itself in Frame->UndoReferences.
class TFrameUndo : public TUndo {
 public:
  TFrameUndo(const std::string& caption, TFrame* frame);
  ~TFrameUndo() override;
  void ForgetObject(TObject* obj) override;
  // Selects the frame in its phase, the phase in its image, the image in its list.
  void SelectTarget();

  TFrame* Frame;
};

// A change of one phase; counts itself in Phase->UndoReferences.
class TPhaseUndo : public TUndo {
 public:
  TPhaseUndo(const std::string& caption, TPhase* phase);
  ~TPhaseUndo() override;
  void ForgetObject(TObject* obj) override;
  void SelectTarget();

  TPhase* Phase;
};

// A change of one image, in the image's own history.
class TImageUndo : public TUndo {
 public:
  TImageUndo(const std::string& caption, TImage* image);
  void ForgetObject(TObject* obj) override;
  void SelectTarget();

  TImage* Image;
};

// ---- Frame records ----

class TFrameSetupUndo : public TFrameUndo {
 public:
  TFrameSetupUndo(TFrame* frame, bool savePicture, bool savePaper);
  void Undo() override;

  bool SavePicture;
  bool SavePaper;
  std::unique_ptr<TPixels> Picture;
  TColor PaperColor;
  std::unique_ptr<TPixels> PaperPicture;
  TPoint HotSpot;
};

class TFrameSetPaperUndo : public TFrameUndo {
 public:
  explicit TFrameSetPaperUndo(TFrame* frame);
  void Undo() override;

  TColor PaperColor;
  std::unique_ptr<TPixels> PaperPicture;
};

class TFrameClearPictureRectUndo : public TFrameUndo {
 public:
  explicit TFrameClearPictureRectUndo(TFrame* frame);
  void Undo() override;

  std::unique_ptr<TPixels> Picture;
};

// Keeps the old pixels of Rect in tiles. Given the pixels about to be put in
// (Source, placed at the picture's corner), it keeps only the tiles they
// change: a thin stroke across a big picture keeps a strip, not the whole
// rectangle. Undo swaps the kept tiles; the others are the same either way.
class TFrameSetPictureRectUndo : public TFrameUndo {
 public:
  TFrameSetPictureRectUndo(TFrame* frame, const TRect& rect, const TPixels* source = nullptr);
  void Undo() override;

  static constexpr int32_t TileSize = 64;
  struct TTile {
    TPoint At;  // in the picture
    std::unique_ptr<TPixels> Pixels;
  };
  TRect Rect;  // clipped to the picture
  std::vector<TTile> Tiles;
};

class TFrameSetHotSpotUndo : public TFrameUndo {
 public:
  explicit TFrameSetHotSpotUndo(TFrame* frame);
  void Undo() override;

  TPoint HotSpot;
};

class TFrameSetDelayUndo : public TFrameUndo {
 public:
  explicit TFrameSetDelayUndo(TFrame* frame);
  void Undo() override;

  double Delay;
};

// ---- Slot records ----
// A phase's frames and an image's phases are slot lists with the same
// operations, so one set of records serves both levels; the level is a small
// traits struct. Frames count straight on from Index; phases go round the
// image, taken circularly from Index.

// The frames of a phase.
struct TPhaseFrameSlots {
  using Base = TPhaseUndo;
  using Parent = TPhase;
  using Child = TFrame;
  static constexpr bool Circular = false;
};

// The phases of an image.
struct TImagePhaseSlots {
  using Base = TImageUndo;
  using Parent = TImage;
  using Child = TPhase;
  static constexpr bool Circular = true;
};

// What every slot record holds: the first slot, the count and the children
// it owns while they are out of the parent.
template <class Slots>
class TSlotUndo : public Slots::Base {
 public:
  using Parent = typename Slots::Parent;
  using Child = typename Slots::Child;

  TSlotUndo(const std::string& caption, Parent* parent, int32_t index, int32_t count);

  int32_t Index;
  int32_t Count;
  std::vector<std::unique_ptr<Child>> Held;
};

// Count children inserted at Index; holds them while undone.
template <class Slots>
class TSlotInsertUndo : public TSlotUndo<Slots> {
 public:
  using typename TSlotUndo<Slots>::Parent;

  TSlotInsertUndo(const std::string& caption, Parent* parent, int32_t index, int32_t count);
  void Undo() override;
  void Redo() override;

  TRangeSelection Sel;
};

// Children deleted from Index; the operation hands them over with Hold, and
// the record holds them while done.
template <class Slots>
class TSlotDeleteUndo : public TSlotUndo<Slots> {
 public:
  using typename TSlotUndo<Slots>::Parent;
  using typename TSlotUndo<Slots>::Child;

  TSlotDeleteUndo(const std::string& caption, Parent* parent, int32_t index, int32_t count);
  void Hold(std::unique_ptr<Child> child);
  void Undo() override;
  void Redo() override;

  TRangeSelection Sel;
};

// Children of the slots from Index replaced by new ones (crop, transform);
// holds the other child of each slot, or nil.
template <class Slots>
class TSlotReplaceUndo : public TSlotUndo<Slots> {
 public:
  using TSlotUndo<Slots>::TSlotUndo;
  using typename TSlotUndo<Slots>::Child;

  // Takes the old child of the next slot, which the caller has emptied to put
  // the new child there (nil: the slot stays).
  void Hold(std::unique_ptr<Child> child);
  void Undo() override;
};

extern template class TSlotUndo<TPhaseFrameSlots>;
extern template class TSlotInsertUndo<TPhaseFrameSlots>;
extern template class TSlotDeleteUndo<TPhaseFrameSlots>;
extern template class TSlotReplaceUndo<TPhaseFrameSlots>;
extern template class TSlotUndo<TImagePhaseSlots>;
extern template class TSlotInsertUndo<TImagePhaseSlots>;
extern template class TSlotDeleteUndo<TImagePhaseSlots>;
extern template class TSlotReplaceUndo<TImagePhaseSlots>;

// ---- Phase records ----

class TPhaseInsertFrameUndo : public TSlotInsertUndo<TPhaseFrameSlots> {
 public:
  using TSlotInsertUndo::TSlotInsertUndo;
};

class TPhaseDeleteFrameUndo : public TSlotDeleteUndo<TPhaseFrameSlots> {
 public:
  TPhaseDeleteFrameUndo(TPhase* phase, int32_t index, int32_t count);
  void AddFrame(std::unique_ptr<TFrame> frame) { Hold(std::move(frame)); }
};

class TPhaseReplaceFrameUndo : public TSlotReplaceUndo<TPhaseFrameSlots> {
 public:
  using TSlotReplaceUndo::TSlotReplaceUndo;
  void AddFrame(std::unique_ptr<TFrame> frame) { Hold(std::move(frame)); }
};

// ---- Image records ----

class TImageInsertPhaseUndo : public TSlotInsertUndo<TImagePhaseSlots> {
 public:
  using TSlotInsertUndo::TSlotInsertUndo;
};

class TImageDeletePhaseUndo : public TSlotDeleteUndo<TImagePhaseSlots> {
 public:
  TImageDeletePhaseUndo(TImage* image, int32_t index, int32_t count);
  void AddPhase(std::unique_ptr<TPhase> phase) { Hold(std::move(phase)); }
};

class TImageReplacePhaseUndo : public TSlotReplaceUndo<TImagePhaseSlots> {
 public:
  using TSlotReplaceUndo::TSlotReplaceUndo;
  void AddPhase(std::unique_ptr<TPhase> phase) { Hold(std::move(phase)); }
};

// The whole arrangement of an image's phases and frames.
struct TImageStructureUndoClip {
  struct TPhaseEntry {
    TPhase* Phase = nullptr;
    int32_t FrameCount = 0;
    TRangeSelection FrameSelection;
  };
  std::vector<TPhaseEntry> Phases;
  int32_t PhaseCount = 0;
  TRangeSelection PhaseSelection;
  std::vector<TFrame*> Frames;  // every frame, phase after phase
  int32_t FrameCount = 0;
};

// Frames and phases rearranged (moves, reversals): exchanges the stored
// arrangement with the image's. Objects only move between slots.
class TImageStructureUndo : public TImageUndo {
 public:
  TImageStructureUndo(const std::string& caption, TImage* image);
  void Undo() override;
  void TakeSnapshot(TImageStructureUndoClip& clip) const;

  TImageStructureUndoClip Clip;

 protected:
  // The exchange itself. Held gives the stored phases that are out of the
  // image; afterwards it holds the image's phases Leaving names, which the
  // stored arrangement leaves out, with their frames taken.
  void Exchange(std::vector<std::unique_ptr<TPhase>>& held, const std::vector<TPhase*>& leaving);
};

using TPhaseArray = std::vector<TPhase*>;

// Phases converted to frames or back: the structure exchange plus the phases
// made and dropped by the conversion.
class TImageConvertUndo : public TImageStructureUndo {
 public:
  TImageConvertUndo(const std::string& caption, TImage* image, int32_t newPhaseCount, int32_t oldPhaseCount);
  void SetNewPhase(int32_t index, TPhase* phase);
  void SetOldPhase(int32_t index, std::unique_ptr<TPhase> phase);
  void Undo() override;

  TPhaseArray NewPhases;                           // in the image while done
  std::vector<std::unique_ptr<TPhase>> OldPhases;  // out of the image, emptied
};

class TImageSetIsHeadingUndo : public TImageUndo {
 public:
  explicit TImageSetIsHeadingUndo(TImage* image);
  void Undo() override;
  bool IsHeading;
};

class TImageSetZeroAngleUndo : public TImageUndo {
 public:
  explicit TImageSetZeroAngleUndo(TImage* image);
  void Undo() override;
  double ZeroAngle;
};

class TImageSetIsLoopUndo : public TImageUndo {
 public:
  explicit TImageSetIsLoopUndo(TImage* image);
  void Undo() override;
  bool IsLoop;
};
