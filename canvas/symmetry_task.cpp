#include "canvas/symmetry_task.h"

#include <algorithm>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/tool_cursors.h"
#include "platform/system.h"
#include "raster/pixels.h"

namespace {

constexpr TChannelTable MakeSetupDarken() {
  TChannelTable t{};
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t a = i > 42 ? ((3 * i) >> 2) - 32 : 0;
    t[size_t(i)] = uint8_t(std::clamp(std::min(255 - 8160 / (i + 32), a), 0, 255));
  }
  return t;
}

constexpr TChannelTable MakeSetupLighten() {
  TChannelTable t{};
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t c = i < 214 ? ((3 * i + 255) >> 2) + 32 : 255;
    t[size_t(i)] = uint8_t(std::clamp(std::max(32640 / (383 - i), c), 0, 255));
  }
  return t;
}

constexpr TChannelTable SetupDarken = MakeSetupDarken();
constexpr TChannelTable SetupLighten = MakeSetupLighten();

}  // namespace

const TChannelTable& SetupDarkenTable() { return SetupDarken; }
const TChannelTable& SetupLightenTable() { return SetupLighten; }

TSymmetryTask::TSymmetryTask(const std::string& name) : TPictureTask(name) {}

void TSymmetryTask::Activate() {
  TPictureTask::Activate();
  RegisterSymmetryCursor();
  Area->SetCursor(crSymmetry);
  Area->Invalidate();
}

void TSymmetryTask::Deactivate() {
  Area->SetCursor(crDefault);
  Area->Invalidate();
  TPictureTask::Deactivate();
}

void TSymmetryTask::PenDown() {
  if (!IsBusy) BeginOperation();
}

void TSymmetryTask::PenMove(int32_t kind) {
  if (!IsCurrent || (kind != pkMoved && kind != pkStroke)) return;
  if (IsBusy) SetAxes();
  StatusChanged();
}

void TSymmetryTask::PenUp() {
  if (!IsBusy) return;
  FinishOperation();
  Area->SetTask(Area->LastShapeTask);
}

void TSymmetryTask::DoFinishOperation() {
  TPictureTask::DoFinishOperation();
  if (!Area->Pixels->GetEmpty()) SetAxes();
}

namespace {

// The fraction that puts an axis on the pixel centre or edge nearest to the
// middle of the screen pixel the pen is on: Sample is the 16.16 place of
// that screen pixel's left or top edge, and Zoomed the picture's Size on the
// screen. The strokes mirror about the centre of pixel fraction * (Size - 1),
// so the first pixel's centre is 0 and the last one's is 1; the fraction is
// a whole number of half pixels, so that every tool rounds it alike, and
// stays within the picture when the pen is dragged past its edge. A
// one-pixel side has its only axis in the middle.
double AxisFraction(int32_t sample, int32_t size, int32_t zoomed) {
  if (size <= 1) return 0.5;
  const double halfScreenPixel = zoomed > 0 ? 0.5 * size / zoomed : 0.5;
  const double place = std::clamp(2 * (sample / 65536.0 + halfScreenPixel) - 1, 0.0, 2.0 * (size - 1));
  return RoundInt(place) / (2.0 * (size - 1));
}

}  // namespace

void TSymmetryTask::SetAxes() {
  const int32_t w = Area->Pixels->Width, h = Area->Pixels->Height;
  if (w == 0 || h == 0) return;
  const TPenSample& s = Area->Samples[3];
  TEditorSymmetry* symmetry = Editor->Symmetry.get();
  double axisX = symmetry->AxisX, axisY = symmetry->AxisY;
  if (symmetry->IsHorz) axisY = AxisFraction(s.Y, h, Area->Geometry.ZoomedHeight);
  if (symmetry->IsVert) axisX = AxisFraction(s.X, w, Area->Geometry.ZoomedWidth);
  symmetry->SetAxes(TFloatPoint{axisX, axisY});
}

void TSymmetryTask::Paint(TPixels* pixels) {
  TPictureTask::Paint(pixels);
  PaintSymmetryAxesWith(pixels, SetupDarken, SetupLighten);
}
