// Design mode: what a docked control does with its mouse and key messages
// while the Customize dialog is shown (dragged elsewhere, the alignment menu
// in a tool window, keys swallowed), and that alignment menu.
#include <cstdlib>

#include "foundation/texts/txt_designer.h"
#include "platform/drag_metrics.h"
#include "shell/designer_form.h"
#include "widgets/dock_thing.h"
#include "widgets/menu.h"
#include "widgets/tool_window.h"

namespace {

constexpr uint32_t WM_MOUSEHOVER_MESSAGE = 0x02A1;

// The control's item when its parent is a tool window that holds it.
TToolWindowItem* ToolWindowItemOf(TComponent* component) {
  // A null component, or one whose parent is not a tool window, ends as null here, because a
  // dynamic_cast of null gives null. The three menu handlers rely on that and do nothing when they
  // get no item.
  auto* control = dynamic_cast<TControl*>(component);
  auto* window = control ? dynamic_cast<TToolWindow*>(control->Parent()) : nullptr;
  if (!window) return nullptr;
  const int32_t index = window->IndexOfControl(control);
  return index < 0 ? nullptr : dynamic_cast<TToolWindowItem*>(window->GetItem(index));
}

// Climbs the whole parent chain, so a control nested deeper inside a tool window counts as well,
// while ToolWindowItemOf looks at the direct parent alone.
bool IsInToolWindow(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (dynamic_cast<TToolWindow*>(c->Parent())) return true;
  return false;
}

// A client point of Sender in Control's client coordinates.
TPoint ToControl(TControl* control, TControl* sender, const TPoint& point) {
  // Without a different sender the point is already in the control's own coordinates. Otherwise it
  // travels through the screen: with the sender's client origin at screen (110, 60) and the
  // control's at (100, 50), the point (3, 4) becomes (113, 64) and then (13, 14).
  if (!sender || sender == control) return point;
  return control->ScreenToClient(sender->ClientToScreen(point));
}

}  // namespace

void TDesignerForm::CreateDesignLocalMenu() {
  DesignLocalMenu = new TLocalMenu(this);
  DesignLocalMenu->Name = "DesignLocalMenu";
  DesignLocalMenu->OwnerDraw = true;
  DesignLocalMenu->OnPopup = TNotifyEvent(this, &TDesignerForm::DesignLocalMenuPopup);
  // Builds one entry and picks its click handler: alignment choices get the align handler, other
  // plain entries the size handler, and the separator none.
  auto item = [this](TMenuItem* parent, const char* name, const std::string& caption, bool radio,
                     bool align) {
    auto* made = new TMenuItem(this);
    made->Name = name;
    made->Caption = caption;
    made->RadioItem = radio;
    if (align)
      made->OnClick = TNotifyEvent(this, &TDesignerForm::AlignDesignLocalMenuItemClick);
    else if (!radio && caption != "-")
      made->OnClick = TNotifyEvent(this, &TDesignerForm::SizeDesignLocalMenuItemClick);
    parent->Add(made);
    return made;
  };
  TMenuItem* root = DesignLocalMenu->Items();
  HorzAlignDesignLocalMenuItem = item(root, "HorzAlignDesignLocalMenuItem", dsgHorzAlign, false, false);
  // The helper gave this heading the size handler, as it is neither a radio item nor a separator.
  // It only opens the submenu, so the handler is taken off again; the vertical heading below is
  // treated alike.
  HorzAlignDesignLocalMenuItem->OnClick = {};
  HorzAlignLeftDesignLocalMenuItem =
      item(HorzAlignDesignLocalMenuItem, "HorzAlignLeftDesignLocalMenuItem", dsgAlignLeft, true, true);
  HorzAlignMiddleDesignLocalMenuItem =
      item(HorzAlignDesignLocalMenuItem, "HorzAlignMiddleDesignLocalMenuItem", dsgAlignCenter, true, true);
  HorzAlignRightDesignLocalMenuItem =
      item(HorzAlignDesignLocalMenuItem, "HorzAlignRightDesignLocalMenuItem", dsgAlignRight, true, true);
  HorzAlignJustifyDesignLocalMenuItem =
      item(HorzAlignDesignLocalMenuItem, "HorzAlignJustifyDesignLocalMenuItem", dsgAlignJustify, true, true);
  HorzCollapseDesignLocalMenuItem =
      item(root, "HorzCollapseDesignLocalMenuItem", dsgHorzCollapse, false, false);
  HorzExpandDesignLocalMenuItem = item(root, "HorzExpandDesignLocalMenuItem", dsgHorzExpand, false, false);
  item(root, "DesignLocalMenuSeparator", "-", false, false);
  VertAlignDesignLocalMenuItem = item(root, "VertAlignDesignLocalMenuItem", dsgVertAlign, false, false);
  VertAlignDesignLocalMenuItem->OnClick = {};
  VertAlignTopDesignLocalMenuItem =
      item(VertAlignDesignLocalMenuItem, "VertAlignTopDesignLocalMenuItem", dsgAlignTop, true, true);
  VertAlignMiddleDesignLocalMenuItem =
      item(VertAlignDesignLocalMenuItem, "VertAlignMiddleDesignLocalMenuItem", dsgAlignCenter, true, true);
  VertAlignBottomDesignLocalMenuItem =
      item(VertAlignDesignLocalMenuItem, "VertAlignBottomDesignLocalMenuItem", dsgAlignBottom, true, true);
  VertAlignJustifyDesignLocalMenuItem =
      item(VertAlignDesignLocalMenuItem, "VertAlignJustifyDesignLocalMenuItem", dsgAlignJustify, true, true);
  VertCollapseDesignLocalMenuItem =
      item(root, "VertCollapseDesignLocalMenuItem", dsgVertCollapse, false, false);
  VertExpandDesignLocalMenuItem = item(root, "VertExpandDesignLocalMenuItem", dsgVertExpand, false, false);
}

