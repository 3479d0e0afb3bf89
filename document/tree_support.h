#pragma once
// Small helpers shared by the operations of the document tree: the index
// checks of its slot lists and the undo-record guard of its changes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/owned_slots.h"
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
// document list's images) own their items and keep each item's Owner and
// Index right through these operations alone.
// Puts Item into slot Index of Owner's List and hands back the item that was
// there, which loses its owner.
template <typename TItem, typename TOwner>
[[nodiscard]] std::unique_ptr<TItem> PutOwnedSlot(TOwnedSlots<TItem>& list, TOwner* owner, int32_t index,
                                                  std::type_identity_t<std::unique_ptr<TItem>> item) {
  CheckSlotIndex(index, static_cast<int32_t>(list.size()));
  std::unique_ptr<TItem> old = std::exchange(list[static_cast<size_t>(index)], std::move(item));
  if (TItem* placed = list[static_cast<size_t>(index)].get()) {
    placed->Owner = owner;
    placed->Index = index;
  }
  if (old && old->Owner == owner) {
    old->Owner = nullptr;
    old->Index = 0;
  }
  return old;
}

// The item in slot Index (nil for an empty slot); raises unless the slot exists.
template <typename TItem>
TItem* OwnedSlotAt(const TOwnedSlots<TItem>& list, int32_t index) {
  CheckSlotIndex(index, static_cast<int32_t>(list.size()));
  return list[static_cast<size_t>(index)].get();
}

// Gives the items from slot From to the end the numbers of their slots.
template <typename TItem>
void RenumberOwnedSlots(TOwnedSlots<TItem>& list, int32_t from) {
  for (int32_t i = from; i < static_cast<int32_t>(list.size()); ++i)
    if (TItem* item = list[static_cast<size_t>(i)].get()) item->Index = i;
}

// Opens Count empty slots at Index and renumbers the items after them.
template <typename TItem>
void InsertEmptySlots(TOwnedSlots<TItem>& list, int32_t index, int32_t count) {
  if (count <= 0) return;
  const int32_t size = static_cast<int32_t>(list.size());
  if (index < 0 || index > size) RaiseListIndexError(index);
  list.resize(list.size() + static_cast<size_t>(count));
  std::rotate(list.begin() + index, list.end() - count, list.end());
  RenumberOwnedSlots(list, index + count);
}

// Deletes the Count slots from Index on, with their items, and renumbers the
// items after them; raises, deleting nothing, unless all of them exist.
template <typename TItem>
void EraseOwnedSlots(TOwnedSlots<TItem>& list, int32_t index, int32_t count) {
  if (count <= 0) return;
  if (index < 0 || count > static_cast<int32_t>(list.size()) - index)
    RaiseListIndexError(index < 0 ? index : index + count - 1);
  list.erase(list.begin() + index, list.begin() + index + count);
  RenumberOwnedSlots(list, index);
}

// Frees every item of a list that is being destroyed, each slot cleared
// before its item goes, and empties it.
template <typename TItem>
void FreeOwnedSlots(TOwnedSlots<TItem>& list) {
  for (std::unique_ptr<TItem>& slot : list) {
    std::unique_ptr<TItem> item = std::move(slot);
  }
  list.clear();
}

// Items taken out of their slots for a rearrangement, found again by
// address. Reserve is the only step that allocates, so a rearrangement
// reserves before it takes anything.
template <typename TItem>
class TTakenItems {
 public:
  void Reserve(size_t count) {
    Items.reserve(count);
    Addresses.reserve(count);
  }
  // Within the reserved room; nil is ignored.
  void Add(std::unique_ptr<TItem> item) {
    if (!item) return;
    Items.push_back(std::move(item));
    Sorted = false;
  }
  // The item at Address (nil when not held), out of the pool.
  std::unique_ptr<TItem> Take(const TItem* address) {
    if (!Sorted) Sort();
    auto at = std::lower_bound(Addresses.begin(), Addresses.end(), address, std::less<const TItem*>());
    if (at == Addresses.end() || *at != address) return nullptr;
    return std::move(Items[static_cast<size_t>(at - Addresses.begin())]);
  }

 private:
  void Sort() {
    std::sort(Items.begin(), Items.end(),
              [](const auto& a, const auto& b) { return std::less<const TItem*>()(a.get(), b.get()); });
    Addresses.clear();
    for (const auto& item : Items) Addresses.push_back(item.get());
    Sorted = true;
  }

  std::vector<std::unique_ptr<TItem>> Items;
  std::vector<const TItem*> Addresses;  // of Items, sorted with them
  bool Sorted = true;
};

// Puts the items of List into the slots again in the order Order gives by
// address (the same items, as many); nothing moves unless all fit.
template <typename TItem, typename TOwner>
void ArrangeOwnedSlots(TOwnedSlots<TItem>& list, TOwner* owner, const std::vector<TItem*>& order) {
  TTakenItems<TItem> taken;
  taken.Reserve(list.size());
  for (int32_t i = 0; i < static_cast<int32_t>(list.size()); ++i)
    taken.Add(PutOwnedSlot(list, owner, i, nullptr));
  for (int32_t i = 0; i < static_cast<int32_t>(order.size()); ++i)
    (void)PutOwnedSlot(list, owner, i, taken.Take(order[static_cast<size_t>(i)]));
}

// Before a frame or phase that undo records still point at goes: takes it
// out of them, those of its image's history or, while it is outside the
// tree, those of the global undo list.
template <typename TItem>
void ForgetInUndoRecords(TItem* item) {
  if (item->UndoReferences <= 0) return;
  if (TUndoHistory* history = item->GetHistory())
    history->ForgetObject(item);
  else if (UndoList)
    UndoList->ForgetObject(item);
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

// Deletes every frame slot of a phase that has left its image; its frames
// have moved on already. The phase's caches follow (phases.cpp).
void EmptyPhaseSlots(TPhase* phase);
