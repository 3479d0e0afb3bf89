#pragma once
// How the picture tools draw the drawing area: composing the background buffer
// (paper, paper picture, onion skins of the neighbouring frames) and the display
// buffer (background with the working picture), painting the client surface
// (margins, border, drop shadow, the zoomed picture, pixel grid and marks on
// transparent pixels), the symmetry axes of the paint tools and the navigator's
// thumbnail. All of them work on the global Area and the current frame of Images.
#include <array>
#include <cstdint>

#include "platform/types.h"

class TPixels;
class TImage;
class TFrame;

// Channel tables for the lines and marks drawn over the picture.
using TChannelTable = std::array<uint8_t, 256>;
const TChannelTable& GridDarkenTable();
const TChannelTable& GridLightenTable();
const TChannelTable& AxisDarkenTable();
const TChannelTable& AxisLightenTable();
const TChannelTable& MarkDarkenTable();
const TChannelTable& MarkLightenTable();

// 256 * the weighted length of the paper colour; light paper from $8000 on.
int32_t PaperBrightness(TColor paperColor);
bool IsLightPaper(TColor paperColor);

// Opacities of the onion skins.
constexpr uint8_t PrevTwoOpacity = 32;
constexpr uint8_t PrevOpacity = 48;
constexpr uint8_t NextOpacity = 64;

// A frame position in an image: phase and frame index; Valid false for none.
struct TFramePosition {
  int32_t Phase = 0;
  int32_t Frame = 0;
  bool Valid = false;
  friend bool operator==(const TFramePosition&, const TFramePosition&) = default;
};
// The onion-skin steps from a position of Image.
TFramePosition StepBack(const TImage* image, TFramePosition from);
TFramePosition StepForward(const TImage* image, TFramePosition from);
// The onion frames to draw for the current position and the set of skins, in
// drawing order (PrevTwo, Prev, Next; absent ones left out); Opacities beside.
struct TOnionFrames {
  int32_t Count = 0;
  std::array<const TFrame*, 3> Frames{};
  std::array<uint8_t, 3> Opacities{};
};
TOnionFrames GetOnionFrames(const TImage* image, TFramePosition current, uint8_t onionSkins);

// The skin's background picture laid tiled over the margins; nil (or a
// source answering nil) for none. Set by whoever owns the skins.
using TSkinPictureSource = const TPixels* (*)();
extern TSkinPictureSource CanvasSkinSource;

// Fills Area->BackgroundPixels inside its clip rectangle: paper, paper picture, onion skins.
void ComposePictureBackground();
// Area->DisplayPixels := Area->BackgroundPixels with Area->Pixels blended over, inside the clip rectangle.
void ComposePictureDisplay();
// The client painting of a picture tool: Pixels is the area's client buffer
// (client coordinates through its origin, the clip rectangle the part to paint).
void PaintPicture(TPixels* pixels);
// The paint tools' symmetry axes over the client buffer.
void PaintSymmetryAxes(TPixels* pixels);
// The same axes mapped through Darken on light paper and Lighten on dark paper.
void PaintSymmetryAxesWith(TPixels* pixels, const TChannelTable& darken, const TChannelTable& lighten);
// The navigator's thumbnail: the paper and the picture stretched into Rect.
void PaintPictureThumbnail(TPixels* pixels, const TRect& rect);
