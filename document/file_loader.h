#pragma once
// Whole picture files for the rest of the program: as documents or a single
// graphic, as the first picture, or as the first picture in a TPixels. Each
// returns a new object the caller frees, or nil for an unknown extension.
#include <string>

class TObject;
class TGraphic;
class TPixels;

// A TImages for native, QVW, GIF, ICO, CUR and ANI files; a graphic otherwise
// (TDIB, TPixels, TPNGImage, TMetafile). Callers tell them apart by class.
TObject* LoadFileAsImages(const std::string& fileName);
// The first picture; nil when the file holds none.
TGraphic* LoadFileAsGraphic(const std::string& fileName);
// The first picture as a TPixels; nil when the file holds none.
TPixels* LoadFileAsPixels(const std::string& fileName);
