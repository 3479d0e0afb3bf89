#pragma once
// Creates the one Qt application object of the process on first call; later
// calls do nothing. Tests call it from their environment, the program from its
// start-up, so that merely listing tests needs no display.
void EnsureQtApplication();

// Destroys the Qt application object at the very end of the process.
void ShutdownQtApplication();
