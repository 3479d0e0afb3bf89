#pragma once
// The factories of tool bar buttons: tool buttons bound to one command with
// an optional strip skin, toggle buttons refreshed through an update event,
// and drop-down buttons.
#include <cstdint>
#include <string>

#include "widgets/widget_factories.h"

class TCommand;
class TToolSkin;
class TComponent;

class TToolButtonFactory : public TFlatGadgetFactory {
 public:
  // With a SkinFile (relative to the images folder) the factory makes its
  // skin at SkinPercent of the designed size.
  TToolButtonFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                     TCommand* command, const std::string& skinFile, int32_t skinPercent, TNotifyEvent onClick,
                     TNotifyEvent onExecute);
  // Frees the skin unless the skin registry already did.
  ~TToolButtonFactory() override;

  TCommand* Command = nullptr;
  TToolSkin* Skin = nullptr;
  // Given to every button made.
  TComponent* PopupMenu = nullptr;

  // The gadget's events, then command, popup menu and skin.
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TToolButtonFactory"; }
};

class TToggleToolButtonFactory : public TToolButtonFactory {
 public:
  TToggleToolButtonFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                           TCommand* command, TNotifyEvent onClick, TNotifyEvent onExecute,
                           TNotifyEvent onUpdate);
  TNotifyEvent OnUpdate;

  // The inherited preparation, then the button's OnUpdate, called once at once.
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TToggleToolButtonFactory"; }
};

class TDropDownButtonFactory : public TWidgetFactory {
 public:
  TDropDownButtonFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TDropDownButtonFactory"; }
};
