#pragma once
// The BMP file with straight alpha that other programs read as alpha: 32 bits
// per pixel, a version-4 header (108 bytes) whose bit fields give blue,
// green, red and alpha in that byte order, rows bottom-up. The BMP kind is
// written in this form; the DIB kind and the program's own stored pictures
// keep the packed DIB of TPixels (alpha stored as 255 - alpha).
#include <memory>

class TDIB;
class TPixels;
class TStream;

// The file header, the 108-byte header and the pixels as they are.
void WriteAlphaBMP(const TPixels& pixels, TStream& stream);

// When Stream holds a 32-bit BMP with a version-3, 4 or 5 header and the
// bit fields above (any other writer's alpha file of this layout too), a new
// 32-bit TDIB of it, its fourth byte 255 - alpha as every 32-bit DIB of the
// program holds it; otherwise nullptr with the stream where it was. Sides
// above 16384 give the picture-too-large error, data shorter than the
// picture the stream read error.
std::unique_ptr<TDIB> ReadAlphaBMP(TStream& stream);
// The same file read straight into a picture (the alpha as it is stored),
// as ReadAlphaBMP's DIB assigned to a TPixels would give; nullptr likewise.
std::unique_ptr<TPixels> ReadAlphaBMPPixels(TStream& stream);
