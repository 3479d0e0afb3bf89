/*
 * Makes TDock controls and, once one has loaded, lets it relayout if no dock is its parent.
 */
#include "widgets/dock_factory.h"

#include "widgets/dock.h"

TDockFactory::TDockFactory(TFactoryCategory* category, const std::string& id, const std::string& caption)
    : TWidgetFactory(category, id, caption) {
  SetControlClass(&TDock::Class);
}

void TDockFactory::AfterLoad(TControl* control) {
  if (auto* dock = dynamic_cast<TDock*>(control)) dock->RelayoutIfRoot();
}
