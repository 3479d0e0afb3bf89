// The application: its message loop, hooks, exception display and its
// place among the windows; the two globals and their start and end.
#include <algorithm>
#include <cstdio>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/form_system.h"
#include "platform/forms.h"
#include "platform/hint_tracker.h"
#include "platform/window_api.h"
#include "platform/window_registry.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
// The hint window's timing; made with the application, freed before it.
THintTracker* HintTracker = nullptr;

constexpr HWND ApplicationHandle = 1;

// A control's hint, or its nearest parent's when it has none.
std::string HintOf(TControl* control) {
  for (; control; control = control->Parent())
    if (!control->Hint().empty()) return control->Hint();
  return {};
}

// The control under the mouse, whose hint the status shows.
TControl* MouseHintControl() { return FindDragTarget(GetCursorPos(), true); }

// The part after the first "|"; a hint without one is all long part.
std::string LongHint(const std::string& hint) {
  const size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}
}  // namespace

// --- TApplication -------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner), FHandle(ApplicationHandle) {
  AllocateApplicationHWnd(FHandle, TWndMethod(this, &TApplication::WndProc));
  Title = "Pictavo";
}

TApplication::~TApplication() {
  Destroying();
  DestroyComponents();
  DeallocateHWnd(FHandle);
}

void TApplication::Run() {
  if (!FMainForm) return;
  FMainForm->Show();
  while (!FTerminated && FMainForm) FormSystem().RunEventLoop();
}

void TApplication::Terminate() {
  FTerminated = true;
  FormSystem().QuitEventLoop();
}

bool TApplication::HelpCommand(uint16_t command, intptr_t data) {
  bool callHelp = true;
  return OnHelp && OnHelp(command, data, callHelp);
}

void TApplication::ProcessMessages() { FormSystem().ProcessEvents(); }

void TApplication::HandleMessage() { FormSystem().WaitForEvents(); }

std::string TApplication::ExeName() const { return FormSystem().ExecutableName(); }

void TApplication::SetHint(const std::string& value) {
  if (value == FHint) return;
  FHint = value;
  if (OnHint) OnHint(this);
}

void TApplication::HandleException(TObject* sender) {
  try {
    try {
      throw;
    } catch (const EAbort&) {
      return;
    } catch (const Exception& e) {
      if (OnException)
        OnException(sender, e);
      else
        ShowException(e);
    } catch (const std::exception& e) {
      Exception wrapped(e.what());
      if (OnException)
        OnException(sender, wrapped);
      else
        ShowException(wrapped);
    }
  } catch (...) {
    // Nothing may cross the event loop, not even a failing display.
  }
}

void TApplication::ShowException(const Exception& exception) {
  std::string message = exception.Message;
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  TFormSystem& system = FormSystem();
  if (!system.Interactive()) {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), message.c_str());
    return;
  }
  TMessageBox box;
  // Owned like every other message box, so that the keyboard goes back to
  // that window when it closes (the active window may be none yet, as just
  // after a file dialog).
  box.Owner = DialogOwner();
  box.Title = Title;
  box.Text = message;
  box.Icon = TMessageBox::TIcon::Error;
  box.Buttons.push_back({"OK", TMessageBox::TRole::Accept});
  system.ShowMessageBox(box);
}

bool TApplication::IsShortCut(TWMKey& message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(message, handled);
  if (handled) return true;
  return FMainForm && FMainForm->Enabled() && FMainForm->IsShortCut(message);
}

void TApplication::BringToFront() {
  if (FMainForm && FMainForm->HandleAllocated()) FormSystem().BringToFront(FMainForm->WindowHandle());
}

void TApplication::Minimize() {
  if (FMainForm && FMainForm->HandleAllocated())
    FormSystem().SetWindowState(FMainForm->WindowHandle(), wsMinimized);
}

void TApplication::Restore() {
  if (FMainForm && FMainForm->HandleAllocated())
    FormSystem().RestoreFromMinimized(FMainForm->WindowHandle());
}

bool TApplication::DispatchHook(TMsg& msg) {
  switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HintTracker) HintTracker->Cancel();
      break;
    default:
      break;
  }
  bool handled = false;
  if (OnMessage) OnMessage(msg, handled);
  return handled;
}

