/*
 * Draws the alpha slider from a cached picture and turns mouse positions into alpha. SetAlpha and
 * SetColorValue both end in Changed, which drops the picture, repaints and then calls the virtual
 * Change; PaintClient rebuilds the picture when it is stale. The editor-bound class overrides
 * Change to write the editor's colour and listens for colour changes coming the other way, with
 * IsUpdating keeping either direction from setting off the other.
 */
#include "controls/transparency_box.h"

#include "brushes/editor.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/help.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"
#include "widgets/menu.h"

TTransparencyBox::TTransparencyBox(TComponent* owner) : TWidget(owner) {
  Picture = std::make_unique<TPixels>();
  Checkerboard = std::make_unique<TPixels>();
  Gradient = std::make_unique<TPixels>();
  FColorValue = Editor ? Editor->Color : MakeRGBA(0, 0, 0, 255);
  // FAlpha repeats FColorValue.A, and both setters must keep the two equal.
  FAlpha = FColorValue.A;
}

TTransparencyBox::~TTransparencyBox() = default;

void TTransparencyBox::SetAlpha(uint8_t value) {
  if (value == FAlpha) return;
  FAlpha = value;
  FColorValue.A = value;
  Changed();
}

void TTransparencyBox::SetColorValue(TRGBA value) {
  if (value == FColorValue) return;
  FColorValue = value;
  if (value.A == FAlpha) {
    IsPictureValid = false;
    Invalidate();
  } else {
    // Set directly and not through SetAlpha, so that Changed runs once for the whole colour.
    FAlpha = value.A;
  }
  Changed();
}

void TTransparencyBox::Changed() {
  // Must be cleared before Refresh, or a repaint would copy the old picture.
  IsPictureValid = false;
  Refresh();
  Change();
}

void TTransparencyBox::Change() {
  // TEditorTransparencyBox overrides this and writes to the editor instead of firing OnChange.
  if (OnChange) OnChange(this);
}

bool TTransparencyBox::GetPreferredSize(int32_t& width, int32_t& height) {
  width = 128;
  height = 12;
  return true;
}

void TTransparencyBox::SetAlphaAt(int32_t x) {
  const int32_t w = ClientWidth();
  // A width of 1 would divide by zero below.
  if (w < 2) return;
  // The left edge gives 255 and the right edge 0: at width 128, x = 0 gives 255 and x = 127 gives
  // 0. A drag beyond the edges is clamped, so x = -5 still gives 255.
  SetAlpha(uint8_t(255 - ClampByte(MulDiv64(x, 255, w - 1))));
}

void TTransparencyBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseDown(button, shift, x, y);
  if (shift.Contains(ssRight)) return;  // the right button opens the menu
  SetAlphaAt(x);
}

void TTransparencyBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseMove(shift, x, y);
  if (shift.Contains(ssLeft)) SetAlphaAt(x);
}

void TTransparencyBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseUp(button, shift, x, y);
  // Releasing the right button outside the box cancels the menu.
  if (button == mbRight && IsXYInRect(ClientRect(), x, y)) PopupControlMenu(this, x, y);
}

void TTransparencyBox::Resize() {
  TWidget::Resize();
  IsPictureValid = false;
  Invalidate();
}

