/*
 * Keeps one colour in step across a colour box, a swatch and six number fields. A change by the
 * user comes in through the handler of its part, which sets Color, has UpdateControls refresh the
 * other parts and then fires OnChange. IsUpdating is held while code sets the parts, so the
 * changes they report back end at once in the handlers. The layout is a tree of table cells sized
 * by hooks; Relayout measures it and fits the popup around it.
 */
#include "controls/color_chooser.h"

#include "canvas/color_box.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/texts/txt_consts.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "raster/pixels.h"
#include "widgets/label_gadget.h"
#include "widgets/table.h"
#include "widgets/table_hooks.h"

void TColorChooserPreview::SetColor(TRGBA value) {
  if (value == FColor) return;
  FColor = value;
  Invalidate();
}

void TColorChooserPreview::Paint(TPixels* pixels) {
  int32_t w = Width(), h = Height();
  TRect r{0, 0, w, h};
  pixels->FillRect(r, MakeRGBA(255, 255, 255, 255));
  // Whole-number thirds: at 48 by 24 the black block spans 16 to 32 across and 8 to 16 down.
  pixels->FillRect({w / 3, h / 3, w * 2 / 3, h * 2 / 3}, MakeRGBA(0, 0, 0, 255));
  pixels->FillRectOver(r, FColor);
  pixels->FrameRectOver(r, ColorToRGBA(clWindowText, 48));
}

TColorChooser::TColorChooser(TComponent* owner) : TPopupWidget(owner) {
  SetColor(clWindow);
  SetParentColor(false);
  ColorBox = new TColorBox(this);
  int32_t w, h;
  if (ColorBox->GetPreferredSize(w, h)) ColorBox->SetBounds(0, 0, w, h);
  ColorBox->SetParent(this);
  ColorBox->SetVisible(true);
  ColorBox->OnChange = TNotifyEvent(this, &TColorChooser::ColorBoxChange);
  Preview = new TColorChooserPreview(this);
  Preview->SetBounds(0, 0, 48, 24);
  Preview->SetParent(this);
  // The order counts: the first three fields report to RGBChange and the last three to HSVChange,
  // and entry i shares a grid row with entry i + 3, red with hue.
  TColorChooserEdit** edits[6] = {&REdit, &GEdit, &BEdit, &HEdit, &SEdit, &VEdit};
  const std::string* texts[6] = {&txtChooserRed, &txtChooserGreen,      &txtChooserBlue,
                                 &txtChooserHue, &txtChooserSaturation, &txtChooserValue};
  for (int32_t i = 0; i < 6; ++i) {
    auto* e = new TColorChooserEdit(this);
    e->SetParent(this);
    e->SetVisible(true);
    e->OnChange = TNotifyEvent(this, i < 3 ? &TColorChooser::RGBChange : &TColorChooser::HSVChange);
    *edits[i] = e;
    auto* l = new TLabelGadget(this);
    l->SetCaption(*texts[i]);
    if (l->GetPreferredSize(w, h)) l->SetBounds(0, 0, w, h);
    l->SetParent(this);
    Labels[i] = l;
  }
  // Hue runs in a circle, so a step up from 255 goes on at 0; the other five fields stop at their
  // bounds.
  HEdit->SetWrap(true);
  CloseButton = new TColorChooserButton(this);
  CloseButton->SetCaption(txtChooserClose);
  CloseButton->SetBounds(0, 0, 73, 25);
  CloseButton->SetParent(this);
  CloseButton->OnClick = TNotifyEvent(this, &TColorChooser::CloseClick);

  // Root: 4 gap, content, 4 gap.
  Table = std::make_unique<TTable>(nullptr, 0, 0);
  Gap(Table.get(), 0, 0, 4);
  auto* content = new TTable(Table.get(), 0, 1);
  Gap(Table.get(), 0, 2, 4);
  // Content: 4 gap, box, 8 gap, right column, 8 gap.
  Gap(content, 0, 0, 4);
  Place(content, 1, 0, ColorBox, paCentred, paCentred);
  Gap(content, 2, 0, 8);
  auto* right = new TTable(content, 3, 0);
  Gap(content, 4, 0, 8);
  // Right column: 4, preview, 8, number grid, 8, button row, 4.
  Gap(right, 0, 0, 4);
  Place(right, 0, 1, Preview, paStretched, paCentred);
  Gap(right, 0, 2, 8);
  auto* grid = new TTable(right, 0, 3);
  Gap(right, 0, 4, 8);
  auto* buttons = new TTable(right, 0, 5);
  Gap(right, 0, 6, 4);
  // A pair takes two grid rows, its fields and a gap of 2 below, so pair 1 sits on row 2. The last
  // pair has no gap after it.
  for (int32_t pair = 0; pair < 3; ++pair) {
    int32_t row = pair * 2;
    Place(grid, 0, row, Labels[pair], paNear, paCentred);
    Gap(grid, 1, row, 4);
    Place(grid, 2, row, *edits[pair], paCentred, paCentred);
    Gap(grid, 3, row, 16);
    Place(grid, 4, row, Labels[pair + 3], paNear, paCentred);
    Gap(grid, 5, row, 4);
    Place(grid, 6, row, *edits[pair + 3], paCentred, paCentred);
    if (pair < 2) Gap(grid, 0, row + 1, 2);
  }
  Place(buttons, 0, 0, CloseButton, paFar, paCentred);
  Gap(buttons, 1, 0, 6);

  if (ColorFormatChanges)
    ColorFormatChanges->AddEndUpdateHandler(TNotifyEvent(this, &TColorChooser::FormatChanged));
  Relayout();
  UpdateControls(nullptr);
}

