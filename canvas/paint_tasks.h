#pragma once
// The two abstract picture-editing tools. TPictureTask shows the current
// frame through the area's working copy (Area->Pixels), keeps that copy in
// step with the document, scrolls at the window edge while dragging, zooms
// with the wheel about the pointer and brackets every operation with a
// placeholder undo record, so that Undo during a gesture cancels it.
// TPaintTask opens the editor's painting session on the working copy for its
// operation and stores the changed rectangle into the frame as one undo step.
#include <cstdint>
#include <string>

#include "canvas/task.h"
#include "foundation/undo.h"
#include "platform/controls.h"

class TFrame;
class TImage;

// Screen cursor number of the painting pointer, registered by RegisterPaintCursor.
constexpr TCursor crPaint = 2;
// Registers the paint cursor with the screen once (nothing without a screen).
void RegisterPaintCursor();

// The rays, two-point and multi-point tools draw only while the button is held.
extern bool IsDrawOnDrag;

class TPictureTask : public TTask {
 public:
  explicit TPictureTask(const std::string& name);
  // Makes every history forget this task while placeholders point to it.
  ~TPictureTask() override;

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseWheel(TShiftState shift, int32_t wheelDelta, TPoint& mousePos) override;
  void GetGeometry(TAreaGeometry& geometry) override;
  void ComposeBackground() override;
  void ComposeDisplay() override;
  void PaintThumbnail(TPixels* pixels, const TRect& rect) override;
  void AreaChanged(TObject* sender, int32_t flags) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  void ImagesBeginUpdate(TObject* sender) override;
  void ImagesChanged(TObject* sender, int32_t flags) override;
  bool CanBegin() override;
  void Paint(TPixels* pixels) override;

  // The number of live placeholder records that point to this task.
  int32_t UndoCount = 0;

 protected:
  // The working copy := the current frame's picture (0 x 0 without one),
  // with the geometry and the buffers brought up to date.
  void ReloadWorkingCopy();
};

// The placeholder of a running operation on the current image's history.
// Undoing it cancels the operation; it is freed after being undone.
class TPictureTaskUndo : public TUndo {
 public:
  TPictureTaskUndo(TUndoHistory* history, TPictureTask* task);
  ~TPictureTaskUndo() override;
  void Undo() override;
  void ForgetObject(TObject* obj) override;

  TPictureTask* Task;
};

class TPaintTask : public TPictureTask {
 public:
  explicit TPaintTask(const std::string& name);

  void Activate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void GetStatusText(std::string& text) override;
  void PenMove(int32_t kind) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  void Paint(TPixels* pixels) override;

  // Picture pixels changed by the running operation.
  TRect ChangedRect{};

 protected:
  // Commits the painter's running batch: ChangedRect grows by the stroke
  // rectangle, that part is refreshed and the area repainted at once.
  void StrokePainted();

 private:
  // Ends the editor's session and takes the changed part of the working
  // copy into Changed (ChangedRect is emptied); the current frame, or
  // nullptr when there is no frame, the images are updating or nothing changed.
  TFrame* EndPaintSession(TRect& changed);
};

// With Shift: P moved onto the horizontal, vertical or diagonal through Start.
void ConstrainLine(const TPoint& start, TPoint& p, TShiftState shift);
// With Shift: P made the corner of a square from Start; with Ctrl: Start
// becomes the centre (mirrored about P).
void ConstrainRect(TPoint& start, TPoint& p, TShiftState shift);
