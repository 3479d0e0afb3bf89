#pragma once
// Helpers shared by Generate, Transform, Minimize and Reverse: the level a
// selection describes, the selected phases of a document, and the progress
// dialog around the making of frames (nothing when there is no dialog).
#include <cstdint>
#include <string>
#include <vector>

#include "document/selections.h"

class TImage;
class TPhase;

enum class TSelectionLevel { Documents, Phases, Frames };
TSelectionLevel LevelOf(const TImagesSelection& selection);

// The slots of Count phases from First, taken circularly (none for an empty image).
std::vector<int32_t> CircularSlots(const TImage& image, int32_t first, int32_t count);

class TOperationProgress {
 public:
  TOperationProgress(const std::string& text, int32_t max);
  ~TOperationProgress();
  TOperationProgress(const TOperationProgress&) = delete;
  TOperationProgress& operator=(const TOperationProgress&) = delete;
  // One more frame made.
  void Step();

 private:
  bool Active = false;
  int32_t Position = 0;
};