TColorChooser::~TColorChooser() {
  // The handler must go with the chooser, or a later format change would call a destroyed object.
  if (ColorFormatChanges)
    ColorFormatChanges->RemoveEndUpdateHandler(TNotifyEvent(this, &TColorChooser::FormatChanged));
  // The cells go before the hooks they use.
  Table.reset();
}

// The cell gets a bare pointer while Hooks owns the object. Held by unique_ptr, the hook stays at
// its address when the vector grows.
TTable* TColorChooser::Gap(TTable* parent, int32_t col, int32_t row, int32_t size) {
  auto* cell = new TTable(parent, col, row);
  cell->SetHook(Hooks.emplace_back(std::make_unique<TSpaceTableHook>(size)).get());
  return cell;
}

TTable* TColorChooser::Place(TTable* parent, int32_t col, int32_t row, TControl* control, uint8_t horz,
                             uint8_t vert) {
  auto* cell = new TTable(parent, col, row);
  cell->SetHook(Hooks.emplace_back(std::make_unique<TControlTableHook>(control, horz, vert)).get());
  return cell;
}

bool TColorChooser::Popup(int32_t x, int32_t y, TControl* anchor) {
  {
    // Color may have been written from outside since the last time, so the parts are brought in
    // step before the popup shows. The flag keeps this from counting as a choice and firing
    // OnChange.
    TFlagScope scope(IsUpdating);
    Color.A = 255;
    ColorBox->SetColor(Color);
  }
  UpdateControls(nullptr);
  return TPopupWidget::Popup(x, y, anchor);
}

// With a source, its handler must have set the box already, as hue, saturation and value are read
// back from the box and not worked out from Color. Without one, the box is set from Color first.
// The source keeps the value it has.
void TColorChooser::UpdateControls(TObject* source) {
  TFlagScope scope(IsUpdating);
  if (!source) ColorBox->SetColor(Color);
  if (source != Preview) Preview->SetColor(Color);
  const THSVA hsv = ColorBox->ColorHSV;
  struct {
    TColorChooserEdit* Edit;
    uint8_t Value;
  } const fields[6] = {{REdit, Color.R}, {GEdit, Color.G}, {BEdit, Color.B},
                       {HEdit, hsv.H},   {SEdit, hsv.S},   {VEdit, hsv.V}};
  for (const auto& f : fields)
    if (f.Edit != source) f.Edit->SetValue(f.Value);
}

void TColorChooser::ColorBoxChange(TObject* sender) {
  if (IsUpdating) return;
  Color = ColorBox->ColorRGB;
  UpdateControls(sender);
  DoChange();
}

