#pragma once
// Decoding of one icon or cursor image: a PNG file, or a BMP colour bitmap of
// 1 to 32 bits followed by its AND mask (the header's height counts both).
#include <cstddef>
#include <cstdint>
#include <memory>

class TPixels;
class TAnimationFrameList;

// A new picture from Size bytes of entry data; Budget is charged before the
// pixels are made. Bad data gives the load-format error.
std::unique_ptr<TPixels> ReadIconImage(const uint8_t* data, size_t size, TAnimationFrameList& budget);
