/*
 * Draws a square swatch and keeps no colour of its own: each paint asks ShownColor, which takes
 * the task's colour or the editor's. The change handlers on the area, the editor and the task
 * therefore only request a repaint or set the cursor. The task arrives through SetPickColorTask
 * after construction, normally from the factory's InitControl, and the destructor takes back each
 * handler that was added.
 */
#include "controls/color_preview.h"

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/pick_color_task.h"
#include "canvas/tool_cursors.h"
#include "controls/color_memory.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"
#include "widgets/skin_size.h"

constinit const TControlClass TColorPreview::Class{"TColorPreview", &TGadget::Class,
                                                   NewControl<TColorPreview>};

TColorPreview::TColorPreview(TComponent* owner) : TGadget(owner) {
  if (Area) Area->Changes->AddChangeHandler(TChangeEvent(this, &TColorPreview::AreaChanged));
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TColorPreview::EditorChanged));
}

TColorPreview::~TColorPreview() {
  SetPickColorTask(nullptr);
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorPreview::EditorChanged));
  if (Area) Area->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorPreview::AreaChanged));
}

void TColorPreview::SetPickColorTask(TPickColorTask* task) {
  // Setting the same task again must stop here, or the swatch would add its handler to that task a
  // second time.
  if (task == FPickColorTask) return;
  // At shut-down the tools go before the boxes holding this control: a task
  // that is no longer the program's eyedropper is gone, with its notifier.
  if (FPickColorTask && FPickColorTask == ::PickColorTask)
    FPickColorTask->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorPreview::TaskChanged));
  FPickColorTask = task;
  if (task) task->Changes->AddChangeHandler(TChangeEvent(this, &TColorPreview::TaskChanged));
  UpdateCursor();
}

bool TColorPreview::IsToolCurrent() const { return FPickColorTask && Area && Area->Task == FPickColorTask; }

TRGBA TColorPreview::ShownColor() const {
  // Being current is not enough: until the task has a colour, the swatch goes on showing the
  // editor's.
  if (IsToolCurrent() && FPickColorTask->HasColor) return FPickColorTask->Color;
  return Editor ? Editor->Color : MakeRGBA(255, 255, 255, 255);
}

void TColorPreview::Paint(TPixels* pixels) {
  PaintColorSwatch(pixels, Width(), Height(), ShownColor());
  PaintSwatchEdge(pixels, Width(), Height());
}

bool TColorPreview::GetPreferredSize(int32_t& width, int32_t& height) {
  // At a skin size of 100 this gives a side of 128 when Large and 64 otherwise; at 50 it gives 64
  // and 32.
  width = height = MulDiv64(SkinSize(), Large ? 128 : 64, 100);
  return true;
}

void TColorPreview::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (IsToolCurrent() && Editor) {
    // Set again although MouseEnter did so: the editor colour may have changed since the pointer
    // came in, and Apply should work on the present one.
    FPickColorTask->SetColor(Editor->Color);
    FPickColorTask->Apply();
  }
  TGadget::MouseDown(button, shift, x, y);
}

void TColorPreview::MouseEnter() {
  if (IsToolCurrent() && Editor) FPickColorTask->SetColor(Editor->Color);
  TGadget::MouseEnter();
}

void TColorPreview::EditorChanged(TObject*, int32_t flags) {
  if (flags & (edColorRGB | edColorAlpha)) Refresh();
}

void TColorPreview::AreaChanged(TObject*, int32_t flags) {
  if (!(flags & acTask) || !FPickColorTask || !Area) return;
  // PreviousTask covers the moment the tool is left, when the cursor and the swatch must go back
  // to normal.
  if (Area->Task == FPickColorTask || Area->PreviousTask == FPickColorTask) {
    UpdateCursor();
    Invalidate();
  }
}

void TColorPreview::TaskChanged(TObject*, int32_t flags) {
  if (flags & (pcColorPicked | pcColorApplied)) Invalidate();
}

void TColorPreview::UpdateCursor() { SetCursor(IsToolCurrent() ? crPickColor : TCursor(crDefault)); }

TColorPreviewFactory::TColorPreviewFactory(TFactoryCategory* category, const std::string& id,
                                           const std::string& caption, bool large,
                                           TPickColorTask* pickColorTask)
    : TGadgetFactory(category, id, caption, {}, {}), PickColorTask(pickColorTask), Large(large) {
  SetControlClass(&TColorPreview::Class);
}

void TColorPreviewFactory::InitControl(TControl* control) {
  TGadgetFactory::InitControl(control);
  auto* preview = static_cast<TColorPreview*>(control);
  // The cast relies on the constructor having named TColorPreview::Class as the class to create.
  preview->SetPickColorTask(PickColorTask);
  preview->Large = Large;
}
