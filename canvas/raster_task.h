#pragma once
// TRasterTask: the base of the shape tools that draw a rasterised outline
// (two-point and multi-point shapes). It holds the shape as a raster of 16.16
// points plus its three mirrored copies under symmetric painting, rebuilds it
// when the pointer, Shift or Ctrl, or the painting state change, and keeps
// the preview in the display buffer up to date. Subclasses build the raster
// and paint it when the operation finishes.
#include <array>
#include <cstdint>
#include <vector>

#include "canvas/shape_task.h"
#include "raster/rasters.h"

class TRasterTask : public TShapeTask {
 public:
  explicit TRasterTask(const std::string& name);

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  // The shape into Raster; SegmentCounts gets the points each segment gave
  // (multi-point shapes). Empty in the base.
  virtual void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts);

  // BuildRaster into Rasters[0], the mirrors made, RefreshShape.
  void RebuildShape();
  // Recomposes where the preview was and is, and repaints that at once.
  void RefreshShape();

  // 0 the shape; 1 mirrored top to bottom; 2 left to right; 3 both ways.
  // A mirror is empty while its axis is off.
  std::array<TRaster, 4> Rasters;
  std::vector<int32_t> SegmentCounts;
  TShiftState LastShift;    // modifier keys last seen
  TRect ShapeRect{};        // picture area of the preview last drawn
  TRect ShapeClientRect{};  // client area still to be repainted

 protected:
  // The painting of the finished shape: one dab per point of Rasters[0] /
  // the closed shape of Rasters[0] through the painter's PaintShape. Each
  // grows ChangedRect and refreshes the area.
  void PaintOutline(bool isEraser);
  void PaintFilled(bool isEraser);
  // The previews of an outlined / filled shape over Area->DisplayPixels.
  void ComposeOutlinePreview(bool halfAlphaMirrors);
  void ComposeFilledPreview();

 private:
  void ShiftSeen(TShiftState shift);
};
