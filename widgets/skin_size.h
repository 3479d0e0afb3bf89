#pragma once
// The interface size in percent by which gadgets scale: the skins registry's
// Size, so tool skins and every other control scale alike. Before the
// registry exists it is the registry's starting size, 33.
#include <cstdint>

int32_t SkinSize();
