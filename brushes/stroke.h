#pragma once
// Helpers of the stroke shared by TPainter::Dab and PaintShape, and by media
// that need the same geometry: the symmetry axes in canvas pixels and the
// mirrored positions of a dab.
#include <cstdint>

class TPixels;
class TEditorSymmetry;

// Twice the axis position in pixels: 2 * Axis * (Size - 1), nearest, halves
// to even. The axis runs through the centre of pixel Result / 2, or between
// two pixels when Result is odd.
int32_t SymmetryAxisPixels(double axis, int32_t size);

// The axes of Symmetry over Canvas as (AxisXPix, AxisYPix).
void GetSymmetryAxes(const TEditorSymmetry& symmetry, const TPixels& canvas, int32_t& axisXPix,
                     int32_t& axisYPix);

// The 16.16 position mirrored at an axis: pixel i goes to AxisPix - i and the
// position f inside it to $FFFF - f.
constexpr int32_t MirrorFixed(int32_t position, int32_t axisPix) {
  return static_cast<int32_t>(((static_cast<uint32_t>(axisPix) << 16) | 0xFFFFu) -
                              static_cast<uint32_t>(position));
}

// The pressure magnitude as a byte (0..255).
constexpr uint8_t PressureMagnitude(int32_t pressure) {
  int64_t m = pressure < 0 ? -int64_t(pressure) : int64_t(pressure);
  return static_cast<uint8_t>(m > 255 ? 255 : m);
}

class TPainter;
struct TRaster;

// One Dab of Painter per point of Raster, in order, the pressure running
// linearly from StartPressure at the first point to EndPressure at the last
// (truncated toward zero): the dabs of a straight line or ray. The caller
// brackets it with BeginStroke and EndStroke.
void DabRaster(TPainter& painter, const TRaster& raster, int32_t startPressure, int32_t endPressure);
