#pragma once
// The factories of separators and label gadgets: gadgets without click
// events whose designer panel (the size or the text) sits at the bottom of
// the designer's window.
#include <cstdint>
#include <string>

#include "widgets/widget_factories.h"

class TSeparatorFactory : public TGadgetFactory {
 public:
  // Kind is skHorizontal, skVertical or skSpace; other values leave new
  // separators horizontal.
  TSeparatorFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                    uint8_t kind);
  uint8_t Kind;

  // The inherited preparation, then the kind and the size it gives.
  void InitControl(TControl* control) override;
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TSeparatorFactory"; }
};

class TLabelGadgetFactory : public TGadgetFactory {
 public:
  TLabelGadgetFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TLabelGadgetFactory"; }
};