void TTransparencyBox::RebuildPicture() {
  const int32_t w = ClientWidth(), h = ClientHeight();
  // The checkerboard depends on the size alone, so a change of colour or alpha reuses it. Its
  // squares are 2 pixels wide: in the top row, columns 0 and 1 are white, 2 and 3 black.
  if (Picture->Width != w || Picture->Height != h) {
    Picture->SetSize(w, h);
    Checkerboard->SetSize(w, h);
    Gradient->SetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        *Checkerboard->PixelAt(x, y) =
            ((x / 2) & 1) == ((y / 2) & 1) ? MakePixel(255, 255, 255, 255) : MakePixel(0, 0, 0, 255);
  }
  // The alpha runs down in 16.16 fixed point, with its whole part in bits 16 to 23. At width 128
  // the step is 0x20000, so the columns get 255, 253, 251 and so on down to 1.
  uint32_t d = 0xFFFFFF;
  const uint32_t step = w > 0 ? (1u << 24) / uint32_t(w) : 0;
  for (int32_t x = 0; x < w; ++x) {
    const TBGRA p = MakePixel(FColorValue.R, FColorValue.G, FColorValue.B, uint8_t((d >> 16) & 255));
    for (int32_t y = 0; y < h; ++y) *Gradient->PixelAt(x, y) = p;
    // Stops at 0, since the unsigned value would otherwise wrap round to a high alpha.
    d -= std::min(d, step);
  }
  Picture->CopyFrom(0, 0, Checkerboard.get());
  Picture->Blend(0, 0, Gradient.get());
  if (w > 0 && h > 0) {
    // The inverse of SetAlphaAt: alpha 255 puts the tip at column 0, alpha 0 at column w - 1.
    const int32_t g = MulDiv64(255 - FAlpha, w - 1, 255), b = h - 1;
    // The shadow is the marker moved one pixel right, and is drawn first so that the marker covers
    // most of it.
    const TPoint shadow[3] = {{g + 1, b - 4}, {g + 5, b}, {g - 3, b}};
    Picture->FillPolygon(3, shadow, MakeRGBA(0, 0, 0, 128), true);
    const TPoint marker[3] = {{g, b - 4}, {g + 4, b}, {g - 4, b}};
    Picture->FillPolygon(3, marker, MakeRGBA(255, 255, 255, 255), true);
    Picture->ApplyRect({0, 0, w, 1}, MakeRGBA(255, 255, 255, 255), 64, LightenPixel);
    // The side lines start at row 1 because the top line has already lightened both upper corners.
    Picture->ApplyRect({0, 1, 1, h}, MakeRGBA(255, 255, 255, 255), 64, LightenPixel);
    Picture->ApplyRect({0, h - 1, w, h}, MakeRGBA(0, 0, 0, 255), 64, DarkenPixel);
    Picture->ApplyRect({w - 1, 1, w, h}, MakeRGBA(0, 0, 0, 255), 64, DarkenPixel);
  }
  IsPictureValid = true;
}

void TTransparencyBox::PaintClient(TPixels* pixels) {
  // The sizes are compared too, so a picture of the wrong size is not copied even if it is still
  // marked valid.
  if (!IsPictureValid || Picture->Width != ClientWidth() || Picture->Height != ClientHeight())
    RebuildPicture();
  pixels->CopyFrom(0, 0, Picture.get());
}

// --- Bound to the editor ------------------------------------------------------------

constinit const TControlClass TEditorTransparencyBox::Class{"TEditorTransparencyBox", &TWidget::Class,
                                                            NewControl<TEditorTransparencyBox>};

TEditorTransparencyBox::TEditorTransparencyBox(TComponent* owner) : TTransparencyBox(owner) {
  {
    // Taking over the editor's colour runs Change, which must not write it back.
    TFlagScope scope(IsUpdating);
    if (Editor) SetColorValue(Editor->Color);
  }
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TEditorTransparencyBox::EditorChanged));
}

TEditorTransparencyBox::~TEditorTransparencyBox() {
  if (Editor)
    Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TEditorTransparencyBox::EditorChanged));
}

void TEditorTransparencyBox::Change() {
  if (IsUpdating || !Editor) return;
  TFlagScope scope(IsUpdating);
  // The alpha is replaced in the form the editor holds its colour in, so the other components go
  // back unconverted.
  if (Editor->IsColorHSV) {
    THSVA h = Editor->ColorHSV;
    h.A = Alpha();
    Editor->SetColorHSV(h);
  } else {
    TRGBA c = Editor->Color;
    c.A = Alpha();
    Editor->SetColor(c);
  }
}

void TEditorTransparencyBox::EditorChanged(TObject*, int32_t flags) {
  // Only changes to the RGB colour or its alpha matter here; the flag also keeps out the
  // notification caused by Change.
  if (IsUpdating || !(flags & (edColorRGB | edColorAlpha)) || !Editor) return;
  TFlagScope scope(IsUpdating);
  SetColorValue(Editor->Color);
}

TEditorTransparencyBoxFactory::TEditorTransparencyBoxFactory(TFactoryCategory* category,
                                                             const std::string& id,
                                                             const std::string& caption,
                                                             TComponent* popupMenu)
    : TWidgetFactory(category, id, caption), PopupMenu(popupMenu) {
  SetControlClass(&TEditorTransparencyBox::Class);
  HelpContext = RegisterHelpTopic(
      "ExploringTheWorkspace\\ToolbarsAndToolWindows\\TheColorSettingsToolWindow\\index.htm");
}

void TEditorTransparencyBoxFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  auto* box = static_cast<TEditorTransparencyBox*>(control);
  box->HelpContext = HelpContext;
  box->SetPopupMenu(PopupMenu);
}
