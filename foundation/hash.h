#pragma once
// A case-insensitive map from names to Integers with open addressing. Items
// keep their insertion order, so readers can walk them by index.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"

struct THashSlot {
  int32_t Hash = 0;
  int32_t ItemIndex = -1;  // -1: empty
};
using THashTable = std::vector<THashSlot>;

struct THashItem {
  std::string Name;
  int32_t Value = 0;
};
using THashItems = std::vector<THashItem>;

class THash : public TObject {
 public:
  // NotFound is what Get answers for an absent name.
  explicit THash(int32_t notFound);

  // Empties the map: 16 slots, room for 12 items.
  void Clear();
  bool Exists(const std::string& name);
  int32_t Get(const std::string& name);
  void Put(const std::string& name, int32_t value);
  void Delete(const std::string& name);

  // Items[0 .. Count-1] in insertion order; the vector's length is Capacity.
  const THashItems& GetItems() const { return Items; }
  int32_t GetCount() const { return Count; }
  int32_t GetCapacity() const { return Capacity; }
  int32_t GetSlotCount() const { return Mask + 1; }

 private:
  int32_t HashName(const std::string& name) const;
  int32_t FindSlot(const std::string& name, int32_t hash) const;
  // The slot of Name, through the one-entry cache.
  int32_t LookUp(const std::string& name);
  void Rehash();

  THashTable Slots;
  THashItems Items;
  int32_t Capacity = 0;
  int32_t Count = 0;
  int32_t Mask = 0;
  uint8_t Bits = 0;
  int32_t NotFound;
  std::string CachedName;
  int32_t CachedHash = 0;
  int32_t CachedSlot = -1;
};

// The name hash shared by THash and the settings tree: every character folded
// to upper case, the 32-bit sum folded down by the table width 2^Bits.
uint32_t FoldedKeyHash(const std::string& name, uint8_t bits);
// The first slot of Name in a table of 2^Bits slots: (h shr Bits) xor (h and
// Mask) of the folded hash h; always below 2^Bits.
int32_t HashKeyName(const std::string& name, uint8_t bits);
