/*
 * Answers each visual-style query with a fixed false, loading nothing.
 */
#include "platform/visual_styles.h"

bool LoadThemeLibrary() { return false; }
bool IsThemeActive() { return false; }
bool IsAppThemed() { return false; }
