/*
 * Makes colour boxes for the toolbars: the constructor registers the class and help topic, and
 * InitControl then fits out each new box.
 */
#include "canvas/editor_color_box_factory.h"

#include "canvas/editor_color_box.h"
#include "foundation/help.h"

TEditorColorBoxFactory::TEditorColorBoxFactory(TFactoryCategory* category, const std::string& id,
                                               const std::string& caption, TComponent* popupMenu)
    : TWidgetFactory(category, id, caption), PopupMenu(popupMenu) {
  SetControlClass(&TEditorColorBox::Class);
  HelpContext = RegisterHelpTopic(
      "ExploringTheWorkspace\\ToolbarsAndToolWindows\\TheColorSettingsToolWindow\\index.htm");
}

void TEditorColorBoxFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  auto* box = dynamic_cast<TColorBox*>(control);
  if (!box) return;
  // Without a ColorBoxList the box keeps the model it was made with.
  if (ColorBoxList) box->SetModel(ColorBoxList->Model);
  box->HelpContext = HelpContext;
  box->SetPopupMenu(PopupMenu);
}
