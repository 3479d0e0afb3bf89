/*
 * Gives the canvas tools their common ground: it subscribes a task to the changes of the area, the
 * editor and the images, turns keys into commands, and guards the course of an operation. Most
 * handlers here are empty or neutral defaults that a tool overrides as needed. An operation runs
 * from BeginOperation to either CancelOperation or FinishOperation, with IsBusy as the shared
 * state, and the matching Do method holds the tool's own work. Tools should call the guarded
 * methods rather than the Do methods, which check nothing themselves.
 */
#include "canvas/task.h"

#include "brushes/editor.h"
#include "canvas/area.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "foundation/changes.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

namespace {

// The integer part of a 16.16 coordinate, read as a signed 16-bit value.
int32_t WholePart(int32_t fixed) { return static_cast<int16_t>(static_cast<uint32_t>(fixed) >> 16); }

}  // namespace

// Area, Editor and Images are used unchecked, so all three must exist before a task is
// constructed.
TTask::TTask(const std::string& name) : Name(name) {
  Tablet = Area->Tablet.get();
  Area->Changes->AddChangeHandler(MakeMethod(this, &TTask::AreaChanged));
  Editor->Changes->AddChangeHandler(MakeMethod(this, &TTask::EditorChanged));
  Images->Changes->AddBeginUpdateHandler(MakeMethod(this, &TTask::ImagesBeginUpdate));
  Images->Changes->AddEndUpdateHandler(MakeMethod(this, &TTask::ImagesEndUpdate));
  Images->Changes->AddChangeHandler(MakeMethod(this, &TTask::ImagesChanged));
}

// Removes the same five handlers the constructor added, so that no later change calls into a
// destroyed task. An owner that is already null is skipped.
TTask::~TTask() {
  if (Area) Area->Changes->RemoveChangeHandler(MakeMethod(this, &TTask::AreaChanged));
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TTask::EditorChanged));
  if (Images) {
    Images->Changes->RemoveBeginUpdateHandler(MakeMethod(this, &TTask::ImagesBeginUpdate));
    Images->Changes->RemoveEndUpdateHandler(MakeMethod(this, &TTask::ImagesEndUpdate));
    Images->Changes->RemoveChangeHandler(MakeMethod(this, &TTask::ImagesChanged));
  }
  Tablet = nullptr;
}

void TTask::Activate() { StatusChanged(); }

void TTask::Deactivate() {
  StatusChanged();
  ReleaseCapture();
}

void TTask::DoBeginOperation() {}
void TTask::DoCancelOperation() {}
void TTask::DoFinishOperation() {}
void TTask::FocusChanged() {}

void TTask::GetStatusText(std::string& text) {
  // The coordinates are 16.16 and the shift rounds down, so -0.5 (0xFFFF8000) shows as -1, not 0.
  const TPenSample& s = Area->Samples[3];
  text = "|" + Name + "." + "|" + txtXLabel + std::to_string(WholePart(s.X)) + "|" + txtYLabel +
         std::to_string(WholePart(s.Y));
}

void TTask::KeyDown(uint16_t& key, TShiftState shift) {
  const bool alt = shift.Contains(ssAlt), ctrl = shift.Contains(ssCtrl);
  // Alt makes an arrow key move by 10 instead of 1, but keeps Enter and Escape from becoming
  // commands. Arrows with Ctrl are left alone.
  const int32_t step = alt ? 10 : 1;
  bool handled = false;
  switch (key) {
    case VK_RETURN:
      if (!alt) handled = KeyCommand(0, 0, true, false);
      break;
    case VK_ESCAPE:
      if (!alt) handled = KeyCommand(0, 0, false, true);
      break;
    case VK_LEFT:
      if (!ctrl) handled = KeyCommand(-step, 0, false, false);
      break;
    case VK_UP:
      if (!ctrl) handled = KeyCommand(0, -step, false, false);
      break;
    case VK_RIGHT:
      if (!ctrl) handled = KeyCommand(step, 0, false, false);
      break;
    case VK_DOWN:
      if (!ctrl) handled = KeyCommand(0, step, false, false);
      break;
    default:
      break;
  }
  // A zeroed key marks it as consumed; when KeyCommand returns false, the key stays as it was.
  if (handled) key = 0;
}

void TTask::KeyUp(uint16_t&, TShiftState) {}
void TTask::CaptureLost() {}
void TTask::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TTask::MouseMove(TShiftState, int32_t, int32_t) {}
void TTask::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}
void TTask::MouseWheel(TShiftState, int32_t, TPoint&) {}
void TTask::MouseEnter() {}
void TTask::MouseLeave() {}
void TTask::PenDown() {}
void TTask::PenUp() {}
void TTask::PenMove(int32_t) { StatusChanged(); }
void TTask::GetGeometry(TAreaGeometry& geometry) { geometry = TAreaGeometry{}; }
void TTask::ComposeBackground() {}
void TTask::ComposeDisplay() {}

void TTask::PaintThumbnail(TPixels* pixels, const TRect& rect) {
  pixels->FillRect(rect, SetRGBAAlpha(Scheme.Face, 255));
}

void TTask::AreaChanged(TObject*, int32_t) {}
void TTask::EditorChanged(TObject*, int32_t) {}
void TTask::ImagesBeginUpdate(TObject*) {}
void TTask::ImagesEndUpdate(TObject*) {}
void TTask::ImagesChanged(TObject*, int32_t) {}

void TTask::GetPopupPoint(TPoint& point) {
  const TRect r = Area->ClientRect();
  // Integer division picks the middle pixel: edges 0 and 100 give 49, 0 and 101 give 50.
  point = TPoint{(r.Left + r.Right - 1) / 2, (r.Top + r.Bottom - 1) / 2};
}

bool TTask::CanBegin() { return true; }
bool TTask::KeyCommand(int32_t, int32_t, bool, bool) { return false; }

void TTask::Paint(TPixels* pixels) { pixels->Fill(SetRGBAAlpha(Scheme.Face, 255)); }

bool TTask::HasPendingEdit() { return false; }

void TTask::BeginOperation() {
  // A refusal by CanBegin leaves IsBusy false, so a later cancel or finish does nothing.
  if (IsBusy || !CanBegin()) return;
  IsBusy = true;
  DoBeginOperation();
}

void TTask::CancelOperation() {
  if (!IsBusy) return;
  IsBusy = false;
  DoCancelOperation();
}

void TTask::FinishOperation() {
  if (!IsBusy) return;
  // Cleared before the hook runs, so a nested cancel or finish from inside it returns at once.
  IsBusy = false;
  DoFinishOperation();
}

void TTask::StatusChanged() { Area->Changes->Changed(acStatus); }

void TTask::ReleaseCapture() {
  // Capture held by another window is left alone. The :: is needed to reach the system function;
  // without it the method would call itself.
  if (Area->HandleAllocated() && GetCapture() == Area->WindowHandle()) ::ReleaseCapture();
}
