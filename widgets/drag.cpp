/*
 * Runs a drag through one reusable window that owns the current thing. The TThing constructor
 * cancels any earlier drag and attaches itself to Drag; StartDrag then calls Start, which shows
 * the window and takes the mouse capture. From there WndProc turns mouse and key messages into
 * MoveTo, Drop or Cancel. The last two go through Finish, which clears Dragging before anything
 * else so that nested calls return at once, and then free the thing. Rectangles passed to a thing
 * are in screen coordinates.
 */
#include "widgets/drag.h"

#include <cstring>
#include <vector>

#include "platform/canvas.h"
#include "platform/drag_in_progress.h"
#include "platform/forms.h"
#include "platform/layered_window.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"
#include "widgets/window_services.h"

TDrag* Drag = nullptr;

void InitializeDrag() {
  if (!Drag) Drag = new TDrag();
}

// Drag is nulled first, so the destructors of a thing still held see no window and leave it alone.
void FinalizeDrag() {
  TDrag* drag = Drag;
  Drag = nullptr;
  delete drag;
}

// --- TThing -------------------------------------------------------------------

TThing::TThing(TWinControl* parent, int32_t width, int32_t height, const TPoint& hotSpot, const TPoint& point)
    : Width(width), Height(height), HotSpot(hotSpot) {
  InitializeDrag();
  // Must come before Thing is set, since Cancel frees whatever Thing holds, even when no drag is
  // running.
  Drag->Cancel();
  Drag->Thing = this;
  Drag->CursorPoint = point;
  Drag->SetParent(parent);
  // With the mouse at (500, 300) and a hot spot of (20, 10) the window starts at (480, 290),
  // converted to client coordinates if it lies in a parent.
  TPoint topLeft{point.X - hotSpot.X, point.Y - hotSpot.Y};
  if (parent) topLeft = parent->ScreenToClient(topLeft);
  Drag->SetBounds(topLeft.X, topLeft.Y, width, height);
}

// The derived parts are already destroyed here, so Finish reaches TThing::DragEnd and not an
// override. Drop and Cancel call Finish before deleting for that reason to hold no surprise: their
// DragEnd runs on the whole object.
TThing::~TThing() {
  if (!Drag || Drag->Thing != this) return;
  if (!Drag->FDestroying) Drag->Finish(false);
  Drag->Thing = nullptr;
}

void TThing::Notification(TComponent* component) { (void)component; }

void TThing::Paint(TCanvas* canvas) { canvas->Rectangle(0, 0, Width, Height); }

// Registers Drag as the listener, because a thing is no component; TDrag::Notification passes the
// removal on to the current thing.
void TThing::WatchComponent(TComponent* component) {
  if (component && Drag) component->FreeNotification(Drag);
}

void TThing::UnwatchComponent(TComponent* component) {
  if (component && Drag) component->RemoveFreeNotification(Drag);
}

// --- TDragThing -----------------------------------------------------------------

namespace {

// A 32-bit bitmap of the picture with its alpha as it is.
std::unique_ptr<TBitmap> BitmapOfPixels(const TPixels& pixels) {
  auto bitmap = std::make_unique<TBitmap>(pixels.Width, pixels.Height, pf32bit);
  // Copies row by row through ScanLine, 4 bytes a pixel, so the bitmap's own row order does not
  // matter.
  for (int32_t y = 0; y < pixels.Height; ++y)
    std::memcpy(bitmap->ScanLine(y), pixels.PixelAt(0, y), static_cast<size_t>(pixels.Width) * 4);
  return bitmap;
}

}  // namespace

TDragThing::TDragThing(TWinControl* parent, const TBitmap& bitmap, const TPoint& hotSpot, const TPoint& point)
    : TThing(parent, bitmap.GetWidth(), bitmap.GetHeight(), hotSpot, point) {
  Bitmap = std::make_unique<TBitmap>();
  Bitmap->Assign(const_cast<TBitmap*>(&bitmap));
  if (!LayeredWindowsAvailable) return;
  // The destructor tests the same pixel format to undo the matching call, so Bitmap must keep its
  // format while the thing lives.
  if (Bitmap->GetPixelFormat() == pf32bit)
    SetLayeredBitmap(Drag->Handle(), Bitmap.get(), DragImageAlpha);
  else
    SetLayeredAlpha(Drag->Handle(), DragImageAlpha);
}

