#pragma once
// TAnimationFrame: one picture of an animated cursor, icon, cursor or GIF with
// its delay and hot spot, and the frame list the readers of those files fill.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/types.h"

class TPixels;

// One frame as a reader delivers it. Image belongs to the list that filled it.
struct TAnimationFrame {
  TPixels* Image = nullptr;
  TColor BackColor = 0;  // the GIF background colour; 0 from the icon readers
  int32_t Delay = 0;     // milliseconds
  int32_t HotSpotX = 0;  // pixels from the top-left corner
  int32_t HotSpotY = 0;
};

// The most picture memory one load may make for its frames, in bytes. A file
// of a few bytes can otherwise ask for any number of full-size frames.
constexpr int64_t MaxAnimationBytes = int64_t(1) << 30;
// What a frame holds besides its pixels, in a reader's list and then in the
// document. Each frame counts at least this much, so that a file cannot ask
// for millions of one-pixel frames.
constexpr int64_t FrameRecordBytes = 512;

// Told by a frame reader how far it has come through a file, so that a long
// load can show its progress; raising from it (EAbort on Cancel) stops the
// load before the frames become a document.
class TFrameProgress {
 public:
  // Done of Total frames are read. Total is 0 while the reader walks the
  // file to count them.
  virtual void FramesRead(int32_t done, int32_t total) = 0;

 protected:
  ~TFrameProgress() = default;
};

// Frames filled by a reader; freeing the list frees every frame's Image.
class TAnimationFrameList : public TObject {
 public:
  TAnimationFrameList() = default;
  ~TAnimationFrameList() override;

  int32_t Count() const { return int32_t(Frames.size()); }
  // Copies the record; the Image stays owned by the list. Index must be valid.
  void GetFrame(int32_t index, TAnimationFrame& frame) const;
  const TAnimationFrame& operator[](int32_t index) const { return Frames[size_t(index)]; }

  // Appends a frame and takes its picture.
  void Add(std::unique_ptr<TPixels> image, int32_t delay, int32_t hotSpotX, int32_t hotSpotY,
           TColor backColor = 0);
  // Hands frame Index's picture to the caller, so that a document can keep it
  // without a copy; the record's Image becomes nil. Index must be valid.
  std::unique_ptr<TPixels> TakePicture(int32_t index);
  // Counts a frame of Width x Height pixels (at least FrameRecordBytes)
  // against BudgetLimit for this list's loads; past it raises the
  // picture-too-large error. The record is charged to an open allocation
  // budget as well.
  void TakeBudget(int32_t width, int32_t height);
  // Raises the same error before any is read when Count frames cannot fit
  // what is left of the budget, whatever their size.
  void CheckFrameCount(int64_t count) const;

  // Tells Progress (when set) that Done of Total frames are read.
  void ReportFrames(int64_t done, int64_t total) const;

  // The budget of picture bytes over every load into this list.
  int64_t BudgetLimit = MaxAnimationBytes;
  // Where the readers report their progress; nil: nowhere.
  TFrameProgress* Progress = nullptr;

 protected:
  std::vector<TAnimationFrame> Frames;
  std::vector<std::unique_ptr<TPixels>> Pictures;  // the Images of Frames
  int64_t BudgetUsed = 0;

 private:
  [[noreturn]] void RaiseFramesTooLarge() const;
};

// Raises Template (a text-table text that may still be empty before the
// tables are filled, then Fallback) with the detail Arg.
[[noreturn]] void RaiseReaderError(const std::string& templ, const char* fallback, const std::string& arg);
[[noreturn]] void RaiseLoadFormatError(const std::string& arg);
