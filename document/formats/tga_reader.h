#pragma once
// The reader of uncompressed Truevision TGA files: colour-mapped and grey
// 8-bit, true-colour 16, 24 and 32-bit, in any of the four row orders.
#include <memory>

class TPixels;
class TStream;

// A new picture owned by the caller. Run-length and other forms give the
// unsupported-format error; a header that does not add up the load-format
// error; a size above 16384 the picture-too-large error.
std::unique_ptr<TPixels> LoadTGA(TStream& stream);
