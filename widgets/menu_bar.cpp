/*
 * Turns the top-level items of a menu into a row or column of buttons and runs them as a menu bar.
 * Menu keys, mouse events and window messages lead to RunMenuMode, which spins a nested message
 * loop until InMenuMode falls. With no drop-down open, a hook on the application's OnMessage hands
 * messages to LoopMessage; while OpenDropDown has one open, MenuTrackHook hands them to
 * TrackMessage. Requests that must wait for a loop or for a closing drop-down pass through FQueued
 * and come back by WM_MENUBAR_BUTTON to ButtonAction. TMenuBarTracking holds the state the bars
 * share, and InitializeMenuBars must run before keys can reach a bar through the menu key handler.
 */
#include "widgets/menu_bar.h"

#include <algorithm>
#include <memory>

#include "foundation/rgba_colors.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/menu_keys.h"
#include "raster/display_pixels.h"
#include "raster/pixels.h"
#include "raster/text_drawing.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/dock.h"
#include "widgets/menu.h"
#include "widgets/menu_popup.h"
#include "widgets/mouse_handler.h"
#include "widgets/mouse_presses.h"
#include "widgets/tool_box.h"

constinit const TControlClass TMenuBarButton::Class{"TMenuBarButton", &TGadget::Class,
                                                    NewControl<TMenuBarButton>};
constinit const TControlClass TMenuBar::Class{"TMenuBar", &TWidget::Class, NewControl<TMenuBar>};

std::vector<TMenuBar*>* MenuBars = nullptr;

namespace {
// Writes kind only when it returns true, so a caller sets its own default first, as GetOrientation
// does with 0.
bool BoxKind(const TControl* control, int32_t& kind) {
  auto* box = dynamic_cast<const TToolBox*>(control);
  if (box) kind = box->Kind;
  return box != nullptr;
}
}  // namespace

TToolBoxKindQuery ToolBoxKindOf = BoxKind;

namespace {

// Queued button requests wake the bar with this message; what they ask
// stays in the bar's own queue.
constexpr uint32_t WM_MENUBAR_BUTTON = WM_USER + 1;

// F10 enters the bar as Alt alone does, and leaves it.
constexpr WPARAM F10Key = VK_F1 + 9;

bool IsKeyMessage(uint32_t m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

}  // namespace

// The state of the one drop-down that may be open, and of the bar whose
// message loop runs.
struct TMenuBarTracking {
  // The bar of the innermost running RunMenuMode; that call puts the outer bar back when it ends.
  static inline TMenuBar* LoopBar = nullptr;
  // Set from OpenDropDown until EndDropDown. While it is set, Hook skips LoopMessage, the buttons
  // ignore the mouse and ButtonAction opens nothing.
  static inline TMenuBar* TrackingBar = nullptr;
  // Tells OpenDropDown, once the popup returns, that the close was a switch or a step back to the
  // bar, so menu mode goes on.
  static inline bool KeepMode = false;
  // Screen position of the last mouse message acted on; a move message that reports the same point
  // does not count as movement.
  static inline TPoint LastMousePos;
  // UpdateButtons was called with a drop-down open; OpenDropDown catches up after the close.
  static inline bool VisibilityPending = false;
  // Alt's press ended menu mode: its release is not a new Alt alone.
  static inline bool SwallowAltRelease = false;
  // The OnMessage handler found by Install. Hook calls it for whatever the bar did not handle.
  static inline TMessageEvent NextHook;
  static inline bool Hooked = false;
  // Alt is held: the bars underline their letters.
  static inline bool AltDown = false;

