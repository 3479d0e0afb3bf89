#pragma once
// Whether themed drawing is in effect. The binding is made once at start-up
// and asked anew on every paint; without a theme library (always so here)
// every control keeps its classic drawing and nothing is shown.

extern bool ThemesBound;

// True when the theme library loaded.
void BindThemes();
void UnbindThemes();
// Bound, and the theme active for the desktop and the application.
bool IsThemed();
