#pragma once
// TToggleToolButton: a tool button whose look is refreshed from outside
// through its update event, for commands whose icon shows a state. Every live
// toggle button is listed, so that one call refreshes them all.
#include <vector>

#include "widgets/tool_button.h"

class TToggleToolButton : public TToolButton {
 public:
  explicit TToggleToolButton(TComponent* owner);
  static const TControlClass Class;
  ~TToggleToolButton() override;

  // Sender: the button.
  TNotifyEvent OnUpdate;

 protected:
  std::string ClassName() const override { return "TToggleToolButton"; }
};

// Every live toggle button, in creation order; nil outside the unit's life.
extern std::vector<TToggleToolButton*>* ToggleToolButtons;
// Calls OnUpdate of every toggle button that has one; a button freed by an
// earlier one's update is skipped.
void UpdateToggleToolButtons();
void InitializeToggleToolButtons();
void FinalizeToggleToolButtons();