  // The loop's hook on the application's queued messages.
  void Hook(TMsg& msg, bool& handled) {
    if (LoopBar && !TrackingBar) LoopBar->LoopMessage(msg, handled);
    if (!handled && NextHook) NextHook(msg, handled);
  }
  static TMenuBarTracking& Instance() {
    static TMenuBarTracking instance;
    return instance;
  }
  static void Install() {
    // Installing twice would store Hook as its own NextHook, and it would then call itself without
    // end.
    if (Hooked || !Application) return;
    NextHook = Application->OnMessage;
    Application->OnMessage = TMessageEvent(&Instance(), &TMenuBarTracking::Hook);
    Hooked = true;
  }
  static void Remove() {
    if (!Hooked) return;
    // Another hook put on top of this one keeps calling it; it passes
    // everything on once no bar runs its loop.
    if (Application && Application->OnMessage == TMessageEvent(&Instance(), &TMenuBarTracking::Hook)) {
      // Restored only while this hook is on top; otherwise Hooked stays true, so a later Install
      // does not chain it a second time.
      Application->OnMessage = NextHook;
      NextHook = {};
      Hooked = false;
    }
  }
};

bool MenuBarTracking() { return TMenuBarTracking::TrackingBar != nullptr; }

namespace {

TMenuBar* PickBar(uint32_t character) {
  // A modal dialog keeps the keyboard: its letters are its own.
  if (!MenuBars || (Application && Application->ModalLevel() > 0)) return nullptr;
  // A bar already in menu mode wins whatever the character is, so that the key can end its mode.
  for (TMenuBar* bar : *MenuBars)
    if (bar->InMenuMode) return bar;
  for (TMenuBar* bar : *MenuBars) {
    // In creation order, the first usable bar wins: with 0 (Alt alone) any such bar will do, with
    // a letter only one that has that accelerator.
    if (!bar->Showing() || !bar->Enabled() || bar->Buttons.empty()) continue;
    if (character == 0 || bar->FindAccelerator(character)) return bar;
  }
  return nullptr;
}

bool MenuBarKey(uint32_t character) {
  // Only Alt alone uses up the mark. The test comes before F10 is turned into 0, so F10 is not
  // mistaken for the awaited release.
  if (character == 0 && TMenuBarTracking::SwallowAltRelease) {
    TMenuBarTracking::SwallowAltRelease = false;
    return true;
  }
  if (character == MenuKeyF10) character = 0;
  if (MenuBarTracking()) return false;
  TMenuBar* bar = PickBar(character);
  if (!bar) return false;
  // Perform runs the bar's WndProc directly, so when this enters menu mode, the call returns only
  // after the mode has ended.
  bar->Perform(WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(character));
  return true;
}

void AltStateChanged(bool down) {
  TMenuBarTracking::AltDown = down;
  // A new press: a release still waited for from an earlier one is lost.
  if (down) TMenuBarTracking::SwallowAltRelease = false;
  // ShowsAccelerators depends on AltDown, so every bar has to be redrawn when it changes.
  if (MenuBars)
    for (TMenuBar* bar : *MenuBars) bar->Invalidate();
}

}  // namespace

void InitializeMenuBars() {
  // A bar built earlier has already made the list, which is then kept with its entries.
  if (!MenuBars) MenuBars = new std::vector<TMenuBar*>();
  SetMenuKeyHandler(MenuBarKey);
  SetAltStateHandler(AltStateChanged);
}

void FinalizeMenuBars() {
  SetAltStateHandler(nullptr);
  SetMenuKeyHandler(nullptr);
  // Frees the list, not the bars; a bar destroyed later finds null here and skips its removal.
  delete MenuBars;
  MenuBars = nullptr;
}

// --- TMenuBarButton ---------------------------------------------------------------

namespace {
// Which character of the caption without its marker the accelerator is,
// counted in code points; -1 when there is none.
int32_t AcceleratorIndex(const std::string& caption) {
  int32_t index = 0;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      // A doubled marker is a plain '&' and counts as one character: "A && &B" gives 4, the place
      // of B in "A & B".
      if (caption[i + 1] != '&') return index;
      ++i;
    }
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
    // moves the index by one.
    if ((static_cast<unsigned char>(caption[i]) & 0xC0) != 0x80) ++index;
  }
  return -1;
}

// A line under the accelerator of a caption whose text ink was drawn with
// its top-left at (X, Y), one pixel below the base line.
void UnderlineAccelerator(TPixels* pixels, const std::string& caption, const TTextAttr& attr, int32_t x,
                          int32_t y, TRGBA color) {
  const int32_t k = AcceleratorIndex(caption);
  if (k < 0) return;
  TTextInfo info;
  LayoutText(StripHotkey(caption), attr, trDevice, info);
  // The layout may hold fewer characters than the caption; then there is no position to underline.
  if (k >= info.Count) return;
  const auto at = static_cast<size_t>(k);
  const int32_t left = info.CharPositions[at].X;
  // The line ends where the next character starts, or at the layout's right edge for the last
  // character.
  const int32_t right = k + 1 < info.Count ? info.CharPositions[at + 1].X : info.LayoutRect.Right;
  // Layout positions count from the layout's origin while x and y mark the ink's corner, hence the
  // subtraction of InkRect. With y 4, Ascent 12 and InkRect.Top 3 the line lies at 4 + 12 - 3 + 1
  // = 14.
  const int32_t line = y + info.Ascent - info.InkRect.Top + 1;
  pixels->FillRect({x + left - info.InkRect.Left, line, x + right - info.InkRect.Left, line + 1}, color);
}
}  // namespace


TMenuBarButton::TMenuBarButton(TComponent* owner) : TGadget(owner) {
  // A menu button neither captures the mouse nor knows double clicks.
  ControlStyle &= ~(csDoubleClicks | csCaptureMouse);
}

// Null when the button has no parent or sits in some other control; callers test for it.
TMenuBar* TMenuBarButton::Bar() const { return dynamic_cast<TMenuBar*>(Parent()); }