// The status hint follows the control under the mouse (the one holding the
// capture while a drag runs). It changes only when that hint text does, so a
// hint set from elsewhere (a browser's keyboard selection) stays until the
// mouse brings another. The hint window follows the same control but keeps
// away while the mouse is held, so a click does not bring it back.
void TApplication::UpdateMouseHint() {
  TControl* captured = GetCaptureControl();
  TControl* control = captured ? captured : MouseHintControl();
  if (HintTracker) {
    if (captured)
      HintTracker->Cancel();
    else
      HintTracker->MouseOver(control);
  }
  std::string hint = HintOf(control);
  if (hint == FMouseHint) return;
  FMouseHint = std::move(hint);
  SetHint(LongHint(FMouseHint));
}

void TApplication::RestoreMouseHint() {
  TControl* captured = GetCaptureControl();
  FMouseHint = HintOf(captured ? captured : MouseHintControl());
  SetHint(LongHint(FMouseHint));
}

void TApplication::DoIdle() {
  if (FInIdle) return;
  FInIdle = true;
  bool done = true;
  try {
    UpdateMouseHint();
    if (OnIdle) OnIdle(this, done);
  } catch (...) {
    HandleException(this);
  }
  FInIdle = false;
  // Another idle call is wanted: wake the loop up once more.
  if (!done) FormSystem().WakeUp();
}

void TApplication::SetActive(bool active) {
  if (active == FActive) return;
  FActive = active;
  if (Screen)
    for (int32_t i = Screen->FormCount() - 1; i >= 0 && i < Screen->FormCount(); --i) {
      TCustomForm* form = Screen->Forms(i);
      if (form->HandleAllocated()) form->Perform(WM_ACTIVATEAPP, active ? 1 : 0);
    }
  // Every other top-level window hears it too: an open menu or list closes
  // when another program becomes active. Each is looked up again, as an
  // earlier one may have freed it.
  std::vector<HWND> handles = WindowHandles();
  std::sort(handles.begin(), handles.end());
  for (HWND handle : handles) {
    TWinControl* control = FindControl(handle);
    if (control && !control->Parent() && !dynamic_cast<TCustomForm*>(control))
      control->Perform(WM_ACTIVATEAPP, active ? 1 : 0);
  }
  if (active && OnActivate) OnActivate(this);
  if (!active && OnDeactivate) OnDeactivate(this);
}

void TApplication::SystemColorsChanged() {
  if (!Screen) return;
  for (int32_t i = Screen->FormCount() - 1; i >= 0 && i < Screen->FormCount(); --i) {
    TCustomForm* form = Screen->Forms(i);
    if (form->HandleAllocated()) form->Perform(WM_SYSCOLORCHANGE, 0);
  }
}

void TApplication::WndProc(TMessage& message) {
  message.Result = 0;
  if (message.Msg == CM_APPKEYDOWN) {
    TWMKey key{message.Msg, static_cast<uint16_t>(message.WParam), static_cast<int32_t>(message.LParam), 0};
    if (IsShortCut(key)) message.Result = 1;
  }
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FMainForm) FMainForm = nullptr;
}

// --- Start and end ------------------------------------------------------------

void InitializeForms() {
  if (Application) return;
  StartFormSystem();
  Screen = new TScreen(nullptr);
  Application = new TApplication(nullptr);
  HintTracker = new THintTracker(nullptr);
}

void TApplication::CancelHint() {
  if (HintTracker) HintTracker->Restart();
}

THintTracker* ApplicationHints() { return HintTracker; }

void FinalizeForms() {
  bool started = Application || Screen;
  delete HintTracker;
  HintTracker = nullptr;
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  if (started) FormSystem().FreeDeferredWindows();
}

// --- What the back-end tells the application ----------------------------------

void ApplicationColorsChanged() {
  if (Application) Application->SystemColorsChanged();
}

void ApplicationActivated(bool active) {
  if (Application) Application->SetActive(active);
}

void ApplicationIdle() {
  if (Application) Application->DoIdle();
}
