#include "platform/window_moves.h"

namespace {
// The control whose window the window manager is moving now (GUI thread
// only, like every window).
const TWinControl* MovingNow = nullptr;
}  // namespace

bool IsWindowSystemMove(const TWinControl* control) { return control && control == MovingNow; }

TWindowSystemMoveScope::TWindowSystemMoveScope(const TWinControl* control) : FOuter(MovingNow) {
  MovingNow = control;
}

TWindowSystemMoveScope::~TWindowSystemMoveScope() { MovingNow = FOuter; }
