// The handle registry: handles of windowed controls and of message targets
// without a window, and sending messages to them.
#include <atomic>
#include <unordered_map>

#include "platform/controls.h"
#include "platform/window_registry.h"

namespace {

// Handles are never reused; 1 is kept for the application's window.
std::atomic<HWND> NextHandle{0x100};
// Neither map owns what it refers to. An entry in Windows lasts from Attach to ForgetHandle, one
// in Targets until DeallocateHWnd.
std::unordered_map<HWND, TWinControl*> Windows;
std::unordered_map<HWND, TWndMethod> Targets;

}  // namespace

// fetch_add returns the value before the addition, so the first handle is 0x100 and the next
// 0x101.
HWND TWindowAccess::NewHandle() { return NextHandle.fetch_add(1); }

void TWindowAccess::Attach(TWinControl* control, HWND handle, TNativeWindow* window) {
  control->FHandle = handle;
  control->FWindow = window;
  Windows[handle] = control;
}

void ForgetHandle(HWND handle) {
  Windows.erase(handle);
  CaptureHandleGone(handle);
}

TWinControl* FindControl(HWND wnd) {
  // Uses find because operator[] would insert an empty entry, and IsWindow would then count that
  // handle as a window.
  auto it = Windows.find(wnd);
  return it == Windows.end() ? nullptr : it->second;
}

// Returns a copy, so windows may come and go while the caller walks it; a handle in it can then be
// stale.
std::vector<HWND> WindowHandles() {
  std::vector<HWND> handles;
  handles.reserve(Windows.size());
  for (const auto& entry : Windows) handles.push_back(entry.first);
  return handles;
}

bool IsWindow(HWND wnd) { return Windows.count(wnd) || Targets.count(wnd); }

bool GetClientRect(HWND wnd, TRect& rect) {
  TWinControl* c = FindControl(wnd);
  if (!c) return false;
  rect = c->GetClientRect();
  return true;
}

LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (TWinControl* c = FindControl(wnd)) return c->Perform(msg, wParam, lParam);
  auto it = Targets.find(wnd);
  if (it == Targets.end() || !it->second) return 0;
  TMessage message{msg, wParam, lParam, 0};
  // Copied because the handler may deallocate its own handle, which erases the entry the iterator
  // points to.
  TWndMethod method = it->second;
  method(message);
  return message.Result;
}

HWND AllocateHWnd(TWndMethod method) {
  HWND handle = TWindowAccess::NewHandle();
  Targets[handle] = method;
  return handle;
}

void DeallocateHWnd(HWND wnd) { Targets.erase(wnd); }

// Assigning a handle that already has a method replaces that method.
void AllocateApplicationHWnd(HWND handle, TWndMethod method) { Targets[handle] = method; }
