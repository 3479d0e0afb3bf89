#pragma once
// THintTracker: when to show the hint window. The application's idle step
// tells it which control is under the pointer; after the pointer rests there
// for HintPause it shows the control's short hint below the pointer, and hides
// it when the pointer leaves, on a press or a key, or after HintHidePause.
// While a hint is up, the next control's hint follows after HintShortPause.
#include <cstdint>
#include <string>

#include "platform/components.h"

class TControl;
class THintWindow;
class TTimer;

class THintTracker : public TComponent {
 public:
  explicit THintTracker(TComponent* owner);
  ~THintTracker() override;

  uint32_t HintPause = 500;
  uint32_t HintShortPause = 50;
  uint32_t HintHidePause = 2500;

  // The idle step: Control is under the pointer (nil: nothing, or a drag runs).
  void MouseOver(TControl* control);
  // A press or key: the hint goes and stays away until the pointer leaves
  // its control.
  void Cancel();
  // The hint of the control under the pointer now names something else
  // (another item of a list under a still pointer): the tip goes, and resting
  // on shows the new one where the pointer is.
  void Restart();

  THintWindow* Window() const { return FWindow; }
  // The control whose hint is pending or shown (nil: none).
  TControl* HintControl() const { return FControl; }

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "THintTracker"; }

 private:
  enum class TWait : uint8_t { None, Show, Hide, EndShortPauses };
  void Wait(TWait what, uint32_t ms);
  void Tick(TObject* sender);
  void ShowTip();
  void FollowHintText();
  void Watch(TControl* control);

  THintWindow* FWindow = nullptr;
  TTimer* FTimer = nullptr;
  TWait FWaiting = TWait::None;
  TControl* FControl = nullptr;
  // A hint was up a moment ago: the next one comes after the short pause.
  bool FShortPauses = false;
};

// The short part of a hint: before the first "|", or all of it without one.
std::string ShortHint(const std::string& hint);
// The application's tracker (nil before the forms start and after they end).
THintTracker* ApplicationHints();
