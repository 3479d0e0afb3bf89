/*
 * Maps names to integers, ignoring case, with an open-addressed slot table over a dense item
 * array. Slots hold a hash and an item index, while items keep names and values in insertion
 * order. Lookups, insertions and deletions share a one-entry cache of the last name, hash and
 * slot, so even reading changes the object. Whatever rebuilds the slots must drop that cache.
 */
#include "foundation/hash.h"

#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"

uint32_t FoldedKeyHash(const std::string& name, uint8_t bits) {
  uint32_t h = 0;
  for (unsigned char c : name) h ^= (h << 5) + (h >> 2) + CaseFoldTable[c] + 1u;
  if (bits < 16) h = (h & 0xFFFF) ^ (h >> 16);
  if (bits < 8) h = (h & 0xFF) ^ (h >> 8);
  if (bits < 4) h = (h & 0xF) ^ (h >> 4);
  return h;
}

int32_t HashKeyName(const std::string& name, uint8_t bits) {
  uint32_t h = FoldedKeyHash(name, bits);
  uint32_t mask = (1u << bits) - 1u;
  // Folds the upper bits onto the lower ones: 0xAB with 4 bits gives 0xA ^ 0xB = 1.
  return static_cast<int32_t>((h >> bits) ^ (h & mask));
}

THash::THash(int32_t notFound) : NotFound(notFound) { Clear(); }

void THash::Clear() {
  Bits = 4;
  Mask = 15;
  Slots.assign(16, THashSlot{});
  // Capacity stays below the slot count, so a probe for an absent name meets an empty slot and
  // ends.
  Capacity = MulDiv64(16, 4, 5);
  Items.assign(Capacity, THashItem{});
  Count = 0;
  CachedName.clear();
  CachedSlot = -1;
}

int32_t THash::HashName(const std::string& name) const { return HashKeyName(name, Bits); }

int32_t THash::FindSlot(const std::string& name, int32_t hash) const {
  uint32_t slot = static_cast<uint32_t>(hash);
  // The step is odd and the table size a power of two, so probing reaches every slot before
  // repeating.
  uint32_t step = 2u * static_cast<uint32_t>(hash) + 0xDBDBDBDBu;
  while (Slots[slot].ItemIndex >= 0) {
    if (Slots[slot].Hash == hash && SameKeyText(Items[Slots[slot].ItemIndex].Name, name)) break;
    slot = (slot + step) & static_cast<uint32_t>(Mask);
  }
  return static_cast<int32_t>(slot);
}

int32_t THash::LookUp(const std::string& name) {
  // The cached slot may be an empty one, where Put then stores the item, so it stays right after
  // the insertion.
  if (CachedSlot >= 0 && CachedName == name) return CachedSlot;
  CachedName = name;
  CachedHash = HashName(name);
  CachedSlot = FindSlot(name, CachedHash);
  return CachedSlot;
}

bool THash::Exists(const std::string& name) { return Slots[LookUp(name)].ItemIndex >= 0; }

int32_t THash::Get(const std::string& name) {
  int32_t index = Slots[LookUp(name)].ItemIndex;
  return index >= 0 ? Items[index].Value : NotFound;
}

void THash::Rehash() {
  Slots.assign(Mask + 1, THashSlot{});
  for (int32_t i = 0; i < Count; ++i) {
    int32_t hash = HashName(Items[i].Name);
    int32_t slot = FindSlot(Items[i].Name, hash);
    Slots[slot] = THashSlot{hash, i};
  }
}

void THash::Put(const std::string& name, int32_t value) {
  int32_t slot = LookUp(name);
  if (Slots[slot].ItemIndex >= 0) {
    Items[Slots[slot].ItemIndex].Value = value;
    return;
  }
  if (Count == Capacity) {
    ++Bits;
    int32_t slots = 1 << Bits;
    Mask = slots - 1;
    Capacity = MulDiv64(slots, 4, 5);
    Items.resize(Capacity);
    Rehash();
    CachedSlot = -1;
    // Growing changes the hash width, so the slot found earlier is void; this also renews
    // CachedHash for the new slot.
    slot = LookUp(name);
  }
  Items[Count] = THashItem{name, value};
  Slots[slot] = THashSlot{CachedHash, Count};
  ++Count;
}

void THash::Delete(const std::string& name) {
  int32_t index = Slots[LookUp(name)].ItemIndex;
  if (index < 0) return;
  for (int32_t i = index + 1; i < Count; ++i) Items[i - 1] = std::move(Items[i]);
  --Count;
  Items[Count] = THashItem{};
  // Later items have moved down by one, and merely emptying a slot would cut the probe chains
  // running through it, so all slots are rebuilt.
  Rehash();
  CachedSlot = -1;
  CachedName.clear();
}
