#pragma once
// What the File and Edit routines ask of the program's state: whether the
// documents are updating, which control decides the level a command acts on,
// whether the selection tool holds a float, what the clipboard holds, and the
// words that name the items in hints. Private to the File and Edit family.
#include <cstdint>
#include <string>

#include "platform/graphics.h"

class TCommand;
class TCommands;
class TComponent;
class TSelectionTask;
class TTextTask;

namespace fileedit {

// The documents are inside an update bracket.
bool IsBusy();
// The control the command was invoked for, else the program control that
// holds the keyboard focus (nil when none does).
TComponent* DecidingControl(TCommand* command);
bool IsImageBox(const TComponent* control);
bool IsPhaseBox(const TComponent* control);
bool IsFrameBox(const TComponent* control);
// The command's component is none of the organiser strips.
bool FromCanvas(TCommand* command);
// The selection tool when it is current and holds a float outside its
// define mode; nil otherwise.
TSelectionTask* ActiveFloat();
// The selection tool when it is current; nil otherwise.
TSelectionTask* CurrentSelectionTask();
// The text tool when it is current; nil otherwise.
TTextTask* CurrentTextTask();
// Exactly one frame of the current phase is selected.
bool OneFrameSelected();
// The first of these the clipboard holds: the selection's own format, the
// three document formats, then the plain pictures; 0 for none.
TClipboardFormat ClipboardFormat();
bool IsPlainPicture(TClipboardFormat format);
// The frame rule: the command acts on frames rather than phases.
bool IsFrameLevel(TComponent* deciding);

enum class TLevel : uint8_t { Images, Phases, Frames };
// "frame" or "frames" by Count, and so on.
std::string ItemNoun(TLevel level, int32_t count);

// Lifts the current frame's whole picture into the selection tool's float.
void SelectWholePicture();

void InstallFileRoutines(TCommands& set);
void InstallUndoRoutines(TCommands& set);
void InstallCutCopyRoutines(TCommands& set);
void InstallPasteRoutines(TCommands& set);
void InstallInsertDeleteRoutines(TCommands& set);
void InstallSelectAllRoutines(TCommands& set);

}  // namespace fileedit
