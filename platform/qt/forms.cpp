// Forms, the application's message loop and hooks, and the screen.
#include "platform/forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window.h"
#include "platform/window_registry.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
constexpr HWND ApplicationHandle = 1;

// The right and bottom edges lie just outside the rectangle. QRect::right() would give 99 for a
// width of 100 at 0, hence the sums.
TRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// Tab and arrow navigation among the windowed controls of a form.
void SelectNext(TCustomForm* form, bool forward, bool checkTabStop) {
  std::vector<TWinControl*> list;
  form->GetTabOrderList(list);
  if (list.empty()) return;
  int32_t count = static_cast<int32_t>(list.size());
  auto it = std::find(list.begin(), list.end(), form->ActiveControl());
  // If the active control is not on the list, the start is chosen so that the first step lands on
  // an end: with three controls, 2 steps forward to 0, and 0 steps back to 2.
  int32_t start = it == list.end() ? (forward ? count - 1 : 0) : static_cast<int32_t>(it - list.begin());
  int32_t i = start;
  // Goes round once at most and tries the starting control last, so the loop ends even if nothing
  // can take the focus.
  for (int32_t n = 0; n < count; ++n) {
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
  // A form built while there is no Screen is not listed by it.
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  if (OnDestroy) {
    // An exception leaving a destructor would end the program, so a failing handler is reported
    // here instead.
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  if (FModalLoop) static_cast<QEventLoop*>(FModalLoop)->quit();
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  // The border style takes effect through CreateParams, which is consulted when the window is
  // created. The same goes for the form style.
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (value == FFormStyle) return;
  FFormStyle = value;
  RecreateWnd();
}

TWindowState TCustomForm::WindowState() const {
  QWidget* w = FWindow;
  // Without a window the stored state answers. With one, Qt is asked, because the user can
  // minimise or maximise it without passing through SetWindowState.
  if (!w) return FWindowState;
  if (w->isMinimized()) return wsMinimized;
  if (w->isMaximized()) return wsMaximized;
  return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState value) {
  // Stored even while the form is hidden; ShowingChanged applies it at the next show.
  FWindowState = value;
  if (!FWindow || !Showing()) return;
  switch (value) {
    case wsMinimized:
      FWindow->showMinimized();
      break;
    case wsMaximized:
      FWindow->showMaximized();
      break;
    default:
      FWindow->showNormal();
      break;
  }
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // A form embedded in another control keeps the child styles and ignores its border style.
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
  if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  // Makes the main form's window the owner of other top-level forms. The main form itself is left
  // out, as it cannot own itself, and so is a form that was given a parent window.
  if (!ParentWindow() && Application && Application->MainForm() && Application->MainForm() != this &&
      Application->MainForm()->HandleAllocated())
    params.WndParent = Application->MainForm()->WindowHandle();
}

void TCustomForm::ShowingChanged() {
  QWidget* w = FWindow;
  if (!w) return;
  if (Showing()) {
    if (OnShow) OnShow(this);
    // OnShow may have hidden the form again or dropped its window, so both are tested anew.
    if (!FWindow || !Showing()) return;
    if (!Parent() &&
        (Position == poScreenCenter || Position == poMainFormCenter || Position == poOwnerFormCenter)) {
      TRect area = Screen ? Screen->WorkAreaRect() : TRect{0, 0, Width(), Height()};
      TCustomForm* main = Application ? Application->MainForm() : nullptr;
      // Both form-centred positions use the main form's bounds. The main form itself, or a program
      // without one, falls back to the work area.
      if (Position != poScreenCenter && main && main != this) area = main->BoundsRect();
      // A form 320 wide in a work area from 0 to 1920 starts at (1920 - 320) / 2 = 800. One larger
      // than the area starts before its edge.
      SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
                Height());
    }
    // An embedded form is shown without being raised or activated, so the form around it stays the
    // active one.
    if (Parent()) {
      w->show();
      return;
    }
    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
    switch (FWindowState) {
      case wsMinimized:
        w->showMinimized();
        break;
      case wsMaximized:
        w->showMaximized();
        break;
      default:
        w->show();
        break;
    }
    RaiseWindow(w);
    w->activateWindow();
  } else {
    if (OnHide) OnHide(this);
    // Tested again, as OnHide may have dropped the window.
    if (FWindow) FWindow->hide();
  }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == FActiveControl) return;
  // A control outside this form is ignored, while null is accepted and clears the active control.
  if (control && !ContainsControl(control)) return;
  FActiveControl = control;
  // In an inactive form the control is just remembered; WndProc gives it the focus on activation.
  if (FActive && control && control->HandleAllocated() && control->CanFocus()) ::SetFocus(control->Handle());
}

