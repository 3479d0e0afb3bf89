/*
 * Turns pen input over a tin into a growing mix of its colour with the editor's. Mouse events go
 * to the tool box's tablet and return as tablet messages in WndProc; PenDown and PenMove only
 * record position, pressure and distance, and Step does the mixing and the ripple. The first Step
 * lists the tin with the shared controller, whose timer then calls Step until the ripple has faded
 * and EndDip takes the tin off the list. InitializeColorTins has to run first, as without a
 * controller nothing drives the fade.
 */
#include "controls/color_tin.h"

#include <algorithm>
#include <cmath>

#include "brushes/editor.h"
#include "brushes/paint_mixing.h"
#include "canvas/area.h"
#include "canvas/paint_tasks.h"
#include "canvas/pick_color_task.h"
#include "canvas/tool_cursors.h"
#include "controls/color_design_frames.h"
#include "controls/tool_box_tablet.h"
#include "foundation/changes.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "foundation/settings_data.h"
#include "foundation/tablet.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "widgets/color_skin.h"
#include "widgets/skin_size.h"

TRGBA DefaultTinColor{255, 0, 0, 255};
TColorTinController* ColorTinController = nullptr;

constinit const TControlClass TColorTin::Class{"TColorTin", &TGadget::Class, NewControl<TColorTin>};

TColorTin::TColorTin(TComponent* owner) : TGadget(owner) {
  FColor = SetRGBAAlpha(DefaultTinColor, 255);
  Skin = std::make_unique<TColorSkin>();
  Skin->SetColor(RGBAToColor(DefaultTinColor));
  if (Area) Area->Changes->AddChangeHandler(TChangeEvent(this, &TColorTin::AreaChanged));
  UpdateCursor();
}

TColorTin::~TColorTin() {
  // Gives back the hold that SetParent took on this parent's tablet.
  if (TTablet* t = ToolBoxTablet(Parent())) t->Release();
  if (Area) Area->Changes->RemoveChangeHandler(TChangeEvent(this, &TColorTin::AreaChanged));
  SetPickColorTask(nullptr);
  // IsAnimating means the tin is in the controller's list; left there, the next tick would call
  // Step on a destroyed object.
  if (IsAnimating) {
    IsAnimating = false;
    if (ColorTinController) ColorTinController->Remove(this);
  }
  Ripple.reset();
}

// At a skin size of 100 the side is 128. The minimum of 1 keeps the division by s * 16 in Step
// from dividing by zero.
int32_t TColorTin::TinSide() { return std::max(1, MulDiv64(128, SkinSize(), 100)); }

void TColorTin::SetPickColorTask(TPickColorTask* task) {
  if (task == FPickColorTask) return;
  // The tin adds no handler to the task, so there is nothing to detach from the old one.
  FPickColorTask = task;
  UpdateCursor();
}

void TColorTin::SetColor(TRGBA value) {
  if (value == FColor) return;
  FColor = value;
  Skin->SetColor(RGBAToColor(value));
  DefaultTinColor = value;
  Invalidate();
}

bool TColorTin::IsToolCurrent() const { return FPickColorTask && Area && Area->Task == FPickColorTask; }

void TColorTin::SetParent(TWinControl* parent) {
  TWinControl* old = Parent();
  if (parent == old) return;
  if (TTablet* t = ToolBoxTablet(old)) t->Release();
  // The destructor of this local acquires the new tablet after TGadget::SetParent is through, so
  // the old hold is released before the move and the new one taken after it.
  struct TAcquire {
    TColorTin* Tin;
    TWinControl* Parent;
    ~TAcquire() {
      if (TTablet* t = ToolBoxTablet(Parent)) t->Acquire();
    }
  } acquire{this, parent};
  TGadget::SetParent(parent);
}

void TColorTin::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  // The tablet is fed in the parent's coordinates, and PenDown and PenMove subtract Left and Top
  // again: in a tin at Left 40, x 10 goes out as 50 and comes back as 10.
  if (TTablet* t = ToolBoxTablet(Parent())) t->MouseDown(this, x + Left(), y + Top(), shift, button);
  TGadget::MouseDown(button, shift, x, y);
}

void TColorTin::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (TTablet* t = ToolBoxTablet(Parent())) t->MouseMove(this, x + Left(), y + Top(), shift);
  TGadget::MouseMove(shift, x, y);
}