TDragThing::TDragThing(TWinControl* parent, const TPixels& pixels, TColor backColor, const TPoint& hotSpot,
                       const TPoint& point)
    : TThing(parent, pixels.Width, pixels.Height, hotSpot, point) {
  if (LayeredWindowsAvailable) {
    Bitmap = BitmapOfPixels(pixels);
    SetLayeredBitmap(Drag->Handle(), Bitmap.get(), DragImageAlpha);
    return;
  }
  Bitmap = std::make_unique<TBitmap>(pixels.Width, pixels.Height, pf24bit);
  TPixelsStoredForms::FlattenToBitmap(pixels, 0, 0, Bitmap.get(), backColor);
  if (pixels.AlphaKind() != akOpaque) {
    TRegion region = ShapeRegion(pixels);
    SetWindowShape(Drag->Handle(), &region);
    FShaped = true;
  }
}

TDragThing::~TDragThing() {
  // Tests for a window first, so that cleanup does not create one.
  if (Drag && Drag->HandleAllocated()) {
    if (LayeredWindowsAvailable) {
      if (Bitmap && Bitmap->GetPixelFormat() == pf32bit)
        SetLayeredBitmap(Drag->WindowHandle(), nullptr, 0);
      else
        SetLayeredAlpha(Drag->WindowHandle(), 0);
    }
    if (FShaped) SetWindowShape(Drag->WindowHandle(), nullptr);
  }
}

void TDragThing::Paint(TCanvas* canvas) {
  if (Bitmap)
    canvas->Draw(0, 0, Bitmap.get());
  else
    TThing::Paint(canvas);
}

// Pixels outside the picture count as transparent, so a visible pixel on the border is an edge
// pixel. The +1 avoids a division by zero and pulls the result down a little: 100 edge pixels of
// alpha 150 give 15000 / 151 = 99. Without edge pixels it is 0. The quotient stays below 170 and
// fits the byte.
uint8_t ShapeThreshold(const TPixels& pixels) {
  const int32_t w = pixels.Width, h = pixels.Height;
  auto alpha = [&](int32_t x, int32_t y) -> uint8_t {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : pixels.PixelAt(x, y)->A;
  };
  int64_t sum = 0, count = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t a = alpha(x, y);
      if (a == 0) continue;
      if (alpha(x - 1, y) == 0 || alpha(x + 1, y) == 0 || alpha(x, y - 1) == 0 || alpha(x, y + 1) == 0) {
        sum += a;
        ++count;
      }
    }
  return static_cast<uint8_t>(sum / (count * 3 / 2 + 1));
}

TRegion ShapeRegion(const TPixels& pixels) {
  const uint8_t threshold = ShapeThreshold(pixels);
  TRegion region(TRect{0, 0, pixels.Width, pixels.Height});
  std::vector<TRect> cut;
  for (int32_t y = 0; y < pixels.Height; ++y) {
    const TBGRA* row = pixels.PixelAt(0, y);
    // Collects runs of pixels at or below the threshold: alphas 0, 0, 200, 50 with threshold 99
    // give the runs [0, 2) and [3, 4). At threshold 0 fully transparent pixels are still cut.
    for (int32_t x = 0; x < pixels.Width;) {
      if (row[x].A > threshold) {
        ++x;
        continue;
      }
      int32_t start = x;
      while (x < pixels.Width && row[x].A <= threshold) ++x;
      cut.push_back({start, y, x, y + 1});
    }
  }
  // One region of all the cut runs, subtracted once.
  TRegion holes;
  for (const TRect& r : cut) holes.Unite(r);
  region.Combine(holes, rcDiff);
  return region;
}

// --- TDrag -----------------------------------------------------------------------

TDrag::TDrag() : TCustomControl(nullptr) {
  SetVisible(false);
  if (Application) SetParentWindow(Application->Handle());
  // Start takes the capture itself, so the control's own capture on a button press is turned off.
  ControlStyle &= ~csCaptureMouse;
  ControlStyle |= csOpaque;
}

// Thing is detached before the delete, so ~TThing does not call back into this window. Dragging is
// cleared before the capture is released, so losing it does not cancel.
TDrag::~TDrag() {
  FDestroying = true;
  Dragging = false;
  ClearDragInProgress(this);
  TThing* thing = Thing;
  Thing = nullptr;
  delete thing;
  if (GetCapture() == WindowHandle() && WindowHandle()) ReleaseCapture();
}

// Both branches replace the styles set by the base class rather than add to them.
void TDrag::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (Parent()) {
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    params.ExStyle = WS_EX_TOPMOST;
  } else {
    params.Style = WS_POPUP;
    // On top of everything, never active, never hit by the mouse, and
    // blended where the window system can.
    params.ExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED;
  }
}

void TDrag::SetParent(TWinControl* parent) {
  // An unchanged parent keeps the existing window, so successive drags can share it.
  if (parent == Parent()) return;
  // The window is made again in the style that suits where it lies.
  if (HandleAllocated()) DestroyHandle();
  TCustomControl::SetParent(parent);
  if (!parent && Application) SetParentWindow(Application->Handle());
}

