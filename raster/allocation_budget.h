#pragma once
// A cap on the picture memory that a risky read may take, such as a preview
// of a file the user merely highlighted. While a budget is open, every
// TPixels and DIB allocation is charged to it, and one that would pass it
// raises EOutOfResources before any memory is taken. Budgets nest: an
// allocation is charged to every open budget, so that a reader's own budget
// inside a smaller one (a preview's) cannot widen it. They hold for the
// thread that opens them.
#include <cstdint>
#include <string>

class TAllocationBudget {
 public:
  // The words of a budget's refusal, told what the read would have taken
  // with the charge that passed the budget.
  using TRefusal = std::string (*)(int64_t neededBytes);

  explicit TAllocationBudget(int64_t bytes, TRefusal refusal = nullptr);
  ~TAllocationBudget();
  TAllocationBudget(const TAllocationBudget&) = delete;
  TAllocationBudget& operator=(const TAllocationBudget&) = delete;

  int64_t Left() const { return FLeft; }
  // Lets this budget (not the ones around it) take Bytes more.
  void Widen(int64_t bytes) {
    FLimit += bytes;
    FLeft += bytes;
  }

  // Charges Bytes to every open budget (nothing without one).
  static void Charge(int64_t bytes);
  // Raises as Charge would, without charging: for a reader that knows what
  // the rest of its read will make before it makes any of it.
  static void Check(int64_t bytes);

 private:
  int64_t FLimit;
  int64_t FLeft;
  TRefusal FRefusal;
  TAllocationBudget* FOuter;
};
