#pragma once
// THotSpotTask places the hot spot of the current frame with the pen or the
// arrow keys and shows it as a crosshair; every placement is one undoable
// change of the frame. Enter or Esc return to the last shape tool.
#include <cstdint>

#include "canvas/paint_tasks.h"

class THotSpotTask : public TPictureTask {
 public:
  explicit THotSpotTask(const std::string& name);

  void Activate() override;
  void Deactivate() override;
  void DoFinishOperation() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;
  void ImagesChanged(TObject* sender, int32_t flags) override;
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override;
  void Paint(TPixels* pixels) override;

  // The current frame's hot spot := HotSpot (one undo step when it moves).
  void StoreHotSpot();

  TPoint HotSpot{};  // picture pixels, not limited to the picture
};

// The crosshair centred on the client point C: four white arms framed in
// black and four black dots around the clear centre.
void PaintHotSpotCrosshair(TPixels* pixels, TPoint c);
