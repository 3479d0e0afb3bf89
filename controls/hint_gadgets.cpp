/*
 * Spreads one status hint over several gadgets. Each THintGadget enters itself in HintGadgetList
 * when made and leaves it when destroyed; ShowHintInGadgets cuts the hint at its bars and hands
 * every listed gadget the part its HintPart names. InitializeHintGadgets has to run before the
 * first gadget is made, or that gadget is not listed. TColorHint paints a colour swatch and takes
 * no part in this.
 */
#include "controls/hint_gadgets.h"

#include <algorithm>

#include "controls/color_memory.h"
#include "raster/display_pixels.h"
#include "raster/pixels.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/label_gadget.h"

// Does not own the gadgets. It is null before InitializeHintGadgets and after FinalizeHintGadgets,
// so each use checks it.
std::vector<THintGadget*>* HintGadgetList = nullptr;

namespace {
// A field's narrowest width, and where its text starts.
constexpr int32_t MinimumWidth = 56, TextLeft = 4;
}  // namespace

constinit const TControlClass THintGadget::Class{"THintGadget", &TGadget::Class, NewControl<THintGadget>};
constinit const TControlClass TColorHint::Class{"TColorHint", &TGadget::Class, NewControl<TColorHint>};

THintGadget::THintGadget(TComponent* owner) : TGadget(owner) {
  if (HintGadgetList) HintGadgetList->push_back(this);
}

THintGadget::~THintGadget() {
  // The check lets a gadget be destroyed after the list itself is gone.
  if (HintGadgetList) std::erase(*HintGadgetList, this);
}

void THintGadget::ShowText(const std::string& text) {
  if (Caption() == text) return;
  SetCaption(text);
  Invalidate();
  if (text.empty()) return;
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  TRect ink;
  GetTextRect(text, attr, trDevice, ink);
  // The text is drawn TextLeft pixels in; as much room is kept on its right.
  const int32_t room = ink.Right + 2 * TextLeft;
  if (room <= FWidestText) return;
  // Only ever grows, so the field does not change width with each hint: ink ending at 60 asks for
  // 68 pixels, and a shorter hint later keeps them. It is stored before the hook runs, because a
  // new layout asks GetPreferredSize, which reads it.
  FWidestText = room;
  if (room > Width() && DockRelayoutHook) DockRelayoutHook(this);
}

void THintGadget::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  // The text is blended over the field's face: drawing it as a mask would
  // leave its ink box transparent, which the screen shows black.
  auto* display = dynamic_cast<TDisplayPixels*>(pixels);
  if (display && !Caption().empty()) {
    TTextAttr attr;
    TextAttrFromFont(*Font(), attr);
    TRect ink;
    GetTextRect(Caption(), attr, trDevice, ink);
    display->TextOut(TextLeft, (h + ink.Top - ink.Bottom) / 2, Caption(), attr, SchemeColors.Text);
  }
  PaintBevel(pixels, {0, 0, w, h}, -32);
}

bool THintGadget::GetPreferredSize(int32_t& width, int32_t& height) {
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  TRect cell;
  GetTextCellSize(attr, trMonochrome, cell);
  width = std::max(MinimumWidth, FWidestText);
  height = cell.Height() + 4;
  return true;
}

THintGadgetFactory::THintGadgetFactory(TFactoryCategory* category, const std::string& id,
                                       const std::string& caption, uint8_t hintPart)
    : TGadgetFactory(category, id, caption, {}, {}), HintPart(hintPart) {
  SetControlClass(&THintGadget::Class);
}

void THintGadgetFactory::InitControl(TControl* control) {
  TGadgetFactory::InitControl(control);
  // The cast relies on the constructor having set THintGadget as the class to make.
  static_cast<THintGadget*>(control)->HintPart = HintPart;
}

void TColorHint::Paint(TPixels* pixels) {
  PaintColorSwatch(pixels, Width(), Height(), ShownColor());
  PaintBevel(pixels, {0, 0, Width(), Height()}, -32);
}

bool TColorHint::GetPreferredSize(int32_t& width, int32_t& height) {
  width = 24;
  height = 16;
  return true;
}

TColorHintFactory::TColorHintFactory(TFactoryCategory* category, const std::string& id,
                                     const std::string& caption, TPickColorTask* pickColorTask)
    : TGadgetFactory(category, id, caption, {}, {}), PickColorTask(pickColorTask) {
  SetControlClass(&TColorHint::Class);
}

void TColorHintFactory::InitControl(TControl* control) {
  TGadgetFactory::InitControl(control);
  static_cast<TColorHint*>(control)->SetPickColorTask(PickColorTask);
}

// Missing parts come out empty and text after a fifth bar is dropped: "a|b" gives "a", "b" and
// three empty parts.
void SplitStatusHint(const std::string& hint, std::string parts[5]) {
  for (int32_t i = 0; i < 5; ++i) parts[i].clear();
  size_t start = 0;
  for (int32_t i = 0; i < 5; ++i) {
    const size_t bar = hint.find('|', start);
    if (bar == std::string::npos) {
      parts[i] = hint.substr(start);
      return;
    }
    parts[i] = hint.substr(start, bar - start);
    start = bar + 1;
  }
}

void ShowHintInGadgets(const std::string& hint) {
  if (!HintGadgetList) return;
  std::string parts[5];
  SplitStatusHint(hint, parts);
  // A HintPart above 4 shows the last part. ShowText may call the dock hook, which must not make
  // or destroy hint gadgets, as that would change the list under this loop.
  for (THintGadget* g : *HintGadgetList) g->ShowText(parts[std::min<uint8_t>(g->HintPart, 4)]);
}

void InitializeHintGadgets() {
  // A second call keeps the list and the gadgets already in it.
  if (!HintGadgetList) HintGadgetList = new std::vector<THintGadget*>;
}

void FinalizeHintGadgets() {
  delete HintGadgetList;
  HintGadgetList = nullptr;
}
