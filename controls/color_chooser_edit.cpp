/*
 * Lets a bounded whole number be typed, stepped or dragged, and shows it as decimal, hexadecimal
 * or percent. Typed text is parsed by EditChange, while arrows, keys, wheel and strip work out a
 * new number. All of them end in SetValue, which clamps and, if the value moved, has Change
 * rewrite the text and fire OnChange. Two flags cut the loop between text and value:
 * IsUpdatingText while code writes the text, IsParsing while typed text is taken over.
 */
#include "controls/color_chooser_edit.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/numbers.h"
#include "foundation/rgba_colors.h"
#include "foundation/text_conversion.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "raster/pixels.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/number_text_size.h"

namespace {

// The window look is used when the gadget sits on a window-coloured field.
bool IsWindowLook(const TControl* c) { return c->Parent() && c->Parent()->Color() == clWindow; }

}  // namespace

void TColorChooserEditArrow::SetKind(uint8_t value) {
  if (value == FKind) return;
  FKind = value;
  Invalidate();
}

void TColorChooserEditArrow::Paint(TPixels* pixels) {
  TRect r{0, 0, Width(), Height()};
  int32_t direction = FKind == 0 ? adDown : adUp;
  if (IsWindowLook(this)) {
    PaintWindowFill(r, Enabled(), Checked(), Down, Hot, pixels);
    PaintWindowArrow(r, direction, Enabled(), Checked(), Down, Hot, pixels);
    PaintWindowFrame(r, Enabled(), Checked(), Down, Hot, pixels);
  } else {
    PaintFlatFace(r, Enabled(), Checked(), Down, Hot, pixels);
    PaintFlatArrow(r, direction, Enabled(), Checked(), Down, Hot, pixels);
    PaintFlatBorder(r, Enabled(), Checked(), Down, Hot, pixels);
  }
}

// At rest the window look still has a faint tint of the text colour, 16 of 255; the flat look
// draws nothing until the strip is hot.
void TColorChooserEditMiddle::Paint(TPixels* pixels) {
  if (!Enabled()) return;
  TRect r{0, 0, Width(), Height()};
  TRGBA text = Scheme.Text;
  if (IsWindowLook(this)) {
    if (Down && Hot)
      pixels->FillRectOver(r, ColorToRGBA(clHighlight, 255));
    else if (Hot)
      pixels->FillRectOver(r, ColorToRGBA(clHighlight, 128));
    else
      pixels->FillRectOver(r, MakeRGBA(text.R, text.G, text.B, 16));
  } else if (Down && Hot) {
    pixels->FillRectOver(r, MakeRGBA(text.R, text.G, text.B, 255));
  } else if (Hot) {
    pixels->FillRectOver(r, MakeRGBA(text.R, text.G, text.B, 64));
  }
}

TColorChooserEdit::TColorChooserEdit(TComponent* owner) : TWidget(owner) {
  SetParentColor(true);
  Edit = new TLocalEdit(this);
  Edit->SetBorderStyle(bsNone);
  Edit->SetTabStop(true);
  Edit->OnChange = TNotifyEvent(this, &TColorChooserEdit::EditChange);
  Edit->OnFocusEnter = TNotifyEvent(this, &TColorChooserEdit::EditFocusEnter);
  Edit->OnFocusLeave = TNotifyEvent(this, &TColorChooserEdit::EditFocusLeave);
  Edit->OnKeyDown = TKeyEvent(this, &TColorChooserEdit::EditKeyDown);
  Edit->SetParent(this);
  Edit->SetVisible(true);
  DownArrow = new TColorChooserEditArrow(this, 0);
  DownArrow->OnExecute = TNotifyEvent(this, &TColorChooserEdit::DownClick);
  DownArrow->SetParent(this);
  UpArrow = new TColorChooserEditArrow(this, 1);
  UpArrow->OnExecute = TNotifyEvent(this, &TColorChooserEdit::UpClick);
  UpArrow->SetParent(this);
  Middle = new TColorChooserEditMiddle(this);
  Middle->OnDrag = TColorChooserDragEvent(this, &TColorChooserEdit::MiddleDrag);
  Middle->SetParent(this);
  // The preferred size is built from the text size, so measuring comes first. The parts exist by
  // now, as Resize needs them to place them.
  MeasureText();
  int32_t w, h;
  GetPreferredSize(w, h);
  SetBounds(Left(), Top(), w, h);
  if (ColorFormatChanges)
    ColorFormatChanges->AddChangeHandler(TChangeEvent(this, &TColorChooserEdit::FormatChanged));
  // The value starts at 0, so a first SetValue(0) returns early; without this call the field would
  // stay blank.
  UpdateText();
}