void TMenuBarButton::Paint(TPixels* pixels) {
  TMenuBar* bar = Bar();
  if (!bar) return;
  const TRect all{0, 0, Width(), Height()};
  const bool current = bar->Current == this;
  const TRGBA window = ColorToRGBA(clWindow, 255), highlight = ColorToRGBA(clHighlight, 255);
  TColor text;
  // The order of the cases matters: an open (checked) button is filled even when disabled, and
  // only then do Enabled and current choose between frame, fill and plain text.
  if (Checked()) {
    pixels->FillRect(all, highlight);
    text = Enabled() ? clHighlightText : BlendColors(clHighlight, clHighlightText, 128);
  } else if (Enabled() && current) {
    pixels->FillRect({1, 1, Width() - 1, Height() - 1}, BlendRGBA(window, highlight, 64));
    pixels->FrameRect(all, BlendRGBA(window, highlight, 192));
    text = SchemeColors.Text;
  } else if (Enabled()) {
    text = SchemeColors.Text;
  } else if (current) {
    pixels->FillRect(all, BlendRGBA(highlight, window, 192));
    text = BlendColors(clHighlight, clHighlightText, 128);
  } else {
    text = SchemeColors.Shadow;
  }
  const std::string caption = StripHotkey(Caption());
  if (caption.empty()) return;
  TTextAttr attr;
  TextAttrFromFont(*bar->Font(), attr);
  const bool vertical = bar->Orientation == alLeft || bar->Orientation == alRight;
  if (!vertical) {
    TRect ink;
    GetTextRect(caption, attr, trDevice, ink);
    // Centres the ink, not the layout box: a button 52 wide with ink 40 wide draws at x = 6.
    // UnderlineAccelerator relies on the same corner.
    const int32_t x = (Width() - ink.Width()) / 2, y = (Height() - ink.Height()) / 2;
    if (auto* display = dynamic_cast<TDisplayPixels*>(pixels)) display->TextOut(x, y, caption, attr, text);
    if (bar->ShowsAccelerators()) UnderlineAccelerator(pixels, Caption(), attr, x, y, ColorToRGBA(text, 255));
    return;
  }
  // Turned a quarter: rendered at its ink size, then transposed.
  TPixels* rendered = nullptr;
  TRect bounds;
  CreateText(0, 0, caption, attr, ColorToRGBA(text, 255), rendered, bounds, {0, 0},
             {-4096, -4096, 4096, 4096}, true);
  // CreateText hands back a bitmap this method must free, so it is owned before any return.
  std::unique_ptr<TPixels> owned(rendered);
  if (!rendered) return;
  // Width and height change places: a caption of 40 by 10 needs a target of 10 by 40.
  TPixels turned(rendered->Height, rendered->Width);
  turned.Clear();
  turned.CopyOriented(0, 0, rendered, false, false, true);
  pixels->DrawOver((Width() - turned.Width) / 2, (Height() - turned.Height) / 2, &turned);
}

void TMenuBarButton::MouseEnter() {
  // With a drop-down open, TrackMessage follows the mouse itself and switches buttons.
  if (MenuBarTracking()) return;
  if (TMenuBar* bar = Bar()) bar->ButtonAction(this, mbaHighlight);
}

void TMenuBarButton::MouseLeave() {
  if (MenuBarTracking()) return;
  TMenuBar* bar = Bar();
  if (!bar) return;
  // Outside menu mode the highlight simply goes. In menu mode, leaving the button ends the mode
  // only if the mouse started it and no key was used; a keyboard user's highlight stays put.
  if (!bar->InMenuMode)
    bar->ButtonAction(this, mbaRelease);
  else if (bar->MouseMode)
    bar->LeaveMenuMode();
}

void TMenuBarButton::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TControl::MouseDown(button, shift, x, y);
  TMenuBar* bar = Bar();
  if (!bar || MenuBarTracking() || shift.Contains(ssDouble)) return;
  // RunMenuMode does not return until menu mode ends, so nothing after it may count on the press
  // being recent. Inside the mode the running loop is reused and only the drop-down opens.
  if (!bar->InMenuMode)
    bar->RunMenuMode(this, true);
  else
    bar->ButtonAction(this, mbaOpen);
}

// --- TMenuBar ------------------------------------------------------------------------

TMenuBar::TMenuBar(TComponent* owner) : TWidget(owner) {
  // A bar may be built before InitializeMenuBars, so it makes the list itself if needed.
  if (!MenuBars) MenuBars = new std::vector<TMenuBar*>();
  MenuBars->push_back(this);
  SetParentFont(false);
  Font()->SetName(UITextAttr.Name);
  Font()->SetHeight(UITextAttr.Height);
  ControlStyle &= ~csDoubleClicks;
  ControlStyle |= csMenuEvents;
  Measure();
}

TMenuBar::~TMenuBar() {
  if (MenuBars) MenuBars->erase(std::remove(MenuBars->begin(), MenuBars->end(), this), MenuBars->end());
  // The shared pointers must not outlive the bar, or Hook would pass the next message to a
  // destroyed object.
  if (TMenuBarTracking::LoopBar == this) TMenuBarTracking::LoopBar = nullptr;
  if (TMenuBarTracking::TrackingBar == this) TMenuBarTracking::TrackingBar = nullptr;
  InMenuMode = false;
  Current = nullptr;
  ClearButtons();
  Popup.reset();
}

