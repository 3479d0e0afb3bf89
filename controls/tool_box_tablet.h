#pragma once
// Which tablet a gadget on a tool box feeds: the tool boxes register the
// finder; without one (or outside a tool box) it answers nil and the gadget
// takes no pen input.
class TTablet;
class TWinControl;

// The tablet of Parent when Parent is a tool box that is not being
// destroyed; nil otherwise.
using TToolBoxTabletFinder = TTablet* (*)(TWinControl* parent);
extern TToolBoxTabletFinder ToolBoxTabletFinder;

inline TTablet* ToolBoxTablet(TWinControl* parent) {
  return parent && ToolBoxTabletFinder ? ToolBoxTabletFinder(parent) : nullptr;
}
