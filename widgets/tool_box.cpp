/*
 * Keeps a tool box's frame, visibility and selection in step with where it lives: docked, floating
 * or hosted. The setters store a value and, where it affects the frame, run FrameChange, which
 * measures the band, the client rectangle and the layout again; most then announce a flag through
 * the registry's notifier. GetNCMargins and GetTitleRect derive the same band in two forms, so the
 * strip drawn, hit-tested and laid out depends on their agreement. WndProc turns window messages
 * into the cached IsShown, the design-time selection and the texts of the toggle command. The
 * registry, the command list and the main form may each be absent, and the code tests for that
 * before using them.
 */
#include "widgets/tool_box.h"

#include <algorithm>
#include <optional>

#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "foundation/tablet.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/skin_size.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_box_title.h"

constinit const TControlClass TToolBox::Class{"TToolBox", &TDock::Class, NewControl<TToolBox>};

namespace {

// Announces registry flags inside a bracket of its notifier.
void Notify(uint32_t flags) {
  // Without a registry the flags are dropped. Callers that already hold a bracket on the same
  // notifier simply nest this one inside it.
  if (!ToolBoxes) return;
  TUpdateScope bracket(ToolBoxes->Changes);
  ToolBoxes->Changes.Changed(static_cast<int32_t>(flags));
}

// A bracket of a notifier that may be missing.
class TOptionalScope {
 public:
  explicit TOptionalScope(TChanges* changes) {
    // With no notifier FScope stays empty and the destructor has nothing to close, so callers can
    // declare the bracket unconditionally.
    if (changes) FScope.emplace(*changes);
  }

