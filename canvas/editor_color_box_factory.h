#pragma once
// The factory of the colour box bound to the editor's colour ("Color|Box"):
// each new box shows the face all boxes share, opens the colour settings
// page for help and has the given context menu.
#include <cstdint>

#include "widgets/widget_factories.h"

class TComponent;

class TEditorColorBoxFactory : public TWidgetFactory {
 public:
  // PopupMenu: the boxes' context menu (nil: none); the factory does not own it.
  TEditorColorBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                         TComponent* popupMenu);

  int32_t HelpContext = 0;
  TComponent* PopupMenu = nullptr;

  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TEditorColorBoxFactory"; }
};
