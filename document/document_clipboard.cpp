/*
 * Copies documents, phases and frames to the clipboard and pastes them back. Copying writes the
 * selection as one private block, and a single frame also as a DIB. Pasting first reads the
 * clipboard into one content object; the ContentAs... helpers then reshape it to the level asked
 * for, so a copied document can arrive as frames and a bitmap as a document. What the helpers take
 * out belongs to the paste method, which frees the rest. PasteIntoFrame reshapes nothing and sets
 * up its target from the content. The target is touched only after the content has been read.
 */
#include "document/document_clipboard.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/document_undo.h"
#include "document/foreign_pictures.h"
#include "document/formats/load_allowance.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "document/tree_support.h"
#include "foundation/changes.h"
#include "foundation/clipboard.h"
#include "foundation/texts/txt_consts.h"
#include "platform/bitmap.h"
#include "platform/clipboard_bridge.h"
#include "platform/metafile.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"

TClipboardFormat ImagesClipboardFormat = 0;
TClipboardFormat ImageClipboardFormat = 0;
TClipboardFormat PhaseClipboardFormat = 0;

void InitializeDocumentClipboard() {
  ImagesClipboardFormat = RegisterClipboardFormat(txtImagesClipboardFormat);
  ImageClipboardFormat = RegisterClipboardFormat(txtImageClipboardFormat);
  PhaseClipboardFormat = RegisterClipboardFormat(txtPhaseClipboardFormat);
}

namespace {

void EnsureFormats() {
  // The first format stands for all three, since they are registered together.
  if (!ImagesClipboardFormat) InitializeDocumentClipboard();
}

// Closes the clipboard on every path.
class TClipboardScope {
 public:
  TClipboardScope() { Clipboard->Open(); }
  ~TClipboardScope() { Clipboard->Close(); }
};

// Graphic content as the picture of a frame: Setup with the given paper,
// hot spot at the centre.
void SetupFromGraphic(TFrame* frame, TGraphic* graphic, TColor paperColor, TPixels* paperPicture) {
  // The graphic is brought into a local TPixels first: another TPixels is copied directly, and
  // other graphics go through the stored forms. The hot spot uses whole-number halves, so a
  // picture of 5 by 4 gets (2, 2).
  TPixels picture;
  if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    picture.SetSize(pixels->Width, pixels->Height);
    picture.CopyFrom(0, 0, pixels);
  } else {
    TPixelsStoredForms::Assign(picture, graphic);
  }
  frame->Setup(&picture, paperColor, TPoint{picture.Width / 2, picture.Height / 2}, paperPicture);
}

// A new blank frame set up from Graphic (white paper).
std::unique_ptr<TFrame> FrameFromGraphic(TGraphic* graphic) {
  auto frame = std::make_unique<TFrame>();
  SetupFromGraphic(frame.get(), graphic, frame->PaperColor, frame->PaperPicture.get());
  return frame;
}

// Takes every frame out of Phase, in order.
void TakeFrames(TPhase* phase, std::vector<std::unique_ptr<TFrame>>& out) {
  // Relies on TakeFrame leaving its slot in place, empty: the count then holds still while the
  // loop runs, and the slots go together afterwards.
  for (int32_t j = 0; j < phase->GetFrameCount(); ++j) out.push_back(phase->TakeFrame(j));
  phase->DeleteSlots(0, phase->GetFrameCount());
}

// Takes every phase out of Image, in order; Out owns them from here.
void TakePhases(TImage* image, std::vector<TPhase*>& out) {
  for (int32_t j = 0; j < image->GetPhaseCount(); ++j) {
    // The pointer is stored before the image gives up ownership, so if the vector cannot grow, the
    // phase still belongs to the image.
    out.push_back(image->GetPhase(j));
    image->TakePhase(j).release();
  }
  image->Phases.clear();
}

