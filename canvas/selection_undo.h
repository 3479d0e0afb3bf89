#pragma once
// TSelectionTaskUndo: one step of the selection tool. It keeps the float's
// state before and after the step and the frame pixels the step overwrote,
// so that undo and redo restore picture, float and mode together.
#include <cstdint>
#include <memory>
#include <string>

#include "canvas/selection_task.h"
#include "foundation/undo.h"

class TFrame;

// What undo or redo brings back of the tool.
struct TSelectionState {
  TFloatState State = fsDetached;
  TSelectionTaskOriginal* Content = nullptr;  // one reference held
  TQuad Corners{};
  TRect Bounds{};
  bool IsUntransformed = true;
  TSelectionMode Mode = smDefine;
  uint8_t HalfStepX = 0;
  uint8_t HalfStepY = 0;
};

class TSelectionTaskUndo : public TUndo {
 public:
  // A record on the current image's history (there must be one); both states
  // are the task's present one, the after-mode smDefine when it is not current.
  TSelectionTaskUndo(const std::string& name, TSelectionTask* task);
  ~TSelectionTaskUndo() override;

  // Keeps the frame's pixels of Rect as they are now, besides those already kept.
  void SavePixels(const TRect& rect);
  // The after-state := the task's present state.
  void Finish();
  // The after-state's float state, corners, bounds and untransformed flag := the task's.
  void UpdateCorners();
  bool IsUnchanged() const;
  // Makes Frame the current frame of the document.
  void SelectFrame();

  void Undo() override;
  void Redo() override;
  void ForgetObject(TObject* obj) override;

  TFrame* Frame = nullptr;
  TSelectionTask* Task = nullptr;
  TSelectionState Before;
  TSelectionState After;
  std::unique_ptr<TPixels> Pixels;
  TRect PixelsRect{};

 private:
  void Restore(const TSelectionState& s);
  void Take(TSelectionState& s);
};

// The newest record of the current image's history when it is a selection
// record of Task for the current frame; nil otherwise.
TSelectionTaskUndo* NewestSelectionUndo(TSelectionTask* task);
