#pragma once
// Actions a test sets going before it enters a modal loop (a dialog, a
// popup, a drag), to run from inside that loop.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/timer.h"

namespace test_support {

// Runs Action once, Ms milliseconds after it is made.
struct TDelayedAction {
  std::function<void()> Action;
  TTimer Timer{nullptr};
  TDelayedAction(uint32_t ms, std::function<void()> action) : Action(std::move(action)) {
    Timer.SetInterval(ms);
    Timer.SetOnTimer(TNotifyEvent(this, &TDelayedAction::Fire));
  }
  explicit TDelayedAction(std::function<void()> action) : TDelayedAction(20, std::move(action)) {}
  void Fire(TObject*) {
    Timer.SetEnabled(false);
    Action();
  }
};

// Runs the action posted last once the message loop comes to it.
class TPostedAction {
 public:
  TPostedAction() : Wnd(AllocateHWnd(TWndMethod(this, &TPostedAction::Run))) {}
  ~TPostedAction() { DeallocateHWnd(Wnd); }
  void Post(std::function<void()> action) {
    Action = std::move(action);
    PostMessage(Wnd, WM_USER, 0, 0);
  }

 private:
  void Run(TMessage&) {
    if (Action) Action();
  }
  HWND Wnd;
  std::function<void()> Action;
};

}  // namespace test_support
