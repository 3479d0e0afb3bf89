#pragma once
// TRandomDensityComboBox: the speckle density of the random nib in percent;
// typed values are clamped, text without digits is left until the box loses
// the focus, when the current density shows again.
#include "controls/editor_percent_box.h"

class TRandomDensityComboBox : public TEditorPercentComboBox {
 public:
  explicit TRandomDensityComboBox(TComponent* owner);
  static const TControlClass Class;

 protected:
  std::string ClassName() const override { return "TRandomDensityComboBox"; }
  void CreateWnd() override;
};

class TRandomDensityComboBoxFactory : public TEditorPercentComboBoxFactory {
 public:
  TRandomDensityComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                const std::string& caption);
  std::string ClassName() const override { return "TRandomDensityComboBoxFactory"; }
};
