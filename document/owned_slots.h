#pragma once
// The slot lists of the document tree (a phase's frames, an image's phases,
// the document list's images) own their items; the slot operations live in
// document/tree_support.h.
#include <memory>
#include <vector>

template <typename TItem>
using TOwnedSlots = std::vector<std::unique_ptr<TItem>>;

// The items of the slots, borrowed, in slot order.
template <typename TItem>
std::vector<TItem*> BorrowedSlots(const TOwnedSlots<TItem>& list) {
  std::vector<TItem*> items;
  items.reserve(list.size());
  for (const auto& item : list) items.push_back(item.get());
  return items;
}
