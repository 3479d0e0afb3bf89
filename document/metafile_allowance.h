#pragma once
// What opening a metafile as a picture of its own size may take: its picture
// and the working rows of its rendering, held to the allowance of a file of
// its size, so that a few bytes declaring a huge picture are refused before
// the memory is taken; and the drawing its records ask for, held likewise,
// so that a few bytes drawing the same huge shape a thousand times are
// refused before the time is spent.
#include <cstdint>
#include <string>

#include "platform/types.h"

class TMetafile;

// The bytes rendering Metafile at its own size takes, picture and working rows.
int64_t MetafilePictureBytes(const TMetafile& metafile);
// The bytes rendering a Width x Height part of a metafile takes.
int64_t MetafilePartBytes(int32_t width, int32_t height);
// The allowance of a metafile read from a file: tied to the bytes it holds.
int64_t MetafileAllowance(const TMetafile& metafile);

// The rendered pixels a metafile may draw, tied to the bytes it holds: a
// fixed allowance and more for every byte.
constexpr int64_t FreeDrawingPixels = int64_t(5) << 28;
constexpr int64_t DrawingPixelsPerFileByte = 8192;
int64_t MetafileDrawingAllowance(const TMetafile& metafile);
// The rendered pixels of the picture and of what its records reach when
// Metafile is drawn into Placed (picture pixels) of a Width x Height picture,
// at the rendering's 4 x 4 per picture pixel when AntiAliased, on both grounds.
int64_t MetafileDrawingCost(const TMetafile& metafile, const TRect& placed, int32_t width, int32_t height,
                            bool antiAliased);
// The refusal of a metafile whose drawing would pass its allowance.
std::string MetafileDrawingText(int64_t pixels);

// Raises the other picture readers' refusal, saying what the picture would
// need, when that is more than Allowance; then refuses a drawing (at its own
// size, smoothed) past the drawing allowance.
void CheckMetafileAllowance(const TMetafile& metafile, int64_t allowance);
// The same with a drawing allowance of its own.
void CheckMetafileAllowance(const TMetafile& metafile, int64_t allowance, int64_t drawingAllowance);
// The same for the Width x Height part of a picture into which the metafile
// is drawn at Placed, with a file's allowances.
void CheckMetafilePartAllowance(const TMetafile& metafile, const TRect& placed, int32_t width,
                                int32_t height, bool antiAliased);
