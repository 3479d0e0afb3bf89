#pragma once
// TPhase: one animation sequence, an ordered list of frames with a frame
// selection. Owns its frames; the slot operations (PutFrame, TakeFrame,
// InsertSlots, DeleteSlots) alone keep each frame's Owner and Index right.
#include <cstdint>
#include <memory>
#include <vector>

#include "document/frames.h"
#include "document/owned_slots.h"
#include "document/selections.h"
#include "platform/object.h"
#include "platform/types.h"

class TImage;
class TPhaseChanges;
class TPhaseChanges;
class TStream;
struct TSaveOptions;
struct TLoadOptions;

class TPhase : public TObject {
 public:
  TPhase();
  // Frees every frame; tells the undo records that still point here to forget the phase.
  ~TPhase() override;
  TPhase(const TPhase&) = delete;
  TPhase& operator=(const TPhase&) = delete;

  int32_t GetFrameCount() const { return static_cast<int32_t>(Frames.size()); }
  // Raises the list index error outside 0..count-1.
  TFrame* GetFrame(int32_t index) const;
  // Stores Frame in slot Index, renumbering it; the frame that was there is freed.
  void PutFrame(int32_t index, std::unique_ptr<TFrame> frame);
  // Empties slot Index and hands its frame (or nil) over.
  std::unique_ptr<TFrame> TakeFrame(int32_t index);
  // Count empty slots at Index; the frames after them are renumbered.
  void InsertSlots(int32_t index, int32_t count);
  // Deletes Count slots from Index and renumbers; the operations empty them
  // first (a frame left in one goes with it).
  void DeleteSlots(int32_t index, int32_t count);

  // A frame made by Mode, inserted with InsertFrame and selected.
  void InsertNewFrame(int32_t index, TNewFrameMode mode);
  // Takes Frame and inserts it at Index; undoable; selects it.
  void InsertFrame(int32_t index, std::unique_ptr<TFrame> frame);
  // Removes Count frames from Index; undoable.
  void DeleteFrames(int32_t index, int32_t count);
  // Moves Count frames from Index to the insertion point Target; undoable;
  // nothing when Target lies inside the block.
  void MoveFrames(int32_t index, int32_t target, int32_t count);
  void SetFrameSelection(const TRangeSelection& selection);
  // The history of the phase's image, or nil.
  TUndoHistory* GetHistory() const;
  // Brings CurrentFrame and MaxFrameSize up to date; run by the notifier
  // before anyone is told of Flags.
  void RefreshCaches(int32_t flags);

  // The phase record of the native format (document/native_writer.cpp, native_reader.cpp).
  void WriteChunks(TStream& stream, const TSaveOptions& options);
  void ReadChunks(TStream& stream, const TLoadOptions& options);

  // The thumbnail cache, drawn from frame 0 (document/thumbnails.cpp).
  void DropThumbnail();
  void AddThumbnailDirtyRect(const TRect& rect);
  // Owned by the phase; nil for a phase without frames.
  TPixels* GetThumbnail();
  TSize GetThumbnailSize();

  TImage* Owner = nullptr;
  int32_t Index = 0;
  TOwnedSlots<TFrame> Frames;  // a slot is nil only inside an operation
  TRangeSelection FrameSelection;
  TFrame* CurrentFrame = nullptr;  // the current frame when exactly one is selected
  TSize MaxFrameSize;              // largest picture width and height
  std::unique_ptr<TPixels> Thumbnail;
  TRect ThumbnailDirtyRect;
  TSize ThumbnailSize;
  bool ThumbnailSizeValid = false;
  std::unique_ptr<TPhaseChanges> Changes;
  int32_t UndoReferences = 0;
};
