#pragma once
// TSymmetryTask places the editor's mirror axes by pressing and dragging,
// shows them in stronger tones than the paint tools do, and returns to the
// last shape tool on release.
#include <cstdint>

#include "canvas/canvas_rendering.h"
#include "canvas/paint_tasks.h"

// The tones of the axes while they are placed: over light and dark paper.
const TChannelTable& SetupDarkenTable();
const TChannelTable& SetupLightenTable();

class TSymmetryTask : public TPictureTask {
 public:
  explicit TSymmetryTask(const std::string& name);

  void Activate() override;
  void Deactivate() override;
  void DoFinishOperation() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;
  void Paint(TPixels* pixels) override;

  // The axes that are on go through the newest pen sample.
  void SetAxes();
};