 private:
  std::optional<TUpdateScope> FScope;
};

TChanges* RegistryChanges() { return ToolBoxes ? &ToolBoxes->Changes : nullptr; }
TChanges* CommandChanges() { return CommandList ? CommandList->Changes : nullptr; }

// GetKeyState sets the high bit of its signed 16-bit result while the key is down, hence the test
// for a negative value.
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// ---- Construction ----

TToolBox::TToolBox(TComponent* owner) : TDock(owner) {
  Tablet = new TTablet;
  Command = new TToolBoxCommand(this);
  Title = new TNCTitle(this);
  Title->Visible = true;
  Close = new TNCClose(this);
  // Read before Hide, so the alternative layout keeps the visibility the control was constructed
  // with while the current layout starts hidden.
  AltVisible = Visible();
  Hide();
  SetColor(clBtnFace);
  Ctl3D = true;
  ParentCtl3D = true;
  // Registered last, when the command, title and close button exist, so whoever reaches the box
  // through the registry finds its parts in place.
  if (ToolBoxes) ToolBoxes->AddBox(this);
}

TToolBox::~TToolBox() {
  // Set first because SetParent, FloatingRelayout and the CM_VISIBLECHANGED branch test it and
  // must not lay out or announce a box being torn down.
  Destroying = true;
  TComponent::Destroying();
  if (ToolBoxes && !ToolBoxes->Destroying) ToolBoxes->RemoveBox(this);
  delete Close;
  Close = nullptr;
  delete Title;
  Title = nullptr;
  if (Command) {
    TToolBoxCommand* command = Command;
    // Both links are cut before the delete, so neither object still points at the other while the
    // command's destructor runs.
    command->Box = nullptr;
    Command = nullptr;
    delete command;
  }
  delete Tablet;
  Tablet = nullptr;
}

// ---- Non-client geometry ----

bool TToolBox::TitleSide(TTitleAlign& side) const {
  // The range is checked before the cast because the stored number can be anything: 3 gives
  // taBottom, while -1 and 4 answer false and leave side untouched.
  if (FTitleAlign < 0 || FTitleAlign > static_cast<int32_t>(TTitleAlign::taBottom)) return false;
  side = static_cast<TTitleAlign>(FTitleAlign);
  return true;
}

// A hosted box has a parent but no dock, so it is neither docked nor floating and gets no title
// whatever the two flags say.
bool TToolBox::HasTitle() const {
  TTitleAlign side;
  if (!TitleSide(side)) return false;
  if (IsDocked()) return IsTitleWhenDocked;
  return IsFloating() && IsTitleWhenFloat;
}

bool TToolBox::HasGrip() const {
  TTitleAlign side;
  // The grip replaces a title that is switched off, and only on an unlocked box; a locked box
  // without title has a bare frame.
  return TitleSide(side) && !HasTitle() && !IsLocked && (IsDocked() || IsFloating());
}

int32_t TToolBox::FrameSize() const { return IsDocked() ? 1 : IsFloating() ? 2 : 0; }

void TToolBox::GetNCMargins(TRect& margins) {
  const int32_t f = FrameSize();
  // Margins are signed offsets from the client edges to the window edges, so left and top are
  // negative. A docked box with a top title gets {-1, -15, 1, 1}: frame 1 plus strip 14 at the
  // top.
  margins = {-f, -f, f, f};
  TTitleAlign side;
  if (f == 0 || !TitleSide(side)) return;
  if (HasTitle()) {
    switch (side) {
      case TTitleAlign::taLeft:
        margins.Left -= TitleSize;
        break;
      case TTitleAlign::taTop:
        margins.Top -= TitleSize;
        break;
      case TTitleAlign::taRight:
        margins.Right += TitleSize;
        break;
      case TTitleAlign::taBottom:
        margins.Bottom += TitleSize;
        break;
    }
  } else if (HasGrip()) {
    // The grip sits at an end of the box's long axis. A side that does not fit the kind falls back
    // to the left or top end, so a docked horizontal box with side taTop gets {-9, -1, 1, 1}.
    // GetTitleRect must choose the same end.
    if (Kind == tkHorizontal) {
      if (side == TTitleAlign::taRight)
        margins.Right += GripSize;
      else
        margins.Left -= GripSize;
    } else if (side == TTitleAlign::taBottom) {
      margins.Bottom += GripSize;
    } else {
      margins.Top -= GripSize;
    }
  }
}

TRect TToolBox::GetTitleRect(int32_t width, int32_t height) const {
  const int32_t f = FrameSize();
  TTitleAlign side;
  if (f == 0 || !TitleSide(side)) return {};
  // The strip lies inside the frame. For a docked window of 200 by 40, inner is {1, 1, 199, 39}; a
  // top title is then {1, 1, 199, 15} and a left grip {1, 1, 9, 39}.
  const TRect inner{f, f, width - f, height - f};
  int32_t size = 0;
  TTitleAlign at = side;
  if (HasTitle()) {
    size = TitleSize;
  } else if (HasGrip()) {
    size = GripSize;
    if (Kind == tkHorizontal)
      at = side == TTitleAlign::taRight ? TTitleAlign::taRight : TTitleAlign::taLeft;
    else
      at = side == TTitleAlign::taBottom ? TTitleAlign::taBottom : TTitleAlign::taTop;
  } else {
    return {};
  }
  switch (at) {
    case TTitleAlign::taLeft:
      return {inner.Left, inner.Top, inner.Left + size, inner.Bottom};
    case TTitleAlign::taTop:
      return {inner.Left, inner.Top, inner.Right, inner.Top + size};
    case TTitleAlign::taRight:
      return {inner.Right - size, inner.Top, inner.Right, inner.Bottom};
    case TTitleAlign::taBottom:
      return {inner.Left, inner.Bottom - size, inner.Right, inner.Bottom};
  }
  return {};
}

void TToolBox::LayoutNC(int32_t windowWidth, int32_t windowHeight) {
  // Every repaint of the band lays it out first: the caption is drawn again
  // only when its final place changed, not for each step of the layout, or
  // the repaint it asks for would ask for the next one.
  const int32_t inset = Title ? Title->Inset : 0, textEnd = Title ? Title->TextEnd : 0;
  LayoutTitle(windowWidth, windowHeight);
  if (Title && (Title->Inset != inset || Title->TextEnd != textEnd)) Title->Invalidate();
}

void TToolBox::LayoutTitle(int32_t windowWidth, int32_t windowHeight) {
  if (!Title || !Close) return;
  const TRect t = GetTitleRect(windowWidth, windowHeight);
  Title->SetBoundsRect(t);
  Title->SetVisible(!IsEmptyRect(t));
  TTitleAlign side;
  // A grip still places the Title control but has no close button. Inset and TextEnd keep their
  // previous values here.
  if (!HasTitle() || !TitleSide(side) || IsEmptyRect(t)) {
    Close->SetVisible(false);
    return;
  }
  if (side == TTitleAlign::taTop || side == TTitleAlign::taBottom) {
    // The button is a square one pixel inside the strip. For a strip {1, 1, 199, 15} s is 12 and
    // the button's left edge 186, so TextEnd becomes 186 - 1 - 1 = 184. TextEnd reads Close->Left
    // and therefore must follow SetBounds.
    const int32_t s = t.Height() - 2;
    Close->SetBounds(t.Right - s - 1, t.Top + 1, s, s);
    Title->Inset = 4;
    Title->TextEnd = Close->Left - t.Left - 1;
  } else {
    // In an upright strip the button takes the top end and the caption begins beyond it: a width
    // of 14 gives a button of 12 and an Inset of 18.
    const int32_t s = t.Width() - 2;
    Close->SetBounds(t.Left + 1, t.Top + 1, s, s);
    Title->Inset = t.Width() + 4;
    Title->TextEnd = -1;
  }
  Close->SetVisible(true);
}

void TToolBox::AdjustTitleRect(TRect& rect) {
  TTitleAlign side;
  // Only a floating box with a title has a strip to keep reachable; otherwise the result is empty.
  // Below, the end that holds the close button is cut off, so the remainder is strip the user can
  // grab.
  if (!IsFloating() || !HasTitle() || !TitleSide(side)) {
    rect = {};
    return;
  }
  if (side == TTitleAlign::taTop || side == TTitleAlign::taBottom)
    rect.Right -= TitleSize;
  else
    rect.Top += TitleSize;
}

bool TToolBox::IsTitleActive() const {
  if (!AppActive || !Enabled()) return false;
  // A floating box looks active with the application, but in design mode only when selected. A box
  // with a parent looks active only when selected in design mode.
  if (!Parent()) return !DesignMode || Selected;
  return DesignMode && Selected;
}

// ---- Showing and hiding ----

bool TToolBox::GetIsShown() { return Visible() || (DockDragControl && DockDragControl == this); }

void TToolBox::UpdateIsShown() {
  TOptionalScope bracket(RegistryChanges());
  bool shown = GetIsShown();
  // IsShown caches the last announced state, so tbcShown goes out only on a real change. A box
  // hidden for its own drag still counts as shown and announces nothing.
  if (shown == IsShown) return;
  IsShown = shown;
  Notify(tbcShown);
}

void TToolBox::ShowBox() {
  if (IsShown) return;
  // A box hosted by another window is first taken out of that host, so showing it brings up a
  // floating box.
  if (Parent() && !IsDocked()) Float();
  TOptionalScope bracket(RegistryChanges());
  ShowBoxNow();
  if (!DesignMode) RestoreFocus();
}

void TToolBox::HideBox() {
  if (!IsShown) return;
  TOptionalScope bracket(RegistryChanges());
  // Focus is given up while the box is still visible. The CM_VISIBLECHANGED branch does it as
  // well, for boxes hidden by another route.
  ReleaseFocus();
  HideBoxNow();
}

void TToolBox::Float() {
  if (TDock* dock = ParentDock()) {
    dock->RemoveControl(this);
    return;
  }
  TWinControl* host = Parent();
  if (!host) return;
  // Keeps the client area where it was on the screen.
  const TPoint client = ClientOrigin();
  // Position and size are read before the alignment and parent change, as both can move or resize
  // the box.
  const int32_t clientWidth = TControl::ClientRect().Width(), clientHeight = TControl::ClientRect().Height();
  // A box in a hidden host was not on the screen, so it is hidden too and does not pop up as a
  // window of its own.
  if (!host->Visible()) Hide();
  SetAlign(alNone);
  SetColor(clBtnFace);
  host->Hide();
  SetParent(nullptr);
  TRect m;
  // Measured after SetParent(nullptr), so these are the floating margins. A 200 by 50 client at
  // (100, 100) with a top title has margins {-2, -16, 2, 2} and gives a window at (98, 84) of 204
  // by 68.
  GetNCMargins(m);
  SetBounds(client.X + m.Left, client.Y + m.Top, clientWidth - m.Left + m.Right,
            clientHeight - m.Top + m.Bottom);
}

void TToolBox::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  TDock::SetParent(parent);
  if (Destroying || IsDestroying()) return;
  // Docking dropped the main form as the owner of the box's window; a box
  // that floats again is an owned top-level window once more, or it could
  // never show.
  TCustomForm* form = Application ? Application->MainForm() : nullptr;
  if (!parent && form && form->HandleAllocated() && !form->IsDestroying())
    SetParentWindowHandle(form->WindowHandle());
  FrameChanged();
  // The frame changed, not the size the user chose: the window still has
  // the size its old place gave it, which a tool window must not take as
  // its floating size.
  TDock::StoreBounds(dsClientRect);
}

