#pragma once
// The skin size in percent by which gadgets scale (33 by default), until the
// skins registry owns it.
#include <cstdint>

int32_t SkinSize();
void SetSkinSize(int32_t percent);
