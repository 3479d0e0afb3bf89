#pragma once
// The program's units start in one fixed order and stop in reverse; nothing
// relies on the order of static initialisation across files.

// Starts every unit up to the application object. False when the command
// line's files went to a running instance and this process should end.
bool InitializeUnits();

// Stops every unit that InitializeUnits started, last first.
void FinalizeUnits();
