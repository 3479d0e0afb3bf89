/*
 * Holds an integer within its range and shows it as a caption and, while editing, in an edit box.
 * Arrows, wheel, keys and drag strip work out a new value and hand it to SetValue; only a value
 * that moved reaches Changed, which refreshes the text and then fires OnChange. Typed text comes
 * back through EditChanged, and the Updating and EditSetting flags keep the two directions from
 * feeding each other. A new range or display kind measures the text again, and that size drives
 * the gadget layout.
 */
#include "widgets/spin.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/rgba_colors.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/number_text_size.h"
#include "widgets/skin_size.h"
#include "widgets/widget_focus.h"

namespace {

// Takes the wide value so that a result beyond 32 bits is limited before it is narrowed.
int32_t Clamp64(int64_t v, int32_t min, int32_t max) {
  if (v < min) v = min;
  if (v > max) v = max;
  return static_cast<int32_t>(v);
}

// (A * B + C) div D with 64-bit intermediates throughout.
int64_t MulAddDiv64(int64_t a, int64_t b, int64_t c, int64_t d) { return (a * b + c) / d; }

}  // namespace

// --- Gadgets ----------------------------------------------------------------------

void TSpinTextGadget::Paint(TPixels* pixels) {
  TRect r{0, 0, Width(), Height()};
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  PaintFlatFace(r, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatCaption(r, Caption(), attr, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatBorder(r, Enabled(), Checked(), Down, Hot, pixels);
}

TSpinArrowGadget::TSpinArrowGadget(TComponent* owner, uint8_t direction)
    : TFlatGadget(owner), Direction(direction) {}

void TSpinArrowGadget::Paint(TPixels* pixels) {
  if (!Visible()) return;
  TRect r{0, 0, Width(), Height()};
  PaintFlatFace(r, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatArrow(r, Direction == 0 ? adDown : adUp, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatBorder(r, Enabled(), Checked(), Down, Hot, pixels);
}

void TSpinMiddleGadget::Paint(TPixels* pixels) {
  if (!Enabled()) return;
  TRect r{1, 0, Width() - 1, Height()};
  // Down without Hot gets the idle look of the last branch.
  if (Down && Hot) {
    pixels->HighlightRect(r, 224);
    pixels->FillRectOver(r, ColorToRGBA(clHighlight, 128));
  } else if (Hot) {
    pixels->LightenRect(r, 192);
    pixels->FrameRectOver(r, ColorToRGBA(clHighlight, 96));
  } else {
    TRGBA shadow = Scheme.Shadow;
    shadow.A = 64;
    pixels->FillRectOver(r, shadow);
  }
}

void TSpinLocalEdit::WndProc(TMessage& message) {
  if (DesignHook && HandleAllocated() && DesignHook(this, WindowHandle(), message)) return;
  TLocalEdit::WndProc(message);
}

// --- TSpin ---------------------------------------------------------------------------

constinit const TControlClass TSpin::Class{"TSpin", &TWidget::Class, NewControl<TSpin>};

TSpin::TSpin(TComponent* owner) : TWidget(owner) {
  TextGadget = new TSpinTextGadget(this);
  TextGadget->OnClick = TNotifyEvent(this, &TSpin::TextClick);
  TextGadget->SetParent(this);
  // Made without an owner, unlike the gadgets, so the destructor deletes it.
  Edit = new TSpinLocalEdit(nullptr);
  Edit->SetVisible(false);
  Edit->SetBorderStyle(bsNone);
  Edit->SetTabStop(false);
  Edit->OnChange = TNotifyEvent(this, &TSpin::EditChanged);
  Edit->OnFocusEnter = TNotifyEvent(this, &TSpin::EditFocusEnter);
  Edit->OnFocusLeave = TNotifyEvent(this, &TSpin::EditFocusLeave);
  Edit->SetParent(this);
  DecArrow = new TSpinArrowGadget(this, 0);
  DecArrow->OnExecute = TNotifyEvent(this, &TSpin::DecArrowExecute);
  DecArrow->SetParent(this);
  IncArrow = new TSpinArrowGadget(this, 1);
  IncArrow->OnExecute = TNotifyEvent(this, &TSpin::IncArrowExecute);
  IncArrow->SetParent(this);
  Middle = new TSpinMiddleGadget(this);
  Middle->OnDrag = TSpinDragEvent(this, &TSpin::MiddleDrag);
  Middle->SetParent(this);
  // Must follow the creation of the edit and all gadgets: the layout and UpdateText use them
  // unchecked.
  Measure(FMin, FMax);
  UpdateText();
}

TSpin::~TSpin() {
  TSpinLocalEdit* edit = Edit;
  // Cleared before the delete so that a message or repaint arriving meanwhile finds nil, which
  // UpdateText, KeyMessage and PaintClient test for.
  Edit = nullptr;
  delete edit;
}

void TSpin::SetValue(int32_t value) {
  value = ClampInt(value, FMin, FMax);
  // Compared after clamping: at 100 in 0..100, setting 150 fires no OnChange.
  if (value == FValue) return;
  FValue = value;
  Changed();
}

void TSpin::SetMin(int32_t value) {
  if (value == FMin) return;
  FMin = value;
  Measure(FMin, FMax);
  UpdateText();
  // OnChange fires only if the new limit pushes the value: raising Min from 0 to 10 moves 5 to 10,
  // but leaves 50 alone without a call.
  if (FValue < FMin || FValue > FMax) SetValue(FValue);
}

void TSpin::SetMax(int32_t value) {
  if (value == FMax) return;
  FMax = value;
  Measure(FMin, FMax);
  UpdateText();
  if (FValue < FMin || FValue > FMax) SetValue(FValue);
}

void TSpin::SetDisplayKind(TSpinDisplayKind kind) {
  if (kind == FDisplayKind) return;
  FDisplayKind = kind;
  Measure(FMin, FMax);
  UpdateText();
}

void TSpin::SetAlwaysEdit(bool value) {
  if (value == FAlwaysEdit) return;
  // Cleared before EndEdit runs, which returns at once while this is true.
  FAlwaysEdit = value;
  if (value) {
    Edit->SetTabStop(true);
    if (!Edit->Visible()) StartEdit();
  } else {
    if (Edit->Visible()) {
      FAlwaysEdit = false;
      EndEdit();
    }
    Edit->SetTabStop(false);
  }
}

void TSpin::SetWrap(bool value) {
  if (value == FWrap) return;
  FWrap = value;
  // Wrap decides whether the arrows stay enabled at the ends.
  UpdateText();
}

void TSpin::Changed() {
  UpdateText();
  if (OnChange) OnChange(this);
}

std::string TSpin::ValueText() const {
  switch (FDisplayKind) {
    case sdHexadecimal: {
      // The digits follow the range, not the value, so the width stays steady: 0..255 gives 2,
      // 0..256 gives 4, 0..65536 gives 8.
      int32_t digits = (FMin >= -255 && FMax <= 255) ? 2 : (FMin < -65535 || FMax > 65535) ? 8 : 4;
      return FormatHex(FValue, digits);
    }
    case sdPercent: {
      // An empty range would divide by zero below.
      if (FMin >= FMax) return FormatPercent(100);
      int64_t range = int64_t(FMax) - FMin;
      // Adding half the range rounds to the nearest percent: 3 in 0..7 is (300 + 3) / 7 = 43,
      // where plain division gives 42.
      return FormatPercent(static_cast<int32_t>(MulAddDiv64(int64_t(FValue) - FMin, 100, range / 2, range)));
    }
    default:
      return FormatInt(FValue);
  }
}

void TSpin::UpdateText() {
  if (Updating) return;
  // While set, EditChanged ignores the edit's report of the text written here.
  Updating = true;
  try {
    std::string text = ValueText();
    // Text being typed is left as it is: "$1F" stays in the edit while the caption shows 31.
    if (!EditSetting && Edit) Edit->SetText(text);
    TextGadget->SetCaption(text);
    TextGadget->Invalidate();
    DecArrow->SetEnabled(FWrap || FMin < FValue);
    IncArrow->SetEnabled(FWrap || FValue < FMax);
  } catch (...) {
    // Left set, it would block every later update.
    Updating = false;
    throw;
  }
  Updating = false;
}

void TSpin::Measure(int32_t min, int32_t max) {
  // The display kind is cast by number below, so both enums must agree.
  static_assert(int(sdHexadecimal) == int(ntHexadecimal) && int(sdPercent) == int(ntPercent));
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  const TSize size = NumberTextSize(min, max, TNumberTextKind(FDisplayKind), attr);
  TextWidth = size.cx;
  TextHeight = size.cy;
  LayoutGadgets();
}

void TSpin::Step(int32_t delta) {
  // Summed in 64 bits, so a step from the largest int32_t cannot overflow before the tests.
  int64_t v = int64_t(FValue) + delta;
  if (v > FMax) v = FWrap ? FMin : FMax;
  if (v < FMin) v = FWrap ? FMax : FMin;
  SetValue(static_cast<int32_t>(v));
}

void TSpin::StartEdit() {
  Edit->SetVisible(true);
  TextGadget->SetVisible(false);
  if (IsControlUsable(Edit)) SetControlFocus(Edit);
  Invalidate();
}

void TSpin::EndEdit() {
  // With AlwaysEdit the edit stays open, whoever asks.
  if (FAlwaysEdit) return;
  TextGadget->SetVisible(true);
  Edit->SetVisible(false);
  Invalidate();
}

void TSpin::EditChanged(TObject*) {
  if (Updating || FMax <= FMin) return;
  int32_t number;
  bool isPercent;
  // Half-typed or unreadable text leaves the value alone; EditFocusLeave later replaces it with
  // the value's text.
  if (!ParseNumberPercent(Edit->Text(), number, isPercent)) return;
  EditSetting = true;
  try {
    if (isPercent) {
      int64_t range = int64_t(FMax) - FMin;
      // The inverse of ValueText's percentage, rounded by the 50: "25%" of 0..10 is (250 + 50) /
      // 100 = 3. Percentages outside 0..100 are clamped first.
      SetValue(Clamp64(MulAddDiv64(ClampInt(number, 0, 100), range, 50, 100) + FMin, FMin, FMax));
    } else {
      SetValue(number);
    }
  } catch (...) {
    EditSetting = false;
    throw;
  }
  EditSetting = false;
}

void TSpin::EditFocusEnter(TObject*) { Invalidate(); }

void TSpin::EditFocusLeave(TObject*) {
  // Puts the typed text into the display form, also under AlwaysEdit, where EndEdit does nothing.
  UpdateText();
  EndEdit();
  Invalidate();
}

void TSpin::TextClick(TObject*) { StartEdit(); }
void TSpin::DecArrowExecute(TObject*) { Step(-1); }
void TSpin::IncArrowExecute(TObject*) { Step(1); }

void TSpin::MiddleDrag(TObject*, int32_t delta) {
  int64_t v = int64_t(FValue) + delta;
  // Wrapping drops the overshoot: in 0..100, dragging 98 by 5 lands on 0, not 2.
  if (v < FMin) v = FWrap ? FMax : FMin;
  if (v > FMax) v = FWrap ? FMin : FMax;
  SetValue(static_cast<int32_t>(v));
}

bool TSpin::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // One step per message, whatever the size of the delta. The message counts as handled even at an
  // end where the value cannot move.
  if (wheelDelta < 0) Step(-1);
  if (wheelDelta > 0) Step(1);
  return true;
}

bool TSpin::KeyMessage(TMessage& message) {
  uint16_t key = static_cast<uint16_t>(message.WParam);
  bool editFocused = Edit && Edit->Focused();
  // Under AlwaysEdit this is false, so Return and Escape are not claimed here.
  bool editOpen = Edit && Edit->Visible() && !FAlwaysEdit;
  // This message only asks whether the key is wanted; the answer must match the keys acted on
  // below, and nothing is changed yet.
  if (message.Msg == CM_WANTSPECIALKEY) {
    message.Result = ((key == VK_RETURN || key == VK_ESCAPE) && editOpen) ||
                     ((key == VK_UP || key == VK_DOWN) && editFocused);
    return message.Result != 0;
  }
  if ((key == VK_UP || key == VK_DOWN) && editFocused) {
    Step(key == VK_UP ? 1 : -1);
    message.Result = 1;
    return true;
  }
  // Both keys just close the edit. Escape restores nothing, since EditChanged has already applied
  // the value during typing.
  if ((key == VK_RETURN || key == VK_ESCAPE) && editOpen) {
    EndEdit();
    if (ContainsFocus()) MoveFocusAway(this);
    message.Result = 1;
    return true;
  }
  return false;
}

void TSpin::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGKEY:
    case CM_CHILDKEY:
    case CM_WANTSPECIALKEY:
      if (KeyMessage(message)) return;
      break;
    default:
      break;
  }
  TWidget::WndProc(message);
}

void TSpin::Resize() {
  LayoutGadgets();
  TWidget::Resize();
}

void TSpin::LayoutGadgets() {
  int32_t w = Width(), h = Height();
  // Example with size 33, text 40 x 13 and a spin of 80 x 20: a = min(15, 19) = 15, d = 44, m = 7,
  // e = 1. The text box starts at 7 and the arrows at 58, leaving 7 on the right; the arrows are 8
  // high with a strip of 4 between.
  int32_t a = std::min(SkinSize() * 48 / 100, TextHeight * 3 / 2);
  int32_t d = TextWidth + 4;
  if (w < a + d) {
    // Too narrow: the arrows shrink first, down to 8, then the text box gives way. A width of 50
    // above gives a = 8, d = 42.
    a = w - d;
    if (a < 8) a = 8, d = std::max(0, w - 8);
  }
  int32_t m = (w - d - a) / 3;
  int32_t e = (h - TextHeight - 4) / 2;
  TextGadget->SetBounds(m, e, d, TextHeight + 4);
  // Two pixels inside the text box on each side; PaintClient draws its two frames in that margin.
  Edit->SetBounds(m + 2, e + 2, d - 4, TextHeight);
  int32_t f = h * 4 / 9;
  int32_t x = d + 2 * m;
  IncArrow->SetBounds(x, 0, a, f);
  DecArrow->SetBounds(x, h - f, a, f);
  Middle->SetBounds(x, f, a, h - 2 * f);
}

bool TSpin::GetPreferredSize(int32_t& width, int32_t& height) {
  // The sums of LayoutGadgets without gaps: 59 x 17 in its example.
  width = std::min(TextHeight * 3 / 2, SkinSize() * 48 / 100) + TextWidth + 4;
  height = TextHeight + 4;
  return true;
}

void TSpin::PaintClient(TPixels* pixels) {
  PaintParentBackground(pixels);
  if (!Edit || !Edit->Visible()) return;
  TRect b = Edit->BoundsRect();
  pixels->FrameRect(InflateRectXY(b, 1, 1), ColorToRGBA(Edit->Color(), 255));
  TRect outer = InflateRectXY(b, 2, 2);
  if (Edit->Focused()) {
    pixels->FrameRect(outer, BlendRGBA(ColorToRGBA(clWindow, 255), ColorToRGBA(clHighlight, 255), 128));
  } else {
    TRGBA face = Scheme.Face;
    face.A = 255;
    pixels->FrameRect(outer, face);
    // The four strips share no corner pixel, so none is shaded or lightened twice.
    pixels->ShadeRect({outer.Left, outer.Top, outer.Right, outer.Top + 1}, 64);
    pixels->ShadeRect({outer.Left, outer.Top + 1, outer.Left + 1, outer.Bottom}, 64);
    pixels->HighlightRect({outer.Right - 1, outer.Top + 1, outer.Right, outer.Bottom}, 64);
    pixels->HighlightRect({outer.Left + 1, outer.Bottom - 1, outer.Right - 1, outer.Bottom}, 64);
  }
}

void TSpin::BeginDesign(TDesignHookEvent hook) {
  TWidget::BeginDesign(hook);
  // The edit has a window of its own, so its messages need the hook too.
  Edit->DesignHook = hook;
}

void TSpin::EndDesign() {
  TWidget::EndDesign();
  Edit->DesignHook = TDesignHookEvent();
}

void TSpin::Load(TData* data) {
  int32_t stored;
  data->ReadInteger("Value", stored, FValue);
  TWidget::Load(data);
  Measure(FMin, FMax);
  // Assigned directly, not through SetValue, so that Changed runs and OnChange fires even when the
  // loaded value equals the present one.
  FValue = ClampInt(stored, FMin, FMax);
  Changed();
}

void TSpin::Save(TData* data) {
  data->WriteInteger("Value", FValue);
  TWidget::Save(data);
}
