/*
 * Keeps one program-wide registration, an owner key with its cancel callback, which a newer drag
 * overwrites.
 */
#include "platform/drag_in_progress.h"

#include <utility>

namespace {
const void* DragOwner = nullptr;
std::function<void()> DragCancel;
}  // namespace

void SetDragInProgress(const void* owner, std::function<void()> cancel) {
  DragOwner = owner;
  DragCancel = std::move(cancel);
}

void ClearDragInProgress(const void* owner) {
  if (owner != DragOwner) return;
  DragOwner = nullptr;
  DragCancel = nullptr;
}

bool IsDragInProgress() { return DragOwner != nullptr; }

void CancelDragInProgress() {
  // Taken first: the cancel itself clears the registration.
  std::function<void()> cancel = std::move(DragCancel);
  DragOwner = nullptr;
  DragCancel = nullptr;
  // Runs last, with the registration already empty, so a drag that the callback registers stays
  // registered.
  if (cancel) cancel();
}
