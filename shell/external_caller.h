#pragma once
// The outside caller of external-edit mode: the finish signal named by "/E:"
// is a POSIX named semaphore the caller made; the program posts it when it
// ends so that the caller knows the picture is back.
#include <string>

// True for a name the signal may have: 1 to 200 letters, digits, '.', '_'
// and '-' (no path, nothing the system would read as a folder).
bool IsValidFinishEventName(const std::string& name);
// Opens the caller's semaphore; nil when the name is not valid or no such
// semaphore exists (the program then simply does not signal).
void* OpenFinishEvent(const std::string& name);
// Posts the semaphore and closes it; nothing for nil.
void SignalAndCloseFinishEvent(void* event);
