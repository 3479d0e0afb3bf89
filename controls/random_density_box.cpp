#include "controls/random_density_box.h"

#include "brushes/editor.h"
#include "controls/color_tolerance_box.h"
#include "controls/combo_sizes.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_factories.h"
#include "widgets/appearance.h"

namespace {
struct TFlagScope {
  bool& Flag;
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
};
}  // namespace

constinit const TControlClass TRandomDensityComboBox::Class{"TRandomDensityComboBox", &TLookupComboBox::Class,
                                                            NewControl<TRandomDensityComboBox>};

TRandomDensityComboBox::TRandomDensityComboBox(TComponent* owner) : TLookupComboBox(owner) {
  SetHint(facNibRandomDensityHint);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TRandomDensityComboBox::EditorChanged));
  ShowCurrent();
}

TRandomDensityComboBox::~TRandomDensityComboBox() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TRandomDensityComboBox::EditorChanged));
}

void TRandomDensityComboBox::CreateWnd() {
  TLookupComboBox::CreateWnd();
  std::vector<std::string> items;
  for (int32_t v : {5, 10, 15, 20, 25, 30, 40, 50, 60, 75}) items.push_back(FormatPercent(v));
  SetItems(items);
  DropDownCount = ItemCount();
  ShowCurrent();
}

void TRandomDensityComboBox::Changed() {
  TLookupComboBox::Changed();
  Apply();
}

void TRandomDensityComboBox::FocusLeave() {
  TLookupComboBox::FocusLeave();
  ShowCurrent();
}

void TRandomDensityComboBox::Apply() {
  if (IsUpdating || !Editor) return;
  int32_t value = Editor->RandomDensity;
  bool isPercent;
  if (!ParseNumberPercent(Text(), value, isPercent)) return;
  TFlagScope scope(IsUpdating);
  Editor->SetRandomDensity(ClampInt(value, 0, 100));
}

void TRandomDensityComboBox::ShowCurrent() {
  if (IsUpdating || !Editor) return;
  TFlagScope scope(IsUpdating);
  SetComboText(this, FormatPercent(Editor->RandomDensity));
}

void TRandomDensityComboBox::EditorChanged(TObject*, int32_t flags) {
  if (flags & edRandomDensity) ShowCurrent();
}

TRandomDensityComboBoxFactory::TRandomDensityComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                                             const std::string& caption)
    : TLookupComboBoxFactory(category, id, caption) {
  SetControlClass(&TRandomDensityComboBox::Class);
  PreferredWidth = DigitsWidth(5, UITextAttr) + 2 * ComboEdgeSize + ComboButtonWidth + 2;
}

bool TRandomDensityComboBoxFactory::GetPreferredSize(TControl*, int32_t& width, int32_t& height) {
  width = PreferredWidth;
  height = ComboHeight();
  return true;
}