void TToolBox::FloatingRelayout() {
  // A box carried by the running drag is left alone even though it may have no parent, as the drag
  // decides its place.
  if (Destroying || IsDestroying() || Parent() || DockDragControl == this) return;
  if (!Application || !Application->MainForm()) return;
  Relayout();
}

// ---- Setters ----

void TToolBox::FrameChange() {
  if (ComponentState() & csDestroying) return;
  // The order matters: the band is measured first, then the client rectangle is derived from it,
  // and only then are the contents laid out in that rectangle.
  FrameChanged();
  UpdateBounds(dsClientRect);
  if (HandleAllocated()) InvalidateNC(MakeSizeRect(Width(), Height()));
  Relayout();
}

void TToolBox::SetTitle(int32_t titleAlign, bool isTitleWhenDocked, bool isTitleWhenFloat) {
  if (titleAlign == FTitleAlign && isTitleWhenDocked == IsTitleWhenDocked &&
      isTitleWhenFloat == IsTitleWhenFloat)
    return;
  // The number is stored unchecked; TitleSide sorts out values that name no side when they are
  // used.
  FTitleAlign = titleAlign;
  IsTitleWhenDocked = isTitleWhenDocked;
  IsTitleWhenFloat = isTitleWhenFloat;
  FrameChange();
}

