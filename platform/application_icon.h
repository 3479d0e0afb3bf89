#pragma once
// The icon every window of the program shows in its frame and task bar.
#include <string>

// Takes the picture file (PNG, ICO, BMP) as the application's window icon.
// False, changing nothing, when the file holds no picture.
bool SetApplicationIconFile(const std::string& path);

// Reads the pictures of the file on a thread of its own, for the
// SetApplicationIconFile of the same file to take (the start-up goes on
// meanwhile); a call for another file reads its own. Once per process until
// taken; joined by FinishReadingApplicationIcon at the latest.
void StartReadingApplicationIcon(const std::string& path);
// Waits for a reading ahead and drops what it read (the shutdown of the Qt
// application calls it).
void FinishReadingApplicationIcon();
