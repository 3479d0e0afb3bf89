#pragma once
// The shapes drawn from a start point and an end point: lines, ellipses,
// rectangles, regular polygons and stars, outlined with the current brush or
// filled through a coverage mask. A shape is made by press-drag-release, or
// (while IsDrawOnDrag is off) by a click at the start and a click at the end.
#include <cstdint>

#include "canvas/raster_task.h"

// The two-point machine. States: 0 begun; 1 pressed, not yet dragged; 2
// dragging (release finishes); 3 released without dragging (the end point
// follows the pointer); 4 pressed for the second point; 5 dragging after it.
class TSimpleRasterTask : public TRasterTask {
 public:
  explicit TSimpleRasterTask(const std::string& name);

  void DoBeginOperation() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;

  bool IsEraser = false;  // the first press had a negative pressure
  uint8_t State = 0;
  TPoint StartScreen{};  // client point of the first press
  TPoint StartPoint{};   // picture pixels, as pressed / as the pointer is
  TPoint EndPoint{};
};

// Outlines: one dab of the current brush per raster point.
class TDrawSimpleRasterTask : public TSimpleRasterTask {
 public:
  using TSimpleRasterTask::TSimpleRasterTask;
  void ComposeDisplay() override;
  void DoFinishOperation() override;
};

// Filled shapes: the closed raster as a mask through the painter.
class TFillSimpleRasterTask : public TSimpleRasterTask {
 public:
  explicit TFillSimpleRasterTask(const std::string& name);
  void ComposeDisplay() override;
  void DoFinishOperation() override;
};

// The line, ellipse and rectangle tools tell the shape's position and size
// while it is drawn. Each mixes this into its base.
template <typename TBase>
class TBoxedShapeTask : public TBase {
 public:
  using TBase::TBase;
  void GetStatusText(std::string& text) override;

 protected:
  // The constrained corners of the shape last built.
  TPoint ShapeStart{};
  TPoint ShapeEnd{};
};

extern template class TBoxedShapeTask<TDrawSimpleRasterTask>;
extern template class TBoxedShapeTask<TFillSimpleRasterTask>;

class TLineSingleTask : public TBoxedShapeTask<TDrawSimpleRasterTask> {
 public:
  using TBoxedShapeTask::TBoxedShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TEllipseOutlineTask : public TBoxedShapeTask<TDrawSimpleRasterTask> {
 public:
  using TBoxedShapeTask::TBoxedShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TEllipseFilledTask : public TBoxedShapeTask<TFillSimpleRasterTask> {
 public:
  using TBoxedShapeTask::TBoxedShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TRectangleOutlineTask : public TBoxedShapeTask<TDrawSimpleRasterTask> {
 public:
  using TBoxedShapeTask::TBoxedShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TRectangleFilledTask : public TBoxedShapeTask<TFillSimpleRasterTask> {
 public:
  using TBoxedShapeTask::TBoxedShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

// Regular polygons and stars centred on the start point, the first vertex
// toward the pointer; they reshape when the vertex count changes.
template <typename TBase>
class TVertexShapeTask : public TBase {
 public:
  using TBase::TBase;
  void EditorChanged(TObject* sender, int32_t flags) override;
};

extern template class TVertexShapeTask<TDrawSimpleRasterTask>;
extern template class TVertexShapeTask<TFillSimpleRasterTask>;

class TRegularPolygonSimpleTask : public TVertexShapeTask<TDrawSimpleRasterTask> {
 public:
  using TVertexShapeTask::TVertexShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TRegularPolygonFilledTask : public TVertexShapeTask<TFillSimpleRasterTask> {
 public:
  using TVertexShapeTask::TVertexShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TStarTask : public TVertexShapeTask<TDrawSimpleRasterTask> {
 public:
  using TVertexShapeTask::TVertexShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

class TStarFilledTask : public TVertexShapeTask<TFillSimpleRasterTask> {
 public:
  using TVertexShapeTask::TVertexShapeTask;
  void BuildRaster(TRaster& raster, std::vector<int32_t>& segmentCounts) override;
};

// The closed polygon of a regular N-gon (Star: a star of N points, the inner
// vertices at a third of the radius) centred on Centre, its first vertex
// toward Toward.
void RegularPolygonRaster(TPoint centre, TPoint toward, int32_t n, bool star, TRaster& raster);