TColorChooserEdit::~TColorChooserEdit() {
  if (ColorFormatChanges)
    ColorFormatChanges->RemoveChangeHandler(TChangeEvent(this, &TColorChooserEdit::FormatChanged));
}

void TColorChooserEdit::SetValue(int32_t value) {
  // Clamping comes before the comparison, so 300 given to a field at 255 is no change and fires
  // nothing.
  value = ClampInt(value, MinValue, MaxValue);
  if (value == FValue) return;
  FValue = value;
  Change();
}

void TColorChooserEdit::SetWrap(bool value) {
  if (value == FWrap) return;
  FWrap = value;
  // At a bound the arrow's enabled state depends on Wrap, so it is worked out again here.
  UpdateText();
}

void TColorChooserEdit::Change() {
  UpdateText();
  if (OnChange) OnChange(this);
}

// Measures for the whole range and not for the present value, so the field keeps its width while
// the number changes.
void TColorChooserEdit::MeasureText() {
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  const TNumberTextKind kind = ColorFormat == cfHexadecimal ? ntHexadecimal
                               : ColorFormat == cfPercent   ? ntPercent
                                                            : ntDecimal;
  const TSize size = NumberTextSize(MinValue, MaxValue, kind, attr);
  TextWidth = size.cx;
  TextHeight = size.cy;
}

void TColorChooserEdit::UpdateText() {
  if (IsUpdatingText) return;
  IsUpdatingText = true;
  try {
    // While typed text is being parsed only the arrows are refreshed; rewriting the text would
    // disturb the typing.
    if (!IsParsing) {
      std::string text;
      switch (ColorFormat) {
        case cfHexadecimal: {
          // The range picks the number of digits, not the value: 0 to 255 takes 2, 0 to 1000 takes
          // 4, and a bound beyond 0xFFFF either way takes 8.
          int32_t digits = (MinValue >= -255 && MaxValue <= 255)       ? 2
                           : (MinValue < -0xFFFF || MaxValue > 0xFFFF) ? 8
                                                                       : 4;
          text = FormatHex(FValue, digits);
          break;
        }
        case cfPercent:
          // An empty range shows 100 and avoids a division by zero. Otherwise half the range is
          // added to round to the nearest: 127 of 255 gives (12700 + 127) / 255 = 50, where plain
          // division would give 49.
          if (MinValue >= MaxValue)
            text = FormatPercent(100);
          else
            text = FormatPercent(
                MulAddDiv(FValue - MinValue, 100, (MaxValue - MinValue) / 2, MaxValue - MinValue));
          break;
        default:
          text = FormatInt(FValue);
          break;
      }
      Edit->SetText(text);
    }
    DownArrow->SetEnabled(FWrap || MinValue < FValue);
    UpArrow->SetEnabled(FWrap || FValue < MaxValue);
  } catch (...) {
    // The flag must fall on an exception too, or the text would never be written again.
    IsUpdatingText = false;
    throw;
  }
  IsUpdatingText = false;
}

// Text that is no number leaves the value alone. A number out of range is clamped in the value
// only: 300 sets 255 but stays on view until EditFocusLeave rewrites it.
void TColorChooserEdit::EditChange(TObject*) {
  if (IsUpdatingText || IsParsing || MinValue >= MaxValue) return;
  int32_t number;
  bool isPercent;
  if (!ParseNumberPercent(Edit->Text(), number, isPercent)) return;
  IsParsing = true;
  try {
    // The 50 rounds to the nearest: 50% of 0 to 255 is (50 * 255 + 50) / 100 = 128, which
    // UpdateText shows as 50 again.
    if (isPercent)
      SetValue(MinValue + MulAddDiv(ClampInt(number, 0, 100), MaxValue - MinValue, 50, 100));
    else
      SetValue(number);
  } catch (...) {
    IsParsing = false;
    throw;
  }
  IsParsing = false;
}