void TToolBox::SetKind(TToolBoxKind kind) {
  if (kind == Kind) return;
  TOptionalScope bracket(RegistryChanges());
  // Stored before FrameChange, because the end that carries the grip depends on Kind.
  Kind = kind;
  KindChanged();
  FrameChange();
  Notify(tbcKind);
}

void TToolBox::SetIsLocked(bool value) {
  if (value == IsLocked) return;
  TOptionalScope bracket(RegistryChanges());
  IsLocked = value;
  // Locking alters the frame of a box without title, since its grip goes: the left margin of a
  // docked horizontal box with a left grip changes from -9 to -1.
  FrameChange();
  Notify(tbcLocked);
}

void TToolBox::SetAssociation(TToolBoxAssociation* association) {
  if (association == Association) return;
  // Declared first and so closed last: the registry's bracket ends while the command list's is
  // still open. The CM_TEXTCHANGED branch keeps the same order.
  TOptionalScope commands(CommandChanges());
  TOptionalScope bracket(RegistryChanges());
  Association = association;
  // An associated box is shown and hidden by its feature, not by its command.
  if (Command) Command->SetIsOn(association == nullptr);
  Notify(tbcAssociation);
}

void TToolBox::SetSelected(bool value) {
  // Selection exists only in design mode; outside it even a request to deselect is ignored.
  if (!DesignMode || value == Selected) return;
  TOptionalScope bracket(RegistryChanges());
  // At most one box stays selected. The nested calls pass false and so never enter this loop
  // themselves.
  if (value && ToolBoxes)
    for (TToolBox* box : ToolBoxes->Boxes)
      if (box != this) box->SetSelected(false);
  Selected = value;
  InvalidateNC(MakeSizeRect(Width(), Height()));
  Notify(tbcSelected);
}