bool TMenuBar::Owns(const TMenuBarButton* button) const {
  // Compares pointers and never follows the one passed in, so it can be asked about a button that
  // has already been deleted.
  return button && std::find(Buttons.begin(), Buttons.end(), button) != Buttons.end();
}

void TMenuBar::ClearButtons() {
  std::vector<TMenuBarButton*> buttons;
  // The list is emptied before the first delete, so code that runs during a deletion finds no
  // half-deleted buttons. The queue and Current go too, since they point at the same buttons.
  buttons.swap(Buttons);
  FQueued.clear();
  Current = nullptr;
  for (TMenuBarButton* b : buttons) delete b;
}

void TMenuBar::SetMenu(TMenu* menu) {
  // Rebuilding in menu mode would delete the buttons that the running loop and the open drop-down
  // work with.
  if (menu == Menu || InMenuMode) return;
  ClearButtons();
  Menu = menu;
  if (menu)
    for (int32_t i = 0; i < menu->Items()->Count(); ++i) {
      TMenuItem* item = menu->Items()->Items(i);
      auto* button = new TMenuBarButton(this);
      button->Item = item;
      button->SetCaption(item->Caption);
      // Hidden items get a button as well, so UpdateButtons can show it later without a rebuild.
      button->SetVisible(item->Visible);
      button->SetParent(this);
      Buttons.push_back(button);
    }
  Measure();
}

void TMenuBar::UpdateButtons() {
  if (MenuBarTracking()) {
    TMenuBarTracking::VisibilityPending = true;
    return;
  }
  for (TMenuBarButton* b : Buttons)
    if (b->Item) b->SetVisible(b->Item->Visible);
  auto* dock = dynamic_cast<TDock*>(Parent());
  if (dock && !dock->PreviewMode) dock->Relayout();
  Measure();
  // The second layout comes after Measure has stored the new PrefWidth and PrefHeight.
  if (dock && !dock->PreviewMode) dock->Relayout();
}

void TMenuBar::KeyboardUsed() {
  // Ending mouse mode changes what ShowsAccelerators answers, hence the repaint, and stops
  // MouseLeave from closing menu mode.
  if (!MouseMode) return;
  MouseMode = false;
  Invalidate();
}

bool TMenuBar::ShowsAccelerators() const {
  return (InMenuMode && !MouseMode) || TMenuBarTracking::AltDown;
}

void TMenuBar::LeaveMenuMode() {
  if (!InMenuMode) return;
  // Clearing this flag is what ends the loop in RunMenuMode, at its next test. A second call does
  // nothing, so several paths may call this for one close.
  InMenuMode = false;
  Invalidate();
  if (!Current) return;
  // A button still under the mouse stays current and only loses its open look; otherwise no button
  // stays lit.
  if (Current->Hot)
    Current->SetChecked(false);
  else
    SetCurrent(nullptr);
}

void TMenuBar::SetCurrent(TMenuBarButton* button) {
  if (button == Current) return;
  TMenuBarButton* old = Current;
  Current = button;
  // F1 over the bar shows the page of the entry it lights.
  HelpContext = button && button->Item ? button->Item->HelpContext : 0;
  // The old button is unchecked here, but the new one is not checked: becoming current only lights
  // it, and mbaOpen does the checking.
  if (old) {
    old->SetChecked(false);
    old->Invalidate();
  }
  if (button) button->Invalidate();
}

TMenuBarButton* TMenuBar::FindAccelerator(uint32_t character) const {
  for (TMenuBarButton* b : Buttons)
    if (b->Enabled() && b->Visible() && IsAccel(character, b->Caption())) return b;
  return nullptr;
}

uint8_t TMenuBar::GetOrientation() const {
  const TControl* box = nullptr;
  int32_t kind = 0;
  // Looks for the nearest tool box above the bar; with none the orientation is 0 and the bar is
  // laid out horizontally.
  for (const TControl* p = Parent(); p && !box; p = p->Parent())
    if (ToolBoxKindOf && ToolBoxKindOf(p, kind)) box = p;
  if (!box) return 0;
  if (dynamic_cast<const TDock*>(box->Parent())) {
    const TControl* dock = Parent() ? Parent()->Parent() : nullptr;
    return dock ? static_cast<uint8_t>(dock->Align()) : 0;
  }
  TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
  const TWinControl* parent = Parent();
  if (!parent) return 0;
  // The main form's bounds are screen coordinates, so the box position is converted to match; a
  // box without a parent has them already.
  TPoint origin = parent->Parent() ? parent->Parent()->ClientToScreen({parent->Left(), parent->Top()})
                                   : TPoint{parent->Left(), parent->Top()};
  TRect main = mainForm ? mainForm->BoundsRect() : TRect{};
  // A floating box takes the side of the main form's centre on which its own centre lies. With a
  // main form from 0 to 800, a box at 100 with height 30 gives 115 < 400, so alTop. Without a main
  // form the centre counts as 0.
  if (kind == 0) return origin.Y + parent->Height() / 2 < (main.Top + main.Bottom) / 2 ? alTop : alBottom;
  if (kind == 1) return origin.X + parent->Width() / 2 < (main.Left + main.Right) / 2 ? alLeft : alRight;
  return 0;
}