void TColorTin::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (TTablet* t = ToolBoxTablet(Parent())) t->MouseUp(this, x + Left(), y + Top(), shift, button);
  TGadget::MouseUp(button, shift, x, y);
}

void TColorTin::WndProc(TMessage& message) {
  if (message.Msg == WM_TABLET_DOWN || message.Msg == WM_TABLET_MOVE) {
    // Only the tablet of our own tool box speaks to us.
    const TTablet* tablet = TTablet::FromMessage(message, ToolBoxTablet(Parent()));
    if (tablet && Editor) {
      if (message.Msg == WM_TABLET_DOWN) {
        PenDown(tablet);
        return;
      }
      PenMove(tablet);
    }
    // A pen-down ends here even without a matching tablet or an editor; a move goes on to the base
    // class in either case.
    if (message.Msg == WM_TABLET_DOWN) return;
  }
  TGadget::WndProc(message);
}

void TColorTin::PenDown(const TTablet* tablet) {
  // Checked before the pressure, so under the eyedropper neither end of the pen starts a dip.
  if (IsToolCurrent()) {
    FPickColorTask->SetColor(FColor);
    FPickColorTask->Apply();
    return;
  }
  if (tablet->Pressure < 0) {
    // The exact colour: a fading dip must not mix over it afterwards.
    if (IsDipping) EndDip();
    Editor->SetColor(FColor);
    return;
  }
  // A dip lasts until its ripple has faded, so a new press during the fade joins it and keeps
  // StartColor and MixAmount.
  if (IsDipping) return;
  BeginDip();
  PenX = tablet->X - Left();
  PenY = tablet->Y - Top();
  PenPressure = tablet->Pressure;
  StirDistance = 0;
  HasInput = true;
  // The first step runs at once and lists the tin with the controller; later input waits for the
  // timer.
  if (!IsAnimating) Step();
}

void TColorTin::PenMove(const TTablet* tablet) {
  if (!IsDipping) return;
  const int32_t x = tablet->X - Left(), y = tablet->Y - Top();
  const double d = std::hypot(double(x - PenX), double(y - PenY));
  PenX = x;
  PenY = y;
  PenPressure = tablet->Pressure;
  // Moves between two ticks add up. A move of 10 pixels adds 2560, and the cap of 0x10000 stands
  // for 256 pixels.
  StirDistance = std::min<int64_t>(0x10000, int64_t(StirDistance) + Round(256.0 * d));
  HasInput = true;
  if (!IsAnimating) Step();
}

void TColorTin::BeginDip() {
  IsDipping = true;
  IsAnimating = false;
  // Kept for the whole dip: each step mixes afresh from this colour with a larger weight, so
  // rounding errors don't pile up from step to step.
  StartColor = Editor ? Editor->Color : FColor;
  MixAmount = 0;
  HasInput = false;
  RippleLife = 0;
}

