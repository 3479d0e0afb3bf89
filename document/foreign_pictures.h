#pragma once
// Pictures other programs put on the clipboard: a PNG file, or a
// device-independent bitmap (a BMP file without its file header). They are
// read by the program's own PNG and BMP readers exactly as files of those
// kinds are read, with the same limits and the same messages.
#include <memory>

class TPixels;

// Whether the clipboard offers a PNG or a device-independent bitmap.
bool HasForeignPicture();

// The picture, inside an open clipboard bracket; nil when there is none. A
// PNG comes first, as it keeps transparency; when it cannot be read, a
// bitmap offered beside it is taken instead. A picture that cannot be read
// (damaged, too large, or of a kind not read) raises the reader's error,
// introduced as the clipboard's picture.
std::unique_ptr<TPixels> ReadForeignPicture();
