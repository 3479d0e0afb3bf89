#pragma once
// The windows of another program that started ours to edit a picture: an X
// window id given on the command line. Nothing here blocks or waits for that
// program, and every call is harmless when the window does not exist. None
// of it exists on offscreen (the calls answer false).
#include <cstdint>

#include "platform/messages.h"

// The X client message type the notify window receives; its first 32-bit
// value carries the message number.
extern const char* const ExternalNotifyAtomName;

// Whether an X window with this id exists.
bool ExternalWindowExists(uint32_t xWindow);
// Makes the X window the owner (transient-for) of the top-level Form.
bool SetExternalOwner(HWND form, uint32_t xWindow);
// Asks the window manager to activate the X window.
bool ActivateExternalWindow(uint32_t xWindow);
// Asks the window manager to iconify the X window.
bool IconifyExternalWindow(uint32_t xWindow);
// From now on, minimising the top-level Form also iconifies the X window
// (the caller's window goes down with ours).
bool IconifyExternalWindowWith(HWND form, uint32_t xWindow);
// Sends the X window a client message of ExternalNotifyAtomName with Value,
// without waiting for an answer.
bool NotifyExternalWindow(uint32_t xWindow, uint32_t value);
