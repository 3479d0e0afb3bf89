#pragma once
// The command families. Each installs the execute and update routines of its
// commands into the command set (TCommands::Route) when the set is made.
class TCommands;

// "File|" and "Edit|" (file_edit_commands.cpp).
void InstallFileEditRoutines(TCommands& set);
// "View|", "GoTo|", "Play|", "OnionSkin|", "Zoom|", "Color|",
// "Transparency|" (view_commands.cpp).
void InstallViewRoutines(TCommands& set);
// "Paint|", "Motif|", "Bump|", "Symmetry|", "Nib|", "Brush|"
// (paint_commands.cpp).
void InstallPaintRoutines(TCommands& set);
// "Shape|" and its text commands (shape_text_commands.cpp).
void InstallShapeTextRoutines(TCommands& set);
// "Stamp|" and "Selection|" (stamp_selection_commands.cpp).
void InstallStampSelectionRoutines(TCommands& set);
// "Animation|", "Phases|", "Frames|" (animation_commands.cpp).
void InstallAnimationRoutines(TCommands& set);
// "Help|" and "Other|" (help_other_commands.cpp).
void InstallHelpOtherRoutines(TCommands& set);
