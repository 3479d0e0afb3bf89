/*
 * Sorts a range of a list in place with one template quicksort, called either with a comparison of
 * keys or with the caller's compare function. Both bounds are inclusive and are not checked
 * against the list's size; a range with lo >= hi is left as it is.
 */
#include "foundation/sorting.h"

#include <utility>

namespace {

// One quicksort for both forms; Less(a, b) and Greater(a, b) compare elements.
template <typename T, typename Order>
void QuickSort(int32_t lo, int32_t hi, T* list, const Order& order) {
  while (lo < hi) {
    int32_t i = lo;
    int32_t j = hi;
    // The unsigned sum of two large indices cannot overflow. The pivot is a copy because swaps may
    // move its element.
    T pivot = list[static_cast<int32_t>((static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) >> 1)];
    do {
      while (order(list[i], pivot) < 0) ++i;
      while (order(list[j], pivot) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(list[i], list[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Here j < i, and an element between them equals the pivot, so it belongs to neither part.
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(lo, j, list, order);
      lo = i;
    } else {
      if (i < hi) QuickSort(i, hi, list, order);
      hi = j;
    }
  }
}

}  // namespace

void SortByKey(int32_t lo, int32_t hi, TSortItem* list) {
  QuickSort(lo, hi, list, [](const TSortItem& a, const TSortItem& b) {
    return a.Key < b.Key ? -1 : (a.Key > b.Key ? 1 : 0);
  });
}

void SortByKey(int32_t lo, int32_t hi, std::vector<TSortItem>& list) {
  if (list.empty()) return;
  SortByKey(lo, hi, list.data());
}

void SortWithCompare(int32_t lo, int32_t hi, TSortList& list, void* data, TSortCompare compare) {
  if (list.empty()) return;
  QuickSort(lo, hi, list.data(),
            [data, compare](const TSortListItem& a, const TSortListItem& b) { return compare(a, b, data); });
}
