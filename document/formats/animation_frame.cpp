/*
 * Keeps a reader's frames in two parallel lists: records that point at pictures, and the owners of
 * those pictures at the same indices. Add does not count a frame against the budget; the limit
 * holds only if the reader also calls TakeBudget for it.
 */
#include "document/formats/animation_frame.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "foundation/capacity.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "raster/allocation_budget.h"
#include "raster/pixels.h"

TAnimationFrameList::~TAnimationFrameList() = default;

void TAnimationFrameList::GetFrame(int32_t index, TAnimationFrame& frame) const {
  frame = Frames.at(size_t(index));
}

void TAnimationFrameList::Add(std::unique_ptr<TPixels> image, int32_t delay, int32_t hotSpotX,
                              int32_t hotSpotY, TColor backColor) {
  // Both lists grow together first, so that neither push below can fail.
  if (Frames.size() == Frames.capacity() || Pictures.size() == Pictures.capacity()) {
    const size_t capacity = size_t(GrowCapacity(int32_t(Frames.size())));
    Frames.reserve(capacity);
    Pictures.reserve(capacity);
  }
  // The record takes the raw pointer first, because the next push empties image.
  Frames.push_back(TAnimationFrame{image.get(), backColor, delay, hotSpotX, hotSpotY});
  Pictures.push_back(std::move(image));
}

std::unique_ptr<TPixels> TAnimationFrameList::TakePicture(int32_t index) {
  // The record stays, so later indices do not shift; taking the same picture again gives null.
  Frames.at(size_t(index)).Image = nullptr;
  return std::move(Pictures.at(size_t(index)));
}

void TAnimationFrameList::TakeBudget(int32_t width, int32_t height) {
  const int64_t pixels = int64_t(width < 0 ? 0 : width) * int64_t(height < 0 ? 0 : height) * 4;
  // A 10 x 10 picture needs 400 bytes but counts as 512; one of 100 x 100 counts as 40000.
  const int64_t bytes = std::max(pixels, FrameRecordBytes);
  // The picture charges its pixels to an open allocation budget itself.
  TAllocationBudget::Charge(FrameRecordBytes);
  if (bytes > BudgetLimit - BudgetUsed) RaiseFramesTooLarge();
  BudgetUsed += bytes;
}

void TAnimationFrameList::CheckFrameCount(int64_t count) const {
  // Dividing keeps a huge count from overflowing a product: an unused budget of 2^30 bytes admits
  // 2097152 frames. Nothing is taken from the budget here.
  if (count > (BudgetLimit - BudgetUsed) / FrameRecordBytes) RaiseFramesTooLarge();
}

void TAnimationFrameList::RaiseFramesTooLarge() const {
  RaiseReaderError(txtFramesTooLarge, "The pictures of the file are too large together: more than % MB.",
                   std::to_string(BudgetLimit >> 20));
}

void TAnimationFrameList::ReportFrames(int64_t done, int64_t total) const {
  if (!Progress) return;
  // Done is held between 0 and total, so a total of 0 reports 0 of 0.
  const int64_t t = std::clamp<int64_t>(total, 0, INT32_MAX);
  Progress->FramesRead(int32_t(std::clamp<int64_t>(done, 0, t)), int32_t(t));
}

void RaiseReaderError(const std::string& templ, const char* fallback, const std::string& arg) {
  // The argument names what is wrong; it is the error's reason too.
  throw Exception(FormatText(templ.empty() ? std::string(fallback) : templ, arg), arg);
}

void RaiseLoadFormatError(const std::string& arg) {
  RaiseReaderError(txtLoadFormatError, "The file is damaged or not in a known format: %.", arg);
}
