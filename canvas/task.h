#pragma once
// TTask: the base of every tool working on the drawing area. The current tool
// (chosen by TArea::SetTask) receives the area's mouse, pen, key and wheel
// input, paints the area's client buffer, reports the geometry of what is
// shown and brackets each editing gesture as one operation that is either
// cancelled or finished.
//
// The virtual operations are listed in slot order; the base does what every
// tool inherits (mostly nothing).
#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/object.h"
#include "platform/types.h"

class TArea;
class TTablet;
class TPixels;
struct TAreaGeometry;

// PenMove kinds: the pressure alone changed / the pen moved / a stroke began or ended.
enum : int32_t { pkPressure = 1, pkMoved = 2, pkStroke = 3 };

class TTask : public TObject {
 public:
  // Stores Name, takes Area->Tablet and subscribes AreaChanged, EditorChanged,
  // ImagesBeginUpdate, ImagesEndUpdate and ImagesChanged. The area, the editor
  // and the document list must exist.
  explicit TTask(const std::string& name);
  // Removes the subscriptions whose notifiers still exist.
  ~TTask() override;
  TTask(const TTask&) = delete;
  TTask& operator=(const TTask&) = delete;

  // ---- Virtual operations, in slot order ----
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoBeginOperation();
  virtual void DoCancelOperation();
  virtual void DoFinishOperation();
  // The area gained or lost the keyboard focus.
  virtual void FocusChanged();
  // "|" + Name + "." + "|" + XLabel + X + "|" + YLabel + Y of the newest sample.
  virtual void GetStatusText(std::string& text);
  // Enter, Esc and the arrows go to KeyCommand; a handled key becomes 0.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  // The area lost the mouse capture to another window.
  virtual void CaptureLost();
  // X, Y in client pixels.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  virtual void MouseMove(TShiftState shift, int32_t x, int32_t y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  // MousePos in screen coordinates; the tool may move it.
  virtual void MouseWheel(TShiftState shift, int32_t wheelDelta, TPoint& mousePos);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Pen notifications, given after the area updated its pen history.
  virtual void PenDown();
  virtual void PenUp();
  // Kind: pkPressure, pkMoved or pkStroke.
  virtual void PenMove(int32_t kind);
  // All six values 0 in the base: nothing is shown.
  virtual void GetGeometry(TAreaGeometry& geometry);
  // Fill Area->BackgroundPixels / Area->DisplayPixels inside their clip rectangles.
  virtual void ComposeBackground();
  virtual void ComposeDisplay();
  // Fills Rect of Pixels with the scheme's face colour.
  virtual void PaintThumbnail(TPixels* pixels, const TRect& rect);
  // Change handlers of Area->Changes, Editor->Changes and Images->Changes.
  virtual void AreaChanged(TObject* sender, int32_t flags);
  virtual void EditorChanged(TObject* sender, int32_t flags);
  virtual void ImagesBeginUpdate(TObject* sender);
  virtual void ImagesEndUpdate(TObject* sender);
  virtual void ImagesChanged(TObject* sender, int32_t flags);
  // Where a context menu opened by keyboard appears: the client centre.
  virtual void GetPopupPoint(TPoint& point);
  // Whether an operation may start now.
  virtual bool CanBegin();
  // A key for the tool: arrows as (DX, DY), Enter, Esc. True when handled.
  virtual bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape);
  // Paints the area's client buffer; the base fills it with the face colour.
  virtual void Paint(TPixels* pixels);
  // Whether the tool shows an edit over the picture that is not in the frame
  // yet and that the next change of the documents puts into it (a moved or
  // pasted float, typed text). False in the base.
  virtual bool HasPendingEdit();

  // ---- Operations ----
  // Starts an operation when none runs and CanBegin answers True.
  void BeginOperation();
  // Ends the running operation, undoing / committing it. IsBusy is already
  // False while DoCancelOperation / DoFinishOperation run.
  void CancelOperation();
  void FinishOperation();
  // Tells the area's observers that the status text changed.
  void StatusChanged();
  // Releases the area's mouse capture when the area holds it.
  void ReleaseCapture();

  // ---- Fields ----
  std::string Name;
  TTablet* Tablet = nullptr;  // the area's; not owned
  bool IsCurrent = false;     // set by TArea::SetTask
  bool IsBusy = false;        // an operation runs
};
