/*
 * Reports themed drawing, asking for the theme's state only once BindThemes has succeeded.
 */
#include "widgets/xp_themes.h"

#include "platform/visual_styles.h"

bool ThemesBound = false;

void BindThemes() { ThemesBound = LoadThemeLibrary(); }

void UnbindThemes() { ThemesBound = false; }

bool IsThemed() { return ThemesBound && IsThemeActive() && IsAppThemed(); }