void TColorTin::Step() {
  if (HasInput) {
    HasInput = false;
    if (!IsAnimating) {
      if (ColorTinController) ColorTinController->Add(this);
      IsAnimating = true;
    }
    const int32_t s = TinSide();
    // Stirring speeds up the mix. With s at 128 the divisor is 2048: a resting pen gives 4, 10
    // pixels since the last step give 2560 / 2048 + 4 = 5, and 96 pixels or more give the limit of
    // 16.
    const int32_t d = std::min(16, StirDistance / (s * 16) + 4);
    StirDistance = 0;
    // Only a positive pressure adds paint; a hover or a negative press adds nothing.
    if (PenPressure > 0) {
      // A pressure of 100 with d at 5 adds 128000, so the weight in the upper byte is 1 after one
      // step and 3 after two. The cap holds the weight at 255, and the 64-bit sum cannot overflow
      // before it applies.
      MixAmount = int32_t(std::min<int64_t>(0xFFFFFF, int64_t(MixAmount) + int64_t(PenPressure) * 256 * d));
      const uint8_t w = uint8_t(MixAmount >> 16);
      TRGBA m =
          PixelToRGBA(MixPaintColors(MakePixel(FColor.R, FColor.G, FColor.B, 255),
                                     MakePixel(StartColor.R, StartColor.G, StartColor.B, StartColor.A), w));
      // Past the halfway weight the mix is pulled once more towards the plain tin colour, by v: w
      // 129 gives 2, 192 gives 128 and 255 gives 254. Alpha stays as MixPaintColors left it.
      if (w > 128) {
        const uint8_t v = uint8_t(2 * (w - 128));
        m.R = uint8_t(MultiplyTable[v][FColor.R] + ComplementTable[v][m.R]);
        m.G = uint8_t(MultiplyTable[v][FColor.G] + ComplementTable[v][m.G]);
        m.B = uint8_t(MultiplyTable[v][FColor.B] + ComplementTable[v][m.B]);
      }
      if (Editor) Editor->SetColor(m);
    }
    if (!Ripple) {
      Ripple = std::make_unique<TPixels>(s, s);
      Ripple->Clear();
    }
    // Turns the pen position into ripple coordinates, the ripple being centred in the control:
    // with a width of 200 and a ripple of 128, x 100 becomes 100 - 36 = 64.
    const int32_t cx = PenX - (Width() - Ripple->Width) / 2, cy = PenY - (Height() - Ripple->Height) / 2;
    const int32_t r = s / 10 + 1;
    TRGBA c = Editor ? Editor->Color : FColor;
    c.A = uint8_t(PenPressure & 0xFF);
    if (PenPressure > 0) Ripple->FillEllipse(cx - r, cy - r, cx + r, cy + r, c, true);
    // Any input, a hover included, starts the fade over.
    RippleLife = 256;
    if (TWinControl* p = Parent(); p && p->HandleAllocated()) {
      p->InvalidateRect({Left() + cx - r - 1, Top() + cy - r - 1, Left() + cx + r + 2, Top() + cy + r + 2});
      Update();
    }
    return;
  }
  if (!Ripple) {
    // A resize took the ripple: the dip ends, so that a later hover mixes nothing.
    EndDip();
    return;
  }
  // The fade starts fast and slows down: a life of 256 gives q 16, drops to 239 and erases by 21;
  // the next step gives q 14, drops to 224 and erases by 19. The extra 1 makes the life fall below
  // zero in the end, even when q is 0.
  const int32_t q = RippleLife / 16;
  RippleLife -= q + 1;
  if (RippleLife < 0) {
    EndDip();
  } else {
    Ripple->EraseRect(Ripple->Bounds, uint8_t(std::min(255, q + 5)));
  }
  Invalidate();
}

void TColorTin::EndDip() {
  if (!IsDipping) return;
  // This may run inside the controller's own pass, since Step calls EndDip; Remove corrects the
  // pass index for that.
  if (IsAnimating) {
    IsAnimating = false;
    if (ColorTinController) ColorTinController->Remove(this);
  }
  Ripple.reset();
  HasInput = false;
  IsDipping = false;
}

void TColorTin::Paint(TPixels* pixels) {
  TPixels* p = Skin->GetPlainPicture();
  TPixels* t = Skin->GetTintedPicture();
  if (!p || !t) {
    TGadget::Paint(pixels);
    return;
  }
  const int32_t x = (Width() - p->Width) / 2, y = (Height() - p->Height) / 2;
  if (Enabled()) {
    pixels->DrawOver(x, y, p);
    pixels->DrawOver(x, y, t);
  } else {
    pixels->DrawOverOpacity(x, y, p, 64);
    pixels->DrawOverOpacity(x, y, t, 64);
  }
  // Drawn last, over both pictures, with the tinted picture as its mask.
  if (Ripple) pixels->DrawOverMasked(x, y, Ripple.get(), t);
}

bool TColorTin::GetPreferredSize(int32_t& width, int32_t& height) {
  width = height = MulDiv64(SkinSize(), 128, 100);
  return true;
}

void TColorTin::Load(TData* data) {
  // The present component doubles as the default, so a missing entry leaves it unchanged. FColor
  // is written directly, not through SetColor, so loading a tin does not alter DefaultTinColor.
  data->ReadByte("Color.R", FColor.R, FColor.R);
  data->ReadByte("Color.G", FColor.G, FColor.G);
  data->ReadByte("Color.B", FColor.B, FColor.B);
  Skin->SetColor(RGBAToColor(FColor));
  TGadget::Load(data);
  Invalidate();
}

