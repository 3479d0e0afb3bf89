// TColorBox: colour, model and change handling; TColorBoxList with the
// default palette; the unit's shared data.
#include "canvas/color_box.h"

#include <algorithm>
#include <cmath>

#include "foundation/lookup_tables.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "widgets/menu.h"

// Keeps a picker's colour in three matching forms, RGB, HSV and a palette cell, and has one shared
// list decide which face the boxes show. The setters update the forms together and end in Changed,
// which drops the cached face, repaints and then notifies; painting rebuilds the face only when it
// is stale. Mouse input is routed by the current model to that face's own handlers. Boxes register
// with the list in their constructor and leave it in their destructor, and both tolerate a null
// list, so the list must exist first for a box to follow the shared model.
TColorBoxList* ColorBoxList = nullptr;
std::array<TColorCorner, 6> RGBHexagon{};

// The shared face pictures, built on first use (color_box_faces.cpp).
void FreeColorBoxFaces();
void StartMakingHSVFaceAhead();

namespace {

// The base colours of rows 0..14 and the shade offsets of columns 0..15.
constexpr uint8_t PaletteBases[15][3] = {{255, 0, 0},   {255, 128, 0}, {255, 192, 0}, {255, 255, 0},
                                         {160, 255, 0}, {0, 255, 0},   {0, 255, 160}, {0, 255, 255},
                                         {0, 192, 255}, {0, 128, 255}, {0, 0, 255},   {128, 0, 255},
                                         {192, 0, 255}, {255, 0, 255}, {255, 0, 128}};
// Positive offsets lighten, negative ones darken, and column 7 leaves the base colour unchanged.
constexpr int32_t PaletteShades[16] = {224, 192, 160, 128, 96,   64,   32,   0,
                                       -12, -32, -64, -96, -128, -160, -184, -208};
constexpr uint8_t PaletteGreys[16] = {255, 232, 212, 192, 176, 160, 144, 128, 112, 96, 80, 64, 48, 32, 16, 0};

// A channel moved toward white (b > 0) or black (b < 0).
uint8_t Shade(uint8_t c, int32_t b) {
  // The offset doubles as a table row, so it must stay within -255..255; the darkest shade, -208,
  // reads row 47.
  if (b > 0) return uint8_t(MultiplyTable[b][255] + ComplementTable[b][c]);
  if (b < 0) return MultiplyTable[255 + b][c];
  return c;
}

bool SameRGB(TRGBA a, TRGBA b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

}  // namespace

// ---------------------------------------------------------------------------
// TColorBox

constinit const TControlClass TColorBox::Class{"TColorBox", &TWidget::Class, NewControl<TColorBox>};

// Fields are set directly, not through the setters, so OnChange does not fire. With a list
// present, the starting red is found at row 0, column 7, which is index 7.
TColorBox::TColorBox(TComponent* owner) : TWidget(owner) {
  Activation = waNoActivate;
  if (ColorBoxList) {
    ColorBoxList->Add(this);
    Model = ColorBoxList->Model;
  }
  ColorHSV = MakeHSVA(0, 255, 255, 255);
  ColorRGB = HSVAToRGBA(ColorHSV);
  PaletteIndex = FindPaletteIndex(ColorRGB);
  Face = std::make_unique<TPixels>(ColorBoxFaceSize, ColorBoxFaceSize);
  Face->Clear();
  // The qualifier is needed: the class's own SetColor hides the inherited one and would change the
  // picked colour, not the control's background.
  TControl::SetColor(clWindow);
  SetParentColor(false);
  SetBounds(Left(), Top(), ColorBoxFaceSize, ColorBoxFaceSize);
}

TColorBox::~TColorBox() {
  if (ColorBoxList) ColorBoxList->Remove(this);
}

void TColorBox::SetColor(TRGBA value) {
  if (SameRGB(value, ColorRGB)) return;
  ColorRGB = SetRGBAAlpha(value, 255);
  ColorHSV = RGBAToHSVA(ColorRGB);
  ColorHSV.A = 255;
  PaletteIndex = Model == cmPalette ? FindPaletteIndex(ColorRGB) : -1;
  Changed();
}

// Compares HSV, not RGB: on a grey, a new hue leaves RGB the same but must still be stored and
// repainted.
void TColorBox::SetColorHSV(THSVA value) {
  if (value.H == ColorHSV.H && value.S == ColorHSV.S && value.V == ColorHSV.V) return;
  value.A = 255;
  ColorHSV = value;
  ColorRGB = SetRGBAAlpha(HSVAToRGBA(value), 255);
  PaletteIndex = Model == cmPalette ? FindPaletteIndex(ColorRGB) : -1;
  Changed();
}

// The given index is kept even if an earlier cell has the same colour, whereas a search would
// return the earlier one. An index outside 0..255 changes only the mark, yet still notifies.
void TColorBox::SelectPaletteIndex(int32_t index) {
  if (index == PaletteIndex) return;
  PaletteIndex = index;
  if (index >= 0 && index < 256 && ColorBoxList) {
    ColorRGB = SetRGBAAlpha(ColorBoxList->Palette[size_t(index)], 255);
    ColorHSV = RGBAToHSVA(ColorRGB);
    ColorHSV.A = 255;
  }
  Changed();
}

void TColorBox::SetModel(TColorModel value) {
  if (value == Model) return;
  Model = value;
  // The setters store -1 while another face is shown, so the cell has to be looked up again here.
  if (value == cmPalette) PaletteIndex = FindPaletteIndex(ColorRGB);
  FaceValid = false;
  Invalidate();
}

void TColorBox::Changed() {
  // Must precede the repaint, or PaintClient would reuse the old face. The handler runs last and
  // sees all colour forms already updated.
  FaceValid = false;
  Repaint();
  DoChange();
}

void TColorBox::DoChange() {
  if (OnChange) OnChange(this);
}

void TColorBox::UpdateFace() {
  switch (Model) {
    case cmPalette:
      PaintPaletteFace();
      break;
    case cmRGB:
      PaintRGBFace();
      break;
    default:
      PaintHSVFace();
      break;
  }
  FaceValid = true;
}

void TColorBox::PaintClient(TPixels* pixels) {
  if (!FaceValid) UpdateFace();
  pixels->Blend(0, 0, Face.get());
}

bool TColorBox::GetPreferredSize(int32_t& width, int32_t& height) {
  width = ColorBoxFaceSize;
  height = ColorBoxFaceSize;
  return true;
}

void TColorBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseDown(button, shift, x, y);
  // Tests the buttons held, not the one that caused the event.
  if (!shift.Contains(ssLeft)) return;
  switch (Model) {
    case cmPalette:
      PaletteMouseDown(x, y);
      break;
    case cmRGB:
      RGBMouseDown(x, y);
      break;
    default:
      HSVMouseDown(x, y);
      break;
  }
}

void TColorBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseMove(shift, x, y);
  if (!shift.Contains(ssLeft)) return;
  switch (Model) {
    case cmPalette:
      PaletteMouseMove(x, y);
      break;
    case cmRGB:
      // A drag continues only if the press caught a part of the face; the palette needs no such
      // state and follows the pointer directly.
      if (RGBHandle != 0) RGBMouseMove(x, y);
      break;
    default:
      if (HSVPart != 0) HSVMouseMove(x, y);
      break;
  }
}

void TColorBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseUp(button, shift, x, y);
  // Releasing any button ends the drag.
  RGBHandle = 0;
  HSVPart = 0;
  if (button == mbRight && IsXYInRect(ClientRect(), x, y)) PopupControlMenu(this, x, y);
}

// ---------------------------------------------------------------------------
// TColorBoxList

TColorBoxList::TColorBoxList() {
  Changes = std::make_unique<TChanges>(this);
  for (int32_t row = 0; row < 15; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      const uint8_t* base = PaletteBases[row];
      const int32_t b = PaletteShades[col];
      Palette[size_t(row * 16 + col)] =
          MakeRGBA(Shade(base[0], b), Shade(base[1], b), Shade(base[2], b), 255);
    }
  for (int32_t col = 0; col < 16; ++col) {
    const uint8_t g = PaletteGreys[col];
    Palette[size_t(15 * 16 + col)] = MakeRGBA(g, g, g, 255);
  }
}

TColorBoxList::~TColorBoxList() = default;

void TColorBoxList::Add(TColorBox* box) {
  // A duplicate returns before the update scope opens, so nothing is reported.
  if (std::find(Boxes.begin(), Boxes.end(), box) != Boxes.end()) return;
  TUpdateScope scope(*Changes);
  Boxes.push_back(box);
  Changes->Changed(cbBoxes);
}

void TColorBoxList::Remove(TColorBox* box) {
  TUpdateScope scope(*Changes);
  auto it = std::find(Boxes.begin(), Boxes.end(), box);
  if (it == Boxes.end()) return;
  Boxes.erase(it);
  Changes->Changed(cbBoxes);
}

void TColorBoxList::SetModel(TColorModel value) {
  if (value == Model) return;
  TUpdateScope scope(*Changes);
  // Stored before the walk, so a box created meanwhile takes the new model in its constructor.
  Model = value;
  Changes->Changed(cbModel);
  // A box may go away while another one repaints: walk a copy.
  const std::vector<TColorBox*> boxes = Boxes;
  // The copied pointer may belong to a destroyed box, so it is looked up in the live list before
  // being dereferenced.
  for (TColorBox* box : boxes)
    if (std::find(Boxes.begin(), Boxes.end(), box) != Boxes.end()) box->SetModel(value);
}

int32_t FindPaletteIndex(TRGBA color) {
  if (!ColorBoxList) return -1;
  for (int32_t i = 0; i < 256; ++i)
    if (SameRGB(ColorBoxList->Palette[size_t(i)], color)) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// The unit

void InitializeColorBoxes() {
  if (!ColorBoxList) ColorBoxList = new TColorBoxList();
  static constexpr uint8_t colors[6][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                           {0, 255, 255}, {0, 0, 255},   {255, 0, 255}};
  constexpr double pi = 3.14159265358979323846;
  for (int32_t i = 0; i < 6; ++i) {
    const double a = i * pi / 3;
    // Y grows downward, hence the minus that puts corner 0 at the top. Corner 1, at 60 degrees,
    // lands at about (54, -31).
    RGBHexagon[size_t(i)] = TColorCorner{RoundInt(62 * std::sin(a)), -RoundInt(62 * std::cos(a)),
                                         MakeRGBA(colors[i][0], colors[i][1], colors[i][2], 255)};
  }
  StartMakingHSVFaceAhead();
}

void FinalizeColorBoxes() {
  FreeColorBoxFaces();
  delete ColorBoxList;
  // Boxes destroyed later test this pointer and skip unregistering.
  ColorBoxList = nullptr;
}
