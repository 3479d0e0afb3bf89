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
  if (FSize <= 0 || !WaitForm) return;
  if (!FShown) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    // Another operation's dialog, or one already up, is left alone.
    if (elapsed < LoadProgressDelay || WaitForm->GetActive() || WaitForm->Visible()) return;
    try {
      WaitForm->ExecuteBegin(FCaption, 0, kSteps);
    } catch (const Exception&) {
      return;  // a dialog that cannot show leaves the load going on without it
    }
    FShown = WaitForm->GetActive();
    if (!FShown) return;
  }
  const int64_t position = std::clamp<int64_t>(FFile.GetPosition(), 0, FSize);
  const int32_t step = int32_t(position * kSteps / FSize);
  if (step == FReported) return;
  FReported = step;
  if (!WaitForm->Progress(step)) throw EAbort();
}
