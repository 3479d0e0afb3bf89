/*
 * Both functions read one table, CapacitySteps, indexing it with the count shifted right by 0, 8,
 * 16 or 24 bits and shifting the entry back.
 */
#include "foundation/capacity.h"

#include <cstdint>

#include "foundation/lookup_tables.h"

int32_t GrowCapacity(int32_t count) {
  if (count < 0) return 0;
  if (count < 512) return CapacitySteps[count];
  if (count < 0x20000) return CapacitySteps[count >> 8] << 8;
  if (count < 0x2000000) return CapacitySteps[count >> 16] << 16;
  if (count < 0x60000000) return CapacitySteps[count >> 24] << 24;
  return INT32_MAX;
}

// For positive counts this equals GrowCapacity(count - 1): 513 reads entry 512 >> 8 = 2.
int32_t FitCapacity(int32_t count) {
  if (count <= 0) return 0;
  if (count <= 512) return CapacitySteps[count - 1];
  if (count <= 0x20000) return CapacitySteps[(count - 1) >> 8] << 8;
  if (count <= 0x2000000) return CapacitySteps[(count - 1) >> 16] << 16;
  if (count <= 0x60000000) return CapacitySteps[(count - 1) >> 24] << 24;
  return INT32_MAX;
}