void TColorChooser::RGBChange(TObject* sender) {
  if (IsUpdating) return;
  {
    TFlagScope scope(IsUpdating);
    Color = MakeRGBA(uint8_t(REdit->Value()), uint8_t(GEdit->Value()), uint8_t(BEdit->Value()), 255);
    // A grey keeps the hue and saturation shown, as the box has no hue for it.
    THSVA hsv = RGBAToHSVA(Color);
    if (hsv.S == 0) hsv.H = uint8_t(HEdit->Value());
    // Black says nothing of the saturation either. With hue 40 and saturation 200 shown, going to
    // black leaves 40, 200, 0, so raising the value afterwards brings the old hue back.
    if (hsv.V == 0) hsv.S = uint8_t(SEdit->Value()), hsv.H = uint8_t(HEdit->Value());
    hsv.A = 255;
    // The value is tested too, because black has just taken its saturation from the field and need
    // no longer have 0 there.
    if (hsv.S == 0 || hsv.V == 0)
      ColorBox->SetColorHSV(hsv);
    else
      ColorBox->SetColor(Color);
  }
  UpdateControls(sender);
  DoChange();
}

void TColorChooser::HSVChange(TObject* sender) {
  if (IsUpdating) return;
  {
    TFlagScope scope(IsUpdating);
    THSVA h = MakeHSVA(uint8_t(HEdit->Value()), uint8_t(SEdit->Value()), uint8_t(VEdit->Value()), 255);
    // The box gets the three numbers themselves and not a colour made from Color: at value 0 every
    // hue gives the same black, and the way through RGB would lose it.
    ColorBox->SetColorHSV(h);
    Color = HSVAToRGBA(h);
  }
  UpdateControls(sender);
  DoChange();
}

void TColorChooser::DoChange() {
  if (OnChange) OnChange(this);
}

void TColorChooser::FormatChanged(TObject*) { Relayout(); }

// Recalc must come first, as Layout is given the sizes it finds. The 4 added is the two-pixel
// frame of PaintNCFrame on both sides: a table 300 wide makes a popup 304 wide.
void TColorChooser::Relayout() {
  Table->Recalc();
  Table->Layout({0, 0, Table->Width, Table->Height});
  SetBounds(Left(), Top(), Table->Width + 4, Table->Height + 4);
}

// Shown, it leaves the activation where it was, as every popup does; but a
// click into a number field makes it the active window, so that the typing
// reaches that field and not the dialog behind.
void TColorChooser::CreateParams(TCreateParams& params) {
  TPopupWidget::CreateParams(params);
  params.ExStyle &= ~WS_EX_NOACTIVATE;
}

void TColorChooser::CloseClick(TObject*) { ClosePopup(); }

// Both states paint the same two pixels, so a change of activation leaves nothing of the old frame
// behind.
void TColorChooser::PaintNCFrame(TPixels* pixels) {
  TRect r{0, 0, Width(), Height()};
  if (IsActive) {
    pixels->FillRectAround(r, {2, 2, r.Right - 2, r.Bottom - 2}, ColorToRGBA(clActiveCaption, 255));
  } else {
    pixels->FrameRect(r, MakeRGBA(0, 0, 0, 255));
    pixels->FrameRect({1, 1, r.Right - 1, r.Bottom - 1}, ColorToRGBA(clWindow, 255));
  }
}

void TColorChooser::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      TPopupWidget::WndProc(message);
      // Only the low word tells the activation; the high word says whether the window is
      // minimized. The frame is repainted because its colours hang on IsActive.
      IsActive = LoWord(message.WParam) != WA_INACTIVE;
      InvalidateNC({0, 0, Width(), Height()});
      return;
    case CM_WANTSPECIALKEY:
      // The answer 1 claims both keys for the chooser. Enter is then dealt with under WM_KEYDOWN,
      // while Esc goes on to the base class.
      if (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE) {
        message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY:
      // The base goes first and the result is set after it, so that Enter counts as handled
      // whatever the base answered.
      TPopupWidget::WndProc(message);
      if (message.WParam == VK_RETURN) {
        ClosePopup();
        message.Result = 1;
      }
      return;
    case WM_KEYDOWN:
      // Enter that reaches the chooser itself, no field having the focus.
      if (message.WParam == VK_RETURN) {
        ClosePopup();
        message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TPopupWidget::WndProc(message);
}
