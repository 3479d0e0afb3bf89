#pragma once
// Pen input from the platform's tablet events, in plain C++ terms. Every pen
// event (press, move, release, proximity) anywhere in the application is
// handed to one sample handler before the window sees it; the platform then
// makes the usual mouse input from the pen, which MouseEventFromPen tells apart.
// The back-end defines these (platform/qt/tablet_input.cpp); controls send
// synthetic input through tablet_events.h.
#include <cstdint>
#include <functional>

#include "platform/types.h"

class TNativeWindow;

struct TTabletSample {
  enum TKind { tkPress, tkMove, tkRelease, tkEnterProximity, tkLeaveProximity };
  TKind Kind = tkMove;
  bool HasPressure = false;  // the device reports pressure
  double Pressure = 0;       // 0..1
  bool Eraser = false;       // the pen's eraser end
  bool TipDown = false;      // the tip touches the tablet
  bool ButtonDown = false;   // a barrel button is held
};

using TTabletSampleHandler = std::function<void(const TTabletSample&)>;
// Installs the handler (nullptr removes it); the events go on to the windows.
void SetTabletSampleHandler(TTabletSampleHandler handler);

// True while the mouse input being handled was made from a pen.
bool MouseEventFromPen();

// Synthetic input, for tests, at a point of Window in window coordinates
// (nil: none is sent, but proximity needs no window). A pen event is
// followed by the mouse input the platform makes from an unhandled one.
void SendSyntheticPenToWindow(TNativeWindow* window, TTabletSample::TKind kind, TPoint windowPoint,
                              double pressure, bool eraser);
// A plain mouse press, move or release; Button is MK_LBUTTON, MK_RBUTTON or
// MK_MBUTTON.
enum TSyntheticMouse { smDown, smMove, smUp };
void SendSyntheticMouseToWindow(TNativeWindow* window, TSyntheticMouse kind, TPoint windowPoint,
                                uint32_t button);
