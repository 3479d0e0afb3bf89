// Writing the native document format: chunks with patched headers, pictures
// as 32-bit BMP files (deflated each on its own) or, for the older variant, a
// 24-bit picture with a 1-bit mask and whole images deflated.
#include <cstdint>
#include <memory>

#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/native_chunks.h"
#include "document/native_format.h"
#include "document/native_zlib.h"
#include "document/phases.h"
#include "foundation/numbers.h"
#include "platform/system.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"

namespace {

// Turns the document tree into bytes from the top down: a signature and image count, then for each
// image its phases, for each phase its frames, and for each frame its own chunks. One set of save
// options travels through all the levels and picks the variant, the deflating and the range of
// items. Counts go out ahead of the items they announce, so each must match exactly what is
// written after it.
constexpr char SignatureCurrent[5] = {'Q', 'V', 'F', '0', '6'};
constexpr char SignatureLegacy[5] = {'Q', 'V', 'F', '0', '4'};

// A picture chunk: the 32-bit BMP file, deflated when Zip.
void WritePictureChunk(TStream& stream, TChunkTag tag, TPixels& pixels, bool zip) {
  TChunkWriter chunk(stream, tag);
  if (zip) {
    TZCompressionStream z(stream);
    pixels.SaveToStream(z);
    // Must come before the chunk closes: it pushes the last deflated bytes and the trailer into
    // the stream, which z's destructor does not do.
    z.Finish();
  } else {
    pixels.SaveToStream(stream);
  }
  chunk.Close();
}

}  // namespace

void TFrame::WriteChunks(TStream& stream, const TSaveOptions& options) {
  std::unique_ptr<TDIB> image, mask;
  int32_t count;
  if (!options.IsLegacyFormat) {
    // Frame data, picture and paper colour make 3 chunks; a paper picture adds the fourth.
    count = PaperPicture ? 4 : 3;
  } else {
    std::unique_ptr<TPixels> composed;
    const TPixels* exported = Picture.get();
    if (PaperPicture) {
      // This variant writes no separate paper chunk, so the composed picture is exported in place
      // of Picture. The composed object is owned here and stays alive through the export.
      composed.reset(ComposePicture());
      exported = composed.get();
    }
    TPixelsStoredForms::ExportDIBAndMask(*exported, image, mask, PaperColor);
    // Frame data and paper colour are unconditional; an image without a mask gives 3. The same two
    // pointers decide below which chunks are written.
    count = 2 + (image ? 1 : 0) + (mask ? 1 : 0);
  }
  WriteInt32(stream, count);
  {
    TChunkWriter chunk(stream, ctFrame);
    WriteInt32(stream, HotSpot.X);
    WriteInt32(stream, HotSpot.Y);
    WriteInt32(stream, int32_t(Round(double(Delay))));
    chunk.Close();
  }
  if (!options.IsLegacyFormat) {
    WritePictureChunk(stream, options.IsZip ? ctPictureZip : ctPicture, *Picture, options.IsZip);
    if (PaperPicture)
      WritePictureChunk(stream, options.IsZip ? ctPaperZip : ctPaper, *PaperPicture, options.IsZip);
  } else {
    if (image) {
      TChunkWriter chunk(stream, ctLegacyImage);
      image->SaveToStream(stream);
      chunk.Close();
    }
    if (mask) {
      TChunkWriter chunk(stream, ctLegacyMask);
      mask->SaveToStream(stream);
      chunk.Close();
    }
  }
  TChunkWriter chunk(stream, ctPaperColor2);
  WriteByte(stream, 2);
  WriteInt32(stream, PaperColor);
  chunk.Close();
}

void TPhase::WriteChunks(TStream& stream, const TSaveOptions& options) {
  WriteInt32(stream, 1);
  TChunkWriter chunk(stream, ctFrames);
  const int32_t first = options.AllFrames ? 0 : options.FrameFirst;
  // A negative FrameCount is written as 0, and the loop then writes no frame.
  const int32_t count = options.AllFrames ? GetFrameCount() : IntMax(options.FrameCount, 0);
  WriteInt32(stream, count);
  for (int32_t i = first; i < first + count; ++i) GetFrame(i)->WriteChunks(stream, options);
  chunk.Close();
}

void TImage::WritePayload(TStream& stream, const TSaveOptions& options) {
  const int32_t n = GetPhaseCount();
  int32_t count = options.AllPhases ? n : IntMax(options.PhaseCount, 0);
  // Without phases there is nothing to index, whatever PhaseCount asks for.
  if (n == 0) count = 0;
  WriteDouble(stream, ZeroAngle);
  WriteByte(stream, IsLoop ? 1 : 0);
  WriteByte(stream, IsHeading ? 1 : 0);
  WriteInt32(stream, count);
  // Brings PhaseFirst into 0..n-1 even when negative: with n = 8, -3 % 8 is -3, plus 8 is 5.
  // IntMax keeps the divisor at 1 when n is 0.
  int32_t p = options.AllPhases ? 0 : ((options.PhaseFirst % IntMax(n, 1)) + IntMax(n, 1)) % IntMax(n, 1);
  for (int32_t k = 0; k < count; ++k, p = NextIndex(p, n)) GetPhase(p)->WriteChunks(stream, options);
}

void TImages::SaveToStream(TStream& stream, const TSaveOptions& options) {
  stream.WriteBuffer(options.IsLegacyFormat ? SignatureLegacy : SignatureCurrent, 5);
  const int32_t count = IntMax(options.ImageCount, 0);
  WriteInt32(stream, count);
  for (int32_t i = options.ImageFirst; i < options.ImageFirst + count; ++i) {
    TImage* image = GetImage(i);
    if (options.IsZip && options.IsLegacyFormat) {
      // The inflated size precedes the deflated data, so the payload is staged in memory to learn
      // it first.
      TMemoryStream payload;
      image->WritePayload(payload, options);
      // The older form keeps the inflated size in 32 bits: a larger image
      // would read back as another one.
      if (payload.GetSize() > INT32_MAX) throw EWriteError("Stream write error");
      TChunkWriter chunk(stream, ctImageZip);
      WriteInt32(stream, int32_t(payload.GetSize()));
      TZCompressionStream z(stream);
      if (payload.GetSize() > 0) z.WriteBuffer(payload.Memory(), int32_t(payload.GetSize()));
      z.Finish();
      chunk.Close();
    } else {
      // Also taken for zipped saves in the current format, where WritePictureChunk has already
      // deflated the pictures.
      TChunkWriter chunk(stream, ctImage);
      image->WritePayload(stream, options);
      chunk.Close();
    }
  }
}
