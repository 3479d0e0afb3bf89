#pragma once
// Which tablet a gadget on a tool box feeds: the tool box's own, while the
// box is not being destroyed; nil elsewhere (the gadget then takes no pen
// input). Tests may put another finder in place.
class TTablet;
class TWinControl;

using TToolBoxTabletFinder = TTablet* (*)(TWinControl* parent);
// The tablet of Parent when it is a tool box that is not being destroyed.
TTablet* TabletOfToolBox(TWinControl* parent);
extern TToolBoxTabletFinder ToolBoxTabletFinder;

inline TTablet* ToolBoxTablet(TWinControl* parent) {
  return parent && ToolBoxTabletFinder ? ToolBoxTabletFinder(parent) : nullptr;
}
