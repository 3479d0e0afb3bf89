#pragma once
// The short-cut dispatcher: a key combination runs the commands of
// CommandList bound to it. Only switched-on, enabled commands take part;
// among them only those of the highest short-cut priority run, in list
// order. Edit controls keep the keys that typing needs.
#include <cstdint>

#include "platform/keys.h"
#include "platform/types.h"

class TObject;

// True when the key stays with an edit control that has the focus: editing
// and movement keys always, letters unless Alt is down (with Ctrl only
// A, C, V, X and Z), digits and other keys unless Ctrl or Alt is down;
// never function keys, Esc or Alt itself.
bool IsEditControlKey(TShortCut code);

// Runs the matching commands of the highest priority, each tested again
// just before it runs (with Sender); false when no command matched.
bool ExecuteShortCut(TShortCut code, TObject* sender);

// How far Ctrl+arrow Key scrolls a picture area of Width x Height at Zoom
// percent: a quarter of the client plus one pixel per 100 % and one more.
// (0, 0) for other keys.
TPoint CtrlArrowScroll(uint16_t key, int32_t width, int32_t height, int32_t zoom);
