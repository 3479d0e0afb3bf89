#pragma once
// The control tree of the class library: TControl (windowless, painted by
// its windowed parent), TWinControl (a window of its own, made lazily),
// TCustomControl and TGraphicControl (with a canvas while they paint). The
// window functions on handles (messages, posting, mouse capture, focus and
// placement) are in window_api.h.
//
// Every control has a WndProc that dispatches its messages; an override
// handles its own and passes the rest to the inherited WndProc. Coordinates:
// a control's bounds are in its parent's client coordinates (screen for a
// top-level window); mouse messages carry client coordinates, except
// WM_MOUSEWHEEL and the non-client ones, which carry screen coordinates.
//
// Non-client areas are the layer's own: a window covers its whole window
// rectangle, asks itself for its client rectangle (WM_NCCALCSIZE) and hit
// codes (WM_NCHITTEST), sends the band's mouse input as WM_NC* messages and
// has the band painted with WM_NCPAINT. Top-level windows with WS_CAPTION
// get the window manager's frame instead, which is not part of their bounds.
//
// Painting happens only inside the layer's paint cycle: WM_ERASEBKGND and
// WM_PAINT bring a canvas (HDC) whose logical origin is the client area's
// top-left, clipped to what needs painting; WM_NCPAINT brings one in window
// coordinates with the client area excluded. What they draw reaches the
// screen in one blit. Invalidate, InvalidateRect and InvalidateNC ask for it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bidi_mode.h"
#include "platform/components.h"
#include "platform/control_class.h"
#include "platform/create_params.h"
#include "platform/cursors.h"
#include "platform/drawing_tools.h"
#include "platform/exceptions.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/method.h"
#include "platform/types.h"
#include "platform/window_api.h"

class TWinControl;
class TCustomForm;
// The window behind a windowed control: opaque here, defined by the window
// system's back-end.
class TNativeWindow;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// How text stands in a control.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
class TAnchors {
 public:
  constexpr TAnchors() = default;
  constexpr TAnchors(std::initializer_list<TAnchorKind> kinds) {
    for (TAnchorKind k : kinds) Bits |= uint8_t(1u << k);
  }
  constexpr bool Contains(TAnchorKind k) const { return (Bits >> k) & 1u; }
  constexpr void Include(TAnchorKind k) { Bits |= uint8_t(1u << k); }
  constexpr void Exclude(TAnchorKind k) { Bits &= uint8_t(~(1u << k)); }
  friend constexpr bool operator==(TAnchors, TAnchors) = default;

 private:
  uint8_t Bits = 0;
};

// Size limits; 0 is no limit.
struct TSizeConstraints {
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  int32_t MaxWidth = 0;
  int32_t MaxHeight = 0;
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// ControlStyle flags.
enum : uint32_t {
  csAcceptsControls = 0x0001,
  csCaptureMouse = 0x0002,  // a press captures the mouse until the release
  csDesignInteractive = 0x0004,
  csClickEvents = 0x0008,  // a press and release inside make a Click
  csFramed = 0x0010,
  csSetCaption = 0x0020,
  csOpaque = 0x0040,        // paints all of itself
  csDoubleClicks = 0x0080,  // gets double-click messages (else a second press)
  csFixedWidth = 0x0100,
  csFixedHeight = 0x0200,
  csNoDesignVisible = 0x0400,
  csReplicatable = 0x0800,
  csNoStdEvents = 0x1000,  // mouse and key messages fire no events
  csDisplayDragImage = 0x2000,
  csReflector = 0x4000,
  csActionClient = 0x8000,
  csMenuEvents = 0x10000,
  csParentBackground = 0x20000,
};
// ControlState flags.
enum : uint32_t {
  csLButtonDown = 0x0001,
  csClicked = 0x0002,
  csPalette = 0x0004,
  csReadingState = 0x0008,
  csAlignmentNeeded = 0x0010,
  csFocusing = 0x0020,
  csCreating = 0x0040,
  csPaintCopy = 0x0080,
  csCustomPaint = 0x0100,
  csDestroyingHandle = 0x0200,
};

using TMouseEvent = TMethodPointer<void(TObject*, TMouseButton, TShiftState, int32_t, int32_t)>;
using TMouseMoveEvent = TMethodPointer<void(TObject*, TShiftState, int32_t, int32_t)>;
using TMouseWheelEvent = TMethodPointer<void(TObject*, TShiftState, int32_t, TPoint, bool&)>;
using TKeyEvent = TMethodPointer<void(TObject*, uint16_t&, TShiftState)>;
using TKeyPressEvent = TMethodPointer<void(TObject*, char32_t&)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  static const TControlClass Class;
  ~TControl() override;

