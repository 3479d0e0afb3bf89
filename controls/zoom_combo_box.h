/*
 * Declares a lookup combo box that overrides the hooks for changed text, lost focus and window
 * creation and takes a sender with change flags in AreaChanged, together with a factory that
 * overrides the preferred size and gives its own class name.
 */
#pragma once
// TZoomComboBox: the drawing area's zoom in percent: the fixed levels, or any
// typed value, clamped to 5..25600.
#include "widgets/lookup_combo_box.h"

class TZoomComboBox : public TLookupComboBox {
 public:
  explicit TZoomComboBox(TComponent* owner);
  static const TControlClass Class;
  ~TZoomComboBox() override;
  bool IsUpdating = false;

  void Changed() override;
  void FocusLeave() override;
  void UpdateText();

 protected:
  std::string ClassName() const override { return "TZoomComboBox"; }
  void CreateWnd() override;

 private:
  void AreaChanged(TObject* sender, int32_t flags);
};

class TZoomComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TZoomComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TZoomComboBoxFactory"; }
};
