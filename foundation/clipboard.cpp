/*
 * Moves data between the program and the platform's clipboard inside counted Open and Close
 * brackets. Reads give out fresh blocks kept in Lent, while writes gather in Pending, which from
 * the first write on stands for the whole content until the outermost Close passes it to
 * WriteClipboard. Change notices travel as messages to the object's own window, whose WndProc
 * calls OnChange. The stream methods sit on top and need the clipboard open.
 */
#include "foundation/clipboard.h"

#include <cstring>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"

TClipboard* Clipboard = nullptr;

TClipboard::TClipboard() {
  Window = AllocateHWnd(MakeMethod(this, &TClipboard::WndProc));
  SetClipboardListener(Window);
}

TClipboard::~TClipboard() {
  // The listener goes first, so that no notice is directed at a window that is gone.
  SetClipboardListener(0);
  DeallocateHWnd(Window);
  FreeLent();
}

void TClipboard::Open() {
  if (OpenCount == 0) {
    if (!ClipboardAvailable()) RaiseError(txtClipboardCannotOpen, "");
    Changed = false;
  }
  ++OpenCount;
}

void TClipboard::Close() {
  // A surplus Close is ignored, so the count never falls below zero.
  if (OpenCount <= 0) return;
  if (--OpenCount > 0) return;
  FreeLent();
  bool written = true;
  if (Writing) {
    written = WriteClipboard(Pending);
    Writing = false;
    Pending.clear();
  }
  // The count is 0 by now, so this posts the message instead of setting Changed again. A failed
  // write is raised last, after the bracket's state is reset and the notice posted.
  if (Changed) NotifyChange();
  if (!written) RaiseError(txtClipboardCannotClose, "");
}

void TClipboard::Clear() {
  Open();
  try {
    // Writing with an empty Pending means replacing everything with nothing; a later SetAsHandle
    // in an outer bracket then skips reading the old formats.
    Writing = true;
    Pending.clear();
    NotifyChange();
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

bool TClipboard::HasFormat(TClipboardFormat format) {
  if (Writing) {
    for (const auto& item : Pending)
      if (item.first == format) return true;
    return false;
  }
  return ClipboardHasFormat(format);
}

void TClipboard::CheckOpen() const {
  if (OpenCount <= 0) RaiseError(ErrorTemplate, "Clipboard is not opened.");
}

HGLOBAL TClipboard::GetAsHandle(TClipboardFormat format) {
  CheckOpen();
  HGLOBAL block = nullptr;
  // The data is copied once, straight into the block.
  auto place = [&block](size_t size) -> uint8_t* {
    block = GlobalAlloc(GMEM_MOVEABLE, size);
    return block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  };
  bool found = false;
  if (Writing) {
    const TClipboardBytes* data = nullptr;
    for (const auto& item : Pending)
      if (item.first == format) data = &item.second;
    if (data) {
      uint8_t* at = place(data->size());
      if (at && !data->empty()) std::memcpy(at, data->data(), data->size());
      found = at != nullptr;
    }
  } else {
    found = ReadClipboardFormatInto(format, place);
  }
  if (block) GlobalUnlock(block);
  if (!found) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  Lent.push_back(block);
  return block;
}

void TClipboard::StartWriting() {
  if (Writing) return;
  // Writing without Clear keeps the other formats already there.
  Pending = ReadClipboardContent();
  Writing = true;
}

void TClipboard::SetAsHandle(TClipboardFormat format, HGLOBAL block) {
  // Checked before the block is touched: on this error the caller still owns it, and
  // SaveToClipboard relies on that when it frees the block.
  CheckOpen();
  // The block's memory becomes the format's data as it stands, uncopied.
  TClipboardBytes data;
  if (block) {
    const size_t size = size_t(GlobalSize(block));
    data = TClipboardBytes::Adopt(GlobalDetach(block), size);
  }
  StartWriting();
  bool replaced = false;
  for (auto& item : Pending)
    if (item.first == format) {
      item.second = std::move(data);
      replaced = true;
      break;
    }
  if (!replaced) Pending.emplace_back(format, std::move(data));
  NotifyChange();
}

void TClipboard::NotifyChange() {
  if (OpenCount == 0)
    PostMessage(Window, WM_CLIPBOARD_CHANGED, 0, 0);
  else
    Changed = true;
}

void TClipboard::FreeLent() {
  for (HGLOBAL block : Lent) GlobalFree(block);
  Lent.clear();
}

void TClipboard::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLIPBOARDUPDATE:
    case WM_CLIPBOARD_CHANGED:
      if (OnChange) OnChange(this);
      message.Result = 0;
      break;
    case WM_ACTIVATEAPP:
      // Goes through NotifyChange, so an activation during a bracket is reported once at its end.
      NotifyChange();
      break;
    default:
      break;
  }
}

void TClipboardStream::LoadFromClipboard(TClipboardFormat format) {
  Clear();
  Attach(Clipboard->GetAsHandle(format));
}

void TClipboardStream::SaveToClipboard(TClipboardFormat format) {
  int32_t size = static_cast<int32_t>(GetSize());
  Trim();
  HGLOBAL block = GetHandle();
  // SetAsHandle takes the block's full size as the data length, so spare room must go: 100 bytes
  // in a 128-byte block are reallocated to 100.
  if (block && GlobalSize(block) != static_cast<uint64_t>(size)) {
    GlobalUnlock(block);
    HGLOBAL smaller = GlobalReAlloc(block, static_cast<uint64_t>(size), GMEM_MOVEABLE);
    if (smaller) block = smaller;
    GlobalLock(block);
  }
  bool owned = GetCapacity() > 0;
  Attach(nullptr);  // detached, not freed
  if (!owned) {
    // Borrowed memory is not ours to give: hand over a copy.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, block ? GlobalSize(block) : 0);
    if (copy && block) std::memcpy(GlobalLock(copy), GlobalLock(block), GlobalSize(block));
    if (copy) GlobalUnlock(copy);
    if (block) GlobalUnlock(block);
    block = copy;
  }
  try {
    Clipboard->SetAsHandle(format, block);
  } catch (...) {
    GlobalFree(block);
    throw;
  }
}

void InitializeClipboard() {
  if (!Clipboard) Clipboard = new TClipboard;
}

void FinalizeClipboard() {
  delete Clipboard;
  // Cleared so that a later InitializeClipboard makes a new one.
  Clipboard = nullptr;
}
