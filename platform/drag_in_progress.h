#pragma once
// The drag in progress, of whatever kind (a dock's box, a strip's cells): at
// most one runs at a time, and whoever runs one says how to cancel it, so
// that something taking the mouse away from it, such as the progress
// dialog, can end it without a drop.
#include <functional>

// Owner's drag runs from now; Cancel ends it without a drop. Replaces any
// other: a new drag means the old one has ended.
void SetDragInProgress(const void* owner, std::function<void()> cancel);
// Owner's drag ended (nothing when another one runs by now).
void ClearDragInProgress(const void* owner);
bool IsDragInProgress();
// Cancels the drag in progress, if any.
void CancelDragInProgress();
