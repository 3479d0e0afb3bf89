/*
 * Turns a widget's mouse events into strokes with a pressure and reports them to the control by
 * direct calls to Perform. A stroke's mode is chosen at button down and kept until button up. The
 * controller stores the latest pen sample, which a button down consumes, and sends pressure
 * changes between mouse events to the tablet of the capturing window. Tablets register themselves
 * on construction, so one made before InitializeTablet stays unknown to the controller.
 */
#include "foundation/tablet.h"

#include <algorithm>

#include "foundation/error_messages.h"
#include "platform/system.h"

TTabletController* TabletController = nullptr;

TTablet::TTablet() {
  if (TabletController) TabletController->Add(this);
}

TTablet::~TTablet() {
  if (TabletController) TabletController->Remove(this);
}

void TTablet::SetMousePressure(TShiftState shift) {
  // Left and right held together cancel out to 0.
  Pressure = 0;
  if (shift.Contains(ssLeft)) Pressure += 128;
  if (shift.Contains(ssRight)) Pressure -= 128;
}

void TTablet::SetPenPressure() {
  if (!TabletController) {
    Pressure = 128;
    return;
  }
  const TTabletSample& packet = TabletController->LastPacket;
  // With the tip up, a pressed pen button counts as middle pressure.
  if (!packet.TipDown)
    Pressure = packet.ButtonDown ? 128 : 0;
  else
    Pressure = TTabletController::SamplePressure(packet);
}

void TTablet::MouseDown(TControl* control, int32_t x, int32_t y, TShiftState shift, TMouseButton button) {
  // Updated even when a second button is then ignored, so the running stroke sees the current
  // buttons.
  Shift = shift;
  if (Mode != tmNone) return;  // a second button during a stroke
  X = x;
  Y = y;
  TTabletController* controller = TabletController;
  // Only the left button can begin a pen stroke.
  if (button != mbLeft) {
    Mode = tmMouse;
    SetMousePressure(shift);
  } else if (controller && controller->HasPacket &&
             (controller->LastPacket.TipDown || controller->LastPacket.ButtonDown || MouseEventFromPen())) {
    // The packet is used up here. Otherwise a later mouse click could pass for a pen stroke on the
    // strength of an old sample.
    controller->HasPacket = false;
    Mode = tmPen;
    SetPenPressure();
  } else {
    Mode = tmMouse;
    SetMousePressure(shift);
  }
  if (control) control->Perform(WM_TABLET_DOWN, reinterpret_cast<WPARAM>(this), 0);
}

void TTablet::MouseMove(TControl* control, int32_t x, int32_t y, TShiftState shift) {
  X = x;
  Y = y;
  Shift = shift;
  if (Mode == tmNone || Mode == tmMouse)
    SetMousePressure(shift);
  else if (Mode == tmPen)
    SetPenPressure();
  if (control) control->Perform(WM_TABLET_MOVE, reinterpret_cast<WPARAM>(this), 0);
}

void TTablet::MouseUp(TControl* control, int32_t x, int32_t y, TShiftState shift, TMouseButton) {
  Shift = shift;
  if (Mode == tmNone) return;
  X = x;
  Y = y;
  if (Mode == tmInk || Mode == tmPen)
    Pressure = 0;
  else
    SetMousePressure(shift);
  // Cleared before the message goes out, so the handler sees tmNone along with the final position
  // and pressure.
  Mode = tmNone;
  if (control) control->Perform(WM_TABLET_UP, reinterpret_cast<WPARAM>(this), 0);
}

TTabletController::TTabletController() {
  // Exceptions are shown here and do not travel into the platform's event code. The lambda holds
  // this, which is why the destructor unhooks it.
  SetTabletSampleHandler([this](const TTabletSample& sample) {
    try {
      PacketArrived(sample);
    } catch (...) {
      ShowCurrentException();
    }
  });
}

TTabletController::~TTabletController() { SetTabletSampleHandler(nullptr); }

void TTabletController::Add(TTablet* tablet) {
  if (std::find(Tablets.begin(), Tablets.end(), tablet) == Tablets.end()) Tablets.push_back(tablet);
}

void TTabletController::Remove(TTablet* tablet) {
  Tablets.erase(std::remove(Tablets.begin(), Tablets.end(), tablet), Tablets.end());
}

int32_t TTabletController::SamplePressure(const TTabletSample& sample) {
  if (!sample.HasPressure) return 128;
  // A pressure of 0.2 gives 51, or -51 from the eraser end; values outside 0..1 are clamped first.
  int32_t p = RoundInt(std::clamp(sample.Pressure, 0.0, 1.0) * 255);
  return sample.Eraser ? -p : p;
}

void TTabletController::PacketArrived(const TTabletSample& sample) {
  if (sample.Kind == TTabletSample::tkLeaveProximity) {
    if (GetCapture()) ReleaseCapture();
    return;
  }
  if (sample.Kind == TTabletSample::tkEnterProximity) return;
  LastPacket = sample;
  HasPacket = true;
  // Such a sample is still kept above, for the next MouseDown or MouseMove to read.
  if (!sample.TipDown || !sample.HasPressure) return;
  TControl* capture = GetCaptureControl();
  if (!capture) return;
  TWinControl* windowed = dynamic_cast<TWinControl*>(capture);
  // A control without a window of its own is looked up by its parent's window, yet the message
  // below goes to the control itself.
  if (!windowed) windowed = capture->Parent();
  if (!windowed || !windowed->HandleAllocated()) return;
  HWND handle = windowed->WindowHandle();
  TTablet* tablet = nullptr;
  for (TTablet* t : Tablets)
    if (t->Window == handle) tablet = t;
  if (!tablet || tablet->Mode != tmPen) return;
  int32_t p = SamplePressure(sample);
  // Equal pressure sends nothing. When a message is sent, X and Y are still those of the last
  // mouse event.
  if (p == tablet->Pressure) return;
  tablet->Pressure = p;
  capture->Perform(WM_TABLET_MOVE, reinterpret_cast<WPARAM>(tablet), 0);
}

void InitializeTablet() {
  if (!TabletController) TabletController = new TTabletController;
}

void FinalizeTablet() {
  delete TabletController;
  // Tablets that outlive the controller test this pointer before they unregister.
  TabletController = nullptr;
}
