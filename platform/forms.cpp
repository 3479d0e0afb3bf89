// Forms: window state, showing and hiding, focus, the modal loop, closing
// and the dialog keys. The top-level window side is the form system's.
#include "platform/forms.h"

#include <algorithm>
#include <vector>

#include "platform/exceptions.h"
#include "platform/form_system.h"
#include "platform/window_system.h"

namespace {

// Tab and arrow navigation among the windowed controls of a form.
void SelectNext(TCustomForm* form, bool forward, bool checkTabStop) {
  // The walk makes at most count steps, so a form in which nothing qualifies ends without moving
  // the focus. The last control tried is the starting one itself.
  std::vector<TWinControl*> list;
  form->GetTabOrderList(list);
  if (list.empty()) return;
  int32_t count = static_cast<int32_t>(list.size());
  auto it = std::find(list.begin(), list.end(), form->ActiveControl());
  // An active control that is not in the list starts the walk just outside it, so the first step
  // lands on an end. With 3 controls, forward starts at 2 and tries (2 + 1) % 3 = 0 first;
  // backward starts at 0 and tries 2.
  int32_t start = it == list.end() ? (forward ? count - 1 : 0) : static_cast<int32_t>(it - list.begin());
  int32_t i = start;
  for (int32_t n = 0; n < count; ++n) {
    // Adding count before the subtraction keeps the remainder from going negative: from index 0 of
    // 3, (0 + 3 - 1) % 3 = 2.
    i = forward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[static_cast<size_t>(i)];
    if ((!checkTabStop || c->TabStop()) && c->CanFocus()) {
      c->SetFocus();
      return;
    }
  }
}
}  // namespace

// --- TCustomForm -------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  ControlStyle |= csAcceptsControls;
  FVisible = false;
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) {
    // An exception leaving a destructor would end the program, so what the handler throws is
    // reported here and the teardown goes on.
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  // ShowModal may be waiting in this loop further up the stack; without the Quit it would wait on
  // for a result of a form that is gone.
  if (FModalLoop) FModalLoop->Quit();
  // A modal loop of this form still runs: it must not touch the form again.
  if (FModalGone) *FModalGone = true;
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(uint8_t value) {
  if (value == FBorderIcons) return;
  FBorderIcons = value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (value == FFormStyle) return;
  FFormStyle = value;
  RecreateWnd();
}

TWindowState TCustomForm::WindowState() const {
  // With a window the system is asked, since the user can change the state; FWindowState only
  // holds what SetWindowState last asked for.
  if (!HandleAllocated()) return FWindowState;
  return FormSystem().WindowState(WindowHandle());
}

void TCustomForm::SetWindowState(TWindowState value) {
  FWindowState = value;
  // A hidden window takes the state too, so that it shows in it; one
  // inside another form only follows it while showing.
  if (!HandleAllocated() || (Parent() && !Showing())) return;
  FormSystem().SetWindowState(WindowHandle(), value);
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // A form placed inside another control keeps the child window styles the base class set.
  if (Parent()) return;
  params.Style &= ~(WS_CHILD | WS_CLIPSIBLINGS);
  params.ExStyle &= ~(WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME);
  switch (FBorderStyle) {
    case bsNone:
      params.Style |= WS_POPUP;
      break;
    case bsSingle:
      params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
      break;
    case bsSizeable:
      params.Style |= WS_OVERLAPPEDWINDOW;
      break;
    case bsDialog:
      params.Style |= WS_CAPTION | WS_SYSMENU;
      params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      params.Style |= WS_CAPTION | WS_SYSMENU;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // bsSizeable starts with both boxes in WS_OVERLAPPEDWINDOW, and a missing icon bit takes its box
  // away. Icons of 3 (system menu and minimize) fail the test for biMaximize, 4, so WS_MAXIMIZEBOX
  // goes.
  if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
    if (!(FBorderIcons & biMinimize)) params.Style &= ~static_cast<uint32_t>(WS_MINIMIZEBOX);
    if (!(FBorderIcons & biMaximize)) params.Style &= ~static_cast<uint32_t>(WS_MAXIMIZEBOX);
  }
  if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  // The window has no WS_CHILD here, so WndParent names its owner. The main form must have its
  // window already, and it cannot own itself.
  if (!ParentWindow() && Application && Application->MainForm() && Application->MainForm() != this &&
      Application->MainForm()->HandleAllocated())
    params.WndParent = Application->MainForm()->WindowHandle();
}

void TCustomForm::ShowingChanged() {
  if (!HandleAllocated()) return;
  if (Showing()) {
    if (OnShow) OnShow(this);
    // OnShow may have hidden the form again or dropped its window.
    if (!HandleAllocated() || !Showing()) return;
    // Centring comes after OnShow, so a size set in the handler counts. A 320 by 240 form in a
    // work area of 1920 by 1080 at 0, 0 goes to (1920 - 320) / 2 = 800 and (1080 - 240) / 2 = 420.
    if (!Parent() &&
        (Position == poScreenCenter || Position == poMainFormCenter || Position == poOwnerFormCenter)) {
      TRect area = Screen ? Screen->WorkAreaRect() : TRect{0, 0, Width(), Height()};
      TCustomForm* main = Application ? Application->MainForm() : nullptr;
      if (Position != poScreenCenter && main && main != this) area = main->BoundsRect();
      SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
                Height());
    }
    if (Parent())
      WindowSystem().ShowWindow(*this, true);
    else
      FormSystem().ShowActivated(WindowHandle(), FWindowState);
  } else {
    if (OnHide) OnHide(this);
    if (HandleAllocated()) WindowSystem().ShowWindow(*this, false);
  }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == FActiveControl) return;
  if (control && !ContainsControl(control)) return;
  FActiveControl = control;
  // In an inactive form the control is only remembered; WM_ACTIVATE gives it the focus later.
  if (FActive && control && control->HandleAllocated() && control->CanFocus()) ::SetFocus(control->Handle());
}

