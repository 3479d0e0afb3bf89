/*
 * Tests the two in-place sorts, which order the items between two inclusive indexes: one by an
 * integer key, the other by a comparison function that is handed a pointer of the caller's.
 */
#include "foundation/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system.h"

namespace {

TEST(SortingTest, SortByKeyMatchesAReferenceSortOverRandomInput) {
  // A fixed seed makes a failure repeatable.
  RandSeed = 12345;
  for (int n : {0, 1, 2, 3, 10, 100, 1000}) {
    std::vector<TSortItem> items(n);
    // The keys come from a range about a third as wide as n, which forces duplicates, and are
    // shifted down to get negative ones too.
    for (int i = 0; i < n; ++i) items[i] = TSortItem{i, Random(n / 3 + 1) - n / 6};
    std::vector<int32_t> keys;
    for (const auto& item : items) keys.push_back(item.Key);
    // For n = 0 the range is 0 to -1 and must be left alone.
    SortByKey(0, n - 1, items);
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(items[i].Key, keys[i]);
    std::vector<bool> seen(n);  // every value is still there once
    for (const auto& item : items) seen[item.Value] = true;
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
  }
}

TEST(SortingTest, SortByKeySortsOnlyTheRange) {
  std::vector<TSortItem> items = {{0, 9}, {1, 3}, {2, 2}, {3, 1}, {4, 0}};
  SortByKey(1, 3, items);
  EXPECT_EQ(items[0].Key, 9);
  EXPECT_EQ(items[1].Key, 1);
  EXPECT_EQ(items[3].Key, 3);
  EXPECT_EQ(items[4].Key, 0);
}

int32_t CompareLength(const TSortListItem& a, const TSortListItem& b, void* data) {
  // Counts its calls through data, which proves that the pointer came through.
  ++*static_cast<int*>(data);
  auto la = static_cast<std::string*>(a.Item)->size(), lb = static_cast<std::string*>(b.Item)->size();
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

TEST(SortingTest, SortWithComparePassesData) {
  std::vector<std::string> words = {"ccc", "a", "dddd", "bb", ""};
  TSortList list;
  for (size_t i = 0; i < words.size(); ++i) list.push_back({static_cast<int32_t>(i), &words[i]});
  int calls = 0;
  SortWithCompare(0, static_cast<int32_t>(list.size()) - 1, list, &calls, &CompareLength);
  EXPECT_GT(calls, 0);
  // The lengths are 3, 1, 4, 2 and 0; none is equal to another, so there is only one right order.
  const int32_t order[] = {4, 1, 3, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i].Index, order[i]);
}

}  // namespace
