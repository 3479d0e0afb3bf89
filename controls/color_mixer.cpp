/*
 * Turns pen and mouse input into painting, smearing, erasing and colour picking on an in-memory
 * palette. Mouse events are passed to the control's tablet, and WndProc turns that tablet's
 * messages into PenDown, PenMove and PenUp, which read position and pressure from it. PenDown
 * chooses the mode, and the later calls act on it until PenUp clears it; only a paint stroke that
 * runs dry changes it midway, to smearing. LastX and LastY link one segment to the next. While the
 * pick-colour task is current, the pen only reads colours.
 */
#include "controls/color_mixer.h"

#include <algorithm>
#include <cstdlib>

#include "brushes/editor.h"
#include "brushes/paint_mixing.h"
#include "canvas/area.h"
#include "canvas/pick_color_task.h"
#include "canvas/tool_cursors.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/tablet.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"
#include "raster/rasters.h"
#include "widgets/skin_size.h"

namespace {

TRect BlotBox(int32_t x, int32_t y) { return {x, y, x + 17, y + 17}; }

}  // namespace

void BuildMixerBlot(TPixels* blot) {
  blot->SetSize(17, 17);
  for (int32_t dy = -8; dy <= 8; ++dy)
    for (int32_t dx = -8; dx <= 8; ++dx) {
      // The table holds distances times 256, so 1024 is 4 pixels and 2048 is 8. At 6 pixels d is
      // 1536 and the alpha is about half; the corners, beyond 8, stay at 0.
      const int32_t d = SqrtTable[dx * dx + dy * dy];
      uint8_t a = 0;
      if (d < 1024)
        a = 255;
      else if (d <= 2048)
        a = uint8_t(255 - MulDiv64(d - 1024, 255, 1024));
      *blot->PixelAt(dx + 8, dy + 8) = MakePixel(0, 0, 0, a);
    }
}

constinit const TControlClass TColorMixer::Class{"TColorMixer", &TWidget::Class, NewControl<TColorMixer>};

TColorMixer::TColorMixer(TComponent* owner) : TWidget(owner) {
  Tablet = std::make_unique<TTablet>();
  BrushColor = Editor ? Editor->Color : MakeRGBA(0, 0, 0, 255);
  Palette = std::make_unique<TPixels>();
  Blot = std::make_unique<TPixels>();
  BuildMixerBlot(Blot.get());
  SetColor(clWindow);
  SetParentColor(false);
  if (Area) Area->Changes->AddChangeHandler(TChangeEvent(this, &TColorMixer::AreaChanged));
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TColorMixer::EditorChanged));
  UpdateCursor();
}

TColorMixer::~TColorMixer() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorMixer::EditorChanged));
  if (Area) Area->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorMixer::AreaChanged));
}

void TColorMixer::SetPickColorTask(TPickColorTask* task) {
  if (task == FPickColorTask) return;
  FPickColorTask = task;
  UpdateCursor();
}

void TColorMixer::CreateWnd() {
  TWidget::CreateWnd();
  // The tablet needs a window handle, so it is attached after the base class has made the window
  // and detached before the window goes.
  Tablet->Attach(WindowHandle());
}

void TColorMixer::DestroyWnd() {
  if (Tablet) Tablet->Detach();
  TWidget::DestroyWnd();
}

void TColorMixer::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  Tablet->MouseDown(this, x, y, shift, button);
  TWidget::MouseDown(button, shift, x, y);
}

void TColorMixer::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  Tablet->MouseMove(this, x, y, shift);
  TWidget::MouseMove(shift, x, y);
}

void TColorMixer::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  Tablet->MouseUp(this, x, y, shift, button);
  TWidget::MouseUp(button, shift, x, y);
}

void TColorMixer::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_TABLET_DOWN:
    case WM_TABLET_MOVE:
    case WM_TABLET_UP:
      // Only our own tablet speaks to us.
      if (TTablet::FromMessage(message, Tablet.get())) {
        if (message.Msg == WM_TABLET_DOWN)
          PenDown();
        else if (message.Msg == WM_TABLET_MOVE)
          PenMove();
        else
          PenUp();
      }
      // Messages of another tablet are dropped here as well and do not reach the base class.
      return;
    default:
      break;
  }
  TWidget::WndProc(message);
}

bool TColorMixer::IsToolCurrent() const { return FPickColorTask && Area && Area->Task == FPickColorTask; }

// Guards each PixelUnder call, since the pen can be dragged outside the palette.
bool TColorMixer::Inside(int32_t x, int32_t y) const {
  return x >= 0 && y >= 0 && x < Palette->Width && y < Palette->Height;
}

