#pragma once
// Pen pressure for painting. A widget that wants pressure owns a TTablet,
// attaches it to its window and passes its mouse events through it; the
// tablet decides for each stroke whether it comes from the mouse or from a
// pen, attaches a signed pressure and sends the event back to the widget as
// one of the tablet messages below. TTabletController takes the platform's pen
// events and sends pressure changes during a stroke to the widget holding
// the mouse capture.
#include <cstdint>
#include <vector>

#include "platform/controls.h"
#include "platform/object.h"
#include "platform/tablet_events.h"

// Sent (not posted) to the widget; WParam is the TTablet, LParam 0. A handler
// checks that the tablet is its own (TTablet::FromMessage) before use.
enum : uint32_t { WM_TABLET_DOWN = 0x7411, WM_TABLET_UP = 0x7412, WM_TABLET_MOVE = 0x7413 };

// Stroke modes.
enum : uint8_t { tmNone = 0, tmMouse = 1, tmInk = 2, tmPen = 3 };

class TTablet : public TObject {
 public:
  TTablet();
  ~TTablet() override;

  void Attach(HWND window) { Window = window; }
  void Detach() { Window = 0; }
  void Acquire() { ++AcquireCount; }
  void Release() {
    if (AcquireCount > 0) --AcquireCount;
  }

  // Control may be nil: then no message is sent.
  void MouseDown(TControl* control, int32_t x, int32_t y, TShiftState shift, TMouseButton button);
  void MouseMove(TControl* control, int32_t x, int32_t y, TShiftState shift);
  void MouseUp(TControl* control, int32_t x, int32_t y, TShiftState shift, TMouseButton button);

  // Own when the message's WParam is this tablet; nil otherwise.
  static TTablet* FromMessage(const TMessage& message, TTablet* own) {
    return message.WParam == reinterpret_cast<WPARAM>(own) ? own : nullptr;
  }

  HWND GetWindow() const { return Window; }
  int32_t GetAcquireCount() const { return AcquireCount; }

  // What the receiver of a tablet message reads.
  uint8_t Mode = tmNone;
  int32_t X = 0;
  int32_t Y = 0;
  // -255..255 from a pen (negative from the eraser end), 128 from a pen
  // without pressure, +128 / -128 / 0 from the mouse (left, right, none).
  int32_t Pressure = 0;
  TShiftState Shift;

 private:
  friend class TTabletController;
  void SetMousePressure(TShiftState shift);
  void SetPenPressure();

  HWND Window = 0;
  int32_t AcquireCount = 0;
};

class TTabletController : public TObject {
 public:
  // Takes the platform's pen events from now on.
  TTabletController();
  ~TTabletController() override;

  void Add(TTablet* tablet);
  void Remove(TTablet* tablet);
  // A pen event: kept as the last packet; during a pen stroke a change of
  // pressure goes to the capture control as WM_TABLET_MOVE; leaving the
  // proximity releases the capture.
  void PacketArrived(const TTabletSample& sample);

  // The pressure a pen sample gives: see TTablet::Pressure.
  static int32_t SamplePressure(const TTabletSample& sample);

  bool HasPacket = false;  // a pen event arrived that no stroke has taken yet
  TTabletSample LastPacket;

 private:
  std::vector<TTablet*> Tablets;
};

// The global controller, made by InitializeTablet and freed by FinalizeTablet.
extern TTabletController* TabletController;
void InitializeTablet();
void FinalizeTablet();
