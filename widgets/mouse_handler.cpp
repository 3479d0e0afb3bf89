/*
 * Keeps the one hot and the one down object of the widgets current, and steers messages around
 * open popups. SetHot and SetDown update the gadgets' flags and start the timer, whose Tick looks
 * under the cursor again and repeats the pressed gadget. While a popup is open or a reposted press
 * is on its way, HookMessage stands in the application's OnMessage and passes on what it does not
 * consume. Hot and Down are plain pointers, so a tracked object has to go through Forget before it
 * is freed.
 */
#include "widgets/mouse_handler.h"

#include <algorithm>

#include "foundation/geometry.h"
#include "widgets/gadgets.h"
#include "widgets/mouse_presses.h"
#include "widgets/nc_gadgets.h"
#include "widgets/popup_widget.h"
#include "widgets/widget.h"
#include "widgets/widget_list.h"
#include "widgets/widget_messages.h"

namespace {
TMouseHandler* TheHandler = nullptr;
TWidgetList* TheList = nullptr;

// Only gadgets, non-client gadgets and widgets can be hot or down.
TObject* Filter(TObject* obj) {
  if (dynamic_cast<TGadget*>(obj) || dynamic_cast<TNCGadget*>(obj) || dynamic_cast<TWidget*>(obj)) return obj;
  return nullptr;
}

}  // namespace

TMouseHandler* MouseHandler() {
  if (!TheHandler) TheHandler = new TMouseHandler();
  return TheHandler;
}

TWidgetList* WidgetList() {
  if (!TheList) TheList = new TWidgetList();
  return TheList;
}

void FinalizeWidgets() {
  delete TheHandler;
  TheHandler = nullptr;
  TWidgetList* list = TheList;
  delete list;
  TheList = nullptr;
}

TMouseHandler::TMouseHandler() {
  Timer = new TTimer(nullptr);
  Timer->SetEnabled(false);
  Timer->SetInterval(250);
  Timer->SetOnTimer(TNotifyEvent(this, &TMouseHandler::Tick));
}

TMouseHandler::~TMouseHandler() {
  RemoveHook();
  delete Timer;
}

void TMouseHandler::SetHot(TObject* obj) {
  obj = Filter(obj);
  if (obj == Hot) return;
  TObject* old = Hot;
  // Stored before the callbacks run, so that code reached from MouseLeave already sees the new hot
  // object.
  Hot = obj;
  if (auto* g = dynamic_cast<TGadget*>(old)) {
    g->Hot = false;
    g->MouseLeave();
  } else if (auto* n = dynamic_cast<TNCGadget*>(old)) {
    n->Hot = false;
    n->MouseLeave();
  } else if (auto* w = dynamic_cast<TWidget*>(old)) {
    w->MouseLeave();
  }
  // MouseLeave may have come back into SetHot and changed Hot; obj is then no longer the hot
  // object and gets no enter call.
  if (Hot == obj) {
    if (auto* g = dynamic_cast<TGadget*>(obj)) {
      g->Hot = true;
      g->MouseEnter();
    } else if (auto* n = dynamic_cast<TNCGadget*>(obj)) {
      n->Hot = true;
      n->MouseEnter();
    } else if (auto* w = dynamic_cast<TWidget*>(obj)) {
      w->MouseEnter();
    }
  }
  RestartTimer();
}

void TMouseHandler::SetDown(TObject* obj) {
  obj = Filter(obj);
  if (obj == Down) return;
  if (auto* g = dynamic_cast<TGadget*>(Down)) g->Down = false;
  if (auto* n = dynamic_cast<TNCGadget*>(Down)) n->Down = false;
  Down = obj;
  // Tick compares against this level: for a press made at level 0, a modal dialog at level 1 ends
  // the press.
  DownModalLevel = Application ? Application->ModalLevel() : 0;
  if (auto* g = dynamic_cast<TGadget*>(obj)) g->Down = true;
  if (auto* n = dynamic_cast<TNCGadget*>(obj)) n->Down = true;
  RestartTimer();
}

// Drops the pointers without MouseLeave or a flag change, because obj may be inside its
// destructor, as when TNCGadget's destructor calls this.
void TMouseHandler::Forget(TObject* obj) {
  if (Hot == obj) Hot = nullptr;
  if (Down == obj) Down = nullptr;
  if (!Hot && !Down) Timer->SetEnabled(false);
}

void TMouseHandler::RestartTimer() {
  Timer->SetEnabled(false);
  if (Hot || Down) {
    Timer->SetInterval(250);
    Timer->SetEnabled(true);
  }
}

void TMouseHandler::Tick(TObject*) {
  if (!Hot && !Down) {
    Timer->SetEnabled(false);
    return;
  }
  // A press that opened a modal dialog (the Paper dialog's add button) has
  // ended: repeating it would open the dialog again and again.
  if (Down && Application && Application->ModalLevel() > DownModalLevel) SetDown(nullptr);
  TObject* candidate = ObjectAtPoint(GetCursorPos(), nullptr);
  TObject* capture = GetCaptureObject();
  // While something holds the capture nothing else may become hot; dragging off a captured gadget
  // therefore makes it cold and pauses its repeat.
  if (capture && capture != candidate) candidate = nullptr;
  SetHot(candidate);
  if (Down && Down == Hot) {
    if (auto* g = dynamic_cast<TGadget*>(Down))
      g->AutoRepeat();
    else if (auto* n = dynamic_cast<TNCGadget*>(Down))
      n->AutoRepeat();
  }
  if (Hot) {
    if (Timer->GetEnabled()) {
      Timer->SetInterval(50);
    } else {
      Timer->SetInterval(250);
      Timer->SetEnabled(true);
    }
  } else {
    // Stops even while Down is still set; SetHot starts the timer again once an object becomes
    // hot.
    Timer->SetEnabled(false);
  }
}