void TMenuBar::Measure() {
  Orientation = GetOrientation();
  const bool vertical = Orientation == alLeft || Orientation == alRight;
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  // Indexed like Buttons; hidden buttons keep an empty rectangle and add nothing to the thickness.
  std::vector<TRect> inks(Buttons.size());
  int32_t thickness = 8;
  for (size_t i = 0; i < Buttons.size(); ++i) {
    if (!Buttons[i]->Visible()) continue;
    GetTextRect(StripHotkey(Buttons[i]->Caption()), attr, vertical ? trAntiAliased : trDevice, inks[i]);
    // The tallest caption sets one thickness for the whole bar, never under 8: ink 10 high gives
    // 18.
    thickness = std::max(thickness, inks[i].Height() + 8);
  }
  // Starts at 1 to leave a one-pixel border, which the thickness - 2 below and the at + 1 at the
  // end match on the other sides.
  int32_t at = 1;
  for (size_t i = 0; i < Buttons.size(); ++i) {
    if (!Buttons[i]->Visible() || StripHotkey(Buttons[i]->Caption()).empty()) continue;
    // The padding follows the thickness: at 18 it is (18 / 3) * 2 = 12, so ink 40 wide makes a
    // button of 52, and a bar with that one button is 54 long.
    int32_t length = inks[i].Width() + (thickness / 3) * 2;
    if (vertical)
      Buttons[i]->SetBounds(1, at, thickness - 2, length);
    else
      Buttons[i]->SetBounds(at, 1, length, thickness - 2);
    at += length;
  }
  PrefWidth = vertical ? thickness : at + 1;
  PrefHeight = vertical ? at + 1 : thickness;
}

bool TMenuBar::GetPreferredSize(int32_t& width, int32_t& height) {
  // The sizes are cached; moving the bar to another side is noticed here, because the orientation
  // then differs from the last measured one.
  if (GetOrientation() != Orientation) Measure();
  width = PrefWidth;
  height = PrefHeight;
  return true;
}

void TMenuBar::PaintBackground(TPixels* pixels) { PaintParentBackground(pixels); }

void TMenuBar::PostButtonAction(TMenuBarButton* button, TMenuBarAction action) {
  // The message carries no data, so the entry must be queued first; each message later takes one
  // entry from the front.
  FQueued.emplace_back(button, action);
  PostMessage(Handle(), WM_MENUBAR_BUTTON, 0, 0);
}

void TMenuBar::ButtonAction(TMenuBarButton* button, TMenuBarAction action) {
  // Only this bar's own buttons are acted on: a request may outlive its button.
  if (!Owns(button)) return;
  switch (action) {
    case mbaRelease:
      // A release from a button that is no longer current must not put out the highlight of its
      // successor.
      if (button == Current) SetCurrent(nullptr);
      return;
    case mbaHighlight:
      if (button != Current || button->Checked()) SetCurrent(button);
      return;
    case mbaOpen:
      if (!InMenuMode) {
        // RunMenuMode queues the same request again, which returns here with InMenuMode set and
        // then opens the drop-down.
        RunMenuMode(button, false);
        return;
      }
      if (button == Current && button->Checked()) return;
      SetCurrent(button);
      button->SetChecked(true);
      // While a drop-down is tracked no second one is opened; TrackMessage cancels the first and
      // queues the request instead.
      if (!MenuBarTracking() && button->Item) OpenDropDown(button);
      return;
  }
}

