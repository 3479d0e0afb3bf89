#include "document/load_progress.h"

#include <algorithm>

#include "document/wait_form.h"
#include "platform/exceptions.h"

double LoadProgressDelay = 0.5;

namespace {

constexpr int32_t kSteps = 1000;
constexpr int32_t kPiece = 4 << 20;

}  // namespace

TLoadProgressStream::TLoadProgressStream(TStream& file, const std::string& caption)
    : FFile(file), FCaption(caption), FStart(std::chrono::steady_clock::now()) {
  FSize = file.GetSize();
}

TLoadProgressStream::~TLoadProgressStream() {
  if (FShown && WaitForm) WaitForm->ExecuteEnd();
}

int32_t TLoadProgressStream::Read(void* buffer, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    const int32_t n = FFile.Read(static_cast<uint8_t*>(buffer) + done, std::min(count - done, kPiece));
    if (n <= 0) break;
    done += n;
    Report();
  }
  return done;
}

void TLoadProgressStream::Report() {
  if (FSize <= 0 || !EnsureShown()) return;
  const int64_t position = std::clamp<int64_t>(FFile.GetPosition(), 0, FSize);
  if (!FCountsFrames) {
    MoveTo(int32_t(position * kSteps / FSize));
    return;
  }
  // Within a frame the bar moves by the bytes read for it, against what each
  // frame still to come has on average, and stops short of the next frame.
  const int64_t framesLeft = FFramesTotal - FFramesDone;
  const int64_t bytesLeft = FSize - FFrameStart;
  if (framesLeft <= 0 || bytesLeft <= 0) {
    KeepAlive();  // the reader is still counting its frames
    return;
  }
  const int64_t first = int64_t(FFramesDone) * kSteps / FFramesTotal;
  const int64_t next = int64_t(FFramesDone + 1) * kSteps / FFramesTotal;
  const int64_t perFrame = std::max<int64_t>(bytesLeft / framesLeft, 1);
  const int64_t read = std::clamp<int64_t>(position - FFrameStart, 0, perFrame);
  MoveTo(int32_t(std::min(first + (next - first) * read / perFrame, std::max(first, next - 1))));
}

void TLoadProgressStream::FramesRead(int32_t done, int32_t total) {
  FCountsFrames = true;
  FFramesTotal = std::max(total, 0);
  FFramesDone = std::clamp(done, 0, FFramesTotal);
  FFrameStart = std::clamp<int64_t>(FFile.GetPosition(), 0, FSize);
  if (FFramesTotal > 0 && EnsureShown()) MoveTo(int32_t(int64_t(FFramesDone) * kSteps / FFramesTotal));
}

bool TLoadProgressStream::EnsureShown() {
  if (FShown) return true;
  if (!WaitForm) return false;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
  // Another operation's dialog, or one already up, is left alone.
  if (elapsed < LoadProgressDelay || WaitForm->GetActive() || WaitForm->Visible()) return false;
  try {
    WaitForm->ExecuteBegin(FCaption, 0, kSteps);
  } catch (const Exception&) {
    return false;  // a dialog that cannot show leaves the load going on without it
  }
  FShown = WaitForm->GetActive();
  return FShown;
}

void TLoadProgressStream::MoveTo(int32_t step) {
  // A reader that seeks back leaves the bar where it was.
  FReported = std::max(FReported, step);
  if (!WaitForm->Progress(FReported)) throw EAbort();
}

void TLoadProgressStream::KeepAlive() { MoveTo(FReported); }
