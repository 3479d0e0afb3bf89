#include "widgets/skin_size.h"

namespace {
int32_t Size = 33;
}

int32_t SkinSize() { return Size; }
void SetSkinSize(int32_t percent) { Size = percent; }
