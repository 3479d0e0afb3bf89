#pragma once
// In-place quicksorts over index ranges: by an Integer key, or by a compare
// function over pointers. The pivot is the middle element; the smaller part
// is sorted by recursion and the larger by the loop, so the stack depth stays
// logarithmic. Equal elements may change order.
#include <cstdint>
#include <vector>

struct TSortItem {
  int32_t Value = 0;
  int32_t Key = 0;
};

struct TSortListItem {
  int32_t Index = 0;
  void* Item = nullptr;
};
using TSortList = std::vector<TSortListItem>;

// Negative, 0 or positive as A orders before, with or after B.
using TSortCompare = int32_t (*)(const TSortListItem& a, const TSortListItem& b, void* data);

// Sorts List[Lo..Hi] ascending by Key.
void SortByKey(int32_t lo, int32_t hi, TSortItem* list);
void SortByKey(int32_t lo, int32_t hi, std::vector<TSortItem>& list);

// Sorts List[Lo..Hi] ascending by Compare, which gets Data as its third argument.
void SortWithCompare(int32_t lo, int32_t hi, TSortList& list, void* data, TSortCompare compare);
