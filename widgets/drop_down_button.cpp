/*
 * Makes two child gadgets look and act as one button that opens a popup. Mouse events on the arrow
 * set the button's shared Hot and Down through SetState, which repaints both parts; each part's
 * Paint then comes back to PaintPart, which picks the shared state or the part's own. DropDown
 * holds DroppedDown while the popup runs, so both parts stay pressed until it closes. The tool
 * bar's side, from GetBarOrientation, decides the layout, the arrow's direction and where the
 * popup opens. The parts are made late, so Resize and DropDown call CreateParts before they touch
 * them.
 */
#include "widgets/drop_down_button.h"

#include <algorithm>

#include "foundation/rgba_colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/skin_size.h"
#include "widgets/tool_bar.h"

int32_t GetBarOrientation(const TControl* control) {
  TToolBox* box = nullptr;
  for (TWinControl* p = control ? control->Parent() : nullptr; p && !box; p = p->Parent())
    box = dynamic_cast<TToolBox*>(p);
  auto* bar = dynamic_cast<TToolBar*>(box);
  if (!bar) return 0;
  if (TWinControl* dock = bar->Parent()) {
    const TAlign align = dock->Align();
    if (align >= alTop && align <= alRight) return align;
  }
  // Floating: the side of the main form's middle the bar lies on.
  TCustomForm* form = Application ? Application->MainForm() : nullptr;
  // Without a main form the middle is 0, so a bar at positive coordinates counts as below or
  // right.
  const TRect main = form ? form->BoundsRect() : TRect{};
  const TPoint origin = bar->ClientToScreen({0, 0});
  // Doubling the bar's middle saves halving the form's: with the form from 100 to 700 and a bar of
  // height 40 at 300, 640 < 800 gives 1. A bar exactly on the middle gives 2 or 4.
  if (bar->Kind == tkHorizontal) return 2 * (origin.Y + bar->Height() / 2) < main.Top + main.Bottom ? 1 : 2;
  return 2 * (origin.X + bar->Width() / 2) < main.Left + main.Right ? 3 : 4;
}

// --- Parts ---------------------------------------------------------------------------

TDropDownButtonArrow::TDropDownButtonArrow(TComponent* owner) : TFlatGadget(owner) {
  ControlStyle &= ~csDoubleClicks;
}

void TDropDownButtonArrow::MouseEnter() {
  TFlatGadget::MouseEnter();
  if (Button) Button->SetState(true, Button->Down);
}

void TDropDownButtonArrow::MouseLeave() {
  TFlatGadget::MouseLeave();
  if (Button) Button->SetState(false, Button->Down);
}

void TDropDownButtonArrow::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TFlatGadget::MouseDown(button, shift, x, y);
  if (!Button) return;
  // The pressed state is set first because DropDown returns only after the popup has closed.
  Button->SetState(Button->Hot, true);
  if (!Button->DroppedDown) Button->DropDown();
}

void TDropDownButtonArrow::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (Button) Button->SetState(Button->Hot, false);
  TFlatGadget::MouseUp(button, shift, x, y);
}

void TDropDownButtonArrow::Paint(TPixels* pixels) {
  if (Button) Button->PaintPart(this, pixels, true);
}

TDropDownButtonIcon::TDropDownButtonIcon(TComponent* owner) : TFlatGadget(owner) {
  ControlStyle &= ~csDoubleClicks;
}

void TDropDownButtonIcon::Paint(TPixels* pixels) {
  if (Button) Button->PaintPart(this, pixels, false);
}

// --- The popup ----------------------------------------------------------------------

TDropDownButtonPopup::TDropDownButtonPopup(TComponent* owner) : TPopupWidget(owner) {}

