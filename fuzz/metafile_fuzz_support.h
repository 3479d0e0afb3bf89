#pragma once
// What the metafile fuzzers share: the reader tells the two kinds apart by
// their bytes, so each fuzzer differs only in the inputs it keeps. Include
// from one file per program (it defines the sanitizer hook).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/file_loader.h"
#include "document/formats/load_allowance.h"
#include "document/metafile_allowance.h"
#include "fuzz/program_steps.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "platform/qt/qt_application.h"
#include "platform/streams.h"

// The font machinery keeps its caches for the life of the process (the
// application is never shut down here, since the fuzzer ends by exit()).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

// Inputs up to this size are played: every metafile a user opens within the
// program's time aim is of that size or less.
constexpr size_t MaxMetafileInput = size_t(64) << 10;

// Loads the bytes as a metafile and plays what the reader accepts onto a
// small canvas, straight and mirrored, then opens it as the program does: a
// document frame rendered at the metafile's own size (within what a file of
// its size may make, and when that is small), and a nib-sized rendering.
// Errors are fine.
inline void LoadAndPlayMetafile(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureQtApplication();  // text records need the font machinery
    return true;
  }();
  (void)started;
  if (size > MaxMetafileInput) return;
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  try {
    TMetafile metafile;
    metafile.LoadFromStream(stream);
    (void)metafile.GetWidth();
    (void)metafile.GetHeight();
    constexpr int32_t Side = 48;
    std::vector<uint32_t> pixels(size_t(Side) * Side, 0xFFFFFFFFu);
    TCanvas canvas(TSurface{reinterpret_cast<uint8_t*>(pixels.data()), Side, Side});
    canvas.StretchDraw(TRect{0, 0, Side, Side}, &metafile);
    canvas.StretchDraw(TRect{Side - 4, Side - 8, 4, 2}, &metafile);
    canvas.Flush();
    fuzz_steps::EnsureTexts();
    stream.SetPosition(0);
    const std::unique_ptr<TMetafile> opened = LoadMetafile(stream);
    // The allowances the program holds a metafile it opens to, memory and
    // drawing, with smaller parts free of the file's size and a sixty-fourth
    // of the drawing: the sanitizer build renders pictures far more slowly
    // than the program.
    constexpr int64_t FreeBytes = int64_t(6) << 20;
    CheckMetafileAllowance(*opened, FreeBytes + LoadBytesPerFileByte * int64_t(size),
                           MetafileDrawingAllowance(*opened) / 64);
    fuzz_steps::UsePicture(opened.get());
  } catch (const Exception&) {
  }
}
