#pragma once
// The program's clipboard: nested Open/Close brackets, data moved in and out
// as global-memory blocks (TClipboardStream), and one change notice (OnChange)
// after the outermost Close that changed something, delivered by the message
// loop. Changes made by other programs, and the application becoming active,
// call OnChange too. What is written in a bracket reaches the platform's
// clipboard at the outermost Close, all at once.
#include <cstdint>
#include <vector>

#include "foundation/global_memory.h"
#include "foundation/memory_streams.h"
#include "platform/clipboard_bridge.h"
#include "platform/controls.h"
#include "platform/method.h"
#include "platform/object.h"

// Posted to the clipboard's window: report a change now.
constexpr uint32_t WM_CLIPBOARD_CHANGED = WM_USER + 1;

class TClipboard : public TObject {
 public:
  TClipboard();
  ~TClipboard() override;

  // The outermost Open raises the cannot-open text when the platform's
  // clipboard cannot be used (OpenCount stays 0).
  void Open();
  // The outermost Close writes what the bracket changed, frees the blocks that
  // GetAsHandle lent, and posts the change notice.
  void Close();
  // Empties the clipboard (in its own bracket).
  void Clear();
  bool HasFormat(TClipboardFormat format);
  // The clipboard's block of Format (nullptr when absent), owned by the
  // clipboard and valid until the outermost Close. Raises when not open.
  HGLOBAL GetAsHandle(TClipboardFormat format);
  // Hands Block to the clipboard, which owns it from then on. Raises when not open.
  void SetAsHandle(TClipboardFormat format, HGLOBAL block);
  // Posts a notice outside a bracket; inside one, the last Close reports it.
  void NotifyChange();

  HWND GetWindow() const { return Window; }
  int32_t GetOpenCount() const { return OpenCount; }

  TNotifyEvent OnChange;

  virtual void WndProc(TMessage& message);

 protected:
  HWND Window = 0;
  int32_t OpenCount = 0;
  bool Changed = false;

 private:
  void CheckOpen() const;
  void StartWriting();
  void FreeLent();

  bool Writing = false;  // the bracket replaces the content with Pending
  TClipboardContent Pending;
  std::vector<HGLOBAL> Lent;  // blocks given out by GetAsHandle
};

class TClipboardStream : public TGlobalMemoryStream {
 public:
  // Empties the stream and reads the clipboard's block of Format (not owned;
  // readable while the clipboard stays open). An absent format leaves it empty.
  void LoadFromClipboard(TClipboardFormat format);
  // Gives the data to the clipboard as Format; the stream is empty afterwards.
  void SaveToClipboard(TClipboardFormat format);
};

// The global clipboard, made by InitializeClipboard and freed by FinalizeClipboard.
extern TClipboard* Clipboard;
void InitializeClipboard();
void FinalizeClipboard();
