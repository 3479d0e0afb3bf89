#pragma once
// Work that has no part in the first picture of the program, such as the
// window icon (some 256 x 256 pixels converted and sent to the display), done
// once the first paint of any window has gone to the screen, so that the
// start-up shows its window sooner.
#include <functional>

// Runs Task from the message loop after the first window paint of the process,
// or after a second without one (a program started minimised); at once when
// that paint is already past. Tasks run in the order they came.
void RunAfterFirstPaint(std::function<void()> task);

// Called by the window system after each paint of a window.
void NoteWindowPainted();

// Drops the tasks that have not run (the shutdown of the Qt application).
void DropTasksAfterFirstPaint();
