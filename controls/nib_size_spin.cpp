/*
 * Keeps a spin control and the size of the current pen nib in step, both ways. A new value goes
 * through Changed and Apply to the nib; an edNibSize notice goes through EditorChanged and
 * ShowCurrent back to the value. Both ways hold IsUpdating while they write, so neither sets off
 * the other.
 */
#include "controls/nib_size_spin.h"

#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "controls/flag_scope.h"
#include "controls/nib_size_hint.h"
#include "foundation/changes.h"

constinit const TControlClass TNibSizeSpin::Class{"TNibSizeSpin", &TSpin::Class, NewControl<TNibSizeSpin>};

TNibSizeSpin::TNibSizeSpin(TComponent* owner) : TSpin(owner) {
  {
    // Setting the range moves the value: that is no choice of the user's.
    TFlagScope scope(IsUpdating);
    SetMax(100);
    SetMin(1);
  }
  SetHint(NibSizeHint(Value()));
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TNibSizeSpin::EditorChanged));
  ShowCurrent();
}

TNibSizeSpin::~TNibSizeSpin() {
  // The handler carries this object's address, so it has to go before the object does.
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TNibSizeSpin::EditorChanged));
}

void TNibSizeSpin::Changed() {
  TSpin::Changed();
  // While IsUpdating is set, Apply returns at once and just the hint follows the value.
  Apply();
  SetHint(NibSizeHint(Value()));
}

void TNibSizeSpin::Apply() {
  if (IsUpdating) return;
  TPenNib* nib = CurrentPenNib();
  if (!nib) return;
  TFlagScope scope(IsUpdating);
  nib->SetSize(Value());
}

void TNibSizeSpin::ShowCurrent() {
  if (IsUpdating) return;
  TPenNib* nib = CurrentPenNib();
  if (!nib) return;
  TFlagScope scope(IsUpdating);
  SetValue(nib->Size);
}

void TNibSizeSpin::EditorChanged(TObject*, int32_t flags) {
  if (flags & edNibSize) ShowCurrent();
}

TNibSizeSpinFactory::TNibSizeSpinFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TSpinFactory(category, id, caption, std::string(), {}), HelpContext(NibSizeHelpContext()) {
  SetControlClass(&TNibSizeSpin::Class);
}

void TNibSizeSpinFactory::InitControl(TControl* control) {
  TSpinFactory::InitControl(control);
  static_cast<TWidget*>(control)->HelpContext = HelpContext;
}
