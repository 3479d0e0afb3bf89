#pragma once
// Scripted user steps for tests that enter a modal loop (menus, drop-downs):
// each step runs once, in order, from whichever loop runs then, as soon as
// its condition holds; a step that opens a menu blocks in its loop while the
// later ones run, each on a timer of its own. A guard gives up when a step
// never comes, so that the test fails instead of hanging.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/timer.h"

namespace widgets_test {

class TTimedSteps {
 public:
  struct TStep {
    std::function<bool()> When;
    std::function<void()> Action;
  };

  // Each step is tried every Interval milliseconds; the guard fires after
  // GuardInterval.
  TTimedSteps(int32_t interval, int32_t guardInterval) : Interval(interval), GuardInterval(guardInterval) {}

  void Add(std::function<bool()> when, std::function<void()> action) {
    Steps.push_back({std::move(when), std::move(action)});
  }
  // Arms the steps' timers and the guard, which calls GiveUp.
  void Start(std::function<void()> giveUp) {
    GiveUpAction = std::move(giveUp);
    for (size_t i = 0; i < Steps.size(); ++i) {
      auto timer = std::make_unique<TTimer>(nullptr);
      timer->SetEnabled(false);
      timer->SetInterval(Interval);
      timer->SetOnTimer(TNotifyEvent(this, &TTimedSteps::Fire));
      timer->Tag = static_cast<intptr_t>(i);
      Timers.push_back(std::move(timer));
    }
    for (auto& t : Timers) t->SetEnabled(true);
    Guard.SetEnabled(false);
    Guard.SetInterval(GuardInterval);
    Guard.SetOnTimer(TNotifyEvent(this, &TTimedSteps::GiveUp));
    Guard.SetEnabled(true);
  }
  bool Done() const { return Next == Steps.size(); }

  std::vector<TStep> Steps;
  size_t Next = 0;

 private:
  void Fire(TObject* sender) {
    auto* timer = static_cast<TTimer*>(sender);
    auto index = static_cast<size_t>(timer->Tag);
    if (index != Next || !Steps[index].When()) return;
    timer->SetEnabled(false);
    ++Next;
    Steps[index].Action();
  }
  void GiveUp(TObject*) {
    Guard.SetEnabled(false);
    if (GiveUpAction) GiveUpAction();
  }

  const int32_t Interval, GuardInterval;
  std::vector<std::unique_ptr<TTimer>> Timers;
  TTimer Guard{nullptr};
  std::function<void()> GiveUpAction;
};

}  // namespace widgets_test
