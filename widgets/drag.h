#pragma once
// The program's own drag and drop: one global window, Drag, follows the
// mouse showing an image of the dragged object (a TThing), holds the mouse
// capture for the whole drag, knows the windowed control under the mouse
// (the target) and tells the thing and any listeners how the drag ended.
//
// A drag starts when its thing is made through StartDrag; releasing a mouse
// button drops it; Esc, a button press or a lost capture cancel it. The
// image is a top-level window that never takes input or activation, shown
// at a quarter of full opacity where the window system can blend it, and
// otherwise opaque and cut to the shape of the picture.
#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/methods.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/region.h"

class TDrag;
class TPixels;

// The constant opacity of a drag image, of 255.
constexpr uint8_t DragImageAlpha = 64;

// The object being dragged (at most one at a time). Drag owns it from the
// start of the drag and frees it when the drag has ended.
class TThing : public TObject {
 public:
  // Cancels a running drag (its thing is freed), makes this the thing of
  // Drag and places the drag window at Point - HotSpot (screen) with the
  // given size, in Parent (a child window there) or on top of the screen
  // (nil). Call StartDrag rather than this alone: the drag begins after
  // construction.
  TThing(TWinControl* parent, int32_t width, int32_t height, const TPoint& hotSpot, const TPoint& point);
  // Ends a drag still running (not accepted) and leaves Drag.
  ~TThing() override;

  int32_t Width = 0;
  int32_t Height = 0;
  // The point of the image that stays under the mouse.
  TPoint HotSpot;

  // A component the thing watches is being removed.
  virtual void Notification(TComponent* component);
  // The drag has begun.
  virtual void DragStart() {}
  // May change the drag window's screen rectangle before each move (to snap it).
  virtual void AdjustBounds(TRect& rect) { (void)rect; }
  // The drag ended: dropped (true) or cancelled (false).
  virtual void DragEnd(bool accepted) { (void)accepted; }
  // Paints the drag window. Base: the rectangle (0, 0, Width, Height) with
  // the canvas's pen and brush.
  virtual void Paint(TCanvas* canvas);

  // Asks for (or drops) a Notification when Component is freed.
  void WatchComponent(TComponent* component);
  void UnwatchComponent(TComponent* component);
};

// Makes a thing of class T and starts its drag; answers the thing, which
// Drag owns and frees when the drag ends.
template <typename T, typename... TArgs>
T* StartDrag(TArgs&&... args);

// A thing shown as a picture.
class TDragThing : public TThing {
 public:
  // The thing sized to Bitmap, showing a copy of it: with blending, a
  // 32-bit bitmap keeps its per-pixel alpha scaled to the drag opacity and
  // any other shows uniformly at it.
  TDragThing(TWinControl* parent, const TBitmap& bitmap, const TPoint& hotSpot, const TPoint& point);
  // The thing sized to Pixels. With blending the picture keeps its alpha;
  // without, it is composited over BackColor and, unless every pixel is
  // opaque, the window is cut to the picture's shape (ShapeRegion).
  TDragThing(TWinControl* parent, const TPixels& pixels, TColor backColor, const TPoint& hotSpot,
             const TPoint& point);
  // A thing of the given size whose maker fills Bitmap (or paints itself).
  TDragThing(TWinControl* parent, int32_t width, int32_t height, const TPoint& hotSpot, const TPoint& point)
      : TThing(parent, width, height, hotSpot, point) {}
  // Makes the drag window plain again.
  ~TDragThing() override;

  // The drag image; nil for a thing made without one.
  std::unique_ptr<TBitmap> Bitmap;

  // Draws Bitmap at (0, 0), or the base rectangle without one.
  void Paint(TCanvas* canvas) override;

 private:
  bool FShaped = false;
};

// The region a picture's drag window keeps without blending: the picture's
// rectangle less every pixel whose alpha is at most about two thirds of the
// mean alpha of its edge pixels (those with a transparent 4-neighbour).
TRegion ShapeRegion(const TPixels& pixels);
// That threshold alone.
uint8_t ShapeThreshold(const TPixels& pixels);

using TDragEndEvent = TMethodPointer<void(TDrag*, bool)>;

// The drag window. Drag is its one instance.
class TDrag : public TCustomControl {
 public:
  TDrag();
  // Frees a thing it still holds without ending its drag: no DragEnd and no
  // end handler runs then.
  ~TDrag() override;

  bool Dragging = false;
  TThing* Thing = nullptr;
  // The mouse position, screen coordinates.
  TPoint CursorPoint;
  // The windowed control under the mouse; nil when none or not dragging.
  TWinControl* Target = nullptr;

  // Shows the window on top without activation, takes the capture and
  // calls Thing->DragStart; a failing step ends the drag (not accepted)
  // before the exception passes on.
  void Start();
  // Follows the mouse to a screen point: finds the target, lets the thing
  // adjust the window's rectangle, moves it and repaints what it uncovered.
  void MoveTo(const TPoint& point);
  // Ends the drag: releases the capture, Thing->DragEnd, the end handlers
  // in order; the window is hidden and Target cleared even when one raises.
  void Finish(bool accepted);
  // Finish(true), then the thing is freed.
  void Drop();
  // Finish(false) while dragging; then a thing, if any, is freed.
  void Cancel();

  void AddEndHandler(const TDragEndEvent& handler);
  void RemoveEndHandler(const TDragEndEvent& handler);

  void SetParent(TWinControl* parent) override;
  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "TDrag"; }
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  friend class TThing;
  std::unique_ptr<TMethods<TDragEndEvent>> FEndHandlers;
  bool FDestroying = false;
};

// The drag window; made by InitializeDrag (or the first thing), freed by FinalizeDrag.
extern TDrag* Drag;
void InitializeDrag();
void FinalizeDrag();

template <typename T, typename... TArgs>
T* StartDrag(TArgs&&... args) {
  T* thing = new T(std::forward<TArgs>(args)...);
  Drag->Start();
  return thing;
}