void TCustomForm::FocusControl(TWinControl* control) {
  // Read before the call, since moving the focus may change it. SetActiveControl leaves the focus
  // alone in an inactive form, so that case is completed here.
  bool wasActive = FActive;
  SetActiveControl(control);
  if (!wasActive && control && control->CanFocus()) ::SetFocus(control->Handle());
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  if (control == this || ContainsControl(control)) {
    // Records where the focus went without moving it. The form itself is not recorded, so the last
    // control stays remembered.
    if (control != this) FActiveControl = control;
  }
  return true;
}

void TCustomForm::Show() {
  SetVisible(true);
  // Brings a form forward even if it was visible before the call.
  if (FWindow && FWindow->isWindow()) {
    RaiseWindow(FWindow);
    FWindow->activateWindow();
  }
}

TModalResult TCustomForm::ShowModal() {
  // The checks come before any state changes, so a refused call leaves the counters and the modal
  // result untouched.
  if (Visible() || !Enabled() || FModalLevel > 0)
    throw EInvalidOperation("Cannot make a visible window modal");
  // A mouse capture held elsewhere would keep mouse input away from the new form.
  ReleaseCapture();
  ++FModalLevel;
  if (Application) ++Application->FModalLevel;
  FModalResult = mrNone;
  QEventLoop loop;
  // Lets SetModalResult and the destructor end a loop that lives on this stack frame; finish
  // clears the pointer before the loop goes out of scope.
  FModalLoop = &loop;
  // Run on both the normal and the failing way out, so the counters stay balanced. A leftover
  // level would make later ShowModal calls throw.
  auto finish = [&] {
    FModalLoop = nullptr;
    --FModalLevel;
    if (Application) --Application->FModalLevel;
  };
  try {
    HandleNeeded();
    // Set before Show, as Qt does not apply a changed modality to a window that is already
    // visible.
    FWindow->setWindowModality(Qt::ApplicationModal);
    Show();
    // Ends on termination or on a result that the close handlers accept. Anything else that stops
    // the inner loop leads to another round.
    for (;;) {
      // Qt refuses a nested loop while a quit is pending that no outer loop
      // took (a terminated application object since replaced): wait for
      // events here instead of spinning.
      if (FModalResult == mrNone && loop.exec() == -1 && FModalResult == mrNone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (Application && Application->Terminated()) {
        // A terminating program does not ask CloseQuery, so the form cannot hold it up.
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
      if (action != caNone) break;
      // The refused result has to be cleared, or the next round would skip the wait and ask again
      // at once.
      FModalResult = mrNone;
    }
    Hide();
    // Lets a later plain Show open the form without blocking the other windows.
    if (FWindow) FWindow->setWindowModality(Qt::NonModal);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return FModalResult;
}

void TCustomForm::SetModalResult(TModalResult value) {
  FModalResult = value;
  // quit() does nothing to a loop that is not running yet. A result set that early, for instance
  // in OnShow, still counts, because ShowModal looks at it before entering the loop.
  if (value != mrNone && FModalLoop) static_cast<QEventLoop*>(FModalLoop)->quit();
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
  // A modal form is not closed here: the cancel result wakes ShowModal, which asks CloseQuery and
  // DoClose itself. Asking here as well would run the handlers twice.
  if (FModalLevel > 0) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the program for any action but caNone, even if the handler asked
  // for hiding or minimising.
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

// Posted rather than deleted at once, since the caller may be one of the form's own handlers; the
// form is deleted when the message arrives.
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
      // Nothing may touch a member after this, so the case returns straight away.
      delete this;
      return;
    case WM_ACTIVATE:
      if (LoWord(message.WParam) != WA_INACTIVE) {
        // Activation can be reported more than once; the flag lets the handlers run once per
        // change.
        if (FActive) return;
        FActive = true;
        // Returns the focus to the control that was last active in this form, if it can still take
        // it.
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
      // GetKeyState is negative while a key is down, so Tab is taken here when Ctrl is up, and in
      // the next line Shift turns the direction round.
      if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        SelectNext(this, GetKeyState(VK_SHIFT) >= 0, true);
        message.Result = 1;
        return;
      }
      if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && FActiveControl) {
        // Arrow keys also visit controls that are not tab stops, unlike Tab. Left and up go
        // backwards, right and down forwards.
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

// --- TApplication -------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner), FHandle(ApplicationHandle) {
  AllocateApplicationHWnd(FHandle, TWndMethod(this, &TApplication::WndProc));
  Title = "Pictavo";
}

TApplication::~TApplication() {
  Destroying();
  // Owned components go while the application's handle is still allocated.
  DestroyComponents();
  DeallocateHWnd(FHandle);
}

void TApplication::Run() {
  if (!FMainForm) return;
  // The loop below enters Qt's event loop again when something other than Terminate ended it, for
  // as long as there is a main form. A main form that is destroyed clears FMainForm and so lets
  // Run return.
  FMainForm->Show();
  while (!FTerminated && FMainForm) QApplication::exec();
}

void TApplication::Terminate() {
  // Set before the loops are told to exit, because Run and ShowModal read it when their loop
  // returns and would otherwise go on.
  FTerminated = true;
  QCoreApplication::exit(0);
}

bool TApplication::HelpCommand(uint16_t command, intptr_t data) {
  bool callHelp = true;
  return OnHelp && OnHelp(command, data, callHelp);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Sleeps until there is an event, whereas ProcessMessages returns at once if none is waiting.
void TApplication::HandleMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

std::string TApplication::ExeName() const { return QCoreApplication::applicationFilePath().toStdString(); }

void TApplication::SetHint(const std::string& value) {
  if (value == FHint) return;
  FHint = value;
  if (OnHint) OnHint(this);
}

void TApplication::HandleException(TObject* sender) {
  try {
    try {
      // Throws the current exception again to sort it by type, so this must be called from inside
      // a catch block; without a current exception the program would end. Types not caught below
      // are swallowed by the outer handler.
      throw;
    } catch (const EAbort&) {
      return;
    } catch (const Exception& e) {
      if (OnException)
        OnException(sender, e);
      else
        ShowException(e);
    } catch (const std::exception& e) {
      // Wrapped so that OnException receives the same type for standard library errors.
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
  // Ends "File not found" with a period but leaves "Failed!" alone, as '!' sorts before '.'. The
  // unsigned cast makes the last byte of a non-ASCII character count as high instead of negative.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  // A message box would wait for an answer that cannot come on the offscreen platform.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), message.c_str());
    return;
  }
  QMessageBox::critical(nullptr, QString::fromStdString(Title), QString::fromStdString(message));
}

bool TApplication::IsShortCut(TWMKey& message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(message, handled);
  if (handled) return true;
  // The application's handler goes first. A disabled main form is passed over, so its shortcuts
  // rest while it takes no input.
  return FMainForm && FMainForm->Enabled() && FMainForm->IsShortCut(message);
}

void TApplication::BringToFront() {
  if (FMainForm && FMainForm->HandleAllocated()) {
    QWidget* w = QtWidget(FMainForm);
    RaiseWindow(w);
    w->activateWindow();
  }
}

void TApplication::Minimize() {
  if (FMainForm && FMainForm->HandleAllocated()) QtWidget(FMainForm)->showMinimized();
}

void TApplication::Restore() {
  if (FMainForm && FMainForm->HandleAllocated()) QtWidget(FMainForm)->showNormal();
}

bool TApplication::DispatchHook(TMsg& msg) {
  bool handled = false;
  if (OnMessage) OnMessage(msg, handled);
  return handled;
}

void TApplication::DoIdle() {
  // OnIdle may run an event loop of its own, which would come back here before it has finished.
  if (FInIdle) return;
  FInIdle = true;
  // Stays true without a handler, so the loop can go to sleep. A handler that sets it to false
  // gets another call after the next wake-up.
  bool done = true;
  try {
    if (OnIdle) OnIdle(this, done);
  } catch (...) {
    // HandleException lets nothing out, so the flag below is reset even after a failing handler.
    HandleException(this);
  }
  FInIdle = false;
  // Another idle call is wanted: wake the loop up once more.
  if (!done) QTimer::singleShot(0, QCoreApplication::instance(), [] {});
}

void TApplication::SetActive(bool active) {
  if (active == FActive) return;
  FActive = active;
  // Counts down and compares with the current count on each round, because a form's handler may
  // destroy forms and shorten the list.
  if (Screen)
    for (int32_t i = Screen->FormCount() - 1; i >= 0 && i < Screen->FormCount(); --i) {
      TCustomForm* form = Screen->Forms(i);
      if (form->HandleAllocated()) form->Perform(WM_ACTIVATEAPP, active ? 1 : 0);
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
    // A result of 1 tells the sender that the key was used as a shortcut.
    if (IsShortCut(key)) message.Result = 1;
  }
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Keeps FMainForm from pointing at a form that is being destroyed.
  if (operation == opRemove && component == FMainForm) FMainForm = nullptr;
}

// --- TScreen ------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

TScreen::~TScreen() {
  if (FCursor != crDefault) QApplication::restoreOverrideCursor();
}

void TScreen::SetCursor(TCursor value) {
  if (value == FCursor) return;
  // Qt stacks override cursors. This class holds one entry at most: pushed when leaving crDefault,
  // changed between other cursors and popped on the way back, so entries cannot pile up.
  bool had = FCursor != crDefault;
  FCursor = value;
  if (value == crDefault) {
    if (had) QApplication::restoreOverrideCursor();
    return;
  }
  QCursor cursor;
  auto it = FCursorImages.find(value);
  if (it != FCursorImages.end()) {
    // The picture's rows are stored bottom-up with four bytes per pixel, while QImage runs
    // top-down: for a height of 32, row 0 is copied from stored row 31.
    const TCursorImage& image = it->second;
    QImage picture(image.Width, image.Height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < image.Height; ++y)
      std::memcpy(picture.scanLine(y),
                  image.Bits.data() + static_cast<size_t>(image.Height - 1 - y) * image.Width * 4,
                  static_cast<size_t>(image.Width) * 4);
    cursor = QCursor(QPixmap::fromImage(picture), image.HotSpot.X, image.HotSpot.Y);
  } else {
    switch (value) {
      case crHourGlass:
      case crSQLWait:
        cursor = QCursor(Qt::WaitCursor);
        break;
      case crAppStart:
        cursor = QCursor(Qt::BusyCursor);
        break;
      case crCross:
        cursor = QCursor(Qt::CrossCursor);
        break;
      case crHandPoint:
        cursor = QCursor(Qt::PointingHandCursor);
        break;
      case crNone:
        cursor = QCursor(Qt::BlankCursor);
        break;
      // An id without a picture or a case above shows the arrow.
      default:
        cursor = QCursor(Qt::ArrowCursor);
        break;
    }
  }
  if (had)
    QApplication::changeOverrideCursor(cursor);
  else
    QApplication::setOverrideCursor(cursor);
}

void TScreen::SetCursorImage(TCursor id, const TCursorImage& image) {
  // Checked here because SetCursor copies rows without testing the size. The factors are widened
  // before multiplying, so large dimensions do not overflow 32 bits.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Bits.size() < static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4)
    throw EInvalidGraphic("Invalid cursor picture");
  FCursorImages[id] = image;
  // Windows showing this id pick the new picture up on the next move.
  for (TCustomForm* form : FForms)
    if (form->HandleAllocated()) form->QtWindow()->AppliedCursor = -0x10000;
}

bool TScreen::HasCursor(TCursor id) const { return FCursorImages.count(id) != 0; }

TCustomForm* TScreen::ActiveForm() const {
  return GetParentForm(ControlOfWidget(QApplication::activeWindow()));
}

TWinControl* TScreen::ActiveControl() const { return FindControl(GetFocus()); }

int32_t TScreen::Width() const { return DesktopRect().Width(); }
int32_t TScreen::Height() const { return DesktopRect().Height(); }

TRect TScreen::DesktopRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  // Spans all monitors of the virtual desktop, so Left and Top can be negative. The fixed size
  // stands in when there is no screen.
  return s ? FromQRect(s->virtualGeometry()) : TRect{0, 0, 1024, 768};
}

TRect TScreen::WorkAreaRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  // Leaves out panels and docks, where the desktop reports them, and covers the primary monitor
  // alone.
  return s ? FromQRect(s->availableGeometry()) : TRect{0, 0, 1024, 768};
}

TRect TScreen::MonitorWorkAreaAt(const TPoint& point) const {
  QScreen* s = QGuiApplication::screenAt(QPoint(point.X, point.Y));
  // A point outside every monitor gets the primary one.
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? FromQRect(s->availableGeometry()) : TRect{0, 0, 1024, 768};
}

std::vector<std::string> TScreen::Fonts() const {
  std::vector<std::string> list;
  for (const QString& family : QFontDatabase::families()) list.push_back(family.toStdString());
  // Sorted by bytes, so capitals come before small letters.
  std::sort(list.begin(), list.end());
  return list;
}

void TScreen::AddForm(TCustomForm* form) {
  if (std::find(FForms.begin(), FForms.end(), form) == FForms.end()) FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  auto it = std::find(FForms.begin(), FForms.end(), form);
  if (it != FForms.end()) FForms.erase(it);
}

// --- Start and end ------------------------------------------------------------

namespace {

// Tells the application when the desktop's palette changes.
class TPaletteWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter on the application object sees the events of every object in it. The test for the
    // receiver keeps one palette change from being reported many times.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        Application)
      Application->SystemColorsChanged();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void InitializeForms() {
  if (Application) return;
  // The Qt application comes first, as the calls below need its instance and its event dispatcher.
  EnsureQtApplication();
  Screen = new TScreen(nullptr);
  Application = new TApplication(nullptr);
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Windows come and go under the program's control; the loop ends with Terminate.
  if (app) QGuiApplication::setQuitOnLastWindowClosed(false);
  // Becomes null when the Qt application deletes the watch, its child. A second start with the
  // same Qt application thus reuses the filter, and a new application gets its own.
  static QPointer<TPaletteWatch> paletteWatch;
  if (app && !paletteWatch) {
    paletteWatch = new TPaletteWatch(app);
    app->installEventFilter(paletteWatch);
  }
  if (app)
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
      // Reads the global at the time of the signal, so a state change after FinalizeForms does
      // nothing.
      if (Application) Application->SetActive(state == Qt::ApplicationActive);
    });
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
      // The dispatcher signals this when it has run out of events and is about to sleep, which is
      // the moment for idle work.
      if (Application) Application->DoIdle();
    });
}

void FinalizeForms() {
  // Deleted before Screen, because forms owned by the application take themselves off Screen's
  // list as they go.
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  // Objects given to deleteLater wait for an event loop, and none may run after this, so they are
  // deleted here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
