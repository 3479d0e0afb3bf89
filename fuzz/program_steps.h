#pragma once
// What the program does with a picture once a reader has given it, for the
// fuzz targets: a target that only decodes misses the faults of the steps
// after it. A single picture becomes the frame of a new document (assignment
// into TPixels, PNG and DIB conversion, metafile rendering at its own size),
// the first picture as the paper and nib paths take it, and a small
// rendering as previews and nibs make. A document list has every frame
// composed. Pictures beyond a million pixels skip the steps: the steps are
// the same code at any size, and past that their copies cost more in fresh
// pages under the sanitizer than in our code (about 1.3 s a picture at 4M
// pixels). The size limits themselves are tested by the unit tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/graphics.h"
#include "platform/metafile.h"
#include "platform/streams.h"
#include "raster/picture_limits.h"
#include "raster/pixels.h"

namespace fuzz_steps {

constexpr int64_t MaxSteppedPixels = int64_t(1) << 20;

inline void EnsureTexts() {
  if (txtLoadFormatError.empty()) InitializeTextTables();
}

inline void Fill(TMemoryStream& stream, const uint8_t* data, size_t size) {
  stream.Clear();
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
}

inline bool Small(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width * height <= MaxSteppedPixels;
}

// Opening the picture as a document, then taking it as paper or nib.
inline void UsePicture(TGraphic* picture) {
  if (!picture) return;
  const int32_t w = picture->GetWidth(), h = picture->GetHeight();
  CheckPictureSize(w, h);
  if (!Small(w, h)) return;
  TImage image;
  image.SetIsHeading(false);
  image.InsertNewPhase(0, true, nfBlank);
  TFrame* frame = image.GetPhase(0)->GetFrame(0);
  frame->Setup(picture, frame->PaperColor, TPoint{w / 2, h / 2}, frame->PaperPicture.get());
  std::unique_ptr<TPixels> composed(frame->ComposePicture());
  TPixels paper;
  paper.Assign(picture);
  // A nib or preview of the picture: drawn stretched into a small picture.
  TPixels small(std::max(1, std::min(w, 37)), std::max(1, std::min(h, 23)));
  small.Clear();
  if (auto* metafile = dynamic_cast<TMetafile*>(picture)) small.RenderGraphic(metafile, true);
}

// The frames of every document composed, as the area and thumbnails do: of
// each phase the first frames up to a million pixels in all, and the last.
// The program composes the one frame it shows; composing every frame of a
// long animation of large frames runs the same code again over fresh memory,
// which under the sanitizer costs a page fault a page.
inline void UseImages(const TImages* images) {
  if (!images) return;
  for (int32_t i = 0; i < images->GetImageCount(); ++i) {
    const TImage* image = images->GetImage(i);
    for (int32_t p = 0; p < image->GetPhaseCount(); ++p) {
      const TPhase* phase = image->GetPhase(p);
      int64_t composedPixels = 0;
      for (int32_t f = 0; f < phase->GetFrameCount(); ++f) {
        const TFrame* frame = phase->GetFrame(f);
        const int64_t w = frame->Picture->Width, h = frame->Picture->Height;
        if (!Small(w, h)) continue;
        if (composedPixels + w * h > MaxSteppedPixels && f > 0 && f < phase->GetFrameCount() - 1) continue;
        composedPixels += w * h;
        std::unique_ptr<TPixels> composed(frame->ComposePicture());
      }
    }
  }
}

// Runs one step; the program's own errors are the expected outcome.
template <typename TStep>
void Try(TStep&& step) {
  try {
    step();
  } catch (const Exception&) {
  }
}

// A reader's fuzz round: Read over the input first and, only when it reads,
// each loader in turn over the input afresh (on an error they would only
// meet the same one). Inputs past 1 MiB are left out.
using TStreamStep = std::function<void(TMemoryStream&)>;
inline void ReadThenLoad(const uint8_t* data, size_t size, const TStreamStep& read,
                         std::initializer_list<TStreamStep> loaders) {
  if (size > (size_t(1) << 20)) return;
  EnsureTexts();
  TMemoryStream stream;
  Fill(stream, data, size);
  bool readWhole = false;
  Try([&] {
    read(stream);
    readWhole = true;
  });
  if (!readWhole) return;
  for (const TStreamStep& load : loaders)
    Try([&] {
      Fill(stream, data, size);
      load(stream);
    });
}

}  // namespace fuzz_steps
