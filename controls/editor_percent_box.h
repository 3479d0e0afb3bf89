#pragma once
// TEditorPercentComboBox: an editable list of percentages for one of the
// editor's 0..100 numbers. A typed or chosen number goes to the editor,
// clamped to 0..100; text without digits is left until the box loses the
// focus, when the editor's value shows again as a percentage. The colour
// tolerance and random density boxes are made of it.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "widgets/lookup_combo_box.h"

class TEditor;

// Which number of the editor a box shows and sets.
struct TEditorPercent {
  int32_t TEditor::*Value;
  void (TEditor::*Set)(int32_t value);
  int32_t ChangeFlag;  // the editor's change that shows it anew
};

class TEditorPercentComboBox : public TLookupComboBox {
 public:
  TEditorPercentComboBox(TComponent* owner, TEditorPercent number, const std::string& hint);
  ~TEditorPercentComboBox() override;
  bool IsUpdating = false;
  void Changed() override;
  void FocusLeave() override;
  // The typed text to the editor, when it holds a number.
  void Apply();
  // The editor's value as the box's text.
  void ShowCurrent();

 protected:
  // The list of choices, as percentages.
  void FillChoices(std::initializer_list<int32_t> percents);

 private:
  void EditorChanged(TObject* sender, int32_t flags);
  TEditorPercent Number;
};

// The factory of a percentage box: five digits wide, a combo box high.
class TEditorPercentComboBoxFactory : public TLookupComboBoxFactory {
 public:
  TEditorPercentComboBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                                const TControlClass* controlClass);
  int32_t PreferredWidth = 0;
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;
};
