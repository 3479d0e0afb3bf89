#pragma once
// TColorToleranceComboBox: the editor's colour tolerance (fill and colour
// replace) as an editable list of percentages; a typed number is clamped to
// 0..100 and shown as a percentage when the focus leaves.
#include "widgets/lookup_combo_box.h"

class TColorToleranceComboBox : public TLookupComboBox {
 public:
  explicit TColorToleranceComboBox(TComponent* owner);
  static const TControlClass Class;
  ~TColorToleranceComboBox() override;
  bool IsUpdating = false;

  void HandleCreated() override;
  void Changed() override;
  void FocusLeave() override;
  void UpdateText();

 protected:
  std::string ClassName() const override { return "TColorToleranceComboBox"; }

 private:
  void ApplyText();
  void EditorChanged(TObject* sender, int32_t flags);
};

class TColorToleranceComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TColorToleranceComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  int32_t PreferredWidth = 0;
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
  std::string ClassName() const override { return "TColorToleranceComboBoxFactory"; }
};

// Puts Text into a combo box as the program does (no change event).
void SetComboText(TLookupComboBox* box, const std::string& text);