// The content as documents, phases or frames for the caller (the content
// object keeps only what is not used, and is freed by the caller).
std::vector<TImage*> ContentAsImages(TObject* content) {
  // A list gives up its images and is left empty, while an image is passed on as it is. A phase is
  // put into a new image of its own, and a graphic becomes the only frame of a new one. Content of
  // another type gives an empty vector.
  std::vector<TImage*> result;
  if (auto* list = dynamic_cast<TImages*>(content)) {
    for (int32_t i = 0; i < list->GetImageCount(); ++i) {
      result.push_back(list->GetImage(i));
      list->TakeImage(i).release();  // the result's from here
    }
    list->ImageList.clear();
  } else if (dynamic_cast<TImage*>(content)) {
    result.push_back(static_cast<TImage*>(content));
  } else if (auto* phase = dynamic_cast<TPhase*>(content)) {
    auto image = std::make_unique<TImage>();
    image->InsertSlots(0, 1);
    image->PutPhase(0, std::unique_ptr<TPhase>(phase));
    // The selection is written to the field and the caches are refreshed by hand, because PutPhase
    // and InsertSlots are not followed by a Changed call here.
    image->PhaseSelection = TRangeSelection{0, 1, 0};
    image->RefreshCaches(dcImageStructure);
    result.push_back(image.release());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(content)) {
    auto image = std::make_unique<TImage>();
    image->SetIsHeading(false);
    image->InsertNewPhase(0, true, nfBlank);
    TFrame* frame = image->GetPhase(0)->GetFrame(0);
    SetupFromGraphic(frame, graphic, frame->PaperColor, frame->PaperPicture.get());
    result.push_back(image.release());
  }
  return result;
}

// An image or a list yields its phases and remains as an emptied shell for the caller to free; a
// phase content is itself the result, so the caller must not free it as well. A graphic is copied
// into a new phase with one frame.
std::vector<TPhase*> ContentAsPhases(TObject* content) {
  std::vector<TPhase*> result;
  if (auto* list = dynamic_cast<TImages*>(content)) {
    for (const auto& image : list->ImageList) TakePhases(image.get(), result);
  } else if (auto* image = dynamic_cast<TImage*>(content)) {
    TakePhases(image, result);
  } else if (dynamic_cast<TPhase*>(content)) {
    result.push_back(static_cast<TPhase*>(content));
  } else if (auto* graphic = dynamic_cast<TGraphic*>(content)) {
    auto phase = std::make_unique<TPhase>();
    phase->InsertSlots(0, 1);
    phase->PutFrame(0, FrameFromGraphic(graphic));
    phase->FrameSelection = TRangeSelection{0, 1, 0};
    phase->RefreshCaches(dcPhaseStructure);
    result.push_back(phase.release());
  }
  return result;
}

// The frames are always separate from the content: taken out of their phases, or newly made from a
// graphic. The whole content object can therefore be freed afterwards, even if it is a phase.
std::vector<std::unique_ptr<TFrame>> ContentAsFrames(TObject* content) {
  std::vector<std::unique_ptr<TFrame>> result;
  if (auto* list = dynamic_cast<TImages*>(content)) {
    for (const auto& image : list->ImageList)
      for (const auto& phase : image->Phases) TakeFrames(phase.get(), result);
  } else if (auto* image = dynamic_cast<TImage*>(content)) {
    for (const auto& phase : image->Phases) TakeFrames(phase.get(), result);
  } else if (auto* phase = dynamic_cast<TPhase*>(content)) {
    TakeFrames(phase, result);
  } else if (auto* graphic = dynamic_cast<TGraphic*>(content)) {
    result.push_back(FrameFromGraphic(graphic));
  }
  return result;
}

// Frees the content object: what a TImage or TPhase content became is the caller's.
void FreeContent(TObject* content, bool used) {
  // With used set, an image or phase content lives on inside the result and must not be deleted.
  // Lists and graphics are deleted either way, as their images were taken out or their pixels
  // copied.
  if (used && (dynamic_cast<TImage*>(content) || dynamic_cast<TPhase*>(content))) return;
  delete content;
}

// A graphic read from a clipboard block through its LoadFromClipboardFormat; nil when it fails.
template <typename T>
TObject* TryGraphic(TClipboardFormat format) {
  // Nil also stands for a format that is not on the clipboard, so the caller can simply try the
  // next one. Only decoding is guarded: an error while the block itself is fetched passes on to
  // the caller.
  if (!Clipboard->HasFormat(format)) return nullptr;
  TClipboardStream stream;
  stream.LoadFromClipboard(format);
  auto graphic = std::make_unique<T>();
  try {
    stream.SetPosition(0);
    graphic->LoadFromClipboardFormat(format, stream);
  } catch (const Exception&) {
    return nullptr;
  }
  if constexpr (std::is_same_v<T, TMetafile>) graphic->Enhanced = true;
  return graphic.release();
}

}  // namespace

