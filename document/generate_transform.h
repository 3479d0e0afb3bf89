#pragma once
// Generate and Transform: new frames made from the selected ones by a resize,
// a rotation and flips, reached step by step (Generate, which inserts the new
// frames or phases) or at once (Transform, which replaces the frames). The
// operations themselves are TImages::Generate and TImages::Transform.
#include <cstdint>
#include <functional>
#include <string>

#include "document/selections.h"

class TFrame;
class TImages;

struct TGenerateOptions : TImagesSelection {
  int32_t Count = 1;    // steps, at least 1
  int32_t Width = 100;  // reached at the last step, percent of the source or pixels
  bool IsWidthPercent = true;
  int32_t Height = 100;
  bool IsHeightPercent = true;
  bool IsProportional = false;
  double Angle = 0;             // degrees clockwise, reached at the last step
  bool FlipHorizontal = false;  // progressive
  bool FlipVertical = false;
  bool IsAntialiasing = true;
};

struct TTransformOptions : TImagesSelection {
  int32_t Width = 100;
  bool IsWidthPercent = true;
  int32_t Height = 100;
  bool IsHeightPercent = true;
  bool IsProportional = false;
  double Angle = 0;
  bool FlipHorizontal = false;
  bool FlipVertical = false;
  bool IsAntialiasing = true;
};

// Step Step of Options.Count made from Frame; a new frame for the caller.
TFrame* GenerateStep(TFrame* frame, int32_t step, const TGenerateOptions& options);
// Frame resized, rotated and flipped; a new frame for the caller.
TFrame* TransformFrame(TFrame* frame, const TTransformOptions& options);

// The shared walk of Transform and Minimize: every selected frame is replaced
// by Make(frame) at the level the selection describes, one undo step per
// document or phase, with progress. Make may return nil: the frame stays.
using TFrameMaker = std::function<TFrame*(TFrame*)>;
void ReplaceSelectedFrames(TImages& images, const TImagesSelection& selection, const std::string& caption,
                           const std::string& progressText, const TFrameMaker& make);
