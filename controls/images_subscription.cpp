/*
 * Ties a strip's three handlers to the document list's notifier and holds back its painting during
 * an update. PutOffPaintWhileUpdating sets the strip's own flag, and RepaintIfPending later clears
 * it and invalidates the window.
 */
#include "controls/images_subscription.h"

#include "document/document_changes.h"
#include "document/document_list.h"
#include "platform/controls.h"

void TImagesSubscription::Subscribe(const TNotifyEvent& beginUpdate, const TChangeEvent& change,
                                    const TNotifyEvent& endUpdate) {
  // Must run before the members are overwritten: removal needs the handlers that were added.
  Cancel();
  if (!Images) return;
  Subscribed = Images;
  BeginUpdate = beginUpdate;
  Change = change;
  EndUpdate = endUpdate;
  if (BeginUpdate) Images->Changes->AddBeginUpdateHandler(BeginUpdate);
  Images->Changes->AddChangeHandler(Change);
  Images->Changes->AddEndUpdateHandler(EndUpdate);
}

void TImagesSubscription::Cancel() {
  if (Subscribed && Images == Subscribed) {
    if (BeginUpdate) Images->Changes->RemoveBeginUpdateHandler(BeginUpdate);
    Images->Changes->RemoveChangeHandler(Change);
    Images->Changes->RemoveEndUpdateHandler(EndUpdate);
  }
  Subscribed = nullptr;
}

bool ImagesUpdating() { return Images && Images->Changes->GetUpdating(); }

bool PutOffPaintWhileUpdating(bool& needsRepaint, TPixels& pixels, const TLastPaint& last) {
  if (!ImagesUpdating()) return false;
  needsRepaint = true;
  last.Show(pixels);
  return true;
}

void RepaintIfPending(TWinControl* strip, bool& needsRepaint) {
  // During an update the flag stays set, so a later call still does the repaint.
  if (!needsRepaint || ImagesUpdating()) return;
  needsRepaint = false;
  if (strip->HandleAllocated()) strip->Invalidate();
}
