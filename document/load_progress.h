#pragma once
// The progress dialog of a long load: a stream over the file being opened
// that tells the wait form how far the reader has read. The dialog shows
// only once a load has run for LoadProgressDelay seconds, so short loads
// show nothing; Cancel stops the load with the silent EAbort. Reads larger
// than a few megabytes are taken in pieces so the bar moves during them.
// An animation's reader reports its frames: from then on the bar counts
// frames, moving within each by the bytes read for it.
#include <chrono>
#include <cstdint>
#include <string>

#include "document/formats/animation_frame.h"
#include "platform/streams.h"

// Seconds a load runs before the dialog shows (the tests set 0).
extern double LoadProgressDelay;

class TLoadProgressStream : public TStream, public TFrameProgress {
 public:
  // Caption is the dialog's caption template; its "%" receives the percentage.
  TLoadProgressStream(TStream& file, const std::string& caption);
  ~TLoadProgressStream() override;
  TLoadProgressStream(const TLoadProgressStream&) = delete;
  TLoadProgressStream& operator=(const TLoadProgressStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override { return FFile.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FFile.Seek(offset, origin); }
  int64_t GetSize() override { return FSize; }
  // Cancel raises EAbort from here too.
  void FramesRead(int32_t done, int32_t total) override;

 private:
  void Report();
  // Shows the dialog once the delay has passed; false while it is not up.
  bool EnsureShown();
  // Moves the bar to Step of the dialog's range when that is further on;
  // Cancel raises EAbort.
  void MoveTo(int32_t step);
  // While the bar stands still (a reader counting its frames, a long frame),
  // lets the dialog paint now and then; Cancel raises EAbort.
  void KeepAlive();

  TStream& FFile;
  int64_t FSize = 0;
  std::string FCaption;
  std::chrono::steady_clock::time_point FStart;
  bool FShown = false;
  int32_t FReported = -1;
  bool FCountsFrames = false;
  int32_t FFramesDone = 0;
  int32_t FFramesTotal = 0;
  int64_t FFrameStart = 0;  // the file position at the last frame reported
};
