#pragma once
// TColorToleranceComboBox: the editor's colour tolerance (fill and colour
// replace) as an editable list of percentages; a typed number is clamped to
// 0..100 and shown as a percentage when the focus leaves.
#include "controls/editor_percent_box.h"

class TColorToleranceComboBox : public TEditorPercentComboBox {
 public:
  explicit TColorToleranceComboBox(TComponent* owner);
  static const TControlClass Class;

  void HandleCreated() override;

 protected:
  std::string ClassName() const override { return "TColorToleranceComboBox"; }
};

class TColorToleranceComboBoxFactory : public TEditorPercentComboBoxFactory {
 public:
  TColorToleranceComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                 const std::string& caption);
  std::string ClassName() const override { return "TColorToleranceComboBoxFactory"; }
};

// Puts Text into a combo box as the program does (no change event).
void SetComboText(TLookupComboBox* box, const std::string& text);
