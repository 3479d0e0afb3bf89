#include "platform/hint_tracker.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/hint_window.h"
#include "platform/timer.h"
#include "platform/window_api.h"

namespace {
// How far below the pointer's hot spot the hint starts: clear of a standard
// arrow's tail.
constexpr int32_t BelowPointer = 20;

// The control that owns the hint shown over Control (it or its nearest
// parent with a hint), nil when that hint is not to be shown as a tip.
TControl* TipOwner(TControl* control) {
  if (!Application || !Application->ShowHint) return nullptr;
  for (; control; control = control->Parent())
    if (!control->Hint().empty())
      return control->ShowHint() && !ShortHint(control->Hint()).empty() ? control : nullptr;
  return nullptr;
}
}  // namespace

std::string ShortHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }

THintTracker::THintTracker(TComponent* owner) : TComponent(owner) {
  FWindow = new THintWindow(this);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(TNotifyEvent(this, &THintTracker::Tick));
}

THintTracker::~THintTracker() {
  Destroying();
  Watch(nullptr);
}

void THintTracker::Watch(TControl* control) {
  if (control == FControl) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = control;
  if (FControl) FControl->FreeNotification(this);
}

void THintTracker::Wait(TWait what, uint32_t ms) {
  FTimer->SetEnabled(false);
  FWaiting = what;
  if (what == TWait::None) return;
  FTimer->SetInterval(std::max<uint32_t>(ms, 1));
  FTimer->SetEnabled(true);
}

void THintTracker::MouseOver(TControl* control) {
  TControl* owner = TipOwner(control);
  if (owner == FControl) {
    if (owner && FWindow->HintShown()) FollowHintText();
    return;
  }
  if (FWindow->HintShown()) {
    FWindow->ReleaseHint();
    FShortPauses = true;
  }
  Watch(owner);
  if (owner)
    Wait(TWait::Show, FShortPauses ? HintShortPause : HintPause);
  else if (FShortPauses)
    // Crossing a gap between two controls keeps the quick follow-up; resting
    // off them ends it.
    Wait(TWait::EndShortPauses, HintPause);
  else
    Wait(TWait::None, 0);
}

void THintTracker::Cancel() {
  FWindow->ReleaseHint();
  FShortPauses = false;
  Wait(TWait::None, 0);
}

void THintTracker::Restart() {
  if (FWindow->HintShown()) {
    FWindow->ReleaseHint();
    FShortPauses = true;
  }
  Watch(nullptr);
  Wait(TWait::None, 0);
}

void THintTracker::Tick(TObject*) {
  const TWait what = FWaiting;
  Wait(TWait::None, 0);
  switch (what) {
    case TWait::Show:
      ShowTip();
      break;
    case TWait::Hide:
      FWindow->ReleaseHint();
      FShortPauses = false;
      break;
    case TWait::EndShortPauses:
      FShortPauses = false;
      break;
    case TWait::None:
      break;
  }
}

void THintTracker::ShowTip() {
  if (!FControl || !FControl->Showing()) return;
  const std::string text = ShortHint(FControl->Hint());
  if (text.empty()) return;
  const TPoint pointer = GetCursorPos();
  TRect box = FWindow->CalcHintRect(text);
  box = {pointer.X, pointer.Y + BelowPointer, pointer.X + box.Width(),
         pointer.Y + BelowPointer + box.Height()};
  // Inside the pointer's monitor: above the pointer when there is no room
  // below, moved left when it would run off the right edge.
  if (Screen) {
    const TRect work = Screen->MonitorWorkAreaAt(pointer);
    const int32_t height = box.Height();
    if (box.Bottom > work.Bottom) box = {box.Left, pointer.Y - height, box.Right, pointer.Y};
    const int32_t dx = std::max(work.Left - box.Left, std::min(0, work.Right - box.Right));
    box = {box.Left + dx, box.Top, box.Right + dx, box.Bottom};
  }
  FWindow->ActivateHint(box, text);
  FShortPauses = true;
  Wait(TWait::Hide, HintHidePause);
}

// A value shown in its control's hint (a size, a colour) may change while
// the tip is up, from the wheel or the keyboard: the tip says what the hint
// says now, where it stands.
void THintTracker::FollowHintText() {
  const std::string text = ShortHint(FControl->Hint());
  if (text == FWindow->Text()) return;
  const TRect shown = FWindow->BoundsRect();
  TRect box = FWindow->CalcHintRect(text);
  box = {shown.Left, shown.Top, shown.Left + box.Width(), shown.Top + box.Height()};
  if (Screen) {
    const TRect work = Screen->MonitorWorkAreaAt({shown.Left, shown.Top});
    const int32_t dx = std::max(work.Left - box.Left, std::min(0, work.Right - box.Right));
    box = {box.Left + dx, box.Top, box.Right + dx, box.Bottom};
  }
  FWindow->ActivateHint(box, text);
}

void THintTracker::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove || component != FControl) return;
  FControl = nullptr;
  if (FWindow) FWindow->ReleaseHint();
  Wait(TWait::None, 0);
}
