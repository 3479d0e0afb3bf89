#pragma once
// The limits every reader holds a picture to before it allocates anything:
// the largest side a picture may have, the memory a file of a given size may
// take, and what run-length data may make.
#include <algorithm>
#include <cstdint>

// The picture memory a reader may take for a file, whatever its header asks:
// a fixed allowance and more for every byte of the file, so that a file of a
// few kilobytes cannot make a gigabyte of pictures.
constexpr int64_t FreeLoadBytes = int64_t(240) << 20;
constexpr int64_t LoadBytesPerFileByte = 1024;

// The bytes of pictures and working memory a file of FileBytes may take.
inline int64_t LoadAllowance(int64_t fileBytes) {
  return FreeLoadBytes + LoadBytesPerFileByte * std::clamp<int64_t>(fileBytes, 0, int64_t(1) << 40);
}

// Raises the picture-too-large error ("... at most 16384 x 16384 ...") when
// either side is above 16384. Call it before any side is multiplied.
void CheckPictureSize(int64_t width, int64_t height);

// Whether Size bytes of run-length data may make a Width x Height picture.
// A run pair sets at most 255 pixels, and every encoder writes one at least
// per 255 pixels of each row, so data of an eighth of that covers the
// picture. Less leaves most of it unset, as a blank bitmap stored as its end
// code does: such data may make a picture within the memory a file of its
// size may take, so that a short header cannot make a huge empty picture.
// No data at all, not even the end code, is a damaged header.
bool RunLengthDataMayMake(int64_t size, int64_t width, int64_t height);