  // The windowed control this one lies in; nil for a top-level window.
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
  // Moves and sizes the control (Constraints applied); its parent realigns.
  virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // (0, 0, client width, client height).
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  int32_t ClientWidth() const { return GetClientRect().Width(); }
  int32_t ClientHeight() const { return GetClientRect().Height(); }
  // Sizes the control so that its client area gets this size.
  void SetClientSize(int32_t width, int32_t height);
  // The screen position of the client area's top-left.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value);
  TSizeConstraints Constraints;
  // The size limits (0: none): Constraints, narrowed by ConstrainedResize.
  // SetBounds keeps to them; a window's WM_GETMINMAXINFO answers them.
  void GetSizeLimits(int32_t& minWidth, int32_t& minHeight, int32_t& maxWidth, int32_t& maxHeight);

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a shown top-level window.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TFont* Font() { return &FFont; }
  const TFont* Font() const { return &FFont; }
  void SetFont(const TFont& font);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& value) { SetText(value); }
  const std::string& Text() const { return FText; }
  void SetText(const std::string& value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value);
  // Which way the control reads; with ParentBiDiMode (the default) its
  // parent's way. A change sends CM_BIDIMODECHANGED to the control and its
  // children that follow it.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool value);
  // Captions and boxes laid out from the right.
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  // The control's context menu: any component; the control watches it.
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* menu);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);

  uint32_t ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  uint32_t ControlState = 0;

  // Sends a message to the control now and answers its result.
  LRESULT Perform(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);
  // Messages no handler took; TWinControl hands them to the layer's default
  // window procedure.
  virtual void DefaultHandler(TMessage& message);

  // Repaints (the control's rectangle in its parent for a windowless one).
  virtual void Invalidate();
  virtual void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Capture of the mouse by this control (windowless ones through their parent).
  bool MouseCapture() const;
  void SetMouseCapture(bool value);

  virtual void Click();
  virtual void DblClick();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "TControl"; }
  virtual void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  virtual void MouseMove(TShiftState shift, int32_t x, int32_t y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  // A wheel turn: true when handled. Base: OnMouseWheel.
  virtual bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos);
  // Where a WM_MOUSEWHEEL goes: the base hands it to the parent form, which
  // gives it to its focused control as CM_MOUSEWHEEL.
  virtual void MouseWheelHandler(TMessage& message);
  virtual void Resize();
  // The parent realigns its children (when this one has an Align).
  virtual void RequestAlign();
  // After the size changed (WM_SIZE for windowed controls).
  void SendCancelMode();
  // Narrows the size limits further (0: no limit). Base: nothing.
  virtual void ConstrainedResize(int32_t& minWidth, int32_t& minHeight, int32_t& maxWidth, int32_t& maxHeight);
  // The size kept to the size limits.
  void ConstrainSize(int32_t& width, int32_t& height);

  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;

 private:
  friend class TWinControl;
  friend class TCustomForm;
  void FontChanged(TObject* sender);
  void HandleMouseMessage(TMessage& message);
  void DoMouseDown(TMessage& message, TMouseButton button, TShiftState extra);
  void DoMouseUp(TMessage& message, TMouseButton button);

  TWinControl* FParent = nullptr;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = false;
  TFont FFont;
  bool FParentFont = true;
  std::string FText;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TComponent* FPopupMenu = nullptr;
  TCursor FCursor = crDefault;
};