TRGBA TColorMixer::PixelUnder(int32_t x, int32_t y) const { return PixelToRGBA(Palette->GetPixel(x, y)); }

// The flag makes EditorChanged skip this change: a colour picked from the palette becomes the
// current colour, but BrushColor keeps the paint for the next stroke. Callers check Editor first.
void TColorMixer::SetEditorColor(TRGBA color) {
  TFlagScope scope(IsSettingColor);
  Editor->SetColor(color);
}

void TColorMixer::PenDown() {
  const int32_t x = Tablet->X, y = Tablet->Y, pressure = Tablet->Pressure;
  if (IsToolCurrent()) {
    if (Inside(x, y)) FPickColorTask->SetColor(PixelUnder(x, y));
    return;
  }
  if (pressure < 0) {
    Mode = mmErase;
    Erase(x, y, pressure, false);
  } else {
    const TShiftState shift = Tablet->Shift;
    Mode = mmPaint;
    if (shift.Contains(ssCtrl)) Mode = mmPick;
    // Tested after Ctrl, so Shift or Alt wins when both are held.
    if (shift.Contains(ssShift) || shift.Contains(ssAlt)) Mode = mmSmear;
    if (Mode == mmPaint) {
      // Nothing is laid down yet: the press may turn out to be a click that picks a colour.
      IsClickPending = true;
      // Colours the blot for the whole stroke. Its alpha is the brush shape, which erasing and
      // smearing use as a mask as well.
      Blot->FillRectColor(Blot->Bounds, BrushColor);
      PaintLoad = 255;
    } else if (Mode == mmPick && Editor && Inside(x, y)) {
      SetEditorColor(PixelUnder(x, y));
    }
  }
  LastX = x;
  LastY = y;
}

void TColorMixer::PenMove() {
  const int32_t x = Tablet->X, y = Tablet->Y, pressure = Tablet->Pressure;
  if (IsToolCurrent()) {
    if (Inside(x, y)) FPickColorTask->SetColor(PixelUnder(x, y));
    return;
  }
  if (IsClickPending) {
    // The last position stays at the press point while the click is pending. After a press at (10,
    // 10), a move to (14, 14) is still a click, while (15, 10) starts a stroke from (10, 10).
    if (std::abs(x - LastX) <= MixerDragDistance && std::abs(y - LastY) <= MixerDragDistance) return;
    IsClickPending = false;
  }
  switch (Mode) {
    case mmPaint:
    case mmSmear:
      if (pressure > 0) Stroke(x, y, pressure);
      break;
    case mmPick:
      if (Editor && Inside(x, y)) SetEditorColor(PixelUnder(x, y));
      break;
    case mmErase:
      if (pressure < 0) Erase(x, y, pressure, true);
      break;
    default:
      break;
  }
}

void TColorMixer::PenUp() {
  const int32_t x = Tablet->X, y = Tablet->Y;
  if (IsToolCurrent()) {
    if (Inside(x, y)) {
      const TRGBA c = PixelUnder(x, y);
      // Set without the flag, unlike other picks, so BrushColor follows this colour.
      if (Editor) Editor->SetColor(c);
      FPickColorTask->SetColor(c);
    }
    // Comes last, because after it the tool is no longer current. A release outside the palette
    // ends the tool too, without a colour.
    if (Area) Area->SetTask(Area->LastShapeTask);
    return;
  }
  if ((Mode == mmPick || IsClickPending) && Editor && Inside(x, y)) {
    const TRGBA c = PixelUnder(x, y);
    // Bare palette has alpha 0, so a plain click there leaves the current colour alone.
    if (c.A > 0) SetEditorColor(c);
  }
  IsClickPending = false;
  Mode = mmNone;
}

void TColorMixer::Erase(int32_t x, int32_t y, int32_t pressure, bool line) {
  // Erasing pressure is negative: -200 gives an opacity of 200.
  const uint8_t opacity = uint8_t((-pressure) & 0xFF);
  TRect changed{};
  if (!line) {
    Palette->EraseFromOpacity(x - 8, y - 8, Blot.get(), opacity);
    changed = BlotBox(x - 8, y - 8);
  } else {
    TRaster raster;
    RasterLine(LastX, LastY, x, y, raster);
    // Stops before the end point, because the next segment starts there and would erase it twice.
    // Points are 16.16 fixed point, and taking off 8 centres the blot on them.
    for (int32_t k = 0; k + 1 < raster.Count; ++k) {
      const int32_t px = (raster.Points[size_t(k)].X >> 16) - 8, py = (raster.Points[size_t(k)].Y >> 16) - 8;
      Palette->EraseFromOpacity(px, py, Blot.get(), opacity);
      changed = UnionRects(changed, BlotBox(px, py));
    }
    LastX = x;
    LastY = y;
  }
  if (HandleAllocated()) InvalidateRect(changed);
  Update();
}

