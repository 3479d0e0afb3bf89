#pragma once
// What the painting-state command files share: the shape-tool steps every
// family returns through, and the install functions of the split files
// (paint_commands.cpp calls them).
#include "shell/commands.h"

// The shape tool made current last is the current tool.
bool ShapeToolInUse();
// Makes the shape tool made current last current again.
void ReturnToShapeTool();

// Installs routines that run only while the painting state exists.
void RouteEditor(TCommands& set, TCommand* command, TCommands::TExecuteRoutine execute,
                 TCommands::TUpdateRoutine update = {});

// "Nib|" and "Brush|" (brush_commands.cpp).
void InstallNibRoutines(TCommands& set);
void InstallBrushRoutines(TCommands& set);
