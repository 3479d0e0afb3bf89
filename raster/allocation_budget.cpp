#include "raster/allocation_budget.h"

#include "platform/exceptions.h"

namespace {
// Per thread: a read on a worker is not charged to a budget the interface has open.
thread_local TAllocationBudget* Current = nullptr;
}

TAllocationBudget::TAllocationBudget(int64_t bytes) : FLeft(bytes), FOuter(Current) { Current = this; }

TAllocationBudget::~TAllocationBudget() { Current = FOuter; }

void TAllocationBudget::Charge(int64_t bytes) {
  if (bytes <= 0) return;
  for (const TAllocationBudget* b = Current; b; b = b->FOuter)
    if (bytes > b->FLeft) throw EOutOfResources("The picture is too large");
  for (TAllocationBudget* b = Current; b; b = b->FOuter) b->FLeft -= bytes;
}