void TColorTin::Save(TData* data) {
  data->WriteInteger("Color.R", FColor.R);
  data->WriteInteger("Color.G", FColor.G);
  data->WriteInteger("Color.B", FColor.B);
  TGadget::Save(data);
}

void TColorTin::MouseEnter() {
  if (IsToolCurrent()) FPickColorTask->SetColor(FColor);
  TGadget::MouseEnter();
}

void TColorTin::Resize() {
  TGadget::Resize();
  // The old ripple no longer fits the new size. The next Step makes a fresh one if there is input,
  // and otherwise ends the dip.
  Ripple.reset();
}

void TColorTin::UpdateCursor() { SetCursor(IsToolCurrent() ? crPickColor : crPaint); }

void TColorTin::AreaChanged(TObject*, int32_t flags) {
  if (flags & acTask) UpdateCursor();
}

// --- Controller ---------------------------------------------------------------------

TColorTinController::TColorTinController() : TTimer(nullptr) {
  SetEnabled(false);
  SetInterval(10);
  SetOnTimer(TNotifyEvent(this, &TColorTinController::Tick));
}

void TColorTinController::Tick(TObject*) {
  // Step can add or remove tins, so the loop goes by index and reads the size anew each round.
  // PassIndex is a member so that Remove can correct it; -1 means no pass is running.
  for (PassIndex = 0; PassIndex < int32_t(Tins.size()); ++PassIndex) Tins[size_t(PassIndex)]->Step();
  PassIndex = -1;
}

void TColorTinController::Add(TColorTin* tin) {
  if (std::find(Tins.begin(), Tins.end(), tin) != Tins.end()) return;
  if (Tins.empty()) SetEnabled(true);
  Tins.push_back(tin);
}

void TColorTinController::Remove(TColorTin* tin) {
  auto it = std::find(Tins.begin(), Tins.end(), tin);
  if (it == Tins.end()) return;
  const int32_t index = int32_t(it - Tins.begin());
  // With tins A, B and C, B leaving during its own step sets PassIndex from 1 to 0; the loop then
  // moves on to 1, where C now stands, and C is not skipped.
  if (PassIndex >= 0 && index <= PassIndex) --PassIndex;
  Tins.erase(it);
  if (Tins.empty()) SetEnabled(false);
}

// --- Factory ------------------------------------------------------------------------

TColorTinFactory::TColorTinFactory(TFactoryCategory* category, const std::string& id,
                                   const std::string& caption, TPickColorTask* pickColorTask, TNib* nib,
                                   TPainter* painter, const std::string& skinFile)
    : TGadgetFactory(category, id, caption, {}, {}),
      PickColorTask(pickColorTask),
      Nib(nib),
      Painter(painter) {
  SetControlClass(&TColorTin::Class);
  SkinBase = std::make_unique<TSkinBase>(skinFile, 100);
}

TColorTinFactory::~TColorTinFactory() = default;

void TColorTinFactory::InitControl(TControl* control) {
  TGadgetFactory::InitControl(control);
  auto* tin = static_cast<TColorTin*>(control);
  tin->SetPickColorTask(PickColorTask);
  // The factory keeps ownership of the base and hands the same one to each tin it sets up.
  tin->Skin->SetBase(SkinBase.get());
  tin->Nib = Nib;
  tin->Painter = Painter;
}

void TColorTinFactory::ShowDesignFrame(TComponent* control, TWinControl* parent) {
  TColorTinDesignFrame* frame = ColorTinDesignFrame();
  ShowColorDesignFrame(frame, parent);
  // A component that is not a tin gives null here, which leaves the frame without a tin.
  frame->SetTin(dynamic_cast<TColorTin*>(control));
  frame->Show();
}

void TColorTinFactory::HideDesignFrame() {
  if (TColorTinDesignFrame* frame = ExistingColorTinDesignFrame()) {
    // Cleared so that the hidden frame does not hold on to a tin that may be deleted meanwhile.
    frame->SetTin(nullptr);
    frame->Hide();
  }
}

void InitializeColorTins() {
  DefaultTinColor = MakeRGBA(255, 0, 0, 255);
  // A second call keeps the running controller and its list, though the default colour goes back
  // to red.
  if (!ColorTinController) ColorTinController = new TColorTinController;
}

void FinalizeColorTins() {
  delete ColorTinController;
  // Tins destroyed after this point test the pointer and skip Remove.
  ColorTinController = nullptr;
}