// Its window methods (handle, showing, painting requests, focus) are in
// win_control_window.cpp.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  static const TControlClass Class;
  // Destroys the window, then frees the child controls last first.
  ~TWinControl() override;

  int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
  TControl* Controls(int32_t index) const { return FControls.at(static_cast<size_t>(index)); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;
  // The topmost visible child at a client point: windowless ones only unless
  // AllowWinControls; disabled ones only when AllowDisabled.
  TControl* ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls = false) const;
  // Sends the message to every child (CM_PARENTFONTCHANGED and the like).
  void Broadcast(TMessage& message);
  void NotifyControls(uint32_t msg);

  // The window handle, made on first use (CreateHandle).
  HWND Handle();
  HWND WindowHandle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != 0; }
  void HandleNeeded() { Handle(); }
  // Destroys the window (children's first); the next Handle makes it again.
  void DestroyHandle();
  void RecreateWnd();
  // A window that is not a control: the parent (child style) or owner of
  // this control's window while it has no Parent.
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND value);
  bool Showing() const override { return FShowing; }
  // The window system's window behind the handle (opaque outside it).
  TNativeWindow* NativeWindow() const { return FWindow; }

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  int32_t TabOrder() const;
  void SetTabOrder(int32_t value);
  // The windowed descendants in tab order, depth first. A container whose
  // controls are out of reach (a minimised tool window) adds none.
  virtual void GetTabOrderList(std::vector<TWinControl*>& list);
  virtual bool CanFocus();
  bool Focused() const;
  virtual void SetFocus();

  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  // The client rectangle inside the window rectangle (window coordinates).
  TRect ClientRectInWindow() const { return FClientInWindow; }
  // Asks the window for its non-client margins again (WM_NCCALCSIZE).
  void FrameChanged();

  void Invalidate() override;
  void Update() override;
  // Repaints a part of the client area (client coordinates).
  void InvalidateRect(const TRect& rect);
  // Repaints a part of the window rectangle (window coordinates), the band too.
  void InvalidateNC(const TRect& rect);
  // Repaints the whole window, band included, and every window inside it:
  // a window's own repaint leaves the windows over its client area as they
  // are, which a change that shows everywhere (a new background) cannot.
  void InvalidateWithChildren();
  // Paints the visible windowless children into DC (client coordinates),
  // from First on (all when First is nil).
  void PaintControls(HDC dc, TControl* first);

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  bool DoubleBuffered = false;
  bool Ctl3D = true;
  bool ParentCtl3D = true;

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void SetParent(TWinControl* parent) override;
  void SetEnabled(bool value) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  std::string ClassName() const override { return "TWinControl"; }
  virtual void CreateParams(TCreateParams& params);
  // CreateHandle: CreateWnd, then the children that are showing get theirs.
  virtual void CreateHandle();
  // CreateWnd: CreateParams, then CreateWindowHandle.
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void DestroyWindowHandle();
  // Paints the control itself (TCustomControl: Paint).
  virtual void PaintWindow(HDC dc);
  // WM_PAINT: PaintWindow, then PaintControls.
  void PaintHandler(TMessage& message);
  virtual void AlignControls(TControl* control, TRect& rect);
  virtual void AdjustClientRect(TRect& rect) { (void)rect; }
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);
  // Shows or hides the window after Showing changed (CM_SHOWINGCHANGED).
  virtual void ShowingChanged();
  // Keeps Showing in step with Visible of this control and its parents.
  void UpdateShowing();

 private:
  friend class TControl;
  friend class TCustomForm;
  friend struct TWindowAccess;
  void UpdateControlState();
  void UpdateShowingTo(bool parentShows);
  void AlignAndAnchor(TSize oldClient);
  void ApplyWindowBounds();
  bool RecalcClient();
  void WindowHandleGone();
  template <typename THandle>
  bool DoKey(TMessage& message, bool (TWinControl::*formFirst)(TMessage&), THandle handle);
  bool DoKeyDown(TMessage& message);
  bool DoKeyUp(TMessage& message);
  bool DoKeyPress(TMessage& message);
  void HandleDialogKeys(TMessage& message);
  void SetWindowText();

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  HWND FHandle = 0;
  HWND FParentWindow = 0;
  TNativeWindow* FWindow = nullptr;
  TRect FClientInWindow;
  bool FShowing = false;
  bool FTabStop = false;
  int32_t FAlignLevel = 0;
  TSize FLastClient;
};

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  static const TControlClass Class;
  // The canvas of the paint in progress; nil outside painting.
  TCanvas* Canvas() const { return FCanvas; }

 protected:
  std::string ClassName() const override { return "TCustomControl"; }
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

 private:
  TCanvas* FCanvas = nullptr;
};

// A windowless control that paints itself on its parent's canvas.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  static const TControlClass Class;
  TCanvas* Canvas() const { return FCanvas; }
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TGraphicControl"; }
  virtual void Paint() {}

 private:
  TCanvas* FCanvas = nullptr;
};

// The form a control lies in (its outermost parent when that is a form).
TCustomForm* GetParentForm(TControl* control);

// Shows a cursor over the window of Control (the screen's cursor table).
void ApplyCursor(TWinControl* control, TCursor cursor);

// The control under a screen point: the window's windowless child there, or
// the windowed control itself.
TControl* FindDragTarget(const TPoint& screenPoint, bool allowDisabled);

// The control holding the mouse capture: a windowless one holds it through
// its parent's window.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
