#pragma once
// The growth rule of every growing array of the program: steps of about 1.5x
// and 1.33x alternately, coarser units (256, 65536, 2^24 items) for large sizes.
#include <cstdint>

// The capacity to use when Count items exist and one more is needed.
int32_t GrowCapacity(int32_t count);

// The smallest capacity of the same scale that holds Count items.
int32_t FitCapacity(int32_t count);
