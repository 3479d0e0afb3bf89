#include "raster/allocation_budget.h"

#include "platform/exceptions.h"

namespace {
// Per thread: a read on a worker is not charged to a budget the interface has open.
thread_local TAllocationBudget* Current = nullptr;
}

TAllocationBudget::TAllocationBudget(int64_t bytes) : FLeft(bytes), FOuter(Current) { Current = this; }

TAllocationBudget::~TAllocationBudget() { Current = FOuter; }

void TAllocationBudget::Charge(int64_t bytes) {
  if (!Current || bytes <= 0) return;
  if (bytes > Current->FLeft) throw EOutOfResources("The picture is too large");
  Current->FLeft -= bytes;
}
