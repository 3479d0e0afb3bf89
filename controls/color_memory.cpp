/*
 * Holds one colour per swatch and keeps it in step with the editor and the pick-colour task while
 * the swatch is checked, which is what armed means here. Notifications from both end in SetColor,
 * which repaints and rewrites the hint. Area notifications tie the checked state to the tool:
 * leaving the tool unchecks the swatch, and unchecking the last swatch leaves the tool.
 * InitializeColorMemories has to run before the first swatch is made, since the constructor joins
 * the shared list only if it exists.
 */
#include "controls/color_memory.h"

#include <algorithm>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/pick_color_task.h"
#include "canvas/tool_cursors.h"
#include "controls/color_design_frames.h"
#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/numbers.h"
#include "foundation/settings_data.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"
#include "widgets/skin_size.h"

std::vector<TColorMemory*>* ColorMemories = nullptr;
TRGBA DefaultMemoryColor{255, 0, 0, 255};

// The colour goes on last, so an opaque one hides the black block and a translucent one lets it
// show. At width 64 the block runs from 64 / 3 = 21 to 128 / 3 = 42.
void PaintColorSwatch(TPixels* pixels, int32_t width, int32_t height, TRGBA color) {
  TRect inset{1, 1, width - 1, height - 1};
  pixels->FillRect(inset, MakeRGBA(255, 255, 255, 255));
  pixels->FillRect({width / 3, height / 3, width * 2 / 3, height * 2 / 3}, MakeRGBA(0, 0, 0, 255));
  pixels->FillRectOver(inset, color);
}

// The four strips do not overlap, so no pixel is shaded or lit twice; the top right and bottom
// left corners belong to neither tone and stay as they were.
void PaintSwatchEdge(TPixels* pixels, int32_t width, int32_t height) {
  pixels->ShadeRect({0, 0, width - 1, 1}, 64);
  pixels->ShadeRect({0, 1, 1, height - 1}, 64);
  pixels->HighlightRect({1, height - 1, width, height}, 64);
  pixels->HighlightRect({width - 1, 1, width, height - 1}, 64);
}

constinit const TControlClass TColorMemory::Class{"TColorMemory", &TFlatGadget::Class,
                                                  NewControl<TColorMemory>};

// The task is not known yet; the factory hands it over later through SetPickColorTask, which adds
// the fourth subscription.
TColorMemory::TColorMemory(TComponent* owner) : TFlatGadget(owner) {
  if (ColorMemories) ColorMemories->push_back(this);
  if (ColorFormatChanges)
    ColorFormatChanges->AddChangeHandler(TChangeEvent(this, &TColorMemory::FormatChanged));
  FColor = DefaultMemoryColor;
  if (Area) Area->Changes->AddChangeHandler(TChangeEvent(this, &TColorMemory::AreaChanged));
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TColorMemory::EditorChanged));
  UpdateHint();
}

// Handlers point at this object, so each one added has to be taken off here. The globals are
// tested because they may already be gone at shut-down.
TColorMemory::~TColorMemory() {
  SetPickColorTask(nullptr);
  if (ColorFormatChanges)
    ColorFormatChanges->RemoveChangeHandler(TChangeEvent(this, &TColorMemory::FormatChanged));
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorMemory::EditorChanged));
  if (Area) Area->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorMemory::AreaChanged));
  if (ColorMemories) std::erase(*ColorMemories, this);
}

void TColorMemory::SetPickColorTask(TPickColorTask* task) {
  // Setting the same task again must not add the handler a second time.
  if (task == FPickColorTask) return;
  // At shut-down the tools go before the boxes holding this control: a task
  // that is no longer the program's eyedropper is gone, with its notifier.
  if (FPickColorTask && FPickColorTask == ::PickColorTask)
    FPickColorTask->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorMemory::TaskChanged));
  FPickColorTask = task;
  if (task) task->Changes->AddChangeHandler(TChangeEvent(this, &TColorMemory::TaskChanged));
  UpdateCursor();
}

