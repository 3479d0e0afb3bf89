#pragma once
// A press held on an arrow or the track of a list's scroll bar: the step it
// made at once comes again after 250 ms and then every 50 ms, while the
// button is down and the pointer stays on that part (paging stops once the
// thumb reaches the pointer).
#include <functional>

#include "platform/timer.h"
#include "platform/vertical_scroll_bar.h"

class TScrollBarRepeat {
 public:
  static constexpr uint32_t Delay = 250;    // ms before the first repeat
  static constexpr uint32_t Interval = 50;  // ms between repeats

  // Bar: the owner's bar as it is now; Scroll: asks the owner for a first row
  // (which it clamps).
  TScrollBarRepeat(std::function<TVerticalScrollBar()> bar, std::function<void(int32_t)> scroll);

  // A press at P: on an arrow or the track it steps now and starts the
  // repeats, true; false elsewhere (the thumb, outside the bar).
  bool Press(TPoint p);
  // Where the pointer is while the button is held.
  void Move(TPoint p) { FPointer = p; }
  void Release();

 private:
  void Tick(TObject* sender);
  std::function<TVerticalScrollBar()> FBar;
  std::function<void(int32_t)> FScroll;
  TTimer FTimer;
  TScrollBarPart FPart = TScrollBarPart::None;
  TPoint FPointer;
};
