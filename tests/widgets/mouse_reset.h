#pragma once
// What a fixture does before its form goes: the capture released and the
// mouse handler holding no hot or pressed object, so that the next test
// starts with the mouse as a fresh program has it.
#include "platform/window_api.h"
#include "widgets/mouse_handler.h"

inline void ResetMouseState() {
  ReleaseCapture();
  MouseHandler()->SetHot(nullptr);
  MouseHandler()->SetDown(nullptr);
}
