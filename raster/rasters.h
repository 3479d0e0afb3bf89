#pragma once
// Fixed-point rasterisers: lines, rectangles, ellipses, polylines, polygons and
// smooth curves turned into ordered point lists, one point per pixel along the
// outline. Every point is 16.16 fixed point (high 16 bits the pixel column or
// row, low 16 bits the position inside it; a pixel centre has the fraction
// $8000). The picture code stamps a dot or a dab at every point; the shape tools
// build their previews and strokes from these lists.
//
// Integer coordinates given to the rasterisers are pixel indexes; a pixel
// (x, y) enters a list as its centre. Coordinates must lie within
// -32768..32767 pixels. Every rasteriser replaces the contents of its result.
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "platform/types.h"

// The point storage of a raster; it may be longer than the raster's Count.
using TRasterPointArray = std::vector<TPoint>;

// A list of 16.16 points. Only the first Count entries of Points are valid;
// the array grows by the program's capacity rule.
struct TRaster {
  TRasterPointArray Points;
  int32_t Count = 0;
};

// The point of a parametric curve at T in 0..1, in pixel units (x + 0.5 is the
// centre of column x).
using TRasterFunction = void (*)(void* Data, TFloatPoint& Point, double T);

// A cubic Hermite piece: start, end, tangent at the start, tangent at the end.
struct THermiteSegment {
  TFloatPoint P0;
  TFloatPoint P1;
  TFloatPoint M0;
  TFloatPoint M1;
};

// Empties the raster and releases its storage.
void ClearRaster(TRaster& Raster);

// Appends Source.Points[Index .. Index+Count-1] to Dest (Count cut to the
// points available; nothing when it is <= 0). AppendRasterReversed appends the
// same points last-first.
void AppendRaster(const TRaster& Source, int32_t Index, int32_t Count, TRaster& Dest);
void AppendRasterReversed(const TRaster& Source, int32_t Index, int32_t Count, TRaster& Dest);

// The pixels from (X1, Y1) to (X2, Y2), both ends included, stepping one pixel
// along the major axis.
void RasterLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRaster& Raster);

// The closed outline of the rectangle with the corners (X1, Y1) and (X2, Y2),
// no corner repeated; a line when the rectangle has no width or height.
void RasterRectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRaster& Raster);

// Clips the line to the pixels of Rect (Left..Right-1, Top..Bottom-1); False
// when nothing of it is inside.
bool ClipLine(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2, const TRect& Rect);

// RasterLine of the part inside ClipRect; empty when nothing is inside.
void RasterClippedLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& ClipRect,
                       TRaster& Raster);

// The closed, smoothed outline of the ellipse in the box of the two corners
// (both included). It starts at the top of the centre column and runs
// clockwise on the screen.
void RasterEllipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRaster& Raster);

// A polyline through the Count points, or the closed polygon.
void RasterPolygon(int32_t Count, const TPoint Points[], bool Closed, TRaster& Raster);

// The curve Func(Data, 0..1) flattened into an 8-connected chain of pixels
// without staircase corners, each pixel once, at the sample nearest its
// centre. Raises "Invalid raster function." when the curve never becomes flat.
void RasterCurve(TRasterFunction Func, void* Data, TRaster& Raster);

// A TRasterFunction over a THermiteSegment: the cubic Hermite point at T.
void HermitePoint(void* Data, TFloatPoint& Point, double T);

// One smooth curve piece from Start to Stop whose tangents follow the
// neighbours Prev and Next (none where a flag says so).
void RasterCurveSegment(TPoint Prev, TPoint Start, TPoint Stop, TPoint Next, bool NoStartTangent,
                        bool NoEndTangent, TRaster& Raster);

// A smooth curve through all Count points, closed or open.
void RasterSpline(int32_t Count, const TPoint Points[], bool Closed, TRaster& Raster);

// Each point averaged with its neighbours (weights 1, 2, 1), kept inside its own
// pixel; the ends are kept when open. Result may be Raster itself.
void SmoothRaster(const TRaster& Raster, bool Closed, TRaster& Result);

// Mirrors the raster: with MirrorX column k goes to column ColumnSum - k, with
// MirrorY row k to row RowSum - k (the sums are twice the mirror axis).
// Neither: a copy. Result may be Raster itself.
void MirrorRaster(const TRaster& Raster, bool MirrorY, bool MirrorX, int32_t ColumnSum, int32_t RowSum,
                  TRaster& Result);

// The pixel rectangle covering every point (widened by half a pixel each way
// first with HalfPixel); (0, 0, 0, 0) for an empty raster.
void GetRasterBounds(const TRaster& Raster, bool HalfPixel, TRect& Rect);