void TMenuBar::OpenDropDown(TMenuBarButton* button) {
  TMenuItem* item = button->Item;
  if (!Popup) Popup = std::make_unique<TLocalMenu>(this);
  if (TMenu* menu = item->GetParentMenu()) {
    Popup->OwnerDraw = menu->OwnerDraw;
    Popup->BiDiMode = menu->BiDiMode;
    Popup->AutoHotkeys = menu->AutoHotkeys;
  }
  Popup->TrackButton = tbLeftButton;
  Popup->HelpContext = item->HelpContext;
  // The popup is placed in screen coordinates, while button bounds are relative to the bar.
  TPoint origin = ClientToScreen({button->Left(), button->Top()});
  TRect r{origin.X, origin.Y, origin.X + button->Width(), origin.Y + button->Height()};
  // A drop-down that reads right to left hangs from the button's right edge.
  TPoint at{Popup->BiDiMode == bdRightToLeft ? r.Right : r.Left, r.Bottom};
  int32_t alignIndex = 2;
  Popup->Alignment = paLeft;
  // A bar on the left opens its drop-downs to the right of the button, a bar on the right to the
  // left of it, both level with the button's top.
  if (Orientation == alLeft) {
    at = {r.Right, r.Top};
    alignIndex = 1;
  } else if (Orientation == alRight) {
    Popup->Alignment = paRight;
    at = {r.Left, r.Top};
    alignIndex = 1;
  }
  FDropDownItem = item;
  FDropDownChildren.clear();
  // The entries are listed before any is moved: Add takes an entry out of its item, so an index
  // running over the item itself would skip entries.
  for (int32_t i = 0; i < item->Count(); ++i) FDropDownChildren.push_back(item->Items(i));
  for (TMenuItem* child : FDropDownChildren) Popup->Items()->Add(child);
  TMenuBarTracking::TrackingBar = this;
  // Without this starting point, a move message from a mouse at rest would be taken for a move to
  // another button.
  TMenuBarTracking::LastMousePos = GetCursorPos();
  TMenuBarTracking::KeepMode = false;
  MenuTrackHook = [this](TMsg& msg) { return TrackMessage(msg); };
  Popup->OnChosen = TNotifyEvent(this, &TMenuBar::DropDownChosen);
  try {
    Popup->PopupEx(at.X, at.Y, alignIndex, r);
  } catch (...) {
    // The entries are only on loan to the popup and must return to their item even when showing it
    // fails.
    EndDropDown();
    throw;
  }
  // DropDownChosen may have done this already; the list is then empty and the call changes
  // nothing.
  EndDropDown();
  if (TMenuBarTracking::VisibilityPending) {
    // This waits until the entries are back under their item, so the visibility update sees the
    // whole menu again.
    TMenuBarTracking::VisibilityPending = false;
    if (TMenu* menu = item->GetParentMenu()) {
      if (dynamic_cast<TMainMenu*>(menu))
        UpdateMainMenuVisibility(menu);
      else
        UpdateMenuVisibility(menu);
    }
    // Walks a copy, so a change to MenuBars during the updates does not invalidate the loop's
    // iterators.
    if (MenuBars)
      for (TMenuBar* bar : std::vector<TMenuBar*>(*MenuBars)) bar->UpdateButtons();
  }
  // A close that was no switch ends menu mode; otherwise the current button
  // loses its open look, so that Enter opens it again.
  if (!TMenuBarTracking::KeepMode) LeaveMenuMode();
  TMenuBarTracking::KeepMode = false;
  if (Current) {
    if (InMenuMode) Current->SetChecked(false);
    ButtonAction(Current, mbaHighlight);
  }
}

void TMenuBar::EndDropDown() {
  MenuTrackHook = nullptr;
  TMenuBarTracking::TrackingBar = nullptr;
  if (Popup)
    for (TMenuItem* child : FDropDownChildren)
      if (child->Parent() == Popup->Items()) FDropDownItem->Add(child);
  FDropDownChildren.clear();
  FDropDownItem = nullptr;
}

// An entry was chosen: menu mode ends before its command runs, so that a
// dialog it opens finds the bar plain and the menu's entries in their place.
void TMenuBar::DropDownChosen(TObject*) {
  // OpenDropDown is still on the stack here; its own later calls of these two methods find nothing
  // left to do.
  LeaveMenuMode();
  EndDropDown();
}

