#pragma once
// The writer of Truevision TGA files: uncompressed 32-bit true colour with an
// 8-bit straight alpha channel, rows bottom-up, and the version 2 footer.
class TPixels;
class TStream;

void WriteTGA(const TPixels& pixels, TStream& stream);