// The tests go from the widest selection to the narrowest. Several images, or all phases of one,
// are written as a document list; several phases of one image, or one phase with all its frames,
// as an image; a range of frames in one phase as a phase. For example, one image with PhaseCount 3
// gives the image format, and with PhaseCount 1 and AllFrames false the phase format.
TClipboardFormat WriteDocumentClipboardData(TImages& images, const TSaveOptions& o, TStream& stream) {
  EnsureFormats();
  if (o.AllPhases || o.ImageCount > 1) {
    TUpdateScope scope(*images.Changes);
    images.SaveToStream(stream, o);
    return ImagesClipboardFormat;
  }
  if ((o.AllFrames || o.PhaseCount > 1) && o.ImageCount == 1) {
    TImage* image = images.GetImage(o.ImageFirst);
    TUpdateScope scope(*image->Changes);
    image->WritePayload(stream, o);
    return ImageClipboardFormat;
  }
  if (!o.AllFrames && o.ImageCount == 1 && o.PhaseCount == 1) {
    TPhase* phase = images.GetImage(o.ImageFirst)->GetPhase(o.PhaseFirst);
    TUpdateScope scope(*phase->Changes);
    phase->WriteChunks(stream, o);
    return PhaseClipboardFormat;
  }
  return 0;
}

TObject* ReadDocumentClipboardData(TClipboardFormat format, TStream& stream) {
  EnsureFormats();
  // Zero has to go first, since it would match any of the three formats still at 0.
  if (format == 0) return nullptr;
  if (format == ImagesClipboardFormat) {
    auto list = std::make_unique<TImages>(false);
    list->LoadFromStream(stream, TLoadOptions{});
    return list.release();
  }
  // Held as a file of the block's size is, as a document list holds itself.
  const TLoadAllowance allowance(stream, TLoadAllowance::TWords::Pictures);
  if (format == ImageClipboardFormat) {
    auto image = std::make_unique<TImage>();
    image->ReadPayload(stream, TLoadOptions{});
    return image.release();
  }
  if (format == PhaseClipboardFormat) {
    auto phase = std::make_unique<TPhase>();
    phase->ReadChunks(stream, TLoadOptions{});
    return phase.release();
  }
  return nullptr;
}

TObject* ReadDocumentClipboard() {
  EnsureFormats();
  TClipboardScope scope;
  // The private formats are tried first because they keep the tree, paper, hot spots and delays
  // that a plain picture lacks. The first one present decides: if reading it fails, the error goes
  // to the caller and no other format is tried.
  for (TClipboardFormat format : {ImagesClipboardFormat, ImageClipboardFormat, PhaseClipboardFormat})
    if (Clipboard->HasFormat(format)) {
      TClipboardStream stream;
      stream.LoadFromClipboard(format);
      stream.SetPosition(0);
      return ReadDocumentClipboardData(format, stream);
    }
  if (TObject* bitmap = TryGraphic<TBitmap>(CF_BITMAP)) return bitmap;
  if (TObject* metafile = TryGraphic<TMetafile>(CF_METAFILEPICT)) return metafile;
  return ReadForeignPicture().release();
}

void TImages::CopyToClipboard(const TSaveOptions& o) {
  // The clipboard stays open from Clear to the last block, so the private block and the DIB are
  // put there as one set.
  TClipboardScope scope;
  Clipboard->Clear();
  {
    TClipboardStream stream;
    const TClipboardFormat format = WriteDocumentClipboardData(*this, o, stream);
    if (format) stream.SaveToClipboard(format);
  }
  if (CountSelectedFrames(o) == 1) {
    TFrame* frame = FirstSelectedFrame(o);
    std::unique_ptr<TPixels> composed(frame->ComposePicture());
    std::unique_ptr<TDIB> dib = TPixelsStoredForms::ExportDIB(*composed, frame->PaperColor);
    // The composed picture is no longer needed once the DIB exists, and is freed before the DIB is
    // written to a second block.
    composed.reset();
    TClipboardStream stream;
    TClipboardFormat format = CF_DIB;
    dib->SaveToClipboardFormat(format, stream);
    stream.SaveToClipboard(format);
  }
}

void TImages::PasteAsImages(const TLoadOptions& o) {
  TObject* content = ReadDocumentClipboard();
  if (!content) return;
  std::vector<TImage*> images;
  try {
    images = ContentAsImages(content);
  } catch (...) {
    delete content;
    throw;
  }
  // The images now belong to the vector. An image or phase content is part of it and is kept; a
  // list or graphic is deleted.
  FreeContent(content, true);
  const int32_t n = int32_t(images.size());
  if (n == 0) return;
  TUpdateScope scope(*Changes);
  // Images read from the clipboard may come without an undo history, so a list that works with
  // undo gives them one before they join it.
  for (TImage* image : images)
    if (WithUndo && !image->History) image->History = std::make_unique<TUndoHistory>();
  InsertSlots(o.ImageIndex, n);
  for (int32_t k = 0; k < n; ++k) PutImage(o.ImageIndex + k, std::unique_ptr<TImage>(images[size_t(k)]));
  Changes->Changed(dcAll);
  // The pasted images become the selection with the last one current: three images pasted at 2
  // give first 2, count 3, current 4.
  SetImageSelection(TRangeSelection{o.ImageIndex, n, o.ImageIndex + n - 1});
  RenumberTitles("");
}

