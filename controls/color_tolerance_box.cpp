#include "controls/color_tolerance_box.h"

#include "brushes/editor.h"
#include "controls/combo_sizes.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_factories.h"
#include "platform/messages.h"
#include "widgets/appearance.h"

namespace {

struct TFlagScope {
  bool& Flag;
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
};

}  // namespace

void SetComboText(TLookupComboBox* box, const std::string& text) {
  std::string value = text;
  box->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&value));
}

constinit const TControlClass TColorToleranceComboBox::Class{"TColorToleranceComboBox", &TLookupComboBox::Class,
                                                             NewControl<TColorToleranceComboBox>};

TColorToleranceComboBox::TColorToleranceComboBox(TComponent* owner) : TLookupComboBox(owner) {
  SetHint(facColorToleranceHint);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TColorToleranceComboBox::EditorChanged));
  UpdateText();
}

TColorToleranceComboBox::~TColorToleranceComboBox() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorToleranceComboBox::EditorChanged));
}

void TColorToleranceComboBox::HandleCreated() {
  std::vector<std::string> items;
  for (int32_t v : {0, 1, 2, 3, 5, 7, 10, 15, 25, 50}) items.push_back(FormatPercent(v));
  SetItems(items);
  DropDownCount = ItemCount();
}

void TColorToleranceComboBox::UpdateText() {
  if (IsUpdating || !Editor) return;
  TFlagScope scope(IsUpdating);
  SetComboText(this, FormatPercent(Editor->ColorTolerance));
}

void TColorToleranceComboBox::ApplyText() {
  if (IsUpdating || !Editor) return;
  int32_t value = Editor->ColorTolerance;
  bool isPercent;
  if (!ParseNumberPercent(Text(), value, isPercent)) return;
  TFlagScope scope(IsUpdating);
  Editor->SetColorTolerance(ClampInt(value, 0, 100));
}

void TColorToleranceComboBox::Changed() {
  TLookupComboBox::Changed();
  ApplyText();
}

void TColorToleranceComboBox::FocusLeave() {
  TLookupComboBox::FocusLeave();
  UpdateText();
}

void TColorToleranceComboBox::EditorChanged(TObject*, int32_t flags) {
  if (flags & edColorTolerance) UpdateText();
}

TColorToleranceComboBoxFactory::TColorToleranceComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                                               const std::string& caption)
    : TLookupComboBoxFactory(category, id, caption) {
  SetControlClass(&TColorToleranceComboBox::Class);
  PreferredWidth = DigitsWidth(5, UITextAttr) + 2 * ComboEdgeSize + ComboButtonWidth + 2;
}

bool TColorToleranceComboBoxFactory::GetPreferredSize(TControl*, int32_t& width, int32_t& height) {
  width = PreferredWidth;
  height = ComboHeight();
  return true;
}