void TColorChooserEdit::EditFocusEnter(TObject*) { Invalidate(); }

void TColorChooserEdit::EditFocusLeave(TObject*) {
  UpdateText();
  Invalidate();
}

void TColorChooserEdit::EditKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_UP || key == VK_DOWN) {
    Step(key == VK_UP ? 1 : -1);
    // Key 0 marks the key as used, so that the text part does not move its caret as well.
    key = 0;
  }
}

void TColorChooserEdit::Step(int32_t delta) {
  // Added in 64 bits, so a value near the end of the int32_t range cannot overflow before it is
  // tested.
  int64_t v = int64_t(FValue) + delta;
  if (v > MaxValue) v = FWrap ? MinValue : MaxValue;
  if (v < MinValue) v = FWrap ? MaxValue : MinValue;
  SetValue(static_cast<int32_t>(v));
}

// Neither click asks for Wrap: without it UpdateText disables the arrow at its bound, so a click
// there is possible only when wrapping is on.
void TColorChooserEdit::UpClick(TObject*) { SetValue(FValue == MaxValue ? MinValue : FValue + 1); }
void TColorChooserEdit::DownClick(TObject*) { SetValue(FValue == MinValue ? MaxValue : FValue - 1); }

// With Wrap, a drag past a bound lands on the other bound and drops the rest: 250 plus 10 gives 0,
// not 4.
void TColorChooserEdit::MiddleDrag(TObject*, int32_t delta) {
  int64_t v = int64_t(FValue) + delta;
  if (v < MinValue) v = FWrap ? MaxValue : MinValue;
  if (v > MaxValue) v = FWrap ? MinValue : MaxValue;
  SetValue(static_cast<int32_t>(v));
}

void TColorChooserEdit::FormatChanged(TObject*, int32_t) {
  MeasureText();
  UpdateText();
}

bool TColorChooserEdit::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // One step per message, however large the turn. The wheel counts as handled even at a bound.
  if (wheelDelta < 0) Step(-1);
  if (wheelDelta > 0) Step(1);
  return true;
}

// The text part is the text plus 8, and the arrow column is as wide as the text is high. Text of
// 24 by 13 asks for 45 by 17.
bool TColorChooserEdit::GetPreferredSize(int32_t& width, int32_t& height) {
  width = TextWidth + TextHeight + 8;
  height = TextHeight + 4;
  return true;
}

void TColorChooserEdit::Resize() {
  int32_t a = TextHeight;
  int32_t b = TextWidth + 8;
  int32_t w = Width(), h = Height();
  if (a + b < w) b = w - a;
  // Spare width goes to the text. When short, the arrows shrink first, down to 8, then the text:
  // with 13 and 32 wanted, a width of 30 gives 8 and 22.
  if (w < a + b) {
    a = w - b;
    if (a < 8) a = 8, b = std::max(0, w - 8);
  }
  // Our edit draws one pixel inside its bounds: the part is that much larger.
  Edit->SetBounds(3, (h - TextHeight) / 2 - 1, std::max(0, b - 6), TextHeight + 2);
  // At height 17 this is 7: up arrow 0 to 7, strip 7 to 10, down arrow 10 to 17.
  int32_t d = h / 2 - 1;
  UpArrow->SetBounds(b + 1, 0, std::max(0, a - 1), d);
  DownArrow->SetBounds(b + 1, h - d, std::max(0, a - 1), d);
  Middle->SetBounds(b + 1, d, std::max(0, a - 1), h - 2 * d);
  TWidget::Resize();
}

void TColorChooserEdit::PaintClient(TPixels* pixels) {
  TWidget::PaintClient(pixels);
  if (!Edit->Visible()) return;
  TRect r = Edit->BoundsRect();
  // Two one-pixel rings around the text part: the outer is the border, the inner takes the text
  // part's own colour and so widens it. The border depends on the focus, which is why both focus
  // handlers repaint.
  r = {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
  bool focused = Edit->Focused();
  TRGBA c = ColorToRGBA(focused ? clHighlight : clWindowText, 255);
  pixels->FrameRect(r, BlendRGBA(ColorToRGBA(clWindow, 255), c, focused ? 128 : 32));
  TRGBA back = ColorToRGBA(Edit->Color(), 255);
  pixels->FrameRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, back);
}
