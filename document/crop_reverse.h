#pragma once
// Crop to content and reverse; the operations are TImages::Minimize and
// TImages::Reverse.
class TFrame;

// A new frame cropped to the bounds of the pixels with alpha above 0, its hot
// spot on the same picture point; nil when no pixel is visible.
TFrame* MinimizeFrame(TFrame* frame);
