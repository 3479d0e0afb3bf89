// Copying a phase of 100 frames of 640 x 480 to the clipboard and pasting it
// back as frames, against memcpy putting the same bytes into fresh memory
// once: the limit of a copy, whose data is the uncompressed document stream
// (the frames' pixels and a few chunk headers). The paste's reference makes
// the pictures of the new frames from the stream, one copy of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "document/document_clipboard.h"
#include "document/document_list.h"
#include "document/native_format.h"
#include "foundation/clipboard.h"
#include "foundation/texts/text_tables.h"
#include "platform/forms.h"
#include "raster/pixels.h"

namespace {

constexpr int kFrames = 100;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 4;

struct TClipboardDocument {
  TImages List{false};
  TSaveOptions Options;
  TClipboardDocument() {
    // The clipboard formats are registered under names from the text tables;
    // the forms start the toolkit, whose clipboard this is.
    InitializeTextTables();
    InitializeForms();
    InitializeClipboard();
    InitializeDocumentClipboard();
    List.NewImage(0, true, false, nfBlank);
    TPhase* phase = List.GetImage(0)->GetPhase(0);
    TPixels picture(kWidth, kHeight);
    for (int f = 0; f < kFrames; ++f) {
      for (int y = 0; y < kHeight; ++y) {
        TBGRA* row = picture.PixelAt(0, y);
        for (int x = 0; x < kWidth; ++x) row[x] = TBGRA{uint8_t(x + f), uint8_t(y), uint8_t(x ^ y), 255};
      }
      auto* frame = new TFrame;
      frame->Setup(&picture, 0xFFFFFF, TPoint{kWidth / 2, kHeight / 2}, nullptr);
      phase->InsertFrame(f, std::unique_ptr<TFrame>(frame));
    }
    // What Copy takes from the frame strip with every frame selected: one
    // phase's frames, uncompressed.
    InitSaveOptions(Options);
    Options.IsZip = false;
    Options.AllPhases = false;
    Options.PhaseFirst = 0;
    Options.PhaseCount = 1;
    Options.AllFrames = false;
    Options.FrameFirst = 0;
    Options.FrameCount = kFrames;
  }
};

TClipboardDocument& Document() {
  static TClipboardDocument document;
  return document;
}

void PhaseCopyOurs(benchmark::State& state) {
  TClipboardDocument& d = Document();
  for (auto _ : state) d.List.CopyToClipboard(d.Options);
  Clipboard->Clear();
}

// The frames' pixel bytes written once into a block as large as the stream.
void PhaseCopyMemcpy(benchmark::State& state) {
  TClipboardDocument& d = Document();
  const auto& frames = d.List.GetImage(0)->GetPhase(0)->Frames;
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[kFrames * kFrameBytes]);
    uint8_t* at = block.get();
    for (const auto& frame : frames) {
      std::memcpy(at, frame->Picture->Bits.Memory, kFrameBytes);
      at += kFrameBytes;
    }
    benchmark::DoNotOptimize(block.get());
  }
}

void PhasePasteOurs(benchmark::State& state) {
  TClipboardDocument& d = Document();
  d.List.CopyToClipboard(d.Options);
  int32_t pasted = 0;
  for (auto _ : state) {
    TImages target(false);
    target.NewImage(0, true, false, nfBlank);
    TLoadOptions where{};
    target.PasteAsFrames(where);
    pasted = target.GetImage(0)->GetPhase(0)->GetFrameCount();
  }
  state.counters["frames"] = pasted;
  Clipboard->Clear();
}

// One fresh picture per frame, filled from the frames' bytes.
void PhasePasteMemcpy(benchmark::State& state) {
  TClipboardDocument& d = Document();
  const auto& frames = d.List.GetImage(0)->GetPhase(0)->Frames;
  for (auto _ : state) {
    std::vector<std::unique_ptr<TPixels>> pictures;
    for (const auto& frame : frames) {
      auto picture = std::make_unique<TPixels>();
      picture->SetSizeCleared(kWidth, kHeight);
      std::memcpy(picture->Bits.Memory, frame->Picture->Bits.Memory, kFrameBytes);
      pictures.push_back(std::move(picture));
    }
    benchmark::DoNotOptimize(pictures.data());
  }
}

}  // namespace

BENCHMARK(PhaseCopyOurs)->Name("PhaseCopy100/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PhaseCopyMemcpy)->Name("PhaseCopy100/memcpy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PhasePasteOurs)->Name("PhasePaste100/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PhasePasteMemcpy)->Name("PhasePaste100/memcpy")->Unit(benchmark::kMillisecond)->UseRealTime();
