#include "raster/allocation_budget.h"

#include "platform/exceptions.h"

namespace {
// Per thread: a read on a worker is not charged to a budget the interface has open.
thread_local TAllocationBudget* Current = nullptr;
}  // namespace

TAllocationBudget::TAllocationBudget(int64_t bytes, TRefusal refusal)
    : FLimit(bytes), FLeft(bytes), FRefusal(refusal), FOuter(Current) {
  Current = this;
}

TAllocationBudget::~TAllocationBudget() { Current = FOuter; }

void TAllocationBudget::Check(int64_t bytes) {
  if (bytes <= 0) return;
  for (const TAllocationBudget* b = Current; b; b = b->FOuter)
    if (bytes > b->FLeft) {
      if (b->FRefusal)
        throw EOutOfResources(b->FRefusal(b->FLimit - b->FLeft + bytes), "memory for the file's size");
      throw EOutOfResources("The picture is too large");
    }
}

void TAllocationBudget::Charge(int64_t bytes) {
  Check(bytes);
  if (bytes <= 0) return;
  for (TAllocationBudget* b = Current; b; b = b->FOuter) b->FLeft -= bytes;
}
