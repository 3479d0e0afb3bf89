#pragma once
// The tools that paint straight from the pen: TFreeHandDotsTask lays one dab
// per pen sample; TFreeHandCurveTask draws a smooth curve through the pen
// samples with the pressure interpolated along it (the default tool);
// TLineRaysTask draws straight rays from one start point to every new point.
#include <cstdint>

#include "canvas/shape_task.h"
#include "raster/rasters.h"

class TFreeHandDotsTask : public TShapeTask {
 public:
  explicit TFreeHandDotsTask(const std::string& name);

  void Activate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void CaptureLost() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  void OnTimer() override;

  // One stroke of one dab at the centre of the pixel of (X, Y) (16.16).
  void PaintDot(int32_t x, int32_t y, int32_t pressure);
};

class TFreeHandCurveTask : public TShapeTask {
 public:
  explicit TFreeHandCurveTask(const std::string& name);

  void Activate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  void OnTimer() override;

  // Draws the segment(s) the pending samples allow: the middle one from the
  // second-oldest to the second-newest sample, and with Flush the last one
  // up to the newest sample.
  void DrawSegment(bool flush);

  int32_t PendingCount = 0;  // samples received and not yet drawn as segments
  bool HasMoved = false;     // the pen moved since the last idle flush

 private:
  // One stroke of one dab at the centre of the newest sample's pixel.
  void PaintNewestDot(int32_t pressure);
  TRaster Raster;  // kept, so that its storage is reused from segment to segment
};

// Rays from a fixed start point, each one stroke. States: 0 begun; 1 pressed
// at the start, not yet dragged; 2 dragging (release finishes); 3 released
// without dragging (every pen move draws a ray with the fixed pressure); 4
// pressed again; 5 dragging after the second press (release finishes).
class TLineRaysTask : public TShapeTask {
 public:
  explicit TLineRaysTask(const std::string& name);

  void Activate() override;
  void DoBeginOperation() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;

  bool IsEraser = false;  // the press came from the right button or the eraser end
  uint8_t State = 0;
  TPoint StartScreen{};  // client point of the press
  TPoint StartPoint{};   // picture pixels
  TPoint EndPoint{};

 private:
  void DrawRay();
  TRaster Raster;  // kept, so that its storage is reused from ray to ray
};