// The drop-down's messages, before the drop-down sees them.
bool TMenuBar::TrackMessage(TMsg& msg) {
  // Returning true eats the message, false lets the drop-down have it. Once menu mode has ended,
  // everything passes.
  if (!InMenuMode) return false;
  if (IsMouseButtonPress(msg.message)) {
    // Pressing the open button again closes its drop-down but keeps menu mode. The press is eaten
    // so that it cannot reach the button and open it anew.
    if (Current && FindDragTarget(msg.pt, true) == Current) {
      TMenuBarTracking::LastMousePos = msg.pt;
      TMenuBarTracking::KeepMode = true;
      CancelMenuTracking();
      return true;
    }
    return false;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    // With the keyboard, Esc steps back to the bar; with the mouse, it ends menu mode. The
    // drop-down still gets the key and closes itself.
    TMenuBarTracking::KeepMode = !MouseMode;
    return false;
  }
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) && Buttons.size() > 1 &&
      Owns(Current)) {
    // The drop-down keeps a key that moves within it (a column, a sub-menu
    // in or out; it knows which way it reads) and gets it as pressed.
    TMenuPopup* inner = InnermostMenuPopup();
    if (inner && inner->TakesHorizontalKey(static_cast<uint16_t>(msg.wParam))) return false;
    // A menu that reads right to left takes Left for Right and Right for Left.
    uint16_t key = static_cast<uint16_t>(msg.wParam);
    if (Popup && Popup->BiDiMode == bdRightToLeft) key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    const int32_t n = static_cast<int32_t>(Buttons.size());
    const int32_t step = key == VK_LEFT ? -1 : 1;
    int32_t at = static_cast<int32_t>(std::find(Buttons.begin(), Buttons.end(), Current) - Buttons.begin());
    for (int32_t k = 0; k < n; ++k) {
      // Adding n keeps the index from going negative: with 4 buttons, Left from 0 gives (0 - 1 +
      // 4) % 4 = 3. Hidden buttons are passed over, and if no other is visible the search ends at
      // the current one.
      at = (at + step + n) % n;
      if (Buttons[static_cast<size_t>(at)]->Visible()) break;
    }
    TMenuBarTracking::KeepMode = true;
    CancelMenuTracking();
    // Queued because ButtonAction opens nothing while this drop-down is still tracked.
    PostButtonAction(Buttons[static_cast<size_t>(at)], mbaOpen);
    KeyboardUsed();
    return true;
  }
  // Alt, or F10 as it entered the bar, leaves the drop-down and menu mode.
  if ((msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU) ||
      (msg.message == WM_KEYDOWN && msg.wParam == F10Key)) {
    LeaveMenuMode();
    CancelMenuTracking();
    // Only Alt sets the mark: its release would otherwise reach MenuBarKey as Alt alone and enter
    // the bar again.
    if (msg.wParam == VK_MENU) TMenuBarTracking::SwallowAltRelease = true;
    return true;
  }
  if (msg.message == WM_MOUSEMOVE && !(msg.pt == TMenuBarTracking::LastMousePos)) {
    TMenuBarTracking::LastMousePos = msg.pt;
    auto* under = dynamic_cast<TMenuBarButton*>(FindDragTarget(msg.pt, true));
    // Reacts only to another visible button of this same bar. The move itself is not eaten, so the
    // drop-down can follow it too.
    if (under && under != Current && Owns(under) && under->Visible()) {
      TMenuBarTracking::KeepMode = true;
      CancelMenuTracking();
      PostButtonAction(under, mbaOpen);
    }
  }
  return false;
}

void TMenuBar::RunMenuMode(TMenuBarButton* button, bool byMouse) {
  if (InMenuMode) return;
  MouseMode = byMouse;
  if (!button) {
    auto first = std::find_if(Buttons.begin(), Buttons.end(), [](TMenuBarButton* b) { return b->Visible(); });
    // With no visible button menu mode is not entered at all, and nothing has been queued.
    if (first == Buttons.end()) return;
    PostButtonAction(*first, mbaHighlight);
  } else {
    // Queued before the loop starts, so it is carried out by the loop below, when InMenuMode is
    // already set.
    PostButtonAction(button, mbaOpen);
  }
  InMenuMode = true;
  Invalidate();
  // Loops can nest across bars. Each call restores the bar before it, and only the outermost one
  // removes the hook.
  TMenuBar* outer = TMenuBarTracking::LoopBar;
  TMenuBarTracking::LoopBar = this;
  TMenuBarTracking::Install();
  auto done = [&] {
    if (InMenuMode) Invalidate();
    // The loop may also end by termination or an exception with the flag still set, so it is
    // cleared on every way out.
    InMenuMode = false;
    TMenuBarTracking::LoopBar = outer;
    if (!outer) TMenuBarTracking::Remove();
  };
  try {
    while (InMenuMode && Application && !Application->Terminated()) Application->HandleMessage();
  } catch (...) {
    done();
    throw;
  }
  done();
  if (Current) {
    if (Current->Hot)
      Current->SetChecked(false);
    else
      SetCurrent(nullptr);
  }
}

