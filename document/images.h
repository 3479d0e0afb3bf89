#pragma once
// TImage: one open document, an ordered list of phases with a phase
// selection, its title and file name, the animation properties (heading
// image with its zero angle, loop), the modified mark and its undo history.
// The phases of a heading image are directions on a circle starting at
// ZeroAngle, so phase ranges are taken circularly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/owned_slots.h"
#include "document/phases.h"
#include "document/selections.h"
#include "platform/object.h"
#include "platform/types.h"

class TImages;
class TImageChanges;
class TUndoHistory;
class TUndoHistory;
class TStream;
struct TSaveOptions;
struct TLoadOptions;

class TImage : public TObject {
 public:
  TImage();
  // Frees the history first, then every phase.
  ~TImage() override;
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;

  int32_t GetPhaseCount() const { return static_cast<int32_t>(Phases.size()); }
  TPhase* GetPhase(int32_t index) const;
  // Stores Phase in slot Index, renumbering it; the phase that was there is freed.
  void PutPhase(int32_t index, std::unique_ptr<TPhase> phase);
  // Empties slot Index and hands its phase (or nil) over.
  std::unique_ptr<TPhase> TakePhase(int32_t index);
  void InsertSlots(int32_t index, int32_t count);
  // Deletes Count slots from Index taken circularly.
  void DeleteSlots(int32_t index, int32_t count);

  // A new phase, with one frame made by FrameMode when WithFrame, inserted and selected.
  void InsertNewPhase(int32_t index, bool withFrame, TNewFrameMode frameMode);
  // Takes Phase and inserts it at Index; undoable; selects it.
  void InsertPhase(int32_t index, std::unique_ptr<TPhase> phase);
  // Removes Count phases from Index, circularly; undoable.
  void DeletePhases(int32_t index, int32_t count);
  // Moves Count phases from Index to Target; a heading image rotates its circle.
  void MovePhases(int32_t index, int32_t target, int32_t count);
  // One phase holding every frame in phase order; undoable.
  void ConvertPhasesToFrames();
  // Replaces Count phases from Index by one phase per frame; undoable.
  void ConvertFramesToPhases(int32_t index, int32_t count);

  void SetPhaseSelection(const TRangeSelection& selection);
  // Stores the path and duplicate number and rebuilds Title; with Renumber
  // the documents sharing the old and the new name are renumbered.
  void SetFileName(const std::string& fileName, int32_t duplicateNumber, bool renumber);
  void SetIsHeading(bool value);
  // Brought into [0, 360) first.
  void SetZeroAngle(double value);
  void SetIsLoop(bool value);
  // No phase holds more than one frame (also for no phases).
  bool IsOneFramePerPhase() const;
  // The image payload of the native format (document/native_writer.cpp, native_reader.cpp).
  void WritePayload(TStream& stream, const TSaveOptions& options);
  void ReadPayload(TStream& stream, const TLoadOptions& options);
  // The legacy QVW layout: one phase per frame, a heading image.
  void ReadLegacyQVW(TStream& stream, const TLoadOptions& options);
  // Modified mark, current phase and largest size; run by the notifier.
  void RefreshCaches(int32_t flags);

  TImages* Owner = nullptr;
  int32_t Index = 0;
  TOwnedSlots<TPhase> Phases;
  TRangeSelection PhaseSelection;
  TPhase* CurrentPhase = nullptr;
  TRangeSelection FrameSelection;  // copies of CurrentPhase's
  TFrame* CurrentFrame = nullptr;
  std::string Title;
  std::string FileName;
  int32_t DuplicateNumber = 0;
  bool IsHeading = false;
  double ZeroAngle = 0.0;  // degrees, [0, 360)
  bool IsLoop = true;
  TSize MaxPhaseSize;
  bool IsModified = false;
  bool IsUntouched = true;
  std::unique_ptr<TImageChanges> Changes;
  std::unique_ptr<TUndoHistory> History;  // given by an undo-keeping document list
};
