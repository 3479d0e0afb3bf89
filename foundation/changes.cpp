/*
 * Delivers change notices to subscribed handlers, either at once or gathered over a bracket of
 * BeginUpdate and EndUpdate calls. UpdateCount decides which: at zero, Changed goes straight to
 * DoChange; otherwise it only adds to PendingFlags. The outermost EndUpdate passes those flags on
 * and then calls the end-update handlers.
 */
#include "foundation/changes.h"

#include <exception>

#include "foundation/error_messages.h"

TChanges::TChanges(TObject* owner) : Owner(owner) {}

TChanges::~TChanges() {
  delete ChangeHandlers;
  delete BeginUpdateHandlers;
  delete EndUpdateHandlers;
}

void TChanges::BeginUpdate() {
  ++UpdateCount;
  if (UpdateCount == 1) {
    // Cleared before the handlers run, so flags they report through Changed join this bracket.
    PendingFlags = 0;
    DoBeginUpdate();
    Updating = true;
  }
}

void TChanges::EndUpdate() {
  // The count drops on every path, also when an end-update handler raises.
  struct TDecrement {
    int32_t& Count;
    ~TDecrement() { --Count; }
  } decrement{UpdateCount};
  if (UpdateCount == 1) {
    Updating = false;
    if (PendingFlags != 0) {
      // A raising change handler must not keep the end-update handlers from running.
      try {
        // The count is still 1 here, so a handler that opens its own bracket takes it to 2 and
        // back without announcing again. Changed(1) and Changed(4) in one bracket arrive as a
        // single call with 5.
        DoChange(PendingFlags);
      } catch (...) {
        ShowCurrentException();
      }
    }
    DoEndUpdate();
  }
}

void TChanges::Changed(int32_t flags) {
  if (UpdateCount == 0)
    DoChange(flags);
  else
    PendingFlags |= flags;
}

void TChanges::DoChange(int32_t flags) {
  if (!ChangeHandlers) return;
  // The count is taken at the start; the pass stays within the current length.
  int32_t count = ChangeHandlers->Count;
  // In a list of three, a fourth handler added during the pass does not lengthen it; if one is
  // removed, the second test ends the loop at two.
  for (int32_t i = 0; i < count && i < ChangeHandlers->Count; ++i) {
    TChangeEvent handler = ChangeHandlers->Items[i];
    handler(Owner, flags);
  }
}

void TChanges::DoBeginUpdate() {
  if (!BeginUpdateHandlers) return;
  int32_t count = BeginUpdateHandlers->Count;
  for (int32_t i = 0; i < count && i < BeginUpdateHandlers->Count; ++i) {
    TNotifyEvent handler = BeginUpdateHandlers->Items[i];
    handler(Owner);
  }
}

void TChanges::DoEndUpdate() {
  if (!EndUpdateHandlers) return;
  int32_t count = EndUpdateHandlers->Count;
  for (int32_t i = 0; i < count && i < EndUpdateHandlers->Count; ++i) {
    TNotifyEvent handler = EndUpdateHandlers->Items[i];
    handler(Owner);
  }
}

void TChanges::AddChangeHandler(const TChangeEvent& handler) {
  if (!ChangeHandlers) ChangeHandlers = new TMethods<TChangeEvent>;
  ChangeHandlers->Add(handler);
}

void TChanges::RemoveChangeHandler(const TChangeEvent& handler) {
  if (ChangeHandlers) ChangeHandlers->Remove(handler);
}

void TChanges::AddBeginUpdateHandler(const TNotifyEvent& handler) {
  if (!BeginUpdateHandlers) BeginUpdateHandlers = new TMethods<TNotifyEvent>;
  BeginUpdateHandlers->Add(handler);
}

void TChanges::RemoveBeginUpdateHandler(const TNotifyEvent& handler) {
  if (BeginUpdateHandlers) BeginUpdateHandlers->Remove(handler);
}

void TChanges::AddEndUpdateHandler(const TNotifyEvent& handler) {
  if (!EndUpdateHandlers) EndUpdateHandlers = new TMethods<TNotifyEvent>;
  EndUpdateHandlers->Add(handler);
}

void TChanges::RemoveEndUpdateHandler(const TNotifyEvent& handler) {
  if (EndUpdateHandlers) EndUpdateHandlers->Remove(handler);
}