void TImages::PasteAsPhases(const TLoadOptions& o) {
  TObject* content = ReadDocumentClipboard();
  if (!content) return;
  std::vector<std::unique_ptr<TPhase>> phases;
  try {
    // Each pointer gets an owner here, so the phases not yet moved into the image are freed if a
    // later step fails.
    for (TPhase* phase : ContentAsPhases(content)) phases.emplace_back(phase);
  } catch (...) {
    delete content;
    throw;
  }
  // Only a phase is used whole; an image or a list gave up its phases.
  if (!dynamic_cast<TPhase*>(content)) delete content;
  const int32_t n = int32_t(phases.size());
  if (n == 0) return;
  TImage* image = GetImage(o.ImageIndex);
  TUpdateScope scope(*image->Changes);
  // The undo object needs only the place and number of the new phases, and is made before the
  // slots are inserted. An image without a history gives null.
  TUndo* undo =
      image->History ? new TImageInsertPhaseUndo(txtUndoPastePhases, image, o.PhaseIndex, n) : nullptr;
  RecordedChange(undo, [&] {
    image->InsertSlots(o.PhaseIndex, n);
    for (int32_t k = 0; k < n; ++k) image->PutPhase(o.PhaseIndex + k, std::move(phases[size_t(k)]));
    image->Changes->Changed(dcImageStructure);
    SetPhaseSelection(TRangeSelection{o.PhaseIndex, n, o.PhaseIndex + n - 1});
    image->Changes->Changed(dcPhaseStructure);
  });
}

void TImages::PasteAsFrames(const TLoadOptions& o) {
  TObject* content = ReadDocumentClipboard();
  if (!content) return;
  std::vector<std::unique_ptr<TFrame>> frames;
  try {
    frames = ContentAsFrames(content);
  } catch (...) {
    delete content;
    throw;
  }
  // Unlike the other two pastes, this one passes false: the frames have left the content, so even
  // a phase is just an empty shell to delete.
  FreeContent(content, false);
  const int32_t n = int32_t(frames.size());
  if (n == 0) return;
  TPhase* phase = GetImage(o.ImageIndex)->GetPhase(o.PhaseIndex);
  TUpdateScope scope(*phase->Changes);
  TUndo* undo =
      phase->GetHistory() ? new TPhaseInsertFrameUndo(txtUndoPasteFrames, phase, o.FrameIndex, n) : nullptr;
  RecordedChange(undo, [&] {
    phase->InsertSlots(o.FrameIndex, n);
    for (int32_t k = 0; k < n; ++k) phase->PutFrame(o.FrameIndex + k, std::move(frames[size_t(k)]));
    phase->Changes->Changed(dcPhaseStructure);
    SetFrameSelection(TRangeSelection{o.FrameIndex, n, o.FrameIndex + n - 1});
    phase->Changes->Changed(dcFrameAll);
  });
}

void TImages::PasteIntoFrame(const TLoadOptions& o) {
  // The content must live until the end of the method, because source and its pictures are only
  // borrowed from it.
  std::unique_ptr<TObject> content(ReadDocumentClipboard());
  if (!content) return;
  TFrame* target = GetImage(o.ImageIndex)->GetPhase(o.PhaseIndex)->GetFrame(o.FrameIndex);
  if (auto* graphic = dynamic_cast<TGraphic*>(content.get())) {
    // A plain picture has no paper of its own, so the target keeps its paper colour and paper
    // picture.
    SetupFromGraphic(target, graphic, target->PaperColor, target->PaperPicture.get());
    return;
  }
  std::vector<TImage*> images;
  if (auto* list = dynamic_cast<TImages*>(content.get())) images = BorrowedSlots(list->ImageList);
  if (auto* image = dynamic_cast<TImage*>(content.get())) images = {image};
  TFrame* source = nullptr;
  // Takes frame 0 of the first phase that has frames; once source is set, later phases are passed
  // over. Content without a single frame leaves the target unchanged.
  auto firstOf = [&](const std::vector<TPhase*>& phases) {
    for (TPhase* phase : phases)
      if (!source && phase->GetFrameCount() > 0) source = phase->GetFrame(0);
  };
  if (auto* phase = dynamic_cast<TPhase*>(content.get())) firstOf({phase});
  for (TImage* image : images) firstOf(BorrowedSlots(image->Phases));
  if (!source) return;
  target->Setup(source->Picture.get(), source->PaperColor, source->HotSpot, source->PaperPicture.get());
}
