#pragma once
// A strip's subscription to the notifier of the global Images: its handlers
// are added once and removed when it is cancelled or destroyed, and only from
// the document list they were added to (by then it may be gone or replaced).
// Beside it, the paint a strip puts off while the images update.
#include "foundation/changes.h"
#include "platform/method.h"
#include "widgets/last_paint.h"

class TImages;
class TPixels;
class TWinControl;

class TImagesSubscription {
 public:
  TImagesSubscription() = default;
  ~TImagesSubscription() { Cancel(); }
  TImagesSubscription(const TImagesSubscription&) = delete;
  TImagesSubscription& operator=(const TImagesSubscription&) = delete;

  // Adds the handlers to Images' notifier, when there is a document list.
  // BeginUpdate may be left empty by a strip that does not need to hear an
  // update open.
  void Subscribe(const TNotifyEvent& beginUpdate, const TChangeEvent& change, const TNotifyEvent& endUpdate);
  void Cancel();

 private:
  TImages* Subscribed = nullptr;
  TNotifyEvent BeginUpdate;
  TChangeEvent Change;
  TNotifyEvent EndUpdate;
};

// Whether the global Images is inside an update bracket.
bool ImagesUpdating();
// True while the images update, NeedsRepaint set: the strip then shows the
// picture it painted last over its background (a long load does not blank
// it) and repaints once the update ends.
bool PutOffPaintWhileUpdating(bool& needsRepaint, TPixels& pixels, const TLastPaint& last);
// The repaint a strip put off, once the images no longer update.
void RepaintIfPending(TWinControl* strip, bool& needsRepaint);
