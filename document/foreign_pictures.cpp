#include "document/foreign_pictures.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "document/file_loader.h"
#include "document/file_types.h"
#include "foundation/clipboard.h"
#include "foundation/error_messages.h"
#include "foundation/load_notes.h"
#include "foundation/texts/txt_consts.h"
#include "platform/clipboard_bridge.h"
#include "platform/exceptions.h"
#include "raster/pixels.h"

namespace {

// A device-independent bitmap as the BMP file it was cut from. The pixel
// offset is left 0: the readers then find the pixels after the header and
// colour table, where a bitmap on the clipboard has them.
void AsBitmapFile(TClipboardStream& dib, TMemoryStream& file) {
  const int64_t size = dib.GetSize();
  file.SetSize(14 + size);
  uint8_t* out = file.Memory();
  std::memset(out, 0, 14);
  out[0] = 'B';
  out[1] = 'M';
  // A clipboard block holds less than 2 GiB: its size fits the field.
  const uint32_t total = uint32_t(14 + size);
  for (int i = 0; i < 4; ++i) out[2 + i] = uint8_t(total >> (8 * i));
  if (size > 0) std::memcpy(out + 14, dib.GetMemory(), size_t(size));
  file.SetPosition(0);
}

// The block of Format read as a file of Kind; a bitmap first gets back the
// file header it lost on the way to the clipboard.
std::unique_ptr<TPixels> ReadBlock(TClipboardFormat format, TFileKind kind) {
  TClipboardStream block;
  block.LoadFromClipboard(format);
  if (format != ClipboardDIBFormat) {
    block.SetPosition(0);
    return LoadPixelsFromStream(kind, block);
  }
  TMemoryStream file;
  AsBitmapFile(block, file);
  return LoadPixelsFromStream(kind, file);
}

// The picture of one format, read as a file of Kind; its errors say that the
// clipboard's picture is what failed. A picture the reader could read only in
// part is refused too: unlike a file, nothing would tell the user of it.
std::unique_ptr<TPixels> ReadFormat(TClipboardFormat format, TFileKind kind, const char* name) {
  try {
    ClearLoadNotes();
    std::unique_ptr<TPixels> picture = ReadBlock(format, kind);
    std::string notes;
    for (const std::string& note : TakeLoadNotes()) notes += (notes.empty() ? "" : " ") + note;
    if (!notes.empty()) throw Exception(notes);
    return picture;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    throw Exception(FormatText(txtPastePictureFailed, name) + " " + e.Message, e.Reason);
  }
}

}  // namespace

bool HasForeignPicture() {
  return Clipboard->HasFormat(ClipboardPNGFormat) || Clipboard->HasFormat(ClipboardDIBFormat);
}

std::unique_ptr<TPixels> ReadForeignPicture() {
  const bool hasBitmap = Clipboard->HasFormat(ClipboardDIBFormat);
  if (Clipboard->HasFormat(ClipboardPNGFormat)) {
    try {
      return ReadFormat(ClipboardPNGFormat, fkPNG, "PNG");
    } catch (const Exception&) {
      if (!hasBitmap) throw;
      // The bitmap's error would hide the first one: the PNG's is said.
      std::exception_ptr first = std::current_exception();
      try {
        return ReadFormat(ClipboardDIBFormat, fkBMP, "BMP");
      } catch (const Exception&) {
        std::rethrow_exception(first);
      }
    }
  }
  if (hasBitmap) return ReadFormat(ClipboardDIBFormat, fkBMP, "BMP");
  return nullptr;
}
