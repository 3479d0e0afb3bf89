#pragma once
// What the drawing-area fixtures and benchmarks start with: the units an
// area and its tools need, and a form holding the area.
#include <cstdint>
#include <memory>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "document/document_list.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "widgets/appearance.h"

namespace area_host {

inline void InitializeAreaUnits() {
  InitializeTextTables();
  InitializeForms();
  InitializeAppearance();
  InitializeUndo();
  InitializeImages();
  InitializeEditor();
}

// The global Area, made as a visible child of Form, Width x Height at the
// form's client's top-left.
inline void PlaceArea(TForm* form, int32_t width, int32_t height) {
  Area = new TArea(form);
  Area->SetBounds(0, 0, width, height);
  Area->SetParent(form);
  Area->SetVisible(true);
}

// A shown form of Width x Height holding the global Area, 300 x 200 at its
// client's top-left.
inline std::unique_ptr<TForm> ShowAreaOnForm(int32_t width, int32_t height) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(20, 20, width, height);
  PlaceArea(form.get(), 300, 200);
  form->Show();
  return form;
}

}  // namespace area_host