void TMouseHandler::AddPopup(TPopupWidget* popup) {
  std::lock_guard<std::mutex> guard(Lock);
  Popups.push_back(popup);
  if (!FHooked) InstallHook();
}

void TMouseHandler::RemovePopup(TPopupWidget* popup) {
  std::lock_guard<std::mutex> guard(Lock);
  for (size_t i = Popups.size(); i-- > 0;) {
    if (Popups[i] != popup) continue;
    if (PopupIndex >= static_cast<int32_t>(i)) --PopupIndex;
    Popups.erase(Popups.begin() + static_cast<ptrdiff_t>(i));
    break;
  }
  // The hook outlives the last popup while a reposted press is awaited, because HookMessage must
  // still hold back its release.
  if (Popups.empty() && !FReposted.Awaited) RemoveHook();
}

void TMouseHandler::RepostPress(const TMsg& msg) {
  PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  const uint32_t release = ReleaseOfPress(msg.message);
  // Non-client presses answer 0 here: they are posted again, but no release is held back for them.
  if (!release) return;
  std::lock_guard<std::mutex> guard(Lock);
  FReposted = {release, {}};
  if (!FHooked) InstallHook();
}

void TMouseHandler::ClosePopupsOutside(HWND wnd) {
  std::lock_guard<std::mutex> guard(Lock);
  for (PopupIndex = 0; PopupIndex < static_cast<int32_t>(Popups.size()); ++PopupIndex) {
    TPopupWidget* popup = Popups[size_t(PopupIndex)];
    HWND own = popup->WindowHandle();
    bool inside = false;
    // Climbs from the pressed window through its parents, so a press on a child window of the
    // popup counts as inside it.
    for (HWND w = wnd; w && !inside; w = GetParent(w)) inside = w == own;
    // Posted rather than sent, since Lock is held here and RemovePopup needs it too.
    if (!inside && own) PostMessage(own, WM_WIDGET_CLOSEPOPUP, 0, 0);
  }
  PopupIndex = -1;
}

void TMouseHandler::InstallHook() {
  if (FHooked || !Application) return;
  FNextHook = Application->OnMessage;
  Application->OnMessage = TMessageEvent(this, &TMouseHandler::HookMessage);
  FHooked = true;
}

void TMouseHandler::RemoveHook() {
  if (!FHooked) return;
  FHooked = false;
  // Put back only while this hook is still the one installed; a handler set over it later must not
  // be overwritten.
  if (Application && Application->OnMessage == TMessageEvent(this, &TMouseHandler::HookMessage))
    Application->OnMessage = FNextHook;
  FNextHook = {};
}

void TMouseHandler::HookMessage(TMsg& msg, bool& handled) {
  if (FReposted.Awaited) {
    if (IsMouseButtonPress(msg.message)) {
      // The posted press (or, should it be lost, the next one): what was held
      // back follows it.
      const TRepostedPress held = FReposted;
      FReposted = {};
      if (held.Release.message)
        PostMessage(held.Release.hwnd, held.Release.message, held.Release.wParam, held.Release.lParam);
      bool empty;
      {
        std::lock_guard<std::mutex> guard(Lock);
        empty = Popups.empty();
      }
      if (empty) {
        // Copied first, because RemoveHook clears FNextHook.
        const TMessageEvent next = FNextHook;
        RemoveHook();
        if (next) next(msg, handled);
        return;
      }
    } else if (!FReposted.Release.message && msg.message == FReposted.Awaited) {
      // Just the first matching release is kept; a later one passes on, since Release.message is
      // then set.
      FReposted.Release = msg;
      handled = true;
      return;
    }
  }
  // A press made while a window holds the capture belongs to that window and closes nothing.
  if (IsMouseButtonPress(msg.message) && GetCapture() == 0) ClosePopupsOutside(msg.hwnd);
  // The innermost open popup filters the rest of its loop's messages.
  TPopupWidget* inner = nullptr;
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (!Popups.empty()) inner = Popups.back();
  }
  if (inner && inner->PoppedUp && inner->FilterMessage(msg)) {
    handled = true;
    return;
  }
  if (FNextHook) FNextHook(msg, handled);
}

TObject* GetCaptureObject() {
  TControl* control = GetCaptureControl();
  if (!control && GetCapture()) control = FindControl(GetCapture());
  TNCGadget* holder = NCCaptureHolder();
  if (holder && control == holder->Widget) return holder;
  return control;
}

TObject* ObjectAtPoint(const TPoint& point, TWidget* widget) {
  HWND wnd = WindowFromPoint(point);
  if (!wnd) return nullptr;
  TWinControl* control;
  if (widget) {
    if (!widget->HandleAllocated() || widget->WindowHandle() != wnd) return nullptr;
    control = widget;
  } else {
    control = FindControl(wnd);
    if (!control) return nullptr;
  }
  if (auto* w = dynamic_cast<TWidget*>(control)) {
    TRect wr;
    GetWindowRect(wnd, wr);
    // Non-client gadgets are tried first, in window coordinates, as their band lies outside the
    // client rectangle tested below.
    if (TNCGadget* g = w->NCGadgetAt(point.X - wr.Left, point.Y - wr.Top)) return g;
  }
  TPoint p = control->ScreenToClient(point);
  if (!IsPointInRect(control->ClientRect(), p)) return nullptr;
  if (TControl* child = control->ControlAtPos(p, true, false)) return child;
  return control;
}

TControl* GetTopLevelParent(TControl* control) {
  while (control && control->Parent()) control = control->Parent();
  return control;
}
