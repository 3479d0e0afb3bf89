/*
 * Works out the level a selection covers, lists phase slots around the circle, and keeps the wait
 * dialog open while a progress object that opened it lives.
 */
#include "document/level_walk.h"

#include "document/images.h"
#include "document/wait_form.h"
#include "foundation/numbers.h"

TSelectionLevel LevelOf(const TImagesSelection& s) {
  // Any count but one, zero included, stays at this level.
  if (s.ImageCount != 1 || s.AllPhases) return TSelectionLevel::Documents;
  if (s.PhaseCount != 1 || s.AllFrames) return TSelectionLevel::Phases;
  return TSelectionLevel::Frames;
}

std::vector<int32_t> CircularSlots(const TImage& image, int32_t first, int32_t count) {
  std::vector<int32_t> slots;
  const int32_t n = image.GetPhaseCount();
  if (n == 0) return slots;
  // The second modulo lifts a negative First: -1 of 5 phases becomes 4.
  int32_t p = ((first % n) + n) % n;
  for (int32_t k = 0; k < count; ++k, p = NextIndex(p, n)) slots.push_back(p);
  return slots;
}

TOperationProgress::TOperationProgress(const std::string& text, int32_t max) {
  // Inside another operation's dialog Active stays false, so this object neither moves nor closes
  // it.
  if (WaitForm && !WaitForm->GetActive()) {
    WaitForm->ExecuteBegin(text, 0, max);
    Active = true;
  }
}

TOperationProgress::~TOperationProgress() {
  if (Active && WaitForm) WaitForm->ExecuteEnd();
}

void TOperationProgress::Step() {
  ++Position;
  if (Active && WaitForm) WaitForm->Progress(Position);  // the operation runs to its end
}
