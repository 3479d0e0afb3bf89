// TArea: creation, the picture-size buffers and repaint, dirty rectangle,
// onion-skin settings and the choice of the current tool.
#include "canvas/area.h"

#include <algorithm>

#include "canvas/task.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "foundation/geometry.h"
#include "raster/display_pixels.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

TArea* Area = nullptr;

namespace {

// The fill of the client area and thumbnail while no tool is current.
TRGBA ControlColor() {
  TRGBA c = SystemScheme.Face;
  c.A = 255;
  return c;
}

}  // namespace

TArea::TArea(TComponent* owner) : TScrollingWidget(owner) {
  SetTabOrder(0);
  SetBorder(true);
  Activation = waFocus;
  SetTabStop(true);
  // The area takes the capture itself, after the tool has seen the press.
  ControlStyle &= ~csCaptureMouse;
  Changes = std::make_unique<TChanges>(this);
  Changes->AddBeginUpdateHandler(TNotifyEvent(this, &TArea::ResetDirtyRect));
  Tablet = std::make_unique<TTablet>();
  Tablet->Acquire();
  // Composed whole after every change of size, so their storage may come new
  // and zeroed each time: display pictures take theirs from the kept blocks,
  // in huge pages, where a plain picture's fresh pages fault one by one.
  BackgroundPixels = std::make_unique<TDisplayPixels>();
  DisplayPixels = std::make_unique<TDisplayPixels>();
  // The working copy is copied whole from its frame after every change of
  // size too: the first empty picture's copy faults once, not 300 times.
  Pixels = std::make_unique<TDisplayPixels>();
  if (Images) {
    Images->Changes->AddEndUpdateHandler(TNotifyEvent(this, &TArea::ImagesEndUpdate));
    SubscribedImages = Images;
  }
}

TArea::~TArea() {
  Destroying();
  if (SubscribedImages && Images == SubscribedImages)
    Images->Changes->RemoveEndUpdateHandler(TNotifyEvent(this, &TArea::ImagesEndUpdate));
  SubscribedImages = nullptr;
  // The handle goes while the tablet is still there to detach from it.
  if (HandleAllocated()) DestroyHandle();
  if (Area == this) Area = nullptr;
}

void TArea::CreateWnd() {
  TScrollingWidget::CreateWnd();
  Tablet->Attach(WindowHandle());
}

void TArea::DestroyWnd() {
  Tablet->Detach();
  TScrollingWidget::DestroyWnd();
}

// ---- Buffers and repaint ----

namespace {

// Runs Compose with Pixels clipped to R; the clip is the whole buffer again
// afterwards, also when Compose throws.
template <class TCompose>
void ComposeClipped(TPixels* pixels, const TRect& r, TCompose compose) {
  pixels->SetClipRect(r);
  try {
    compose();
  } catch (...) {
    pixels->SetClipRect(pixels->Bounds);
    throw;
  }
  pixels->SetClipRect(pixels->Bounds);
}

}  // namespace

void TArea::ComposeBackgroundRect(const TRect& r) {
  if (Task) ComposeClipped(BackgroundPixels.get(), r, [this] { Task->ComposeBackground(); });
}

void TArea::ComposeDisplayRect(const TRect& r) {
  if (Task) ComposeClipped(DisplayPixels.get(), r, [this] { Task->ComposeDisplay(); });
}

void TArea::RefreshRect(const TRect& r) {
  if (IsEmptyRect(r)) return;
  ComposeDisplayRect(r);
  TRect client = InflateRectXY(ImageToClientRect(r), 1, 1);
  client = IntersectRects(client, ClientRect());
  if (!IsEmptyRect(client) && HandleAllocated()) InvalidateRect(client);
}

void TArea::InvalidateClientRect(const TRect& r) {
  TRect client = IntersectRects(r, ClientRect());
  if (IsEmptyRect(client) || !HandleAllocated()) return;
  InvalidateRect(client);
  Update();
}

void TArea::InvalidateImage() {
  TUpdateScope scope(*Changes);
  DirtyRect = {-2147483647, -2147483647, 2147483647, 2147483647};
  Changes->Changed(acDirty);
}

void TArea::InvalidateImageRect(const TRect& r) {
  TUpdateScope scope(*Changes);
  DirtyRect = UnionRects(DirtyRect, r);
  Changes->Changed(acDirty);
}

void TArea::ResetDirtyRect(TObject*) { DirtyRect = {}; }

void TArea::PaintThumbnail(TPixels* pixels, const TRect& rect) {
  if (Task)
    Task->PaintThumbnail(pixels, rect);
  else
    pixels->Fill(ControlColor());
}

void TArea::PaintClient(TPixels* pixels) {
  if (Task)
    Task->Paint(pixels);
  else
    pixels->Fill(ControlColor());
}

void TArea::ImagesEndUpdate(TObject*) {
  if (!NeedsRepaint) return;
  if (Images && Images->Changes->GetUpdating()) return;
  NeedsRepaint = false;
  if (HandleAllocated()) Invalidate();
}

// ---- Onion skins ----

void TArea::SetOnionSkins(TOnionSkins value) {
  if (value == OnionSkins) return;
  OnionSkins = value;
  if (value != 0) LastOnionSkins = value;
  Changes->Changed(acOnionSkins);
}

TOnionSkins TArea::SetLastOnionSkins(TOnionSkins value) {
  if (value == 0) return 0;
  LastOnionSkins = value;
  return value;
}

// ---- The current tool ----

void TArea::SetTask(TTask* task) {
  if (IsSettingTask || task == Task) return;
  IsSettingTask = true;
  try {
    TUpdateScope scope(*Changes);
    if (Task) {
      PreviousTask = Task;
      Task->Deactivate();
      Task->IsCurrent = false;
    }
    Task = task;
    if (Task) {
      Task->IsCurrent = true;
      Task->Activate();
    }
    Changes->Changed(acTask);
    if (Task) {
      TAreaGeometry g;
      Task->GetGeometry(g);
      if (!(g == Geometry)) UpdateGeometry(true);
    }
  } catch (...) {
    IsSettingTask = false;
    throw;
  }
  IsSettingTask = false;
}
