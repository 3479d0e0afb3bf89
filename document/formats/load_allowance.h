#pragma once
// The picture memory a reader may take for a file, whatever its header asks:
// a fixed allowance and more for every byte of the file, so that a file of a
// few kilobytes cannot make a gigabyte of pictures. No honest file comes near
// it: the most compressed pictures give a few hundred bytes per file byte.
#include <cstdint>
#include <string>

#include "raster/allocation_budget.h"
#include "raster/picture_limits.h"  // LoadAllowance

class TStream;

// The refusal of a file past its allowance, naming the memory it would
// need: of a single picture, and of a file of several.
std::string PictureNeedsMemoryText(int64_t bytes);
std::string PicturesNeedMemoryText(int64_t bytes);
[[noreturn]] void RaisePicturesNeedMemory(int64_t bytes);

// Holds one open of a file or a clipboard picture to the allowance of its
// size: while it lives, every picture and working copy the readers make is
// charged (a frame made again for another entry or step counts again), and
// the one that would pass the allowance is refused (EOutOfResources) before
// its memory is taken, in the words of a single picture or of a file of
// several.
class TLoadAllowance {
 public:
  enum class TWords { Picture, Pictures };
  TLoadAllowance(int64_t fileBytes, TWords words);
  // For what is left of Stream from its position.
  TLoadAllowance(TStream& stream, TWords words);

  // Lets the open make Bytes more, for content of the file it has unpacked
  // (negative Bytes takes back what was let and not used).
  void Widen(int64_t bytes) { FBudget.Widen(bytes); }
  int64_t Left() const { return FBudget.Left(); }

 private:
  TAllocationBudget FBudget;
};
