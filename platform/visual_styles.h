#pragma once
// The system's visual styles. On our platforms there is no theme library:
// every control draws in the classic look.

// True when a theme library could be loaded (never here).
bool LoadThemeLibrary();
// The theme is active for the desktop and the application (never here).
bool IsThemeActive();
bool IsAppThemed();
