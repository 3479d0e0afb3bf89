/*
 * Keeps a shared list of toggle buttons, which they join and leave by themselves while it exists,
 * and runs their update events from one call.
 */
#include "widgets/toggle_tool_button.h"

#include <algorithm>

std::vector<TToggleToolButton*>* ToggleToolButtons = nullptr;

constinit const TControlClass TToggleToolButton::Class{"TToggleToolButton", &TToolButton::Class,
                                                       NewControl<TToggleToolButton>};

TToggleToolButton::TToggleToolButton(TComponent* owner) : TToolButton(owner) {
  if (ToggleToolButtons) ToggleToolButtons->push_back(this);
}

TToggleToolButton::~TToggleToolButton() {
  if (!ToggleToolButtons) return;
  auto it = std::find(ToggleToolButtons->begin(), ToggleToolButtons->end(), this);
  if (it != ToggleToolButtons->end()) ToggleToolButtons->erase(it);
}

void UpdateToggleToolButtons() {
  if (!ToggleToolButtons) return;
  // Handlers may create or free buttons, so the loop walks a copy and looks each pointer up in the
  // live list before using it.
  std::vector<TToggleToolButton*> buttons = *ToggleToolButtons;
  for (TToggleToolButton* button : buttons) {
    if (!ToggleToolButtons) return;
    const auto& live = *ToggleToolButtons;
    if (std::find(live.begin(), live.end(), button) == live.end()) continue;
    if (button->OnUpdate) button->OnUpdate(button);
  }
}

void InitializeToggleToolButtons() {
  if (!ToggleToolButtons) ToggleToolButtons = new std::vector<TToggleToolButton*>;
}

void FinalizeToggleToolButtons() {
  delete ToggleToolButtons;
  // Nulled so that buttons destroyed later skip the list.
  ToggleToolButtons = nullptr;
}
