// The calls the window system's back-end makes on controls and on the
// application (window_client.h). The window fields are in window_handles.cpp
// and win_control_window.cpp, the mouse tracking in mouse_capture.cpp.
#include "platform/window_client.h"

#include "platform/controls.h"
#include "platform/forms.h"

TNativeWindow* TWindowAccess::Window(const TWinControl* control) { return control->NativeWindow(); }

// The window is read only after HandleNeeded, since that call may be what creates it.
TNativeWindow* TWindowAccess::WindowNeeded(TWinControl* control) {
  control->HandleNeeded();
  return control->NativeWindow();
}

HWND TWindowAccess::Handle(const TWinControl* control) { return control->WindowHandle(); }

const std::string& TWindowAccess::Name(const TWinControl* control) { return control->Name; }

LRESULT TWindowAccess::Perform(TWinControl* control, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  return control->Perform(msg, wParam, lParam);
}

TWinControl* TWindowAccess::Parent(const TWinControl* control) { return control->Parent(); }

HWND TWindowAccess::ParentWindow(const TWinControl* control) { return control->ParentWindow(); }

TRect TWindowAccess::Bounds(const TWinControl* control) { return control->BoundsRect(); }

void TWindowAccess::SetBounds(TWinControl* control, const TRect& bounds) { control->SetBoundsRect(bounds); }

TRect TWindowAccess::ClientInWindow(const TWinControl* control) { return control->ClientRectInWindow(); }

TRect TWindowAccess::ClientRect(const TWinControl* control) { return control->GetClientRect(); }

void TWindowAccess::FrameChanged(TWinControl* control) { control->FrameChanged(); }

void TWindowAccess::InvalidateNC(TWinControl* control, const TRect& area) { control->InvalidateNC(area); }

// A second exception, thrown while the first is being handled, is swallowed so that it can't reach
// the back-end's event code. Without an Application nothing is shown.
void TApplicationHooks::HandleException(TWinControl* sender) {
  try {
    if (Application) Application->HandleException(sender);
  } catch (...) {
  }
}

bool TApplicationHooks::DispatchHook(TMsg& message) {
  // Without an Application the message counts as not taken and goes on to its window.
  return Application && Application->DispatchHook(message);
}

bool TApplicationHooks::RunShortCuts(TWMKey& key, TWinControl* target) {
  // Any step below may run code that destroys Target, so its handle is kept to test for that
  // without touching the control. Handles are never reused, so a lookup can't find a newer window
  // by mistake.
  HWND wnd = target->WindowHandle();
  if (Application && Application->OnShortCut) {
    bool handled = false;
    Application->OnShortCut(key, handled);
    // This test must come before GetParentForm, which would otherwise be given a control that may
    // be gone.
    if (handled || !FindControl(wnd)) return true;
  }
  TCustomForm* form = GetParentForm(target);
  if (form && form->IsShortCut(key)) return true;
  if (!FindControl(wnd)) return true;
  TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
  // The main form is asked only if it is enabled and is not the form that has just declined the
  // key.
  if (mainForm && mainForm != form && mainForm->Enabled() && mainForm->IsShortCut(key)) return true;
  // False lets the key go on to Target, so it is returned only while Target's window still exists.
  return !FindControl(wnd);
}
