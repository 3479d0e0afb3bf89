#pragma once
// Reading a BMP file straight into a TPixels: the pixels and errors of a TDIB
// read from the file and assigned to the picture, without the DIB's own copy
// of the picture in between, so that opening a BMP file holds the picture
// once.
class TPixels;
class TStream;

// Reads the file (its file header first) into Pixels. Uncompressed rows pass
// through a buffer of about a megabyte, a band at a time; run-length data is
// read whole (it is the smaller) and the pixels it skips are opaque black.
void LoadBitmapFileIntoPixels(TStream& stream, TPixels& pixels);
