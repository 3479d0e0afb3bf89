#pragma once
// TRandomDensityComboBox: the speckle density of the random nib in percent;
// typed values are clamped, text without digits is left until the box loses
// the focus, when the current density shows again.
#include "widgets/lookup_combo_box.h"

class TRandomDensityComboBox : public TLookupComboBox {
 public:
  explicit TRandomDensityComboBox(TComponent* owner);
  static const TControlClass Class;
  ~TRandomDensityComboBox() override;
  bool IsUpdating = false;
  void Changed() override;
  void FocusLeave() override;
  void Apply();
  void ShowCurrent();

 protected:
  std::string ClassName() const override { return "TRandomDensityComboBox"; }
  void CreateWnd() override;

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TRandomDensityComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TRandomDensityComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  int32_t PreferredWidth = 0;
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TRandomDensityComboBoxFactory"; }
};
