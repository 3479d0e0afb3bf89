#pragma once
// What the program's dialogs are made of: named labels and number edits,
// the OK and Cancel buttons, the window owned by the main form, the
// interface font, and a canvas that measures text in a font.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/geometry.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/types.h"

class TButton;
class TEdit;
class TFont;
class TLabel;

// A child control of type TChild named Name on Parent at Bounds (parent
// coordinates).
template <typename TChild>
TChild* NewNamedChild(TWinControl* parent, const std::string& name, const TRect& bounds) {
  auto* child = new TChild(parent);
  child->Name = name;
  child->SetParent(parent);
  child->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  return child;
}
// A label named Name on Form at Bounds (form coordinates).
TLabel* NewDialogLabel(TWinControl* form, const std::string& name, const TRect& bounds);
// An edit named Name on Form at Bounds, taking at most MaxLength characters.
TEdit* NewDialogEdit(TWinControl* form, const std::string& name, int32_t maxLength, const TRect& bounds);

// The dialog's OK button: Enter presses it and it closes the dialog with
// mrOk. Named Name, placed at Bounds (form coordinates).
TButton* NewOKButton(TWinControl* form, const std::string& name, const TRect& bounds);
// The dialog's Cancel button: Escape presses it and it closes the dialog
// with mrCancel.
TButton* NewCancelButton(TWinControl* form, const std::string& name, const TRect& bounds);
// A top-level Form's window as a popup owned by the main form (when the
// main form has a window), so that it stays above it; a form placed in a
// parent is left alone.
void OwnByMainForm(TWinControl* form, TCreateParams& params);
// The interface font's name and height on Font, when the interface font is set.
void UseInterfaceFont(TFont* font);

// A canvas of its own for measuring text in a font, before or without any window.
struct TMeasureCanvas {
  std::array<uint8_t, 4> Bits{};
  TCanvas Canvas{TSurface{Bits.data(), 1, 1}};
  explicit TMeasureCanvas(TFont* font);
};
