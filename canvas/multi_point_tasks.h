#pragma once
// Splines and polygons through control points that stay editable while the
// shape is drawn: a press adds a point (at the nearer end of an open shape or
// into the nearest segment) or grabs one, dragging moves it, a double click
// deletes it; the points show as pulsing markers. Enter or Esc, the other pen
// end or a tool change paint the shape with the current brush. The points of
// the last shape stay stored for re-use, in any of the six tools.
#include <cstdint>
#include <vector>

#include "canvas/raster_task.h"

// The control points of the last multi-point shape that finished or was
// cancelled with at least one point.
extern std::vector<TPoint> LastPoints;
extern int32_t LastPointCount;
// Frees the stored points (the shape unit's shut-down).
void FinalizeLastPoints();

// The spline through Count points, one curve piece per segment, and the
// raster points each segment gave; smoothed when Smooth.
void BuildSplineRaster(int32_t count, const TPoint* points, bool closed, bool smooth, TRaster& raster,
                       std::vector<int32_t>& segmentCounts);
// The polyline or closed polygon through Count points.
void BuildPolygonRaster(int32_t count, const TPoint* points, bool closed, TRaster& raster,
                        std::vector<int32_t>& segmentCounts);

// States: 0 idle between points; 1 pressed; 2 dragging (with IsDrawOnDrag);
// 3 released with a point still following the pointer; 4 pressed again to
// place it.
class TMultiPointTask : public TRasterTask {
 public:
  TMultiPointTask(const std::string& name, bool closed);

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;
  void OnTimer() override;
  void Paint(TPixels* pixels) override;

  // "Shape|ReUse" is possible.
  static bool CanReuse();
  // The last points back as an editable shape of this tool (while current).
  void ReuseLastPoints();
  void InsertPoint(int32_t index, int32_t x, int32_t y);
  void DeletePoint(int32_t index);
  void InvalidateMarker(int32_t index);
  // Client pixels within which a press grabs a point.
  static int32_t HitRadius();

  bool Closed;
  bool IsEraser = false;
  uint8_t State = 0;
  TPoint StartScreen{};        // client point of the last press
  bool AppendAtEnd = true;     // an open shape grows after its last point
  std::vector<TPoint> Points;  // picture pixels; the first PointCount are in use
  int32_t PointCount = 0;
  int32_t SelectedIndex = -1;  // the point being moved
  int32_t PulseCount = 0;      // ticks of the marker pulse

 private:
  // The index of the point nearest the pointer (Chebyshev distance in client
  // pixels, the later of equal ones) and its distance; -1 without points.
  int32_t FindNearestPoint(int32_t& distance) const;
  // Where a point pressed near the curve goes in, and its distance.
  int32_t NearestOnCurve(int32_t& distance) const;
  // Manhattan client distance from the pointer to the pixel P.
  int32_t Distance(TPoint p) const;
  // The point the pointer grabs (within the hit radius), -1 for none; an end
  // point grabbed makes the open shape grow from that end.
  int32_t GrabPoint();
  void PressInIdle();
};

class TDrawMultiRasterTask : public TMultiPointTask {
 public:
  using TMultiPointTask::TMultiPointTask;
  void Activate() override;
  void ComposeDisplay() override;
  void DoFinishOperation() override;
};

class TFillMultiRasterTask : public TMultiPointTask {
 public:
  TFillMultiRasterTask(const std::string& name, bool closed);
  void Activate() override;
  void ComposeDisplay() override;
  void DoFinishOperation() override;
};

class TSplineSimpleTask : public TDrawMultiRasterTask {
 public:
  explicit TSplineSimpleTask(const std::string& name) : TDrawMultiRasterTask(name, false) {}
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TSplineClosedTask : public TDrawMultiRasterTask {
 public:
  explicit TSplineClosedTask(const std::string& name) : TDrawMultiRasterTask(name, true) {}
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TSplineFilledTask : public TFillMultiRasterTask {
 public:
  explicit TSplineFilledTask(const std::string& name) : TFillMultiRasterTask(name, true) {}
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TPolygonSimpleTask : public TDrawMultiRasterTask {
 public:
  explicit TPolygonSimpleTask(const std::string& name) : TDrawMultiRasterTask(name, false) {}
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TPolygonClosedTask : public TDrawMultiRasterTask {
 public:
  explicit TPolygonClosedTask(const std::string& name) : TDrawMultiRasterTask(name, true) {}
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TPolygonFilledTask : public TFillMultiRasterTask {
 public:
  explicit TPolygonFilledTask(const std::string& name) : TFillMultiRasterTask(name, true) {}
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};