void TCustomForm::FocusControl(TWinControl* control) {
  bool wasActive = FActive;
  SetActiveControl(control);
  if (!wasActive && control && control->CanFocus()) ::SetFocus(control->Handle());
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  if (control != this && !ContainsControl(control)) return true;
  // When the form itself takes the focus, the last active control is kept, so that activation can
  // return to it.
  if (control != this) FActiveControl = control;
  if (control == FFocusedControl) return true;
  TWinControl* left = FFocusedControl;
  // Stored before any event runs, so a handler that moves the focus again starts from the new
  // state.
  FFocusedControl = control;
  // A handler may move the focus again: both chains are taken first.
  std::vector<TWinControl*> exits, enters;
  // Each climb stops at the first parent that holds both controls. From edit A in panel P to edit
  // B in panel Q, both panels in R: A and P hear OnExit, then Q and B hear OnEnter, and R hears
  // nothing.
  for (TWinControl* c = left; c && c != this && !c->ContainsControl(control); c = c->Parent())
    exits.push_back(c);
  for (TWinControl* c = control; c && c != this && !(left && c->ContainsControl(left)); c = c->Parent())
    enters.insert(enters.begin(), c);
  for (TWinControl* c : exits)
    if (c->OnExit) c->OnExit(c);
  for (TWinControl* c : enters)
    if (c->OnEnter) c->OnEnter(c);
  return true;
}

