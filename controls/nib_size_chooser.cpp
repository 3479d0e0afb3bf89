/*
 * Shows the nib size as a centred disc and turns pointer distance or wheel steps into a new size.
 * Mouse input ends in SetSize, which clamps, repaints and passes the size to the current pen nib;
 * a change made elsewhere arrives through EditorChanged and uses SetSize as well. IsUpdating is
 * set while the nib is written, so the resulting notice is not handled again. IsHot and IsDragging
 * affect the disc's colour, and IsDragging also decides whether pointer moves count.
 */
#include "controls/nib_size_chooser.h"

#include <cmath>
#include <cstdlib>

#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "controls/nib_size_hint.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/skin_size.h"

int32_t SizeFromOffset(int32_t dx, int32_t dy) {
  // The squares are taken in double, so large offsets do not overflow an integer.
  const int32_t r = int32_t(std::nearbyint(std::sqrt(double(dx) * dx + double(dy) * dy)));
  const int32_t ax = std::abs(dx), ay = std::abs(dy);
  // An offset of (3, 4) has r 5 and lies near the diagonal, giving 10; (10, 1) has r 10 and lies
  // near an axis, giving 19. The centre itself gives 0, which is raised to 1.
  const int32_t size = (2 * ax < ay || 2 * ay < ax) ? 2 * r - 1 : 2 * r;
  return size < 1 ? 1 : size;
}

constinit const TControlClass TNibSizeChooser::Class{"TNibSizeChooser", &TWidget::Class,
                                                     NewControl<TNibSizeChooser>};

TNibSizeChooser::TNibSizeChooser(TComponent* owner) : TWidget(owner) {
  TPenNib* nib = CurrentPenNib();
  // Without a pen nib the display starts at 1.
  FSize = nib ? ClampInt(nib->Size, 1, 100) : 1;
  SetHint(NibSizeHint(FSize));
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TNibSizeChooser::EditorChanged));
}

TNibSizeChooser::~TNibSizeChooser() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TNibSizeChooser::EditorChanged));
}

void TNibSizeChooser::SetSize(int32_t value) {
  value = ClampInt(value, 1, 100);
  if (value == FSize) return;
  FSize = value;
  Invalidate();
  Update();
  if (TPenNib* nib = CurrentPenNib()) {
    IsUpdating = true;
    // Resets the flag on leaving the block, even by an exception; a flag left set would make
    // EditorChanged ignore later changes.
    struct TClear {
      bool& Flag;
      ~TClear() { Flag = false; }
    } clear{IsUpdating};
    nib->SetSize(FSize);
  }
  SetHint(NibSizeHint(FSize));
}

void TNibSizeChooser::MouseEnter() {
  TWidget::MouseEnter();
  IsHot = true;
  Invalidate();
}

void TNibSizeChooser::MouseLeave() {
  TWidget::MouseLeave();
  IsHot = false;
  Invalidate();
}

void TNibSizeChooser::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseDown(button, shift, x, y);
  // A second button pressed during a drag is ignored. The first press already sets the size: at
  // (52, 32) in a 64 x 64 client area the offset is (20, 0), which gives 39.
  if (IsDragging) return;
  IsDragging = true;
  Invalidate();
  SetSize(SizeFromOffset(x - ClientWidth() / 2, y - ClientHeight() / 2));
}

void TNibSizeChooser::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseMove(shift, x, y);
  // The pointer may go far beyond the disc; SetSize limits the result to 100.
  if (IsDragging) SetSize(SizeFromOffset(x - ClientWidth() / 2, y - ClientHeight() / 2));
}

void TNibSizeChooser::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseUp(button, shift, x, y);
  // Releasing whichever button comes up first ends the drag.
  if (!IsDragging) return;
  IsDragging = false;
  Invalidate();
}

bool TNibSizeChooser::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Only the sign counts, so a large delta is still one step. The wheel is reported as handled
  // even when the size is already at its limit.
  if (wheelDelta < 0) {
    SetSize(FSize - 1);
  } else if (wheelDelta > 0) {
    SetSize(FSize + 1);
  }
  return true;
}

void TNibSizeChooser::Resize() {
  TWidget::Resize();
  // The disc is centred from the current width and height, so a resize moves it.
  Invalidate();
}

void TNibSizeChooser::EditorChanged(TObject*, int32_t flags) {
  if (IsUpdating || !(flags & edNibSize)) return;
  TPenNib* nib = CurrentPenNib();
  // Without a pen nib the last size stays on display.
  if (!nib) return;
  IsUpdating = true;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{IsUpdating};
  SetSize(nib->Size);
}

void TNibSizeChooser::PaintClient(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  pixels->FillRect({1, 1, w - 1, h - 1}, ColorToRGBA(clWindow, 255));
  pixels->FillRectAround({0, 0, w, h}, {1, 1, w - 1, h - 1}, BlendRGBA(Scheme.Face, Scheme.Shadow, 32));
  TRGBA disc;
  if (IsDragging || IsHot) {
    disc = Editor ? SetRGBAAlpha(Editor->Color, 64) : ColorToRGBA(clWindowText, 64);
  } else {
    disc = ColorToRGBA(clWindowText, 32);
  }
  const int32_t x = (w - FSize) / 2, y = (h - FSize) / 2;
  pixels->FillEllipse(x, y, x + FSize - 1, y + FSize - 1, disc, true);
  // The ring is the disc's colour at three quarters, for example 200 becomes 150, with a fixed
  // alpha of 32.
  const TRGBA ring{uint8_t(disc.R * 3 / 4), uint8_t(disc.G * 3 / 4), uint8_t(disc.B * 3 / 4), 32};
  pixels->DrawEllipse(x, y, x + FSize - 1, y + FSize - 1, ring, true);
}

bool TNibSizeChooser::GetPreferredSize(int32_t& width, int32_t& height) {
  // Does not depend on the nib size: 64 at a skin size of 100, 96 at 150. A larger disc runs past
  // the edges.
  width = height = MulDiv64(64, SkinSize(), 100);
  return true;
}

TNibSizeChooserFactory::TNibSizeChooserFactory(TFactoryCategory* category, const std::string& id,
                                               const std::string& caption)
    : TWidgetFactory(category, id, caption), HelpContext(NibSizeHelpContext()) {
  SetControlClass(&TNibSizeChooser::Class);
}

void TNibSizeChooserFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  // The cast relies on the control class set in the constructor.
  static_cast<TWidget*>(control)->HelpContext = HelpContext;
}
