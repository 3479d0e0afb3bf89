/*
 * Installs the finder at program start, so gadgets reach their parent tool box's tablet.
 */
#include "controls/tool_box_tablet.h"

#include "widgets/tool_box.h"

TTablet* TabletOfToolBox(TWinControl* parent) {
  auto* box = dynamic_cast<TToolBox*>(parent);
  if (!box || (box->ComponentState() & csDestroying)) return nullptr;
  return box->Tablet;
}

TToolBoxTabletFinder ToolBoxTabletFinder = TabletOfToolBox;
