#pragma once
// The view family's files install their commands through these (view_commands.cpp
// calls them), and share the one test of a busy document list.
class TCommands;

// "GoTo|" and "Play|" (view_navigation_commands.cpp).
void InstallGoToRoutines(TCommands& set);
void InstallPlayRoutines(TCommands& set);
// "Zoom|", "OnionSkin|", "Color|" and "Transparency|" (view_display_commands.cpp).
void InstallZoomOnionSkinRoutines(TCommands& set);
void InstallColorRoutines(TCommands& set);

// The documents are inside an update: commands that change them wait.
bool ImagesBusy();
