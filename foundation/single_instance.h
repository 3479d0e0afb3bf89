#pragma once
// The single-instance hand-over: a second start with "/SINGLEINSTANCE" gives
// its files to the instance already running and ends.
//
// The file list travels as one block over the per-user local socket of the
// platform layer: Int32 Count, then Count times an Int32 Length and Length
// bytes of an absolute file name (UTF-8, no terminator), little-endian. The
// receiver takes a block only from a process of the same user and only when
// the whole of it is sound; the handler sees nothing else.
//
// Receiving is polled: the shell starts the receiver, registers its handler
// and calls PollFileListReceiver from a timer on the GUI thread, where the
// handler then runs. Nothing is ever read or delivered on another thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/method.h"

// Limits of a block the receiver takes.
constexpr size_t MaxFileListSize = 1u << 20;
constexpr int32_t MaxFileListCount = 4096;
// How long a second instance waits for the running one to answer.
constexpr int HandOverTimeoutMs = 5000;

// The block for Names, in the order given.
std::vector<uint8_t> BuildFileListCopyData(const std::vector<std::string>& names);

// Reads a block into Names. False, with Names left empty, unless the block is
// exactly Count entries with every length in bounds and nothing after the
// last one, within the limits above; a name that is empty or holds a zero
// byte is refused too.
bool ReadFileListCopyData(const uint8_t* data, size_t size, std::vector<std::string>& names);

// The socket path of the running instance: the main window class name in the
// user's runtime folder; '' when there is no safe place for it.
std::string FileListSocketPath();

// The start-up step: with "/SINGLEINSTANCE", outside external-edit mode and
// without "/C:", hands the command-line files (made absolute) to a running
// instance. True when this process should end: the running instance was
// asked to come to the front (no files) or took the files. False when no
// instance answers or it refused the files: this one starts normally.
bool HandOverToRunningInstance();
// The hand-over of a start-up: when no instance answers, this one starts the
// receiver at once, before any window, so that a start a moment later finds
// it; of two starts at the same moment, the one that takes the receiver
// first runs and the other hands its files to it. True as above.
bool HandOverOrTakeReceiver();

// The settings unit's start-up, in its fixed order: standard folders, command
// line, user folders, hand-over. True when the files went to the running
// instance and this process should end at once, before any window exists.
// Raises EConvertError for a bad "/A:" or "/W:" value.
bool InitializeSettings();
// Clears the folders and the command-line globals.
void FinalizeSettings();

// The shell's receiver of handed-over files: True when it takes them (it
// opens them in order); False refuses them (external-edit or one-picture
// mode). An empty list asks the running instance to come to the front.
using TFileListHandler = TMethodPointer<bool(const std::vector<std::string>& names)>;
void SetFileListHandler(const TFileListHandler& handler);

// Starts listening for second instances. False when another instance already
// listens or no socket can be made; the program then runs without receiving.
bool StartFileListReceiver();
// Serves what second instances sent; never blocks. From the GUI thread.
void PollFileListReceiver();
void StopFileListReceiver();
