#pragma once
// Copy and paste of documents, phases and frames: three private clipboard
// formats carrying the native layout (whole documents, one image payload,
// one phase record), plus a 24-bit DIB of a single copied frame for other
// programs. The operations are TImages::CopyToClipboard and the Paste...
// members; the stream functions below are the formats themselves.
#include "document/native_format.h"
#include "platform/graphics.h"
#include "platform/object.h"

class TImages;
class TStream;

// The three registered formats (0 until InitializeDocumentClipboard).
extern TClipboardFormat ImagesClipboardFormat;
extern TClipboardFormat ImageClipboardFormat;
extern TClipboardFormat PhaseClipboardFormat;
// Registers the three formats under their names of the text table.
void InitializeDocumentClipboard();

// Writes the selection of Options in the private format it calls for and
// returns that format: whole documents, phases of one document, or frames of
// one phase; 0 (nothing written) when the selection is none of them.
TClipboardFormat WriteDocumentClipboardData(TImages& images, const TSaveOptions& options, TStream& stream);
// A new TImages (without undo), TImage or TPhase read from a block of one of
// the private formats; nil for other formats. Damaged data raises the native
// reader's errors.
TObject* ReadDocumentClipboardData(TClipboardFormat format, TStream& stream);
// What the clipboard holds, as a new object for the caller: a TImages, TImage
// or TPhase from the private formats, else a TBitmap or TMetafile, else
// another program's PNG or bitmap as a TPixels (foreign_pictures.h: one that
// cannot be read raises its reader's error); nil when nothing usable is there.
TObject* ReadDocumentClipboard();
