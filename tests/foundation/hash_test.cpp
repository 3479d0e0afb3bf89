/*
 * Checks a name-to-number table that ignores case, returns a chosen value for unknown names and
 * keeps its items in insertion order. The tests follow it through replacing, growing and deleting,
 * since each of these must leave both lookups and order intact.
 */
#include "foundation/hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HashTest, CaseInsensitiveLookupAndNotFound) {
  // The constructor argument is what Get returns for an unknown name; Exists can tell it from a
  // stored value.
  THash hash(-7);
  hash.Put("Alpha", 1);
  EXPECT_EQ(hash.Get("ALPHA"), 1);
  EXPECT_TRUE(hash.Exists("alpha"));
  EXPECT_EQ(hash.Get("Beta"), -7);
  EXPECT_FALSE(hash.Exists("Beta"));
  hash.Put("aLPHA", 5);  // replaces, keeps the first spelling
  EXPECT_EQ(hash.GetCount(), 1);
  EXPECT_EQ(hash.GetItems()[0].Name, "Alpha");
  EXPECT_EQ(hash.Get("Alpha"), 5);
}

TEST(HashTest, GrowsByDoublingAndKeepsInsertionOrder) {
  THash hash(-1);
  EXPECT_EQ(hash.GetSlotCount(), 16);
  EXPECT_EQ(hash.GetCapacity(), 12);
  const int slots[] = {32, 64, 128, 256};
  // Capacity is four fifths of the slots, rounded down: 32 * 0.8 = 25.6 gives 25.
  const int capacities[] = {25, 51, 102, 204};
  int step = 0;
  for (int i = 0; i < 204; ++i) {
    // Read before Put, because the table grows when a new name meets a full table, not when the
    // last free place is taken.
    bool full = hash.GetCount() == hash.GetCapacity();
    hash.Put("Name" + std::to_string(i), i);
    if (full) {
      EXPECT_EQ(hash.GetSlotCount(), slots[step]) << i;
      EXPECT_EQ(hash.GetCapacity(), capacities[step]) << i;
      ++step;
    }
  }
  // It grows on adding to 12, 25, 51 and 102 items; the 204th name just fills the last size.
  EXPECT_EQ(step, 4);
  ASSERT_EQ(hash.GetCount(), 204);
  for (int i = 0; i < 204; ++i) {
    EXPECT_EQ(hash.GetItems()[i].Name, "Name" + std::to_string(i));
    EXPECT_EQ(hash.Get("NAME" + std::to_string(i)), i);
  }
}

TEST(HashTest, ThirteenNamesGiveThirtyTwoSlots) {
  THash hash(0);
  // The 13th name exceeds the capacity of 12 and doubles the 16 slots.
  for (int i = 0; i < 13; ++i) hash.Put(std::string(1, char('a' + i)), i + 1);
  EXPECT_EQ(hash.GetSlotCount(), 32);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(hash.GetItems()[i].Name, std::string(1, char('a' + i)));
    EXPECT_EQ(hash.Get(std::string(1, char('A' + i))), i + 1);
  }
}

TEST(HashTest, DeleteKeepsTheOthersInOrder) {
  THash hash(-1);
  hash.Put("One", 1);
  hash.Put("Two", 2);
  hash.Put("Three", 3);
  EXPECT_TRUE(hash.Exists("One"));  // leaves a cached lookup behind
  hash.Delete("one");
  // Deleting an unknown name changes nothing.
  hash.Delete("Absent");
  ASSERT_EQ(hash.GetCount(), 2);
  EXPECT_EQ(hash.GetItems()[0].Name, "Two");
  EXPECT_EQ(hash.GetItems()[1].Name, "Three");
  EXPECT_EQ(hash.Get("Two"), 2);
  EXPECT_EQ(hash.Get("Three"), 3);
  // The lookup made before the deletion must not answer here.
  EXPECT_EQ(hash.Get("One"), -1);
  hash.Put("One", 4);
  // A deleted name that is added again goes to the end, not to its old place.
  EXPECT_EQ(hash.GetItems()[2].Name, "One");
}

TEST(HashTest, NameHashStaysBelowTheSlotCount) {
  for (uint8_t bits = 2; bits < 20; ++bits)
    for (const char* name : {"", "a", "Zoom", "File|Open", "a much longer name with blanks"}) {
      // The hash serves as a slot number, so with 4 bits it must lie from 0 to 15, and it must not
      // depend on case.
      int32_t h = HashKeyName(name, bits);
      EXPECT_GE(h, 0);
      EXPECT_LT(h, 1 << bits);
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(toupper(c));
      EXPECT_EQ(HashKeyName(upper, bits), h);
    }
}

}  // namespace
