#pragma once
// Small helpers shared by the operations of the document tree: the index
// checks of its slot lists and the undo-record guard of its changes.
#include <cstdint>
#include <string>

#include "foundation/undo.h"
#include "platform/exceptions.h"

class TPhase;

// The class library's list error for an index outside the list.
[[noreturn]] inline void RaiseListIndexError(int32_t index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Raises unless 0 <= Index < Count.
inline void CheckSlotIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count) RaiseListIndexError(index);
}

// Runs Change; when it fails, the undo record made for it (or nil) is freed,
// which takes it out of its history, and the error goes on.
template <typename Change>
void RecordedChange(TUndo* undo, Change&& change) {
  try {
    change();
  } catch (...) {
    delete undo;
    throw;
  }
}

// Clears and deletes every frame slot of a phase that has left its image; the
// frames stay wherever they are now. The phase's caches follow (phases.cpp).
void EmptyPhaseSlots(TPhase* phase);