// True means the message was dealt with here, false that nothing was done with it. The mouse cases
// share PressPoint and IsDragArmed: a press stores the point and arms, a move that goes far enough
// starts the drag, and a release disarms.
bool TDesignerForm::DesignMessage(TControl* control, TFactory* factory, TControl* sender, HWND wnd,
                                  TMessage& message) {
  if (!control) return false;
  // Sets the result to 0, unless keepResult asks for the value the message came in with.
  auto handled = [&message](bool keepResult = false) {
    if (!keepResult) message.Result = 0;
    return true;
  };
  auto* windowed = dynamic_cast<TWinControl*>(control);
  switch (message.Msg) {
    case WM_SETCURSOR:
      // The low word is the hit-test code. At 0 (HTNOWHERE) no cursor is applied, yet the message
      // still counts as handled.
      if ((message.LParam & 0xFFFF) != 0 && windowed) ApplyCursor(windowed, control->Cursor());
      return handled(true);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: {
      TControl* window = wnd ? FindControl(wnd) : nullptr;
      // Non-client messages carry screen coordinates, unlike the client presses below. There is no
      // range test either, since a press on a border can lie at negative client coordinates and
      // must still arm the drag.
      const TPoint screen = LParamToPoint(message.LParam);
      PressPoint = window ? window->ScreenToClient(screen) : control->ScreenToClient(screen);
      control->SetMouseCapture(true);
      IsDragArmed = true;
      return handled();
    }
    case WM_NCRBUTTONDOWN: {
      const TPoint screen = LParamToPoint(message.LParam);
      // Must be set before Popup: the menu's handlers find the item to show and change through
      // PopupComponent.
      DesignLocalMenu->PopupComponent = control;
      DesignLocalMenu->Popup(screen.X, screen.Y);
      return handled();
    }
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Still armed means that the press never became a drag, so it was a plain click: the control
      // asks for a tab order after its siblings. This has to be tested before the flag is cleared
      // below.
      if (IsDragArmed && windowed && windowed->Parent())
        windowed->SetTabOrder(windowed->Parent()->ControlCount());
      if (control->MouseCapture()) control->SetMouseCapture(false);
      IsDragArmed = false;
      return handled();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
      PressPoint = ToControl(control, sender, LParamToPoint(message.LParam));
      control->SetMouseCapture(true);
      // Only a press inside the control arms the drag. With a width of 20, X = 19 arms and X = 20
      // does not.
      IsDragArmed = PressPoint.X >= 0 && PressPoint.Y >= 0 && PressPoint.X < control->Width() &&
                    PressPoint.Y < control->Height();
      return handled();
    }
    case WM_RBUTTONDOWN: {
      // Outside tool windows there is no alignment to choose, so the press is swallowed without a
      // menu.
      if (!IsInToolWindow(control)) return handled(true);
      TControl* from = sender ? sender : control;
      const TPoint screen = from->ClientToScreen(LParamToPoint(message.LParam));
      DesignLocalMenu->PopupComponent = control;
      DesignLocalMenu->Popup(screen.X, screen.Y);
      return handled();
    }
    case WM_MOUSEMOVE: {
      if (!(message.WParam & MK_LBUTTON) || !IsDragArmed) return handled();
      const TPoint point = ToControl(control, sender, LParamToPoint(message.LParam));
      const int32_t distance = SystemDragDistance();
      // Reaching the distance on either axis is enough. With a distance of 4 and a press at (10,
      // 10), a move to (13, 12) does nothing, while (14, 10) starts the drag.
      if (std::abs(point.X - PressPoint.X) >= distance || std::abs(point.Y - PressPoint.Y) >= distance) {
        // Disarmed and released before the drag starts, so that later moves cannot start a second
        // one and the button's release does not count as a click. The drag is given the press
        // point, not the present one.
        IsDragArmed = false;
        if (control->MouseCapture()) control->SetMouseCapture(false);
        TDockThing::Create(control, factory, PressPoint.X, PressPoint.Y, true);
      }
      return handled();
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, hence the mask. SC_KEYMENU is
      // swallowed so that the keyboard cannot open a menu; other system commands pass.
      if ((message.WParam & 0xFFF0) == SC_KEYMENU) return handled();
      return false;
    default:
      break;
  }
  // WM_KEYDOWN is 0x100, so the range up to 0x108 also takes in key releases, characters and the
  // Alt key variants.
  if ((message.Msg >= WM_KEYDOWN && message.Msg <= 0x108) || message.Msg == WM_MOUSEWHEEL ||
      message.Msg == WM_MOUSEHOVER_MESSAGE || message.Msg == CM_MOUSEENTER)
    return handled();
  return false;
}