// A message of the bar's loop (no drop-down open).
void TMenuBar::LoopMessage(TMsg& msg, bool& handled) {
  if (!InMenuMode) return;
  const uint32_t m = msg.message;
  if (IsKeyMessage(m)) {
    const bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool isChar = m == WM_CHAR || m == WM_SYSCHAR || m == 0x0103 || m == 0x0107;  // dead keys too
    // Every key message is eaten in menu mode, releases included, so the focused control does not
    // see half of a key stroke.
    handled = true;
    if (isChar) {
      if (m == WM_CHAR || m == WM_SYSCHAR)
        if (TMenuBarButton* b = FindAccelerator(static_cast<uint32_t>(msg.wParam))) {
          KeyboardUsed();
          ButtonAction(b, mbaOpen);
        }
      return;
    }
    switch (msg.wParam) {
      case VK_RETURN:
      case VK_UP:
      case VK_DOWN:
        if (down) {
          KeyboardUsed();
          if (Current) ButtonAction(Current, mbaOpen);
        }
        return;
      case VK_MENU:
        if (m == WM_SYSKEYDOWN) {
          LeaveMenuMode();
          TMenuBarTracking::SwallowAltRelease = true;
        }
        return;
      case VK_ESCAPE:
      case F10Key:
        if (down) LeaveMenuMode();
        return;
      case VK_LEFT:
      case VK_RIGHT: {
        if (!down || Buttons.empty()) return;
        const int32_t n = static_cast<int32_t>(Buttons.size());
        const int32_t step = msg.wParam == VK_LEFT ? -1 : 1;
        auto found = std::find(Buttons.begin(), Buttons.end(), Current);
        // With no current button, Right starts from -1 and reaches 0, Left starts from 0 and wraps
        // to n - 1, so each enters at its own end of the bar.
        int32_t at =
            found == Buttons.end() ? (step > 0 ? -1 : 0) : static_cast<int32_t>(found - Buttons.begin());
        for (int32_t k = 0; k < n; ++k) {
          at = (at + step + n) % n;
          if (Buttons[static_cast<size_t>(at)]->Visible()) break;
        }
        KeyboardUsed();
        ButtonAction(Buttons[static_cast<size_t>(at)], mbaHighlight);
        return;
      }
      default:
        // The loop eats the key press, so no character message follows it:
        // the letter a press types is looked up here, with Shift or without.
        if (m == WM_KEYDOWN)
          if (TMenuBarButton* b = FindAccelerator(MapVirtualKeyToChar(static_cast<uint16_t>(msg.wParam)))) {
            KeyboardUsed();
            ButtonAction(b, mbaOpen);
          }
        return;
    }
  }
  if (IsMouseButtonPress(m) && !GetCapture()) {
    HWND under = WindowFromPoint(msg.pt);
    HWND own = HandleAllocated() ? WindowHandle() : 0;
    // A press outside the bar ends menu mode but is not marked handled, so it still reaches the
    // window that was clicked.
    if (!(under && (under == own || IsChild(own, under)))) LeaveMenuMode();
    return;
  }
  if (m == WM_MOUSEWHEEL && !GetCapture()) {
    // The wheel goes to the window under the mouse, and the original message is eaten so that it
    // does not act twice.
    if (HWND under = WindowFromPoint(msg.pt)) SendMessage(under, m, msg.wParam, msg.lParam);
    handled = true;
  }
}

void TMenuBar::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_MENUBAR_BUTTON: {
      // ClearButtons empties the queue but cannot recall messages already posted, so one may
      // arrive with nothing to do.
      if (FQueued.empty()) return;
      // Copied and removed before acting: ButtonAction can run a nested loop that handles further
      // queue messages, which must not find this entry again.
      auto [button, action] = FQueued.front();
      FQueued.pop_front();
      ButtonAction(button, action);
      return;
    }
    case WM_GETDLGCODE:
      // Asks for the arrow keys in menu mode, which dialog navigation would otherwise take to move
      // the focus.
      message.Result = InMenuMode ? LRESULT(DLGC_WANTARROWS) : 0;
      return;
    case WM_SYSCOMMAND: {
      message.Result = 1;
      if (!Enabled() || !Visible()) return;
      if (InMenuMode) {
        LeaveMenuMode();
        return;
      }
      // Windows uses the low four bits of the WM_SYSCOMMAND parameter itself, so they are masked
      // off before comparing.
      if ((message.WParam & 0xFFF0) != SC_KEYMENU) return;
      const uint32_t ch = static_cast<uint32_t>(message.LParam);
      // Alt+Space and Alt+- belong to the system menus of the window and of an MDI child, so they
      // do not enter the bar.
      if (ch == ' ' || ch == '-') return;
      if (ch != 0) {
        if (TMenuBarButton* b = FindAccelerator(ch)) RunMenuMode(b, false);
        return;
      }
      RunMenuMode(nullptr, false);
      return;
    }
    case WM_KEYDOWN:
      if (InMenuMode) {
        message.Result = 0;
        return;
      }
      break;
    case CN_CHAR:
      // A typed character is first offered as an accelerator; only if no button takes it does it
      // go on to the base class.
      if (!MenuBarTracking() && Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0) {
        message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR: {
      message.Result = 0;
      // GetKeyState is negative while a key is held, so without Alt the character is left alone.
      if (InMenuMode || MenuBarTracking() || GetKeyState(VK_MENU) >= 0 || !Visible() || !Enabled()) return;
      if (TMenuBarButton* b = FindAccelerator(static_cast<uint32_t>(message.WParam))) {
        // A button without a menu item has no drop-down to open, so its accelerator clicks it.
        if (b->Item)
          RunMenuMode(b, false);
        else
          b->Click();
        message.Result = 1;
      }
      return;
    }
    case CN_SYSKEYDOWN:
      TWidget::WndProc(message);
      // Tested after the base class has run, so this sees the mode as that call left it; a system
      // key arriving in menu mode ends it and counts as handled.
      if (InMenuMode) {
        LeaveMenuMode();
        message.Result = 1;
      }
      return;
    default:
      break;
  }
  TWidget::WndProc(message);
}
