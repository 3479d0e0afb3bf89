/*
 * Carries brackets and change flags up the document tree, from frame to phase to image to list.
 * Parent finds the next notifier through the owner's own Owner pointer at each call, so an object
 * that belongs to nothing still serves its own handlers and the chain just ends there. The list's
 * notifier is the top; it also tracks the dirty rectangle.
 */
#include "document/document_changes.h"

#include "document/document_list.h"
#include "foundation/geometry.h"

// ---- TNestedChanges ----

void TNestedChanges::DoChange(int32_t flags) {
  RefreshOwner(flags);
  TChanges::DoChange(flags);
  if (TChanges* parent = Parent()) parent->Changed(flags);
}

void TNestedChanges::DoBeginUpdate() {
  // Parent is looked up again when the bracket closes, so the parent's begin and end pair up only
  // if the owner stays in the same place in between.
  if (TChanges* parent = Parent()) parent->BeginUpdate();
}

void TNestedChanges::DoEndUpdate() {
  if (TChanges* parent = Parent()) parent->EndUpdate();
}

// ---- TFrameChanges ----

TFrameChanges::TFrameChanges(TFrame* owner) : TNestedChanges(owner) {}

TChanges* TFrameChanges::Parent() const {
  TPhase* phase = static_cast<TFrame*>(Owner)->Owner;
  return phase ? phase->Changes.get() : nullptr;
}

// ---- TPhaseChanges ----

TPhaseChanges::TPhaseChanges(TPhase* owner) : TNestedChanges(owner) {}

TChanges* TPhaseChanges::Parent() const {
  TImage* image = static_cast<TPhase*>(Owner)->Owner;
  return image ? image->Changes.get() : nullptr;
}

void TPhaseChanges::RefreshOwner(int32_t flags) { static_cast<TPhase*>(Owner)->RefreshCaches(flags); }

// ---- TImageChanges ----

TImageChanges::TImageChanges(TImage* owner) : TNestedChanges(owner) {}

TChanges* TImageChanges::Parent() const {
  TImages* list = static_cast<TImage*>(Owner)->Owner;
  return list ? list->Changes.get() : nullptr;
}

void TImageChanges::RefreshOwner(int32_t flags) { static_cast<TImage*>(Owner)->RefreshCaches(flags); }

// ---- TImagesChanges ----

TImagesChanges::TImagesChanges(TImages* owner) : TChanges(owner) {}

void TImagesChanges::AddDirtyRect(const TRect& rect) { DirtyRect = UnionRects(DirtyRect, rect); }

void TImagesChanges::DoChange(int32_t flags) {
  // The rectangle is only marked here and cleared at the next opening bracket, so the handlers of
  // this change can still read it.
  if (flags & dcmDirtyPicture) ResetDirtyRect = true;
  static_cast<TImages*>(Owner)->RefreshCaches(flags);
  TChanges::DoChange(flags);
}

void TImagesChanges::DoBeginUpdate() {
  if (ResetDirtyRect) {
    DirtyRect = TRect{};
    ResetDirtyRect = false;
  }
  // Handlers added during the loop wait for the next bracket, and the second test stops the loop
  // if handlers were removed meanwhile.
  int32_t count = BeginUpdateHandlers.Count;
  for (int32_t i = 0; i < count && i < BeginUpdateHandlers.Count; ++i) {
    TNotifyEvent handler = BeginUpdateHandlers.Items[i];
    handler(Owner);
  }
}

void TImagesChanges::DoEndUpdate() {
  int32_t count = EndUpdateHandlers.Count;
  for (int32_t i = 0; i < count && i < EndUpdateHandlers.Count; ++i) {
    TNotifyEvent handler = EndUpdateHandlers.Items[i];
    handler(Owner);
  }
}
