// The command set's two heavy routines on the running program.
//
// UpdateCommands: the refresh of every command's state that follows each
// keyboard and mouse message, with every family's routines installed and 50
// images open. Reference: a plain loop calling an empty routine per command,
// the cost of the dispatch alone.
//
// BlendFrames: InsertBlendFrames over 100 pairs of 256 x 256 frames (new
// frames inserted, each with its undo record). Reference: pixman making the
// same even mix per pair into a new picture (the first copied, the second
// over it at half strength).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/changes.h"
#include "foundation/command_line.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"
#include "widgets/command.h"

namespace {

constexpr int32_t kImages = 50;
constexpr int32_t kPairs = 100;
constexpr int32_t kSide = 256;

// The program with its main form for the length of one benchmark run.
class TProgram {
 public:
  TProgram() {
    namespace fs = std::filesystem;
    Runtime = fs::temp_directory_path() / ("pictavo_commands_bench_" + std::to_string(::getpid()));
    fs::create_directories(Runtime);
    fs::permissions(Runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
    Started = InitializeUnits();
    if (!Started) return;
    ParseCommandLine({"/NOSPLASHSCREEN"});
    Application->CreateForm(Form);
    Form->HandleNeeded();
    Form->CompleteStartup();
  }
  ~TProgram() {
    if (Started) {
      delete Form;
      FinalizeUnits();
    }
    std::filesystem::remove_all(Runtime);
  }
  bool Started = false;
  TMainForm* Form = nullptr;
  std::filesystem::path Runtime;
};

void FillRandom(TPixels& p, uint32_t seed) {
  RandSeed = seed;
  for (int32_t y = 0; y < p.Height; ++y) {
    TBGRA* row = p.PixelAt(0, y);
    for (int32_t x = 0; x < p.Width; ++x)
      row[x] = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), 255};
  }
}

void UpdateCommandsOurs(benchmark::State& state) {
  TProgram program;
  if (!program.Started) return state.SkipWithError("the units did not start");
  {
    TUpdateScope bracket(*Images->Changes);
    while (Images->GetImageCount() < kImages)
      Images->NewImage(Images->GetImageCount(), true, true, nfDefault);
  }
  for (auto _ : state) program.Form->UpdateCommands();
  state.counters["commands"] = CommandList->Count();
}

void UpdateCommandsEmptyRoutines(benchmark::State& state) {
  TProgram program;
  if (!program.Started) return state.SkipWithError("the units did not start");
  std::vector<std::function<void(TCommand*)>> routines(size_t(CommandList->Count()),
                                                       [](TCommand* c) { benchmark::DoNotOptimize(c); });
  for (auto _ : state)
    for (int32_t i = 0; i < CommandList->Count(); ++i) routines[size_t(i)](CommandList->Items(i));
}

// One image of 100 phases, each holding the two frames of a pair.
TBlendList MakePairs() {
  TUpdateScope bracket(*Images->Changes);
  Images->DeleteImages(0, Images->GetImageCount());
  Images->NewImage(0, false, false, nfDefault);
  TImage* image = Images->GetImage(0);
  TBlendList list;
  TPixels picture(kSide, kSide);
  for (int32_t p = 0; p < kPairs; ++p) {
    image->InsertNewPhase(p, false, nfDefault);
    TPhase* phase = image->GetPhase(p);
    for (int32_t f = 0; f < 2; ++f) {
      phase->InsertNewFrame(f, nfDefault);
      FillRandom(picture, uint32_t(2 * p + f + 1));
      phase->GetFrame(f)->Setup(&picture, 0xFFFFFF, TPoint{kSide / 2, kSide / 2}, nullptr);
    }
    list.push_back(TBlendItem{phase->GetFrame(0), phase->GetFrame(1), false});
  }
  image->History->ClearUndo();
  return list;
}

void BlendFramesOurs(benchmark::State& state) {
  TProgram program;
  if (!program.Started) return state.SkipWithError("the units did not start");
  const TBlendList list = MakePairs();
  TImage* image = Images->GetImage(0);
  for (auto _ : state) {
    CommandSet->InsertBlendFrames(list);
    state.PauseTiming();
    {
      TUpdateScope bracket(*Images->Changes);
      for (const auto& phase : image->Phases) phase->DeleteFrames(1, 1);
      image->History->ClearUndo();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPairs);
}

void BlendFramesPixman(benchmark::State& state) {
  std::vector<std::vector<uint32_t>> firsts, seconds;
  TPixels picture(kSide, kSide);
  for (int32_t p = 0; p < kPairs; ++p)
    for (int32_t f = 0; f < 2; ++f) {
      FillRandom(picture, uint32_t(2 * p + f + 1));
      std::vector<uint32_t> bits(size_t(kSide) * kSide);
      for (int32_t y = 0; y < kSide; ++y) {
        const TBGRA* row = picture.PixelAt(0, y);
        for (int32_t x = 0; x < kSide; ++x)
          bits[size_t(y) * kSide + x] =
              0xFF000000u | uint32_t(row[x].R) << 16 | uint32_t(row[x].G) << 8 | row[x].B;
      }
      (f == 0 ? firsts : seconds).push_back(std::move(bits));
    }
  pixman_color_t half{0, 0, 0, 0x8000};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state) {
    for (int32_t p = 0; p < kPairs; ++p) {
      // A new picture per pair, as each blend makes a new frame.
      std::vector<uint32_t> out(size_t(kSide) * kSide);
      pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, out.data(), kSide * 4);
      pixman_image_t* a =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, firsts[size_t(p)].data(), kSide * 4);
      pixman_image_t* b =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, seconds[size_t(p)].data(), kSide * 4);
      pixman_image_composite32(PIXMAN_OP_SRC, a, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
      pixman_image_composite32(PIXMAN_OP_OVER, b, mask, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
      benchmark::DoNotOptimize(out.data());
      pixman_image_unref(a);
      pixman_image_unref(b);
      pixman_image_unref(d);
    }
  }
  pixman_image_unref(mask);
  state.SetItemsProcessed(int64_t(state.iterations()) * kPairs);
}

}  // namespace

BENCHMARK(UpdateCommandsOurs)->Name("UpdateCommands/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateCommandsEmptyRoutines)->Name("UpdateCommands/emptyroutines")->Unit(benchmark::kMicrosecond);
BENCHMARK(BlendFramesOurs)->Name("BlendFrames/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BlendFramesPixman)->Name("BlendFrames/pixman")->Unit(benchmark::kMillisecond);
