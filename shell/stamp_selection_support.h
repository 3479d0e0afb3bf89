#pragma once
// What the stamp and the selection commands share: the two tools, the states
// their update routines test, and the stamp picture loaded and rendered to a
// size. Private to stamp_selection_commands.cpp and selection_commands.cpp.
#include <cstdint>
#include <memory>

#include "platform/types.h"

class TCommand;
class TCommands;
class TGraphic;
class TPixels;
class TSelectionTask;
class TStampTask;

namespace stamp_selection {

TSelectionTask* Selection();
TStampTask* Stamp();
// Images is inside an update bracket.
bool IsUpdating();
// Not updating, a current frame, and a stamp chosen.
bool IsStampReady();
// Not updating, a current frame, and a float.
bool IsSelectionReady();
// A ready selection whose tool is current and whose float is drawn.
bool IsSelectionShown();
// The command came from the drawing area (a stamp dropped there).
bool FromArea(const TCommand* command);

// The stamp file read as a graphic; nil when the file is missing or holds
// no picture that can be read.
std::unique_ptr<TGraphic> LoadStamp();
// The stamp's size at the stamp's scale, each side 1..16384.
TSize ScaledStampSize(const TGraphic& stamp);
// Size centred in the current frame's picture.
TRect CentredInFrame(TSize size);
// Graphic drawn to Width x Height: pictures stretched smoothly, metafiles
// rendered anti-aliased.
std::unique_ptr<TPixels> RenderToSize(TGraphic* graphic, int32_t width, int32_t height);

// The float is dropped unless it was lifted out of the picture and is still
// where and as it was.
void KeepOrDeleteFloat(TSelectionTask* selection);

void InstallSelectionRoutines(TCommands& set);

}  // namespace stamp_selection
