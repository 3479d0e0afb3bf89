#pragma once
// An ordered, duplicate-free list of method pointers: the storage behind every
// handler list of the program. The array grows by the program's capacity steps.
#include <cstdint>
#include <vector>

#include "foundation/capacity.h"
#include "platform/method.h"
#include "platform/object.h"

template <typename Method>
class TMethods : public TObject {
 public:
  // The stored methods; the vector's size is the capacity, Count the entries in use.
  std::vector<Method> Items;
  int32_t Count = 0;

  // Appends Method unless an equal one is already in the list.
  void Add(const Method& method) {
    if (IndexOf(method) >= 0) return;
    Items.resize(GrowCapacity(Count));
    Items[Count] = method;
    ++Count;
  }

  // Removes the first equal entry, keeping the order of the others.
  void Remove(const Method& method) {
    for (int32_t i = 0; i < Count; ++i)
      if (Items[i] == method) {
        Delete(i);
        return;
      }
  }

  // Removes the entry at Index (below Count); a negative Index does nothing.
  void Delete(int32_t index) {
    if (index < 0 || index >= Count) return;
    for (int32_t i = index + 1; i < Count; ++i) Items[i - 1] = Items[i];
    --Count;
    Items[Count] = Method();
    Items.resize(FitCapacity(Count));
  }

  // Index of the equal entry, searching from the end; -1 when absent.
  int32_t IndexOf(const Method& method) const {
    for (int32_t i = Count - 1; i >= 0; --i)
      if (Items[i] == method) return i;
    return -1;
  }

  const Method& operator[](int32_t index) const { return Items[index]; }
};
