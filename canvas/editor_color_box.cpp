/*
 * Copies colour between the global Editor and the box. The constructor takes the editor's colour
 * and then registers EditorChanged, which brings later changes in, while DoChange sends the box's
 * own changes out. Both directions share IsUpdating and return at once while a copy is running;
 * without an Editor nothing is copied.
 */
#include "canvas/editor_color_box.h"

#include "brushes/editor.h"
#include "foundation/changes.h"

namespace {

// Sets Flag for the lifetime of the scope, also when the body throws.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  // Clears the flag instead of restoring its old value, so scopes must not nest. EditorChanged and
  // DoChange keep to this by testing IsUpdating before they open one.
  ~TFlagScope() { Flag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& Flag;
};

}  // namespace

constinit const TControlClass TEditorColorBox::Class{"TEditorColorBox", &TColorBox::Class,
                                                     NewControl<TEditorColorBox>};

TEditorColorBox::TEditorColorBox(TComponent* owner) : TColorBox(owner) {
  if (!Editor) return;
  {
    TFlagScope scope(IsUpdating);
    TakeEditorColor();
  }
  Editor->Changes->AddChangeHandler(MakeMethod(this, &TEditorColorBox::EditorChanged));
}

TEditorColorBox::~TEditorColorBox() {
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TEditorColorBox::EditorChanged));
}

void TEditorColorBox::TakeEditorColor() {
  if (Editor->IsColorHSV)
    SetColorHSV(Editor->ColorHSV);
  else
    SetColor(Editor->Color);
}

void TEditorColorBox::EditorChanged(TObject*, int32_t flags) {
  if (IsUpdating || (flags & (edColorRGB | edColorAlpha)) == 0 || !Editor) return;
  TFlagScope scope(IsUpdating);
  TakeEditorColor();
}

void TEditorColorBox::DoChange() {
  if (IsUpdating || !Editor) return;
  TFlagScope scope(IsUpdating);
  if (Model == cmHSV)
    Editor->SetColorHSV(MakeHSVA(ColorHSV.H, ColorHSV.S, ColorHSV.V, Editor->ColorHSV.A));
  else
    Editor->SetColor(MakeRGBA(ColorRGB.R, ColorRGB.G, ColorRGB.B, Editor->Color.A));
}