void TDrag::Start() {
  if (Dragging) return;
  // Set before the steps that can fail, because Finish in the handler below does nothing unless
  // Dragging is true.
  Dragging = true;
  SetDragInProgress(this, [this] { Cancel(); });
  try {
    HWND wnd = Handle();
    SetVisible(true);
    SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
    Update();
    // Keys reach the capture window too (Esc cancels), so the window needs
    // no focus and the active window stays active.
    SetCapture(wnd);
    if (Screen) Screen->SetCursor(crDefault);
    if (Thing) Thing->DragStart();
  } catch (...) {
    Finish(false);
    throw;
  }
}

void TDrag::MoveTo(const TPoint& point) {
  if (!Dragging || point == CursorPoint) return;
  CursorPoint = point;
  // Set before AdjustBounds, which may read it: TDockThing looks for its dock from Target upwards.
  Target = FindControl(WindowFromPoint(point));
  if (Thing) {
    TRect r{point.X - Thing->HotSpot.X, point.Y - Thing->HotSpot.Y, 0, 0};
    r.Right = r.Left + Thing->Width;
    r.Bottom = r.Top + Thing->Height;
    Thing->AdjustBounds(r);
    // The conversion waits until AdjustBounds is done, as that works on the screen rectangle. The
    // size is carried over unchanged.
    if (Parent()) {
      TPoint topLeft = Parent()->ScreenToClient({r.Left, r.Top});
      r = {topLeft.X, topLeft.Y, topLeft.X + r.Width(), topLeft.Y + r.Height()};
    }
    SetBoundsRect(r);
  }
  UpdateThreadWindows();
}

void TDrag::Finish(bool accepted) {
  if (!Dragging) return;
  // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise start a Cancel inside
  // this call.
  Dragging = false;
  ClearDragInProgress(this);
  try {
    if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
    if (Thing) Thing->DragEnd(accepted);
    if (FEndHandlers) {
      // A copy: a handler may add or remove handlers.
      std::vector<TDragEndEvent> handlers(FEndHandlers->Items.begin(),
                                          FEndHandlers->Items.begin() + FEndHandlers->Count);
      for (const TDragEndEvent& handler : handlers) handler(this, accepted);
    }
  } catch (...) {
    Target = nullptr;
    SetVisible(false);
    throw;
  }
  Target = nullptr;
  SetVisible(false);
}

void TDrag::Drop() {
  Finish(true);
  // Deleting the thing also resets Thing, through ~TThing.
  TThing* thing = Thing;
  delete thing;
}

// Also works with no drag running: Finish returns at once and a leftover thing is freed.
void TDrag::Cancel() {
  Finish(false);
  TThing* thing = Thing;
  delete thing;
}

// Handlers belong to the window, not to the thing, so they stay for later drags until removed.
void TDrag::AddEndHandler(const TDragEndEvent& handler) {
  if (!FEndHandlers) FEndHandlers = std::make_unique<TMethods<TDragEndEvent>>();
  FEndHandlers->Add(handler);
}

void TDrag::RemoveEndHandler(const TDragEndEvent& handler) {
  if (FEndHandlers) FEndHandlers->Remove(handler);
}

void TDrag::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && Thing) Thing->Notification(component);
}

void TDrag::Paint() {
  TCanvas* canvas = Canvas();
  if (Thing)
    Thing->Paint(canvas);
  else
    canvas->Rectangle(0, 0, Width(), Height());
}

void TDrag::WndProc(TMessage& message) {
  switch (message.Msg) {
    // Lets WindowFromPoint in MoveTo look through the drag image to a window of the same thread
    // below it.
    case WM_NCHITTEST:
      message.Result = HTTRANSPARENT;
      return;
    case WM_CLOSE:
      message.Result = 0;
      return;
    case WM_ERASEBKGND:
      message.Result = 1;
      return;
    case WM_MOUSEMOVE:
      // The capture delivers positions relative to this moving window, so they are converted to
      // the screen first.
      if (Dragging) MoveTo(ClientToScreen(LParamToPoint(message.LParam)));
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
      // Any button's release drops, whichever one began the drag.
      if (Dragging) Drop();
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
      if (Dragging) Cancel();
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
    case WM_KEYDOWN:
      if (Dragging && message.WParam == VK_ESCAPE) {
        message.Result = 1;
        Cancel();
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      // The base class handles the loss before Cancel can free the thing.
      TCustomControl::WndProc(message);
      // Only a capture lost while dragging cancels: Finish releases it itself.
      if (Dragging) Cancel();
      return;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}
