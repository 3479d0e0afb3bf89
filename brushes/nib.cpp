/*
 * Neutral defaults for nibs: the notification hooks do nothing and both dab queries yield no dab,
 * so a derived nib overrides just what it needs.
 */
#include "brushes/nib.h"

#include "brushes/editor.h"
#include "foundation/changes.h"

// EditorChanged is virtual, so a derived nib's override receives the changes through this one
// subscription.
TNib::TNib() { Editor->Changes->AddChangeHandler(MakeMethod(this, &TNib::EditorChanged)); }

TNib::~TNib() {
  // Left registered, the handler would point at a destroyed nib.
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TNib::EditorChanged));
}

void TNib::EditorChanged(TObject*, int32_t) {}
void TNib::Selected() {}
void TNib::Deselected() {}
void TNib::BeginSession() {}
void TNib::EndSession() {}

void TNib::GetCursorDab(int32_t, TPixels*& dab, TPoint& hot) {
  dab = nullptr;
  hot = TPoint{0, 0};
}

void TNib::GetDab(int32_t, int32_t, int32_t, TPixels*& dab, TPoint& hot) {
  // Both outputs are overwritten, so no earlier dab lingers in the caller's variables.
  dab = nullptr;
  hot = TPoint{0, 0};
}

void TNib::ApplyToArea(int32_t, int32_t, int32_t, int32_t, int32_t, TPixels*) {}
void TNib::AfterDab(int32_t) {}
