/*
 * Couples a percent combo box to the drawing area's zoom. Text that parses goes to the area
 * through Changed; zoom changes made elsewhere come back through AreaChanged, or on leaving the
 * focus if the box had it. IsUpdating is set during both transfers, so neither answers the other.
 */
#include "controls/zoom_combo_box.h"

#include "canvas/area.h"
#include "controls/color_tolerance_box.h"
#include "controls/combo_sizes.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"

constinit const TControlClass TZoomComboBox::Class{"TZoomComboBox", &TLookupComboBox::Class,
                                                   NewControl<TZoomComboBox>};

TZoomComboBox::TZoomComboBox(TComponent* owner) : TLookupComboBox(owner) {
  if (Area) Area->Changes->AddChangeHandler(TChangeEvent(this, &TZoomComboBox::AreaChanged));
  UpdateText();
}

TZoomComboBox::~TZoomComboBox() {
  if (Area) Area->Changes->RemoveChangeHandler(TChangeEvent(this, &TZoomComboBox::AreaChanged));
}

void TZoomComboBox::CreateWnd() {
  TLookupComboBox::CreateWnd();
  std::vector<std::string> items;
  for (int32_t z : ZoomLevels) items.push_back(FormatPercent(z));
  SetItems(items);
  // Shows the zoom now that the handle exists; UpdateText does nothing before that.
  UpdateText();
}

void TZoomComboBox::Changed() {
  if (!IsUpdating && Area) {
    int32_t z = 0;
    bool isPercent;
    // Half-typed or unreadable text leaves the zoom alone.
    if (ParseNumberPercent(Text(), z, isPercent)) {
      TFlagScope scope(IsUpdating);
      // The limits are the first and last levels, so ZoomLevels has to stay in ascending order.
      // The grid and transparency settings are passed back unchanged, as SetZoom takes all three.
      Area->SetZoom(ClampInt(z, ZoomLevels.front(), ZoomLevels.back()), Area->IsGrid, Area->IsTransparent);
    }
  }
  TLookupComboBox::Changed();
}

void TZoomComboBox::UpdateText() {
  if (IsUpdating || !HandleAllocated() || !Area) return;
  TFlagScope scope(IsUpdating);
  SetComboText(this, FormatPercent(Area->Zoom));
}

void TZoomComboBox::AreaChanged(TObject*, int32_t flags) {
  if (!IsUpdating && (flags & acZoom) && !HasFocus()) UpdateText();
}

void TZoomComboBox::FocusLeave() {
  TLookupComboBox::FocusLeave();
  // Replaces rejected or clamped input with the zoom actually in force.
  UpdateText();
}

TZoomComboBoxFactory::TZoomComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                           const std::string& caption)
    : TLookupComboBoxFactory(category, id, caption) {
  SetControlClass(&TZoomComboBox::Class);
}

bool TZoomComboBoxFactory::GetPreferredSize(TControl*, int32_t& width, int32_t& height) {
  TTextAttr attr;
  TextAttrFromFont(TFont(), attr);
  TRect percent;
  GetCharRangeRect(U'%', U'%', 1, attr, trDevice, percent);
  // Leaves room for five digits and the percent sign, besides the edges and the button.
  width = DigitsWidth(5, attr) + percent.Width() + 2 * ComboEdgeSize + ComboButtonWidth + 2;
  height = ComboHeight();
  return true;
}