void TCustomForm::ControlRemoved(TWinControl* gone) {
  // The parent it leaves still holds the focus, and hears OnExit when that goes.
  if (gone->ContainsControl(FFocusedControl)) FFocusedControl = gone->Parent() != this ? gone->Parent() : nullptr;
  if (gone->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

void TCustomForm::Show() {
  SetVisible(true);
  // Outside the change of Visible, so a form already showing comes to the front too.
  if (HandleAllocated() && !Parent()) FormSystem().BringToFront(WindowHandle());
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FModalLevel > 0)
    throw EInvalidOperation("Cannot make a visible window modal");
  ReleaseCapture();
  ++FModalLevel;
  if (Application) ++Application->FModalLevel;
  // A result left from an earlier run would skip the loop below and close the form at once.
  FModalResult = mrNone;
  std::unique_ptr<TModalLoop> loop = FormSystem().NewModalLoop();
  bool gone = false;
  // Both pointers lead to locals of this call, so finish must clear them before it returns, unless
  // the form is gone.
  FModalLoop = loop.get();
  FModalGone = &gone;
  // The application's count goes down in any case; the form's own members are touched only while
  // the form still exists.
  auto finish = [&] {
    if (Application) --Application->FModalLevel;
    if (gone) return;
    FModalLoop = nullptr;
    FModalGone = nullptr;
    --FModalLevel;
  };
  try {
    HandleNeeded();
    FormSystem().SetModal(WindowHandle(), true);
    Show();
    for (;;) {
      // OnShow may have set a result already; then there is nothing to wait for.
      if (FModalResult == mrNone) loop->Run();
      // The form was freed while its loop ran: nobody chose a result.
      if (gone) {
        finish();
        return mrCancel;
      }
      // Tested before CloseQuery, so a handler cannot hold up a terminating application.
      if (Application && Application->Terminated()) {
        FModalResult = mrCancel;
        break;
      }
      if (FModalResult == mrNone) continue;
      // Closing a modal form asks it first; caNone keeps it open.
      TCloseAction action = caHide;
      if (!CloseQuery())
        action = caNone;
      else
        DoClose(action);
      // Every action but caNone just hides the form here, caFree included, so the form is still
      // there to return its result.
      if (action != caNone) break;
      // Without this reset the loop would be skipped and the close question asked again at once.
      FModalResult = mrNone;
    }
    Hide();
    if (HandleAllocated()) FormSystem().SetModal(WindowHandle(), false);
  } catch (...) {
    // A close handler (or OnShow) that throws ends the modal state all the
    // same, then the error goes on to where event errors are shown.
    finish();
    if (!gone) {
      if (HandleAllocated()) FormSystem().SetModal(WindowHandle(), false);
      Hide();
    }
    throw;
  }
  finish();
  return FModalResult;
}

void TCustomForm::SetModalResult(TModalResult value) {
  FModalResult = value;
  // The result is stored first, because ShowModal reads it as soon as its loop returns. mrNone
  // leaves the loop running.
  if (value != mrNone && FModalLoop) FModalLoop->Quit();
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
  // Only the result is set here; ShowModal then asks CloseQuery and OnClose itself, so they are
  // not asked twice.
  if (FModalLevel > 0) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whichever action OnClose chose, other than caNone.
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

// Posted, not deleted at once, so a handler of this form that calls Release can finish while the
// form exists.
void TCustomForm::Release() { ::PostMessage(Handle(), CM_RELEASE, 0, 0); }

bool TCustomForm::IsShortCut(TWMKey& message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(message, handled);
  return handled;
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      // No member may be touched after this.
      delete this;
      return;
    case WM_ACTIVATE:
      if (LoWord(message.WParam) != WA_INACTIVE) {
        // A repeated activation is dropped, so OnActivate runs once for each change.
        if (FActive) return;
        FActive = true;
        if (FActiveControl && FActiveControl->HandleAllocated() && FActiveControl->CanFocus())
          ::SetFocus(FActiveControl->WindowHandle());
        Activate();
      } else {
        if (!FActive) return;
        FActive = false;
        Deactivate();
      }
      return;
    case CM_DIALOGKEY: {
      uint16_t key = static_cast<uint16_t>(message.WParam);
      // GetKeyState is negative while a key is down: Ctrl+Tab is left to the base class, and Shift
      // turns the direction round.
      if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        SelectNext(this, GetKeyState(VK_SHIFT) >= 0, true);
        message.Result = 1;
        return;
      }
      if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && FActiveControl) {
        // Arrow keys also reach controls that are not tab stops.
        SelectNext(this, key == VK_RIGHT || key == VK_DOWN, false);
        message.Result = 1;
        return;
      }
      TWinControl::WndProc(message);
      return;
    }
    default:
      TWinControl::WndProc(message);
  }
}
