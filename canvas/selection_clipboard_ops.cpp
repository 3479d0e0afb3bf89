// Cut, copy and paste of the selection float. Copy writes three forms: the
// private block (content, rectangle, colour and corners, so that a paste
// brings back the transformed float), a bitmap of the rendered float for
// other programs (BMP and PNG), and a one-frame document. Paste takes the
// private block, or else another program's PNG or bitmap, read by the
// program's own readers.
#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

#include "canvas/area.h"
#include "canvas/selection_block.h"
#include "canvas/selection_geometry.h"
#include "canvas/selection_support.h"
#include "canvas/selection_task.h"
#include "canvas/selection_undo.h"
#include "document/document_clipboard.h"
#include "document/foreign_pictures.h"
#include "document/frames.h"
#include "document/phases.h"
#include "foundation/clipboard.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_consts.h"
#include "platform/clipboard_bridge.h"
#include "raster/dib.h"
#include "raster/pixels_stored_forms.h"
#include "raster/png_image.h"

using namespace selection_support;

TClipboardFormat SelectionClipboardFormat = 0;

namespace {

TClipboardFormat PrivateFormat() {
  if (!SelectionClipboardFormat)
    SelectionClipboardFormat = RegisterClipboardFormat(txtSelectionClipboardFormat);
  return SelectionClipboardFormat;
}

class TClipboardScope {
 public:
  TClipboardScope() { Clipboard->Open(); }
  ~TClipboardScope() { Clipboard->Close(); }
};

struct TShowOnExit {
  TSelectionTask* Task;
  ~TShowOnExit() { Task->ShowFloat(); }
};

// Reads the private block of the open clipboard where it lies (the block the
// clipboard lends stays valid while it is open).
bool ReadPrivateBlock(TSelectionBlock& block) {
  TClipboardStream stream;
  stream.LoadFromClipboard(PrivateFormat());
  return ReadSelectionBlock(static_cast<const uint8_t*>(stream.GetMemory()), size_t(stream.GetSize()), block);
}

// The visible part of the picture: the client area in picture pixels,
// within the working copy; (0, 0, 0, 0) when nothing of it shows.
TRect VisiblePart() {
  TRect v = IntersectRects(Area->ClientToImageRect(Area->ClientRect()), Area->Pixels->Bounds);
  return IsEmptyRect(v) ? TRect{} : v;
}

// The float as a PNG file for other programs, on a thread of its own (at
// once where none can be started). At zlib's fastest level: the clipboard's
// copy is read once and soon, and at the writer's usual level a 12-megapixel
// picture took seconds.
std::future<std::unique_ptr<TClipboardStream>> StartWritingPNG(TPixels* pixels) {
  auto write = [pixels] {
    TPNGImage png;
    png.CompressionLevel = 1;
    png.Assign(pixels);
    auto stream = std::make_unique<TClipboardStream>();
    png.SaveToStream(*stream);
    return stream;
  };
  try {
    return std::async(std::launch::async, write);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, write);
  }
}

// The one-frame document of the clipboard: the float's pixels on the paper of
// the current frame, the hot spot in the middle. Format is 0 when there is none.
std::unique_ptr<TClipboardStream> MakeDocumentForm(TPixels* pixels, TClipboardFormat& format) {
  format = 0;
  auto stream = std::make_unique<TClipboardStream>();
  TImages document(false);
  document.NewImage(0, true, true, nfBlank);
  TFrame* frame = document.CurrentFrame;
  if (!frame) return stream;
  frame->Picture->SetSize(pixels->Width, pixels->Height);
  frame->Picture->CopyFrom(0, 0, pixels);
  frame->PaperColor = CurrentFrame() ? CurrentFrame()->PaperColor : TColor(0xFFFFFF);
  frame->HotSpot = TPoint{pixels->Width / 2, pixels->Height / 2};
  TSaveOptions options;
  InitSaveOptions(options);
  options.IsLegacyFormat = false;
  options.IsZip = false;
  format = WriteDocumentClipboardData(document, options, *stream);
  return stream;
}

}  // namespace