void TColorMemory::SetColor(TRGBA value) {
  if (value == FColor) return;
  FColor = value;
  Invalidate();
  UpdateHint();
}

bool TColorMemory::IsToolCurrent() const { return FPickColorTask && Area && Area->Task == FPickColorTask; }

// A right press is only remembered, and MouseUp does the arming. Any other button sends the colour
// out at once, to the editor and, while the tool is current, to the task as an applied pick.
void TColorMemory::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (button == mbRight) {
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) IsRightPressed = true;
    if (IsToolCurrent()) Invalidate();
  } else {
    if (Editor) Editor->SetColor(FColor);
    if (IsToolCurrent()) {
      FPickColorTask->SetColor(FColor);
      FPickColorTask->Apply();
    }
  }
  TFlatGadget::MouseDown(button, shift, x, y);
}

void TColorMemory::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (IsRightPressed) {
    IsRightPressed = false;
    // The release must be inside the control too, so dragging off cancels. SetTask comes before
    // the check because a swatch may be checked only while its tool is current; a second right
    // click unchecks it again.
    if (button == mbRight && x >= 0 && y >= 0 && x < Width() && y < Height() && Area && FPickColorTask) {
      Area->SetTask(FPickColorTask);
      if (IsToolCurrent()) SetChecked(!Checked());
    }
  }
  if (IsToolCurrent()) Invalidate();
  TFlatGadget::MouseUp(button, shift, x, y);
}

void TColorMemory::Click() {
  if (Enabled() && IsToolCurrent()) SetChecked(!Checked());
  TFlatGadget::Click();
}

void TColorMemory::MouseEnter() {
  // Hovering only offers the colour to the task; without Apply it is not yet picked.
  if (IsToolCurrent()) FPickColorTask->SetColor(FColor);
  Invalidate();
  TFlatGadget::MouseEnter();
}

void TColorMemory::MouseLeave() {
  if (IsToolCurrent()) Invalidate();
  TFlatGadget::MouseLeave();
}

void TColorMemory::EditorChanged(TObject*, int32_t flags) {
  if ((flags & (edColorRGB | edColorAlpha)) && Checked() && Editor) SetColor(Editor->Color);
}

void TColorMemory::TaskChanged(TObject*, int32_t flags) {
  if ((flags & pcColorApplied) && Checked() && FPickColorTask) SetColor(FPickColorTask->Color);
}

void TColorMemory::AreaChanged(TObject*, int32_t flags) {
  if (!(flags & acTask)) return;
  UpdateCursor();
  // By now the tool is no longer current, so the CheckedChanged this sets off returns early and
  // does not replace the tool just chosen.
  if (Checked() && FPickColorTask && !IsToolCurrent()) SetChecked(false);
}

// Goes back to the last shape tool once no swatch is checked. With two armed, disarming one keeps
// the tool for the other.
void TColorMemory::CheckedChanged() {
  TFlatGadget::CheckedChanged();
  if (Checked() || !Area || !IsToolCurrent() || !ColorMemories) return;
  for (TColorMemory* m : *ColorMemories)
    if (m->Checked()) return;
  Area->SetTask(Area->LastShapeTask);
}

void TColorMemory::UpdateCursor() { SetCursor(IsToolCurrent() ? crPickColor : TCursor(crDefault)); }

// Every format change rebuilds the hint, so that it never shows an old format.
void TColorMemory::FormatChanged(TObject*, int32_t) { UpdateHint(); }

// Alpha is told as transparency, so A = 255 reads as 0 and A = 55 as 200. The part before the bar
// is left empty, which leaves the short hint blank.
void TColorMemory::UpdateHint() {
  const THSVA hsv = RGBAToHSVA(FColor);
  auto n = [](uint8_t v) { return FormatColorByte(v); };
  SetHint("|" + txtRGBLabel + "=[" + n(FColor.R) + "; " + n(FColor.G) + "; " + n(FColor.B) + "], " +
          txtHSVLabel + "=[" + n(hsv.H) + "; " + n(hsv.S) + "; " + n(hsv.V) + "], " + txtTransparencyLabel +
          "=" + n(uint8_t(255 - FColor.A)) + ".");
}

