#pragma once
// The one mouse tracker of the widgets: the hot object (under the mouse) and
// the down object (pressed), each a TGadget, TNCGadget or TWidget; the timer
// that re-checks the hot object and drives auto-repeat (250 ms, then every
// 50 ms); and the list of open popups, closed by a press outside them.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/forms.h"
#include "platform/timer.h"

class TPopupWidget;
class TWidget;
class TNCGadget;

class TMouseHandler : public TObject {
 public:
  TMouseHandler();
  ~TMouseHandler() override;

  TTimer* Timer = nullptr;
  TObject* Hot = nullptr;
  TObject* Down = nullptr;
  // The application's modal level when Down was pressed: a dialog the press
  // opened takes the mouse, and the release never comes back to it.
  int32_t DownModalLevel = 0;
  std::vector<TPopupWidget*> Popups;
  int32_t PopupIndex = -1;
  std::mutex Lock;

  void SetHot(TObject* obj);
  void SetDown(TObject* obj);
  void Forget(TObject* obj);
  void RestartTimer();
  void Tick(TObject* sender);

  void AddPopup(TPopupWidget* popup);
  void RemovePopup(TPopupWidget* popup);
  void ClosePopupsOutside(HWND wnd);
  // Posts a press that closed a popup again for the window it landed on.
  // The release of a quick click is queued already, ahead of the posted
  // press: it is held back until the press has been dispatched, so that the
  // window sees the press before its release (not a press with no end, which
  // would start a drag or a stroke).
  void RepostPress(const TMsg& msg);

 private:
  // The popup hook rides on the application's message hook.
  void InstallHook();
  void RemoveHook();
  void HookMessage(TMsg& msg, bool& handled);
  bool FHooked = false;
  TMessageEvent FNextHook;
  // While a press posted again is not yet dispatched: the release that ends
  // it, and that release once it came (held back; no message before).
  struct TRepostedPress {
    uint32_t Awaited = 0;
    TMsg Release{};
  } FReposted;
};

// Made on first use; FinalizeWidgets frees it.
TMouseHandler* MouseHandler();
// Frees the mouse handler, then the widget list with the widgets left in it.
void FinalizeWidgets();

// The control holding the capture, or the non-client gadget holding it for
// that control's widget.
TObject* GetCaptureObject();
// The gadget, non-client gadget or widget under a screen point (restricted to
// Widget's window when given).
TObject* ObjectAtPoint(const TPoint& point, TWidget* widget);
TControl* GetTopLevelParent(TControl* control);