void TToolBox::RelayoutIfRoot() {
  // Runs before Parent is tested, so a handler that docks or floats the box decides which path
  // follows.
  if (OnAfterLoad) OnAfterLoad(this);
  if (!Parent()) {
    FrameChange();
    TRect r;
    // The size of AroundRect is kept and only handed to GetFloatingRect, which supplies the
    // rectangle for the current main form.
    GetFloatingRect(AroundRect.Width(), AroundRect.Height(), r);
    AroundRect = r;
  }
  TDock::RelayoutIfRoot();
  UpdateIsShown();
}

bool TToolBox::NeedsRelayout() {
  if (Association && Association->IsLayoutIndependent) return false;
  // Despite its name this method changes state: each call exchanges the two layouts' visibilities,
  // so a second call undoes the first. Boxes of a layout-independent association return above
  // without swapping.
  std::swap(LayoutVisible, AltVisible);
  if (TDock* dock = ParentDock()) {
    int32_t index = dock->IndexOfControl(this);
    // The dock's item holds a visibility of its own, which must follow the swap or the dock would
    // lay out the box by the old layout.
    if (index >= 0) dock->GetItem(index)->Visible = LayoutVisible;
  }
  return true;
}

bool TToolBox::CanAccept(TControl* control, TFactory*, const TPoint&, const TRect&) {
  // Null and other tool boxes are refused, so boxes do not nest; point and rectangle play no part.
  return control && !dynamic_cast<TToolBox*>(control);
}

void TToolBox::ItemInserted(TDockItem*) { Notify(tbcItems); }

void TToolBox::ItemRemoved(TControl*, TFactory*) { Notify(tbcItems); }

void TToolBox::BeginDesign() {
  if (DesignMode) return;
  TDock::BeginDesign();
  Invalidate();
  InvalidateNC(MakeSizeRect(Width(), Height()));
}

void TToolBox::EndDesign() {
  if (!DesignMode) return;
  // Must come before TDock::EndDesign, because SetSelected does nothing once design mode is off.
  SetSelected(false);
  TDock::EndDesign();
  Invalidate();
  InvalidateNC(MakeSizeRect(Width(), Height()));
}

// ---- Painting ----

void TToolBox::PaintNCFrame(TPixels* pixels) {
  const TRect window = MakeSizeRect(Width(), Height());
  if (!Parent()) {
    PaintBevel(pixels, window, 64);
    return;
  }
  // A hosted box has no frame, so nothing is painted for it.
  if (!IsDocked()) return;
  PaintBevel(pixels, window, 32);
  PaintTitleRing(pixels);
  if (!HasTitle() && Color() == clBtnFace) PaintEndBandShading(pixels);
}

