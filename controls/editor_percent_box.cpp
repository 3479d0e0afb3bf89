/*
 * Keeps an editable list of percentages and one number of the editor in step, both ways. Typed or
 * chosen text goes through Changed and Apply to the editor's setter; a change the editor reports
 * comes back through EditorChanged and ShowCurrent. Both directions share IsUpdating, so that
 * neither sets off the other.
 */
#include "controls/editor_percent_box.h"

#include <vector>

#include "brushes/editor.h"
#include "controls/color_tolerance_box.h"
#include "controls/combo_sizes.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "widgets/appearance.h"

TEditorPercentComboBox::TEditorPercentComboBox(TComponent* owner, TEditorPercent number,
                                               const std::string& hint)
    : TLookupComboBox(owner), Number(number) {
  SetHint(hint);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TEditorPercentComboBox::EditorChanged));
  ShowCurrent();
}

TEditorPercentComboBox::~TEditorPercentComboBox() {
  // The handler is bound to this box, so it has to go before the box does, or the editor would
  // call a destroyed object.
  if (Editor)
    Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TEditorPercentComboBox::EditorChanged));
}

void TEditorPercentComboBox::FillChoices(std::initializer_list<int32_t> percents) {
  std::vector<std::string> items;
  for (int32_t v : percents) items.push_back(FormatPercent(v));
  SetItems(items);
  DropDownCount = ItemCount();
}

void TEditorPercentComboBox::Changed() {
  TLookupComboBox::Changed();
  Apply();
}

void TEditorPercentComboBox::FocusLeave() {
  TLookupComboBox::FocusLeave();
  ShowCurrent();
}

void TEditorPercentComboBox::Apply() {
  if (IsUpdating || !Editor) return;
  int32_t value = Editor->*Number.Value;
  bool isPercent;
  if (!ParseNumberPercent(Text(), value, isPercent)) return;
  // With the flag up, a change reported by the setter does not rewrite the text while the user
  // types. A parsed 150 is stored as 100, yet the box keeps its text until ShowCurrent next runs,
  // at the latest when the focus leaves.
  TFlagScope scope(IsUpdating);
  (Editor->*Number.Set)(ClampInt(value, 0, 100));
}

void TEditorPercentComboBox::ShowCurrent() {
  if (IsUpdating || !Editor) return;
  TFlagScope scope(IsUpdating);
  SetComboText(this, FormatPercent(Editor->*Number.Value));
}

void TEditorPercentComboBox::EditorChanged(TObject*, int32_t flags) {
  if (flags & Number.ChangeFlag) ShowCurrent();
}

TEditorPercentComboBoxFactory::TEditorPercentComboBoxFactory(TFactoryCategory* category,
                                                             const std::string& id,
                                                             const std::string& caption,
                                                             const TControlClass* controlClass)
    : TLookupComboBoxFactory(category, id, caption) {
  SetControlClass(controlClass);
  // Five digits plus 23 pixels: two edges of 2, the button of 17 and 2 to spare.
  PreferredWidth = DigitsWidth(5, UITextAttr) + 2 * ComboEdgeSize + ComboButtonWidth + 2;
}

bool TEditorPercentComboBoxFactory::GetPreferredSize(TControl*, int32_t& width, int32_t& height) {
  width = PreferredWidth;
  height = ComboHeight();
  return true;
}
