/*
 * Defines the seed that Random and RandomFloat share, starting at 0.
 */
#include "platform/system.h"

uint32_t RandSeed = 0;