void TDesignerForm::DesignLocalMenuPopup(TObject*) {
  TToolWindowItem* item = ToolWindowItemOf(DesignLocalMenu->PopupComponent);
  if (!item) return;
  TMenuItem* horz[] = {HorzAlignLeftDesignLocalMenuItem, HorzAlignMiddleDesignLocalMenuItem,
                       HorzAlignRightDesignLocalMenuItem, HorzAlignJustifyDesignLocalMenuItem};
  TMenuItem* vert[] = {VertAlignTopDesignLocalMenuItem, VertAlignMiddleDesignLocalMenuItem,
                       VertAlignBottomDesignLocalMenuItem, VertAlignJustifyDesignLocalMenuItem};
  // The place in each array is the stored value: 0 left or top, 1 middle, 2 right or bottom, 3
  // justify. The click handler uses the same order, so both must change together.
  for (int32_t i = 0; i < 4; ++i) {
    horz[i]->Checked = item->HorzAlign == i;
    vert[i]->Checked = item->VertAlign == i;
  }
  // The sizes hold 0 for neither, 1 for expand and 2 for collapse, so at most one of each pair is
  // ticked.
  HorzCollapseDesignLocalMenuItem->Checked = item->HorzSize == 2;
  HorzExpandDesignLocalMenuItem->Checked = item->HorzSize == 1;
  VertCollapseDesignLocalMenuItem->Checked = item->VertSize == 2;
  VertExpandDesignLocalMenuItem->Checked = item->VertSize == 1;
}

void TDesignerForm::AlignDesignLocalMenuItemClick(TObject* sender) {
  TToolWindowItem* item = ToolWindowItemOf(DesignLocalMenu->PopupComponent);
  auto* clicked = dynamic_cast<TMenuItem*>(sender);
  if (!item || !clicked) return;
  TMenuItem* horz[] = {HorzAlignLeftDesignLocalMenuItem, HorzAlignMiddleDesignLocalMenuItem,
                       HorzAlignRightDesignLocalMenuItem, HorzAlignJustifyDesignLocalMenuItem};
  TMenuItem* vert[] = {VertAlignTopDesignLocalMenuItem, VertAlignMiddleDesignLocalMenuItem,
                       VertAlignBottomDesignLocalMenuItem, VertAlignJustifyDesignLocalMenuItem};
  // Moves the tick within the clicked item's own group and leaves the other group as the popup
  // handler set it.
  for (TMenuItem** group : {horz, vert})
    if (std::find(group, group + 4, clicked) != group + 4)
      for (int32_t i = 0; i < 4; ++i) group[i]->Checked = group[i] == clicked;
  // Reads both groups back from the ticks. A click on Right leaves only horz[2] ticked, so
  // HorzAlign becomes 2, while VertAlign gets the value it already had.
  for (uint8_t i = 0; i < 4; ++i) {
    if (horz[i]->Checked) item->HorzAlign = i;
    if (vert[i]->Checked) item->VertAlign = i;
  }
  item->Dock->Relayout();
}

void TDesignerForm::SizeDesignLocalMenuItemClick(TObject* sender) {
  TToolWindowItem* item = ToolWindowItemOf(DesignLocalMenu->PopupComponent);
  if (!item) return;
  // Expand and collapse exclude each other, and a second click switches back to neither. With
  // HorzSize at 1, a click on collapse unticks expand and stores 2; another click on collapse
  // stores 0.
  auto toggle = [](TMenuItem* self, TMenuItem* other, uint8_t& size, uint8_t value) {
    other->Checked = false;
    self->Checked = !self->Checked;
    size = self->Checked ? value : 0;
  };
  if (sender == HorzCollapseDesignLocalMenuItem)
    toggle(HorzCollapseDesignLocalMenuItem, HorzExpandDesignLocalMenuItem, item->HorzSize, 2);
  else if (sender == HorzExpandDesignLocalMenuItem)
    toggle(HorzExpandDesignLocalMenuItem, HorzCollapseDesignLocalMenuItem, item->HorzSize, 1);
  else if (sender == VertCollapseDesignLocalMenuItem)
    toggle(VertCollapseDesignLocalMenuItem, VertExpandDesignLocalMenuItem, item->VertSize, 2);
  else if (sender == VertExpandDesignLocalMenuItem)
    toggle(VertExpandDesignLocalMenuItem, VertCollapseDesignLocalMenuItem, item->VertSize, 1);
  else
    return;
  item->Dock->Relayout();
}
