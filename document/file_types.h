#pragma once
// The table of file types the program knows and the look-up of a file's type
// by its extension.
#include <cstdint>
#include <string>

using TFileKind = int32_t;
constexpr TFileKind fkPVX = 0;  // native document
constexpr TFileKind fkQVF = 1;  // older native document
constexpr TFileKind fkIMP = 2;
constexpr TFileKind fkQVW = 3;  // legacy QVW
constexpr TFileKind fkBMP = 4;
constexpr TFileKind fkDIB = 5;
constexpr TFileKind fkJPEG = 6;
constexpr TFileKind fkGIF = 7;
constexpr TFileKind fkICO = 8;
constexpr TFileKind fkCUR = 9;
constexpr TFileKind fkMetafile = 10;
constexpr TFileKind fkTGA = 11;
constexpr TFileKind fkANI = 12;
constexpr TFileKind fkPNG = 13;

struct TFileTypeInfo {
  TFileKind Kind;
  const char* Extension;  // upper case with the dot
  bool CanLoad;
  bool CanSave;
  bool IsMultiFrame;
};

constexpr int32_t FileTypeCount = 16;
constexpr TFileTypeInfo FileTypes[FileTypeCount] = {
    {fkPVX, ".PVX", true, true, true},        {fkQVF, ".QVF", true, true, true},
    {fkIMP, ".IMP", true, false, false},      {fkQVW, ".QVW", true, false, false},
    {fkBMP, ".BMP", true, true, false},       {fkDIB, ".DIB", true, true, false},
    {fkJPEG, ".JPG", true, true, false},      {fkJPEG, ".JPEG", true, true, false},
    {fkGIF, ".GIF", true, true, true},        {fkICO, ".ICO", true, true, true},
    {fkCUR, ".CUR", true, true, true},        {fkMetafile, ".WMF", true, false, false},
    {fkMetafile, ".EMF", true, false, false}, {fkTGA, ".TGA", true, true, false},
    {fkANI, ".ANI", true, true, true},        {fkPNG, ".PNG", true, true, false},
};

// The file name's extension from the last dot (dot included; empty without
// one), letters a to z in upper case.
std::string FileExtensionUpper(const std::string& fileName);
// The index into FileTypes of the file's type, or -1.
int32_t FileTypeOf(const std::string& fileName);