void TSelectionTask::Cut() {
  SetRectEditing(false);
  if (IsEmpty) return;
  Copy();
  DeleteFloat();
  SetMode(smDefine);
}

void TSelectionTask::Copy() {
  SetRectEditing(false);
  if (IsEmpty) return;
  if (!IsRendered) RenderFloat();
  // The PNG is made meanwhile: the one-frame document's deflate is as long,
  // and both only read the float.
  std::future<std::unique_ptr<TClipboardStream>> png = StartWritingPNG(FloatPixels.get());
  TClipboardScope scope;
  Clipboard->Clear();
  {
    TClipboardStream stream;
    if (!WriteSelectionBlock(stream, Content->Graphic.get(), Content->Rect, Content->BackgroundColor,
                             Corners))
      return;
    stream.SaveToClipboard(PrivateFormat());
  }
  {
    std::unique_ptr<TDIB> dib = TPixelsStoredForms::ExportDIB(*FloatPixels, Content->BackgroundColor);
    TClipboardStream stream;
    TClipboardFormat format = ClipboardDIBFormat;
    dib->SaveToClipboardFormat(format, stream);
    stream.SaveToClipboard(ClipboardDIBFormat);
  }
  TClipboardFormat documentFormat;
  std::unique_ptr<TClipboardStream> document = MakeDocumentForm(FloatPixels.get(), documentFormat);
  // Other programs read PNG with its transparency.
  png.get()->SaveToClipboard(ClipboardPNGFormat);
  if (documentFormat) document->SaveToClipboard(documentFormat);
}

void TSelectionTask::Paste() {
  if (ImagesUpdating() || !CurrentFrame()) return;
  FinishOperation();
  SetRectEditing(false);
  const TSelectionMode newMode = Mode == smDefine ? smResize : Mode;
  TClipboardScope scope;
  if (Clipboard->HasFormat(PrivateFormat())) {
    // The whole block is checked before anything changes.
    TSelectionBlock block;
    if (!ReadPrivateBlock(block)) return;
    if (!IsEmpty) DropFloat(true);
    const TRect v = VisiblePart();
    const TFloatPoint c = QuadCentre(block.Corners);
    // The centre comes into the visible pixels, the same way on both axes.
    const double cx = std::clamp(c.X, double(v.Left), std::max(double(v.Left), v.Right - QuadInset));
    const double cy = std::clamp(c.Y, double(v.Top), std::max(double(v.Top), v.Bottom - QuadInset));
    const TQuad moved = OffsetQuad(block.Corners, std::floor(cx - c.X), std::floor(cy - c.Y));
    if (!IsValidQuad(moved)) return;
    TRect bounds;
    GetQuadBounds(moved, bounds);
    TSelectionTaskUndo* undo = HasHistory() ? new TSelectionTaskUndo(txtUndoSetSelection, this) : nullptr;
    HideFloat();
    {
      TShowOnExit show{this};
      SetContent(
          new TSelectionTaskOriginal(false, bounds, moved, block.BackgroundColor, std::move(block.Graphic)));
      MetafilePixels.reset();
      IsRendered = false;
      Corners = moved;
      Bounds = bounds;
      IsUntransformed = true;
      IsEmpty = false;
      State = fsDetached;
      Mode = newMode;
      HalfStepX = HalfStepY = 0;
      if (undo) undo->Finish();
      DoChange();
    }
    StatusChanged();
    return;
  }
  if (HasForeignPicture()) {
    std::unique_ptr<TPixels> picture = ReadForeignPicture();
    if (!picture || picture->GetEmpty()) return;
    if (!IsEmpty) DropFloat(true);
    const TRect v = VisiblePart();
    // The rectangle follows the picture as read, never a size it was cut from.
    const int32_t w = picture->Width, h = picture->Height;
    const TRect rect =
        MakeBounds((v.Left + v.Right - 1) / 2 - w / 2, (v.Top + v.Bottom - 1) / 2 - h / 2, w, h);
    HideFloat();
    TShowOnExit show{this};
    SetFloat(rect, picture.get(), false, CurrentFrame()->PaperColor);
    SetMode(newMode);
  }
}