void TToolBox::PaintTitleRing(TPixels* pixels) {
  if (IsTitleActive()) return;
  const TRect title = GetTitleRect(Width(), Height());
  if (IsEmptyRect(title)) return;
  TTitleAlign side;
  if (!TitleSide(side)) return;
  // One pixel larger than the strip on each side: a title {1, 1, 199, 15} gives {0, 0, 200, 16},
  // so the ring runs over the frame line.
  const TRect ring = InflateRectXY(title, 1, 1);
  if (!HasTitle()) {
    pixels->ShadeRect({ring.Left, ring.Top, ring.Right, ring.Top + 1}, 16);
    pixels->ShadeRect({ring.Left, ring.Top, ring.Left + 1, ring.Bottom}, 16);
  } else if (side == TTitleAlign::taLeft || side == TTitleAlign::taTop) {
    pixels->HighlightRectAround(ring, title, 16);
  } else {
    pixels->ShadeRectAround(ring, title, 16);
  }
}

void TToolBox::PaintEndBandShading(TPixels* pixels) {
  // The frame bands at both ends, grip included, shaded across the box's
  // thickness like the client, so the band reads as one piece.
  TRect m;
  GetNCMargins(m);
  const int32_t w = Width(), h = Height();
  // The strength scales with the skin size in integer arithmetic: 100 gives 64, 150 gives 96.
  // PaintBackground uses the same formula, and the two must stay equal or a seam shows between
  // band and client.
  const int32_t size = 64 * SkinSize() / 100;
  if (Kind == tkHorizontal) {
    // The left margin is negative, so its negation is the band's width: margins {-9, -1, 1, 1} on
    // a 200 by 40 box give {0, 0, 9, 40} here and {199, 0, 200, 40} for the right end.
    PaintVerticalShading(pixels, {0, 0, -m.Left, h}, size);
    PaintVerticalShading(pixels, {w - m.Right, 0, w, h}, size);
  } else {
    PaintHorizontalShading(pixels, {0, 0, w, -m.Top}, size);
    PaintHorizontalShading(pixels, {0, h - m.Bottom, w, h}, size);
  }
}

void TToolBox::PaintBackground(TPixels* pixels) {
  TDock::PaintBackground(pixels);
  const TRect client = TControl::ClientRect();
  const int32_t size = 64 * SkinSize() / 100;
  if (Kind == tkHorizontal)
    PaintVerticalShading(pixels, client, size);
  else
    PaintHorizontalShading(pixels, client, size);
}

// ---- Messages and input ----

void TToolBox::CreateWindowHandle(const TCreateParams& params) {
  TDock::CreateWindowHandle(params);
  // Attaching needs the window handle, so it follows the base call; DestroyWindowHandle detaches
  // in the reverse order, while the handle still exists.
  if (Tablet) Tablet->Attach(WindowHandle());
}

void TToolBox::DestroyWindowHandle() {
  if (Tablet) Tablet->Detach();
  TDock::DestroyWindowHandle();
}

void TToolBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  // The tablet gets each mouse event before the dock does, here and in the two handlers below.
  if (Tablet) Tablet->MouseDown(this, x, y, shift, button);
  TDock::MouseDown(button, shift, x, y);
}

void TToolBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (Tablet) Tablet->MouseMove(this, x, y, shift);
  TDock::MouseMove(shift, x, y);
}

void TToolBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (Tablet) Tablet->MouseUp(this, x, y, shift, button);
  TDock::MouseUp(button, shift, x, y);
}

void TToolBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      TDock::WndProc(message);
      if (LoWord(message.WParam) != WA_INACTIVE) SetSelected(true);
      return;
    case WM_ACTIVATEAPP:
      // Updated before the base handling, so a repaint triggered inside it already sees the new
      // state through IsTitleActive.
      AppActive = message.WParam != 0;
      TDock::WndProc(message);
      // A box with a parent that is not selected looks inactive either way, so it needs no
      // repaint.
      if (!Parent() || Selected) InvalidateNC(MakeSizeRect(Width(), Height()));
      return;
    case WM_ENABLE:
      TDock::WndProc(message);
      if (!Parent()) InvalidateNC(MakeSizeRect(Width(), Height()));
      return;
    case WM_SYSCOMMAND: {
      // Windows uses the low four bits of the command internally, so they are masked off before
      // comparing.
      const uint32_t command = static_cast<uint32_t>(message.WParam) & 0xFFF0;
      TCustomForm* form = Application ? Application->MainForm() : nullptr;
      // Minimising, maximising and the menu key act on the main form instead of the box. With the
      // form disabled, as under a modal dialog, the box handles the command itself.
      if ((command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_KEYMENU) && form &&
          form->HandleAllocated() && form->Enabled()) {
        message.Result = form->Perform(WM_SYSCOMMAND, message.WParam, message.LParam);
        return;
      }
      TDock::WndProc(message);
      return;
    }
    case WM_NCHITTEST: {
      const TPoint p = LParamToPoint(message.LParam);
      TRect wr;
      if (HandleAllocated() && GetWindowRect(WindowHandle(), wr) && IsPointInRect(wr, p)) {
        // The outermost pixel of a docked box answers as transparent, so Windows passes the hit to
        // the window beneath it in the same thread.
        if (IsDocked() && !IsPointInRect(InflateRectXY(wr, -1, -1), p)) {
          message.Result = HTTRANSPARENT;
          return;
        }
        // For a locked floating box, or with Ctrl held, the strip reports itself as a caption, and
        // Windows moves the window itself.
        if (IsFloating() && (IsLocked || CtrlHeld()) && HasTitle()) {
          // Title and close button are in window coordinates while the hit point is in screen
          // coordinates, hence the shift by the window's corner. The button is left out of the
          // caption so that it still gets its clicks.
          TRect title = OffsetRectXY(GetTitleRect(Width(), Height()), wr.Left, wr.Top);
          TRect close = OffsetRectXY(Close->GetBoundsRect(), wr.Left, wr.Top);
          if (IsPointInRect(title, p) && !(Close->Visible && IsPointInRect(close, p))) {
            message.Result = HTCAPTION;
            return;
          }
        }
      }
      TDock::WndProc(message);
      return;
    }
    case WM_TABLET_DOWN:
    case WM_TABLET_MOVE:
    case WM_TABLET_UP:
      // Answered here and not passed on to TDock.
      message.Result = 0;
      return;
    case CM_SHOWINGCHANGED: {
      // Asked before the base handling, because hiding the window makes Windows activate another
      // one.
      const bool wasActive = HandleAllocated() && GetActiveWindow() == WindowHandle();
      TDock::WndProc(message);
      // A box hidden because it is being dragged leaves the activation to
      // the drag, which hands it to the main form when it ends: activating
      // the form now would take the drag window's grab away.
      if (!Showing() && wasActive && DockDragControl != this) {
        TCustomForm* form = Application ? Application->MainForm() : nullptr;
        if (form && form->HandleAllocated() && form->Enabled()) form->SetFocus();
      }
      return;
    }
    case CM_VISIBLECHANGED: {
      TDock::WndProc(message);
      if (Destroying || IsDestroying()) return;
      {
        // One bracket spans both notices, as a change of visibility usually changes IsShown too.
        TOptionalScope bracket(RegistryChanges());
        Notify(tbcVisible);
        UpdateIsShown();
      }
      if (!Visible()) ReleaseFocus();
      return;
    }
    case CM_TEXTCHANGED: {
      TDock::WndProc(message);
      if (Title) Title->Invalidate();
      TOptionalScope commands(CommandChanges());
      TOptionalScope bracket(RegistryChanges());
      if (Command) {
        // The command's name, caption and hint all follow the box's caption, so menus built on the
        // command show the new text.
        Command->SetName(Caption());
        Command->SetCaption(Caption());
        Command->SetHint(Caption());
      }
      Notify(tbcCaption);
      return;
    }
    default:
      TDock::WndProc(message);
  }
}
