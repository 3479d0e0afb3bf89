#pragma once
// The program's cursor files: ImagesFolder + "Resources\" + Name + ".cur",
// found without regard to case. The tools register their screen cursors
// from them, and fall back to a drawn picture when a file is missing.
#include <functional>
#include <string>

#include "platform/controls.h"
#include "platform/forms.h"

// Image from the first picture of the cursor file Name, with its hot spot;
// false when there is no such file or it cannot be read.
bool LoadResourceCursor(const std::string& name, TCursorImage& image);

// Registers cursor Id with the screen once: from the file Shadowed when
// Shadow (the system draws cursor shadows), else from Plain; from Drawn when
// that file is missing or bad (without Drawn, the screen keeps its own
// cursor for Id). Nothing without a screen.
void RegisterResourceCursor(TCursor id, const std::string& plain, const std::string& shadowed, bool shadow,
                            const std::function<TCursorImage()>& drawn);
