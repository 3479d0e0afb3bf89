#pragma once
// The undo records of the document tree. Most are swap records: they hold the
// other state of what they change, and Undo exchanges it with the model's
// current state, so the same routine also redoes. After a swap a record raises
// the change flags of what it changed and, for most, selects the changed object
// so that the user sees what was undone. Every picture, frame and phase a
// record holds is owned by it. A record whose target was destroyed does nothing.
#include <cstdint>
#include <string>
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
  ~TFrameSetupUndo() override;
  void Undo() override;

  bool SavePicture;
  bool SavePaper;
  TPixels* Picture = nullptr;
  TColor PaperColor;
  TPixels* PaperPicture = nullptr;
  TPoint HotSpot;
};

class TFrameSetPaperUndo : public TFrameUndo {
 public:
  explicit TFrameSetPaperUndo(TFrame* frame);
  ~TFrameSetPaperUndo() override;
  void Undo() override;

  TColor PaperColor;
  TPixels* PaperPicture;
};

class TFrameClearPictureRectUndo : public TFrameUndo {
 public:
  explicit TFrameClearPictureRectUndo(TFrame* frame);
  ~TFrameClearPictureRectUndo() override;
  void Undo() override;

  TPixels* Picture;
};

class TFrameSetPictureRectUndo : public TFrameUndo {
 public:
  TFrameSetPictureRectUndo(TFrame* frame, const TRect& rect);
  ~TFrameSetPictureRectUndo() override;
  void Undo() override;

  TRect Rect;  // clipped to the picture
  TPixels* Picture;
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

// ---- Phase records ----

// Count frames inserted at Index.
class TPhaseInsertFrameUndo : public TPhaseUndo {
 public:
  TPhaseInsertFrameUndo(const std::string& caption, TPhase* phase, int32_t index, int32_t count);
  ~TPhaseInsertFrameUndo() override;
  void Undo() override;
  void Redo() override;

  int32_t Index;
  int32_t Count;
  TRangeSelection Sel;
  std::vector<TFrame*> Frames;  // held while undone
};

// Frames deleted from Index; the operation hands them over with AddFrame.
class TPhaseDeleteFrameUndo : public TPhaseUndo {
 public:
  TPhaseDeleteFrameUndo(TPhase* phase, int32_t index, int32_t count);
  ~TPhaseDeleteFrameUndo() override;
  void AddFrame(TFrame* frame);
  void Undo() override;
  void Redo() override;

  int32_t Index;
  int32_t Count;
  TRangeSelection Sel;
  std::vector<TFrame*> Frames;  // held while done
};

// Frames of slots Index.. replaced by new ones (crop, transform).
class TPhaseReplaceFrameUndo : public TPhaseUndo {
 public:
  TPhaseReplaceFrameUndo(const std::string& caption, TPhase* phase, int32_t index, int32_t count);
  ~TPhaseReplaceFrameUndo() override;
  // Takes the old frame of the next slot (nil: the slot stays) and empties the
  // slot, so that the caller can put the new frame there.
  void AddFrame(TFrame* frame);
  void Undo() override;

  int32_t Index;
  int32_t Count;
  std::vector<TFrame*> Frames;  // the other frame of each slot, or nil
};

// ---- Image records ----

class TImageInsertPhaseUndo : public TImageUndo {
 public:
  TImageInsertPhaseUndo(const std::string& caption, TImage* image, int32_t index, int32_t count);
  ~TImageInsertPhaseUndo() override;
  void Undo() override;
  void Redo() override;

  int32_t Index;
  int32_t Count;
  TRangeSelection Sel;
  std::vector<TPhase*> Phases;
};

// Phases deleted from Index, circularly; the operation hands them over with AddPhase.
class TImageDeletePhaseUndo : public TImageUndo {
 public:
  TImageDeletePhaseUndo(TImage* image, int32_t index, int32_t count);
  ~TImageDeletePhaseUndo() override;
  void AddPhase(TPhase* phase);
  void Undo() override;
  void Redo() override;

  int32_t Index;
  int32_t Count;
  TRangeSelection Sel;
  std::vector<TPhase*> Phases;
};

// Phases of circular slots from Index replaced by new ones.
class TImageReplacePhaseUndo : public TImageUndo {
 public:
  TImageReplacePhaseUndo(const std::string& caption, TImage* image, int32_t index, int32_t count);
  ~TImageReplacePhaseUndo() override;
  void AddPhase(TPhase* phase);
  void Undo() override;

  int32_t Index;
  int32_t Count;
  std::vector<TPhase*> Phases;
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
};

using TPhaseArray = std::vector<TPhase*>;

// Phases converted to frames or back: the structure exchange plus the phases
// made and dropped by the conversion.
class TImageConvertUndo : public TImageStructureUndo {
 public:
  TImageConvertUndo(const std::string& caption, TImage* image, int32_t newPhaseCount, int32_t oldPhaseCount);
  ~TImageConvertUndo() override;
  void SetNewPhase(int32_t index, TPhase* phase);
  void SetOldPhase(int32_t index, TPhase* phase);
  void Undo() override;

  TPhaseArray NewPhases;  // in the image while done
  TPhaseArray OldPhases;  // out of the image, emptied, owned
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
