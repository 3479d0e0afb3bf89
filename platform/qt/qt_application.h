#pragma once
// Creates the one Qt application object of the process on first call; later
// calls do nothing. Tests call it from their environment, the program from its
// start-up, so that merely listing tests needs no display.
void EnsureQtApplication();

// Fills Qt's font database on a thread of its own (the font configuration
// read and every installed font listed: some 6 ms), for the program's
// start-up to go on meanwhile; the first text waits for it on the database's
// own lock. A bare window pays none of it. The thread is joined by
// ShutdownQtApplication, which a process that starts it must reach.
void StartListingFonts();

// Destroys the Qt application object at the very end of the process.
void ShutdownQtApplication();
