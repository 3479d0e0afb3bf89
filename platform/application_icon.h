#pragma once
// The icon every window of the program shows in its frame and task bar.
#include <string>

// Takes the picture file (PNG, ICO, BMP) as the application's window icon.
// False, changing nothing, when the file holds no picture.
bool SetApplicationIconFile(const std::string& path);
