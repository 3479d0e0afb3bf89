#pragma once
// The picture memory a reader may take for a file, whatever its header asks:
// a fixed allowance and more for every byte of the file, so that a file of a
// few kilobytes cannot make a gigabyte of pictures. No honest file comes near
// it: the most compressed pictures give a few hundred bytes per file byte.
#include <algorithm>
#include <cstdint>

constexpr int64_t FreeLoadBytes = int64_t(240) << 20;
constexpr int64_t LoadBytesPerFileByte = 1024;

// The bytes of pictures and working memory a file of FileBytes may take.
inline int64_t LoadAllowance(int64_t fileBytes) {
  return FreeLoadBytes + LoadBytesPerFileByte * std::clamp<int64_t>(fileBytes, 0, int64_t(1) << 40);
}
