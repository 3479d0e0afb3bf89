/*
 * Turns a held press into repeated scroll steps: Press makes the first and starts the timer, Tick
 * makes the later ones, Release stops it. FBar is asked anew at each step, because scrolling moves
 * the thumb.
 */
#include "platform/scroll_bar_repeat.h"

#include <utility>

TScrollBarRepeat::TScrollBarRepeat(std::function<TVerticalScrollBar()> bar, std::function<void(int32_t)> scroll)
    : FBar(std::move(bar)), FScroll(std::move(scroll)) {
  FTimer.SetEnabled(false);
  FTimer.SetOnTimer(TNotifyEvent(this, &TScrollBarRepeat::Tick));
}

bool TScrollBarRepeat::Press(TPoint p) {
  Release();
  const TVerticalScrollBar bar = FBar();
  const TScrollBarPart part = bar.PartAt(p);
  if (part == TScrollBarPart::None || part == TScrollBarPart::Thumb) return false;
  FPart = part;
  FPointer = p;
  FScroll(bar.TopAfterPress(part));
  FTimer.SetInterval(Delay);
  FTimer.SetEnabled(true);
  return true;
}

void TScrollBarRepeat::Release() {
  FTimer.SetEnabled(false);
  FPart = TScrollBarPart::None;
}

void TScrollBarRepeat::Tick(TObject*) {
  if (FPart == TScrollBarPart::None) {
    FTimer.SetEnabled(false);
    return;
  }
  FTimer.SetInterval(Interval);
  const TVerticalScrollBar bar = FBar();
  // A pointer off the part skips the step but leaves the timer running, so the steps resume when
  // it comes back.
  if (bar.PartAt(FPointer) == FPart) FScroll(bar.TopAfterPress(FPart));
}
