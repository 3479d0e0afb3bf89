#pragma once
// Decoding of one icon or cursor image: a PNG file, or a BMP colour bitmap of
// 1 to 32 bits followed by its AND mask (the header's height counts both).
#include <cstddef>
#include <cstdint>
#include <memory>

class TPixels;
class TAnimationFrameList;
class TStream;

// A new picture from Size bytes of entry data; Budget is charged before the
// pixels are made. Bad data gives the load-format error.
std::unique_ptr<TPixels> ReadIconImage(const uint8_t* data, size_t size, TAnimationFrameList& budget);

// The head of an icon directory: 1 for icons, 2 for cursors, and the number
// of entries that follow.
struct TIconDirectoryHead {
  uint16_t Type = 0;
  int32_t Count = 0;
};
// Reads the head at the stream's position; a file that is neither an icon
// nor a cursor gives the load-format error.
TIconDirectoryHead ReadIconDirectoryHead(TStream& stream);