void TDropDownButtonPopup::PaintNCFrame(TPixels* pixels) {
  int32_t w = Width(), h = Height();
  pixels->FrameRect({0, 0, w, h}, MakeRGBA(0, 0, 0, 255));
  pixels->FrameRect({1, 1, w - 1, h - 1}, MakeRGBA(255, 255, 255, 255));
  if (!Resizable) return;
  TRGBA light = MakeRGBA(224, 224, 224, 255), dark = MakeRGBA(96, 96, 96, 255);
  // The grip recolours the ends of both frame lines at the bottom right corner, light on the inner
  // and dark on the outer one. At a height of 100 the dark strip on the right covers y 92 to 98,
  // within the 8 pixels that WndProc treats as the corner.
  pixels->FillRect({w - 2, h - 7, w - 1, h - 2}, light);
  pixels->FillRect({w - 7, h - 2, w - 1, h - 1}, light);
  pixels->FillRect({w - 1, h - 8, w, h - 1}, dark);
  pixels->FillRect({w - 8, h - 1, w, h}, dark);
}

void TDropDownButtonPopup::WndProc(TMessage& message) {
  if (message.Msg == WM_NCHITTEST && Resizable) {
    TRect window;
    if (HandleAllocated() && GetWindowRect(WindowHandle(), window)) {
      TPoint p = LParamToPoint(message.LParam);
      bool inside = p.X >= window.Left && p.X < window.Right && p.Y >= window.Top && p.Y < window.Bottom;
      bool inBorder = inside && !(p.X >= window.Left + BorderWidth && p.X < window.Right - BorderWidth &&
                                  p.Y >= window.Top + BorderWidth && p.Y < window.Bottom - BorderWidth);
      if (inBorder) {
        // The corner is tested before the edges. The left and top edges fall through to HTBORDER,
        // which does not size, so the popup is resized only from its right and bottom. Points
        // inside the border go to the inherited handler.
        if (p.X >= window.Right - 8 && p.Y >= window.Bottom - 8)
          message.Result = HTBOTTOMRIGHT;
        else if (p.X >= window.Right - 2 && p.Y >= window.Top + 2 && p.Y < window.Bottom - 8)
          message.Result = HTRIGHT;
        else if (p.Y >= window.Bottom - 2 && p.X >= window.Left + 2 && p.X < window.Right - 8)
          message.Result = HTBOTTOM;
        else
          message.Result = HTBORDER;
        return;
      }
    }
  }
  TPopupWidget::WndProc(message);
}

// --- The button ---------------------------------------------------------------------

constinit const TControlClass TDropDownButton::Class{"TDropDownButton", &TWidget::Class,
                                                     NewControl<TDropDownButton>};

TDropDownButton::TDropDownButton(TComponent* owner) : TWidget(owner) { ControlStyle &= ~csDoubleClicks; }

TDropDownButton::~TDropDownButton() {
  // CreatePopup gives the popup no owner, so the button must free it; the arrow and icon are owned
  // by the button.
  delete Popup;
  Popup = nullptr;
}

void TDropDownButton::CreateParts() {
  // Arrow also serves as the mark that the parts exist. Each part gets its Button before its
  // parent, so it knows the button once it is in the control tree.
  if (Arrow) return;
  Arrow = CreateArrow();
  Arrow->Button = this;
  Arrow->SetParent(this);
  Icon = CreateIcon();
  Icon->Button = this;
  Icon->SetParent(this);
  Popup = CreatePopup();
  Popup->SetBounds(0, 0, 100, 100);
}

TDropDownButtonArrow* TDropDownButton::CreateArrow() { return new TDropDownButtonArrow(this); }
TDropDownButtonIcon* TDropDownButton::CreateIcon() { return new TDropDownButtonIcon(this); }
TDropDownButtonPopup* TDropDownButton::CreatePopup() { return new TDropDownButtonPopup(nullptr); }

int32_t TDropDownButton::Orientation() { return GetBarOrientation(this); }

void TDropDownButton::SetState(bool hot, bool down) {
  if (hot == Hot && down == Down) return;
  Hot = hot;
  Down = down;
  // The state can change before CreateParts has run, hence the tests.
  if (Arrow) Arrow->Invalidate();
  if (Icon) Icon->Invalidate();
}

bool TDropDownButton::GetPreferredSize(int32_t& width, int32_t& height) {
  // At a skin size of 100, s is 64 and l is 64 + 42 = 106: 106 by 64 in a horizontal bar, 64 by
  // 106 in a vertical one.
  int32_t s = 64 * SkinSize() / 100;
  int32_t l = s + s * 2 / 3;
  int32_t o = Orientation();
  if (o == 3 || o == 4)
    width = s, height = l;
  else
    width = l, height = s;
  return true;
}

