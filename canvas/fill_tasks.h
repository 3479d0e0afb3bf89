#pragma once
// The fill tools paint the current brush through a mask of similar colours:
// TFillAreaTask the contiguous region under the pen, TFillReplaceTask every
// pixel of the picture within the colour tolerance of the pixel under the
// pen. One press is one complete operation.
//
// Also the shape tools' unit life: InitializeShapeTools makes the shared
// timer; FinalizeShapeTools frees it and the stored multi-point shape.
#include <cstdint>

#include "canvas/shape_task.h"

struct TPenSample;

class TFillTask : public TShapeTask {
 public:
  TFillTask(const std::string& name, bool isGlobal);

  void Activate() override;
  void PenDown() override;

  const bool IsGlobal;  // every similar pixel, not only the contiguous ones

 private:
  void PaintMask(const TPenSample& sample, const TPixels* mask, const TRect& bounds);
};

class TFillAreaTask : public TFillTask {
 public:
  explicit TFillAreaTask(const std::string& name) : TFillTask(name, false) {}
};

class TFillReplaceTask : public TFillTask {
 public:
  explicit TFillReplaceTask(const std::string& name) : TFillTask(name, true) {}
};

void InitializeShapeTools();
void FinalizeShapeTools();
