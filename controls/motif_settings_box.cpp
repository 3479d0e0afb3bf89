/*
 * Lets the user pick or type one of four motif values in a combo box and keeps the box in step
 * with the editor's motif. Text typed or picked is parsed in Changed and written to the motif;
 * changes of the motif come back through EditorChanged and are shown by ShowCurrent. IsUpdating is
 * shared by both directions and stops one from setting off the other. The list waits for the
 * window handle, so CreateWnd fills it.
 */
#include "controls/motif_settings_box.h"

#include <string>
#include <vector>

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "controls/color_tolerance_box.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_factories.h"

namespace {

struct TSettingValue {
  int32_t Value;
  bool IsPercent;
};

// Both offset kinds share the first list and both space kinds the second, which has no negative
// values. The lists are static, so the returned reference stays valid.
const std::vector<TSettingValue>& UsualValues(uint8_t kind) {
  static const std::vector<TSettingValue> offsets{
      {-200, true}, {-150, true}, {-100, true}, {-75, true}, {-50, true}, {-25, true},
      {-10, true},  {-1, false},  {0, false},   {1, false},  {10, true},  {25, true},
      {50, true},   {75, true},   {100, true},  {150, true}, {200, true}};
  static const std::vector<TSettingValue> spaces{{0, false}, {1, false},  {10, true}, {25, true},
                                                 {50, true}, {100, true}, {150, true}};
  return kind <= msOffsetVert ? offsets : spaces;
}

// The motif's value of the kind.
TSettingValue CurrentValue(const TEditorMotif& m, uint8_t kind) {
  switch (kind) {
    case msOffsetHorz:
      return {m.OffsetHorz, m.OffsetHorzIsPercent};
    case msOffsetVert:
      return {m.OffsetVert, m.OffsetVertIsPercent};
    case msSpaceHorz:
      return {m.SpaceHorz, m.SpaceHorzIsPercent};
    default:
      return {m.SpaceVert, m.SpaceVertIsPercent};
  }
}

// The four boxes have no labels of their own: the hint says which is which.
const std::string& KindHint(uint8_t kind) {
  switch (kind) {
    case msOffsetHorz:
      return facPaintMotifOffsetHorzHint;
    case msOffsetVert:
      return facPaintMotifOffsetVertHint;
    case msSpaceHorz:
      return facPaintMotifSpaceHorzHint;
    default:
      return facPaintMotifSpaceVertHint;
  }
}
}  // namespace

std::string MotifSettingText(int32_t value, bool isPercent) {
  return std::to_string(value) + (isPercent ? "%" : "");
}

constinit const TControlClass TMotifSettingsComboBox::Class{"TMotifSettingsComboBox", &TLookupComboBox::Class,
                                                            NewControl<TMotifSettingsComboBox>};

TMotifSettingsComboBox::TMotifSettingsComboBox(TComponent* owner) : TLookupComboBox(owner) {
  SetHint(KindHint(Kind));
  // The destructor must remove a handler built from the same object and method.
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TMotifSettingsComboBox::EditorChanged));
  ShowCurrent();
}

TMotifSettingsComboBox::~TMotifSettingsComboBox() {
  if (Editor)
    Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TMotifSettingsComboBox::EditorChanged));
}

void TMotifSettingsComboBox::CreateWnd() {
  TLookupComboBox::CreateWnd();
  Fill();
}

// The flag is held only while the items are replaced. It has to be down again before ShowCurrent,
// which returns at once while it is set.
void TMotifSettingsComboBox::Fill() {
  std::vector<std::string> items;
  for (const TSettingValue& v : UsualValues(Kind)) items.push_back(MotifSettingText(v.Value, v.IsPercent));
  {
    TFlagScope scope(IsUpdating);
    SetItems(items);
    DropDownCount = ItemCount();
  }
  ShowCurrent();
}

// The text is set first and a list row is selected only if it matches, so unusual values still
// show. An offset of 25% selects row 11; 30% has no row and stays as text, as does 0%, because the
// list holds a plain 0.
void TMotifSettingsComboBox::ShowCurrent() {
  if (IsUpdating || !Editor || !HandleAllocated()) return;
  TFlagScope scope(IsUpdating);
  const TSettingValue v = CurrentValue(*Editor->Motif, Kind);
  const std::string text = MotifSettingText(v.Value, v.IsPercent);
  SetComboText(this, text);
  int32_t index = -1;
  const std::vector<std::string> items = Items();
  for (size_t i = 0; i < items.size() && index < 0; ++i)
    if (LocaleCompareText(items[i], text) == 0) index = int32_t(i);
  if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

// Text that does not parse leaves the motif as it was. The flag stays set during the write so that
// the motif's own change notice does not rewrite the text while the user is typing.
void TMotifSettingsComboBox::Changed() {
  TLookupComboBox::Changed();
  if (IsUpdating || !Editor) return;
  TEditorMotif* m = Editor->Motif.get();
  TSettingValue v = CurrentValue(*m, Kind);
  if (!ParseNumberPercent(Text(), v.Value, v.IsPercent)) return;
  TFlagScope scope(IsUpdating);
  switch (Kind) {
    case msOffsetHorz:
      // Setting one offset passes zero pixels for the other: entering 25% here while the vertical
      // offset is 10 asks for 25% and 0.
      m->SetOffset(v.Value, v.IsPercent, 0, false);
      break;
    case msOffsetVert:
      m->SetOffset(0, false, v.Value, v.IsPercent);
      break;
    case msSpaceHorz:
      // Unlike the offsets, the two spaces are independent, so the other one is passed on with its
      // own unit.
      m->SetSpace(v.Value, v.IsPercent, m->SpaceVert, m->SpaceVertIsPercent);
      break;
    default:
      m->SetSpace(m->SpaceHorz, m->SpaceHorzIsPercent, v.Value, v.IsPercent);
      break;
  }
}

void TMotifSettingsComboBox::EditorChanged(TObject*, int32_t flags) {
  if (!IsUpdating && (flags & edMotif)) ShowCurrent();
}

// Kinds past the last one are ignored. Before the window exists only the kind and hint change, and
// CreateWnd later fills the list for the kind stored here.
void TMotifSettingsComboBox::SetKind(uint8_t kind) {
  if (kind == Kind || kind > msSpaceVert) return;
  Kind = kind;
  SetHint(KindHint(Kind));
  if (HandleAllocated()) Fill();
  ShowCurrent();
}

TMotifSettingsComboBoxFactory::TMotifSettingsComboBoxFactory(TFactoryCategory* category,
                                                             const std::string& id,
                                                             const std::string& caption, uint8_t kind)
    : TLookupComboBoxFactory(category, id, caption), Kind(kind) {
  SetControlClass(&TMotifSettingsComboBox::Class);
}

void TMotifSettingsComboBoxFactory::InitControl(TControl* control) {
  TLookupComboBoxFactory::InitControl(control);
  // The cast relies on the control class set in the constructor.
  static_cast<TMotifSettingsComboBox*>(control)->SetKind(Kind);
}
