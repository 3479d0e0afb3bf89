/*
 * Makes reduced pictures of files, either directly or on one background thread. A job passes
 * through a single slot guarded by FLock: Start stores the file name and sets FHasJob, Run makes
 * the thumbnail with the lock released and sets FIsDone, and Take moves the result out and clears
 * both flags. Files for which NeedsInterfaceThread is true belong in a direct call to
 * MakeStampThumbnail on the interface thread, not in the worker.
 */
#include "controls/stamp_thumbnails.h"

#include "document/file_loader.h"
#include "document/file_types.h"
#include "document/picture_kinds.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "platform/metafile.h"
#include "raster/pixels.h"

TStampThumbnail MakeStampThumbnail(const std::string& fileName, int32_t width, int32_t height) {
  TStampThumbnail result;
  result.Picture = std::make_unique<TPixels>();
  if (!IsExistingFile(fileName)) return result;
  TReducedPicture read = LoadFileAsThumbnail(fileName, width, height);
  TGraphic* graphic = read.Picture.get();
  if (!graphic) return result;
  const int32_t pw = read.FullWidth, ph = read.FullHeight;
  int32_t w = 0, h = 0;
  ShrinkSize(pw, ph, width, height, w, h);
  // Keeps both sides at least 1 pixel, so that a side of 0 from ShrinkSize still gives a bitmap
  // that can be drawn into.
  w = ClampInt(w, 1, 16384);
  h = ClampInt(h, 1, 16384);
  auto thumb = std::make_unique<TPixels>(w, h);
  thumb->Clear();
  if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    thumb->StretchDraw({0, 0, w, h}, pixels, true);
  } else if (dynamic_cast<TMetafile*>(graphic)) {
    thumb->RenderGraphic(graphic, true);
  } else {
    TPixels converted;
    converted.Assign(graphic);
    thumb->StretchDraw({0, 0, w, h}, &converted, true);
  }
  result.Picture = std::move(thumb);
  // The scale refers to the full picture, not to the reduced one that was read, and uses the
  // longer side, where rounding to whole pixels matters least. A 4000 x 1000 picture shown at 100
  // x 25 gives 100 / 4000 = 0.025.
  if (pw <= 0 || ph <= 0)
    result.Scale = 1.0;
  else if (w < h)
    result.Scale = double(h) / ph;
  else
    result.Scale = double(w) / pw;
  return result;
}

bool NeedsInterfaceThread(const std::string& fileName) {
  const int32_t k = FileTypeOf(fileName);
  if (k < 0) return false;
  const TPictureKind& kind = PictureKindOf(FileTypes[k].Kind);
  return kind.Kind == fkMetafile || kind.Reading == TKindReading::Native ||
         kind.Reading == TKindReading::Legacy;
}

TStampThumbnailWorker::TStampThumbnailWorker(int32_t width, int32_t height)
    : FWidth(width), FHeight(height) {}

TStampThumbnailWorker::~TStampThumbnailWorker() {
  {
    // Set under the lock so that Run cannot miss it between testing its condition and falling
    // asleep.
    std::lock_guard<std::mutex> lock(FLock);
    FIsStopping = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

bool TStampThumbnailWorker::Busy() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FHasJob;
}

void TStampThumbnailWorker::Start(const std::string& fileName) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    // A finished thumbnail that was not yet taken also counts as a job, so the new file name is
    // dropped here too.
    if (FHasJob) return;
    FFileName = fileName;
    FHasJob = true;
    FIsDone = false;
  }
  // Started with the first job: a browser that never renders costs no thread.
  if (!FThread.joinable()) FThread = std::thread(&TStampThumbnailWorker::Run, this);
  FWake.notify_all();
}

bool TStampThumbnailWorker::Take(std::string& fileName, TStampThumbnail& thumbnail) {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FHasJob || !FIsDone) return false;
  fileName = std::move(FFileName);
  thumbnail = std::move(FResult);
  FResult = TStampThumbnail();
  FHasJob = FIsDone = false;
  return true;
}

void TStampThumbnailWorker::Wait() {
  std::unique_lock<std::mutex> lock(FLock);
  FFinished.wait(lock, [this] { return !FHasJob || FIsDone; });
}

void TStampThumbnailWorker::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    // Testing FIsDone keeps the thread asleep until Take; otherwise it would make the same
    // thumbnail again.
    FWake.wait(lock, [this] { return FIsStopping || (FHasJob && !FIsDone); });
    if (FIsStopping) return;
    const std::string fileName = FFileName;
    // Released while decoding, so that Busy, Start and Take do not block their caller for that
    // long.
    lock.unlock();
    TStampThumbnail made;
    // An exception that left the thread's function would end the whole program.
    try {
      made = MakeStampThumbnail(fileName, FWidth, FHeight);
    } catch (...) {
      // A damaged file keeps an empty thumbnail.
      made = TStampThumbnail();
      made.Picture = std::make_unique<TPixels>();
    }
    lock.lock();
    FResult = std::move(made);
    FIsDone = true;
    FFinished.notify_all();
  }
}
