#pragma once
// The platform clipboard in plain C++ terms. Formats are numbers: the few
// standard ones below, and registered ones (0xC000 and up) that carry a name;
// on the platform each is a MIME type ("image/bmp" for device-independent
// bitmaps, one of ours for each registered name). Everything is written at
// once: nothing is rendered on demand.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clipboard_bytes.h"
#include "platform/graphics.h"
#include "platform/messages.h"

// Standard formats (the classic numbers). A device-independent bitmap is
// format 8 (CF_DIB): a packed DIB here, a BMP file on the platform.
enum : TClipboardFormat {
  CF_TEXT = 1,
  CF_BITMAP = 2,
  CF_METAFILEPICT = 3,
  CF_UNICODETEXT = 13,
  CF_ENHMETAFILE = 14,
};
constexpr TClipboardFormat ClipboardDIBFormat = 8;
// A PNG file ("image/png"), the picture form most other programs read and
// write; a number of our own, outside the classic and the registered ranges.
constexpr TClipboardFormat ClipboardPNGFormat = 0x8000;

// The number of a named format: the same name (ASCII case-blind) always gives
// the same number, 0xC000 and up; '' gives 0.
TClipboardFormat RegisterClipboardFormat(const std::string& name);
// The registered name of a format; '' for standard or unknown ones.
std::string GetClipboardFormatName(TClipboardFormat format);
// The MIME type that stands for a format; '' when it has none.
std::string ClipboardFormatMimeType(TClipboardFormat format);

// False while there is no GUI application (the clipboard cannot be used).
bool ClipboardAvailable();
bool ClipboardHasFormat(TClipboardFormat format);
// The data of a format now on the clipboard; false when it is not there.
bool ReadClipboardFormat(TClipboardFormat format, std::vector<uint8_t>& data);
// The same data copied once into the memory Place gives for its size; false
// when the format is not there or Place gives nullptr.
bool ReadClipboardFormatInto(TClipboardFormat format, const std::function<uint8_t*(size_t)>& place);
using TClipboardContent = std::vector<std::pair<TClipboardFormat, TClipboardBytes>>;
// Replaces the whole clipboard content (empty: clears it). The clipboard
// shares the bytes rather than copying them; while this program holds the
// clipboard, reading them back copies them once, straight from there. False
// when the platform clipboard cannot be used or a format has no MIME type.
bool WriteClipboard(const TClipboardContent& content);
// The formats (with their data) now on the clipboard that have a number here;
// data this program put there is shared, not copied.
TClipboardContent ReadClipboardContent();

// Plain text as all programs exchange it, in UTF-8; '' when the clipboard
// holds none or cannot be used. Writing replaces the whole content and,
// unlike WriteClipboard, is reported to the listener: a picture that was
// there is gone.
std::string ReadClipboardText();
void WriteClipboardText(const std::string& text);

// Window receives WM_CLIPBOARDUPDATE when another program changes the
// clipboard (changes made through WriteClipboard are not reported) and
// WM_ACTIVATEAPP (WParam 1) when the application becomes active. 0 stops.
void SetClipboardListener(HWND window);
