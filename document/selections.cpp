#include "document/selections.h"

namespace {

// One linear block [Index, Index+Count) deleted, NewCount items left.
TRangeSelection AfterLinearDelete(const TRangeSelection& s, int32_t index, int32_t count, int32_t newCount) {
  if (newCount <= 0) return TRangeSelection{};
  int32_t f = s.First;
  if (index < f) f = index + count < f ? f - count : index;
  int32_t l = s.First + s.Count - 1;
  if (index < l) l = index + count < l ? l - count : index;
  if (f > newCount - 1) f = newCount - 1;
  if (f < 0) f = 0;
  if (l > newCount - 1) l = newCount - 1;
  if (l < f) l = f;
  return TRangeSelection{f, l - f + 1, s.Current == s.First ? f : l};
}

}  // namespace

TRangeSelection SelectionAfterDelete(const TRangeSelection& selection, int32_t index, int32_t count,
                                     int32_t newCount) {
  int32_t oldCount = newCount + count;
  if (count > 0 && index + count > oldCount) {
    // The tail Index..end first, then the wrapped head 0..w-1 of what is left.
    int32_t tail = oldCount - index;
    int32_t head = count - tail;
    TRangeSelection s = AfterLinearDelete(selection, index, tail, oldCount - tail);
    if (oldCount - tail <= 0) return TRangeSelection{};
    // The head deletion sees the selection in the list without the tail.
    return AfterLinearDelete(s, 0, head, newCount);
  }
  return AfterLinearDelete(selection, index, count, newCount);
}