void TColorMixer::Stroke(int32_t x, int32_t y, int32_t pressure) {
  if (pressure < 0) {
    LastX = x;
    LastY = y;
    return;
  }
  TRect changed{};
  TPixels scratch(17, 17);
  // Runs when Stroke returns, after the loop has read the old position and gathered the changed
  // area. It is declared after that area, so its reference is still valid.
  struct TFinish {
    TColorMixer* Mixer;
    TRect& Changed;
    int32_t X, Y;
    ~TFinish() {
      Mixer->LastX = X;
      Mixer->LastY = Y;
      if (Mixer->HandleAllocated()) Mixer->InvalidateRect(Changed);
      Mixer->Update();
    }
  } finish{this, changed, x, y};
  TRaster raster;
  RasterLine(LastX, LastY, x, y, raster);
  int32_t amount = pressure;
  for (int32_t k = 1; k < raster.Count; ++k) {
    const TPoint p{(raster.Points[size_t(k - 1)].X >> 16) - 8, (raster.Points[size_t(k - 1)].Y >> 16) - 8};
    const TPoint q{(raster.Points[size_t(k)].X >> 16) - 8, (raster.Points[size_t(k)].Y >> 16) - 8};
    if (Mode == mmPaint) {
      // Each step spends its amount from the load of 255. At pressure 100 the steps lay 100, 100
      // and 55; then the load is 0 and the rest of the stroke only smears.
      amount = std::min(amount, PaintLoad);
      Palette->ApplyFrom(p.X, p.Y, Blot.get(), uint8_t(std::clamp(amount, 0, 255)), BlendPaintOver);
      changed = UnionRects(changed, BlotBox(p.X, p.Y));
      PaintLoad -= amount;
      if (PaintLoad <= 0) Mode = mmSmear;
    }
    // The smudge: the palette under P is picked up and laid at Q.
    scratch.CopyFrom(-p.X, -p.Y, Palette.get());
    const TRect inPalette =
        IntersectRects(BlotBox(0, 0), {-p.X, -p.Y, Palette->Width - p.X, Palette->Height - p.Y});
    // Clears what lies outside the palette, or the last step's pixels would be smeared in. With
    // P.X = -3 on a wide palette, columns 0 to 2 become transparent.
    scratch.FillRectAround(scratch.Bounds, inPalette, MakeRGBA(0, 0, 0, 0));
    Palette->ApplyFromMaskedOpacity(q.X, q.Y, &scratch, Blot.get(), uint8_t(std::clamp(amount, 0, 255)),
                                    MixPixel);
    changed = UnionRects(changed, BlotBox(q.X, q.Y));
  }
}

void TColorMixer::PaintClient(TPixels* pixels) {
  TWidget::PaintClient(pixels);
  // Blended over the background the base class paints, so bare palette shows the window colour.
  pixels->Blend(0, 0, Palette.get());
}

bool TColorMixer::GetPreferredSize(int32_t& width, int32_t& height) {
  width = height = MulDiv64(SkinSize(), 128, 100);
  return true;
}

void TColorMixer::Resize() {
  TWidget::Resize();
  // The palette must match the client area, as Inside checks the pen against its size.
  Palette->SetSize(ClientWidth(), ClientHeight());
  Palette->Clear();
}

void TColorMixer::EditorChanged(TObject*, int32_t flags) {
  // A change during a stroke shows from the next press, because PenDown colours the blot.
  if (!IsSettingColor && (flags & (edColorRGB | edColorAlpha)) && Editor) BrushColor = Editor->Color;
}

void TColorMixer::AreaChanged(TObject*, int32_t flags) {
  if (flags & acTask) UpdateCursor();
}

void TColorMixer::UpdateCursor() { SetCursor(IsToolCurrent() ? crPickColor : TCursor(crDefault)); }

TColorMixerFactory::TColorMixerFactory(TFactoryCategory* category, const std::string& id,
                                       const std::string& caption, TPickColorTask* pickColorTask)
    : TWidgetFactory(category, id, caption), PickColorTask(pickColorTask) {
  SetControlClass(&TColorMixer::Class);
}

void TColorMixerFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  // The cast relies on the control class set in the constructor above.
  static_cast<TColorMixer*>(control)->SetPickColorTask(PickColorTask);
}
