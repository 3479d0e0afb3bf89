#pragma once
// Files dropped on a window from the desktop: a window that accepts them
// receives WM_DROPFILES (WParam: the drop) for every drop that carries local
// files, once the drop itself is over. Only file URLs of this machine count;
// other URLs in a drop are left out, and a drop without a local file is
// refused.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"

struct TDropHandle;
using HDROP = TDropHandle*;

void DragAcceptFiles(HWND window, bool accept);
// Index 0xFFFFFFFF: the number of files. Otherwise the file's name into
// Name and its length; 0 for an index past the end.
uint32_t DragQueryFile(HDROP drop, uint32_t index, std::string& name);
// The drop is done with. The drop lives until its message returns, so this
// only marks it.
void DragFinish(HDROP drop);

// Delivers a drop of these URLs to Window as the desktop would (for tests
// and headless runs); true when the window got WM_DROPFILES.
bool DeliverDroppedUrls(HWND window, const std::vector<std::string>& urls);
