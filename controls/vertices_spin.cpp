/*
 * Binds a spin control to the editor's corner count: Changed writes the user's value to the
 * editor, and EditorChanged brings the editor's value back through UpdateValue. IsUpdating tells
 * the two apart, so a value set from the editor is not written back, even where the range has
 * altered it.
 */
#include "controls/vertices_spin.h"

#include "brushes/editor.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"

constinit const TControlClass TVerticesSpin::Class{"TVerticesSpin", &TSpin::Class, NewControl<TVerticesSpin>};

TVerticesSpin::TVerticesSpin(TComponent* owner) : TSpin(owner) {
  {
    // Setting the range moves the value: that is no choice of the user's,
    // and the editor's count stays.
    TFlagScope scope(IsUpdating);
    SetMax(25);
    SetMin(3);
  }
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TVerticesSpin::EditorChanged));
  // Has to come after the scope above has ended, because UpdateValue returns at once while
  // IsUpdating is set.
  UpdateValue();
}

TVerticesSpin::~TVerticesSpin() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TVerticesSpin::EditorChanged));
}

void TVerticesSpin::UpdateValue() {
  if (IsUpdating || !Editor) return;
  IsUpdating = true;
  try {
    SetValue(Editor->VerticesCount);
  } catch (...) {
    // Reset on failure too; left set, it would cut the spin off from the editor in both
    // directions.
    IsUpdating = false;
    throw;
  }
  IsUpdating = false;
}

void TVerticesSpin::Changed() {
  if (!IsUpdating && Editor) Editor->SetVerticesCount(Value());
  TSpin::Changed();
}

// Puts 100 in place of the given maximum, which fixes the measured width whatever the range.
void TVerticesSpin::Measure(int32_t min, int32_t) { TSpin::Measure(min, 100); }

void TVerticesSpin::EditorChanged(TObject*, int32_t flags) {
  if (!IsUpdating && (flags & edVerticesCount)) UpdateValue();
}

TVerticesSpinFactory::TVerticesSpinFactory(TFactoryCategory* category, const std::string& id,
                                           const std::string& caption, const std::string& hint)
    : TSpinFactory(category, id, caption, hint, {}) {
  SetControlClass(&TVerticesSpin::Class);
}
