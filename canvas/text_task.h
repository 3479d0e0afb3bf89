#pragma once
// TTextTask: the text tool. The text floats over the picture in a box with a
// pulsing frame until it is applied: then the current painter lays its glyph
// mask onto the frame with the editor's colour, paper texture, motif and
// symmetry, as one undoable step. The box is moved by dragging or with the
// arrow keys; its corner and top/bottom handles change the font height. The
// box keeps its alignment edge where it was when the text changes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "canvas/paint_tasks.h"
#include "foundation/changes.h"
#include "raster/rasters.h"
#include "raster/text_layout.h"

class TTimer;

// Flags of TTextTask::Changes.
enum : int32_t { tcText = 255, tcActivation = int32_t(0xFF000000u) };

class TTextTask : public TPaintTask {
 public:
  explicit TTextTask(const std::string& name, TComponent* popupMenu = nullptr);
  ~TTextTask() override;

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void ComposeDisplay() override;
  void AreaChanged(TObject* sender, int32_t flags) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  void ImagesBeginUpdate(TObject* sender) override;
  void ImagesEndUpdate(TObject* sender) override;
  void GetPopupPoint(TPoint& point) override;
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override;
  void Paint(TPixels* pixels) override;
  bool HasPendingEdit() override;

  // The text edit control sets the text on every edit; so do tests.
  void SetText(const std::string& text);
  // Hides the box, applies the text when asked and returns to the last drawing tool.
  void Close(bool apply);
  // Puts the text into the picture (Erase: erases with the text's shape).
  void Apply(bool erase);

  void Relayout(bool keepInView);
  void MoveBox(const TRect& rect);
  void UpdateAreaRect();
  void Render();
  void HideBox();
  void ShowBox();
  void Redraw(bool updateNow);
  void UpdateFrame();
  // The handle under the pointer: X, Y in -1, 0, 1; False when the box is missed.
  bool HitTest(int32_t& x, int32_t& y);
  void UpdateCursor();
  void BlinkTimerTick(TObject* sender);
  void PushPlaceholder();

  std::unique_ptr<TChanges> Changes;
  int32_t UndoRefCount = 0;
  bool IsApplying = false;
  std::string Text;
  TTextInfo TextInfo;
  TRect InkBounds{}, LayoutBounds{};
  TRect Box{};
  bool IsRendered = false;
  std::unique_ptr<TPixels> TextPixels;
  TRect AreaRect{};
  TRect RecomposeRect{};  // picture pixels to recompose on the display
  std::array<TRaster, 6> FrameLines;
  std::array<TRaster, 6> HandleShapes;
  TRect PaintedBounds{}, InvalidBounds{};
  uint8_t HalfStepX = 0, HalfStepY = 0;
  TPoint StartClientPos{}, StartPenPos{};
  int32_t StartHeight = 0;
  TRect StartBox{};
  int32_t DragHandleX = 0, DragHandleY = 0;
  bool IsFirstMove = true;
  TRect Anchor{};
  int32_t AnchorImageWidth = 0, AnchorImageHeight = 0;
  int32_t ShowCount = 0;
  bool IsShown = false;
  std::unique_ptr<TTimer> BlinkTimer;
  uint8_t BlinkTick = 0;
  TComponent* PopupMenu = nullptr;

 private:
  bool EightTimes() const;
  bool IsLeaving = false;  // Deactivate runs: its own write pushes no new placeholder
  void StoreAnchor();
};

// The placeholder of the text box on the history: undoing it closes the box.
class TTextTaskUndo : public TUndo {
 public:
  TTextTaskUndo(TUndoHistory* history, TTextTask* task);
  ~TTextTaskUndo() override;
  void Undo() override;
  void ForgetObject(TObject* obj) override;

  TTextTask* Task;
};
