#pragma once
// The program's named pictures (the pictures of flat buttons): files
// ImagesFolder + "Resources\" + Name with the extension ".png" or ".bmp",
// found without regard to case.
#include <memory>
#include <string>

class TPixels;

// The picture of that name; nil when there is none or it cannot be read.
std::unique_ptr<TPixels> LoadResourcePicture(const std::string& name);
