/*
 * Asks the registry on each call and caches nothing here.
 */
#include "widgets/skin_size.h"

#include "widgets/skin.h"

int32_t SkinSize() { return Skins ? Skins->Size : TSkins::DefaultSize; }
