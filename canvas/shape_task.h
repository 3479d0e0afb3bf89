#pragma once
// TShapeTask: the base of every tool that paints with the current brush (free
// hand, rays, shapes, fills). While no operation runs and the pointer is over
// the area it previews the nib's dab under the pointer; it shows the paint cursor, records itself as the
// area's last shape tool and owns, while current, the one timer the drawing
// tools share.
#include <cstdint>

#include "canvas/paint_tasks.h"

class TTimer;

class TShapeTask : public TPaintTask {
 public:
  explicit TShapeTask(const std::string& name);
  // Releases the shared timer when it still calls this task.
  ~TShapeTask() override;

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void PenMove(int32_t kind) override;
  void ComposeDisplay() override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override;
  // A tick of the shared timer; nothing in the base.
  virtual void OnTimer();

  // The timer runs with Interval (ms) / stops, only while this task owns it.
  void StartTimer(uint32_t interval);
  void StopTimer();

  // The nib preview: shown, hidden, and the recomposition of where it was and is.
  void ShowCursor();
  void HideCursor();
  void FlushCursor();
  void SetPixelCursor(bool value);

  bool IsCursorShown = false;
  int32_t CursorX = 0;  // picture pixel under the pointer
  int32_t CursorY = 0;
  bool IsPixelCursor = false;  // a single pixel in the editor colour instead of the dab
  TRect CursorRect{};          // picture area of the previews drawn since the last flush

 protected:
  // The newest pen sample's picture pixel.
  static TPoint NewestPixel();
  // The pointer is over the area's client (the area is the hot object): the
  // preview shows only then, and entering shows it.
  static bool IsPointerInArea();
  // The current nib is the spray nib.
  static bool IsSprayNib();

 private:
  void TakeTimer();
  void ReleaseTimer();
  void TimerTick(TObject* sender);
  // The preview's picture rectangle; empty without a dab. Dab and Hot receive it.
  TRect PreviewRect(TPixels*& dab, TPoint& hot) const;
};

// The shared timer and the shape tool it calls (nil when none).
TTimer* ShapeTimer();
extern TShapeTask* ShapeTimerOwner;
// Frees the shared timer (the unit's shut-down).
void FinalizeShapeTimer();