void TDropDownButton::Resize() {
  CreateParts();
  int32_t w = Width(), h = Height();
  int32_t o = Orientation();
  if (o == 3 || o == 4) {
    int32_t a = h < w + w * 2 / 3 ? h * 3 / 5 : w;
    Icon->SetBounds(0, 0, w, a);
    Arrow->SetBounds(0, a, w, h - a);
  } else {
    // The icon is square when there is room, and the arrow takes the rest: 106 by 64 gives 64 and
    // 42. A narrower button is split 3 to 2, so 90 by 64 gives 54 and 36.
    int32_t a = w < h + h * 2 / 3 ? w * 3 / 5 : h;
    Icon->SetBounds(0, 0, a, h);
    Arrow->SetBounds(a, 0, w - a, h);
  }
  Invalidate();
  TWidget::Resize();
}

void TDropDownButton::PaintClient(TPixels* pixels) {
  if (dynamic_cast<TWidget*>(Parent()))
    PaintParentBackground(pixels);
  else
    TWidget::PaintClient(pixels);
}

void TDropDownButton::PaintPart(TFlatGadget* part, TPixels* pixels, bool isArrow) {
  bool enabled = Enabled();
  // An open popup counts as hot and pressed even if the button is disabled meanwhile.
  bool hotAll = (enabled && Hot) || DroppedDown;
  bool downAll = (enabled && Down) || DroppedDown;
  bool active = hotAll || downAll;
  bool partEnabled = part->Enabled() || (enabled && active) || DroppedDown;
  bool checked = part->Checked();
  bool hot = active ? hotAll : part->Hot;
  bool down = active ? downAll : part->Down;
  // While active each part paints the whole button's face in its own
  // coordinates, so that both look like one pressed button.
  TRect own{0, 0, part->Width(), part->Height()};
  // The button's rectangle moved to the part's origin: for an arrow at 64 in a 106 by 64 button it
  // is -64, 0, 42, 64.
  TRect whole{-part->Left(), -part->Top(), Width() - part->Left(), Height() - part->Top()};
  TRect face = active ? whole : own;
  PaintFlatFace(face, partEnabled, checked, down, hot, pixels);
  if (isArrow) {
    int32_t o = Orientation();
    int32_t direction = o == 3 ? adRight : o == 4 ? adLeft : adDown;
    PaintFlatArrow(own, direction, partEnabled, checked, down, hot, pixels);
    if (active) {
      bool lit = Arrow->Checked() || Icon->Checked();
      int32_t w = part->Width(), h = part->Height();
      // A one-pixel line on the arrow's edge towards the icon, its top in a vertical bar and its
      // left otherwise, stopping one pixel short of both ends.
      TRect divider = (o == 3 || o == 4) ? TRect{1, 0, w - 1, 1} : TRect{0, 1, 1, h - 1};
      PaintFlatHighlight(divider, partEnabled, lit, down, hot, pixels);
    }
  }
  PaintFlatBorder(face, partEnabled, checked, down, hot, pixels);
}

void TDropDownButton::DropDown() {
  CreateParts();
  if (DroppedDown) return;
  int32_t o = Orientation();
  // The popup opens away from the bar's side; left of the button it must be shifted by its own
  // width.
  TPoint at = o == 3 ? TPoint{Width(), 0} : o == 4 ? TPoint{-Popup->Width(), 0} : TPoint{0, Height()};
  at = ClientToScreen(at);
  DroppedDown = true;
  Arrow->SetChecked(true);
  Arrow->Invalidate();
  Icon->Invalidate();
  // Runs on both ways out, so an exception cannot leave the button pressed. The state is taken
  // from the arrow's own flags, which may have changed while the popup was open. SetState skips
  // repainting when nothing changed, yet the end of DroppedDown alters the look, so both parts are
  // invalidated here too.
  auto restore = [&] {
    DroppedDown = false;
    SetState(Arrow->Hot, Arrow->Down);
    Arrow->SetChecked(false);
    Arrow->Invalidate();
    Icon->Invalidate();
  };
  try {
    Popup->Popup(at.X, at.Y, this);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}
