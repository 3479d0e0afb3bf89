#pragma once
// The state whose picture a button shows: hot while designing, else
// disabled, checked (down), hot and pressed (down), hot, normal.
#include "widgets/appearance.h"
#include "widgets/gadgets.h"

inline TGadgetState ButtonState(const TGadget& button) {
  if (button.IsDesigning()) return gsHot;
  if (!button.Enabled()) return gsDisabled;
  if (button.Checked()) return gsDown;
  if (button.Hot) return button.Down ? gsDown : gsHot;
  return gsNormal;
}
