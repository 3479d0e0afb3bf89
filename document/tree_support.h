#pragma once
// Small helpers shared by the operations of the document tree: the index
// checks of its slot lists and the undo-record guard of its changes.
#include <cstdint>
#include <string>
#include <vector>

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

// The slot lists of the tree (an image's phases, a phase's frames, the
// document list's images) keep each item's Owner and Index right through
// these three operations alone.

// Puts Item into slot Index of Owner's List; the item that was there loses
// its owner when Owner still has it.
template <typename TItem, typename TOwner>
void PutOwnedSlot(std::vector<TItem*>& list, TOwner* owner, int32_t index, TItem* item) {
  CheckSlotIndex(index, static_cast<int32_t>(list.size()));
  TItem* old = list[static_cast<size_t>(index)];
  if (old == item) return;
  list[static_cast<size_t>(index)] = item;
  if (item) {
    item->Owner = owner;
    item->Index = index;
  }
  if (old && old->Owner == owner) {
    old->Owner = nullptr;
    old->Index = 0;
  }
}

// Opens Count empty slots at Index and renumbers the items after them.
template <typename TItem>
void InsertEmptySlots(std::vector<TItem*>& list, int32_t index, int32_t count) {
  if (count <= 0) return;
  const int32_t size = static_cast<int32_t>(list.size());
  if (index < 0 || index > size) RaiseListIndexError(index);
  list.insert(list.begin() + index, static_cast<size_t>(count), nullptr);
  for (int32_t i = index + count; i < size + count; ++i)
    if (TItem* item = list[static_cast<size_t>(i)]) item->Index = i;
}

// Frees every item of a list that is being destroyed, each slot cleared
// before its item goes, and empties it.
template <typename TItem>
void FreeOwnedSlots(std::vector<TItem*>& list) {
  for (TItem*& slot : list) {
    TItem* item = slot;
    slot = nullptr;
    delete item;
  }
  list.clear();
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
