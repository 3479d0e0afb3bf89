#pragma once
// Which help page "Help|F1" shows: the control under the pointer (disabled
// ones included) and its parents, then the focused window and its parents,
// then the selection or preview mode of the focused drawing area, and last
// the page of the layout level in use. From a menu, only the level page.
#include <cstdint>

class TCommands;
class TControl;
class TObject;

// A widget's or gadget's own help context; 0 for other controls.
int32_t OwnHelpContext(const TControl* control);
// The first non-zero context of Control and its parents.
int32_t HelpContextUnder(const TControl* control);
// The context F1 shows for a request from Sender.
int32_t ContextHelpFor(const TCommands& set, TObject* sender);