void TColorMemory::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  PaintColorSwatch(pixels, w, h, FColor);
  // With the tool current, a hovered or checked swatch gets a frame in place of the sunken edge:
  // dark with a light inner line when pressed or checked, a single light line when merely hovered.
  if (Enabled() && IsToolCurrent() && (Hot || Checked())) {
    TRect r{0, 0, w, h};
    if (Down || Checked() || !Hot) {
      pixels->FrameRectOver(r, MakeRGBA(0, 0, 0, 192));
      pixels->FrameRectOver({1, 1, w - 1, h - 1}, MakeRGBA(255, 255, 255, 192));
    } else {
      pixels->FrameRectOver(r, MakeRGBA(255, 255, 255, 192));
    }
    return;
  }
  PaintSwatchEdge(pixels, w, h);
}

bool TColorMemory::GetPreferredSize(int32_t& width, int32_t& height) {
  // A skin size of 150 gives 96 pixels, or 192 for a large swatch.
  width = height = MulDiv64(SkinSize(), Large ? 128 : 64, 100);
  return true;
}

// Each channel passes its present value as the fallback. The fields are written without SetColor,
// so the repaint and the hint have to be asked for here.
void TColorMemory::Load(TData* data) {
  data->ReadByte("Color.R", FColor.R, FColor.R);
  data->ReadByte("Color.G", FColor.G, FColor.G);
  data->ReadByte("Color.B", FColor.B, FColor.B);
  data->ReadByte("Color.A", FColor.A, FColor.A);
  TFlatGadget::Load(data);
  Invalidate();
  UpdateHint();
}

void TColorMemory::Save(TData* data) {
  data->WriteInteger("Color.R", FColor.R);
  data->WriteInteger("Color.G", FColor.G);
  data->WriteInteger("Color.B", FColor.B);
  data->WriteInteger("Color.A", FColor.A);
  TFlatGadget::Save(data);
}

TColorMemoryFactory::TColorMemoryFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption, bool large,
                                         TPickColorTask* pickColorTask)
    : TFlatGadgetFactory(category, id, caption, {}, {}), PickColorTask(pickColorTask), Large(large) {
  SetControlClass(&TColorMemory::Class);
}

void TColorMemoryFactory::InitControl(TControl* control) {
  TFlatGadgetFactory::InitControl(control);
  // The cast relies on the control class set in the factory's constructor.
  auto* memory = static_cast<TColorMemory*>(control);
  memory->SetPickColorTask(PickColorTask);
  memory->Large = Large;
}

void TColorMemoryFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  TColorMemoryDesignFrame* frame = ColorMemoryDesignFrame();
  ShowColorDesignFrame(frame, parent);
  // Another kind of component casts to null, which leaves the panel without a memory.
  frame->SetMemory(dynamic_cast<TColorMemory*>(control));
  frame->Show();
}

void TColorMemoryFactory::HideDesignFrame() {
  // Asks for the existing panel, so that hiding never creates one.
  if (TColorMemoryDesignFrame* frame = ExistingColorMemoryDesignFrame()) {
    frame->SetMemory(nullptr);
    frame->Hide();
  }
}

// A repeated call keeps the list but sets the default colour back to opaque red.
void InitializeColorMemories() {
  if (!ColorMemories) ColorMemories = new std::vector<TColorMemory*>;
  DefaultMemoryColor = MakeRGBA(255, 0, 0, 255);
}

// Frees the list, not the swatches in it. The null pointer lets swatches destroyed later skip
// their removal.
void FinalizeColorMemories() {
  delete ColorMemories;
  ColorMemories = nullptr;
}
