#include "foundation/update_bracket.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts its open brackets; EndUpdate throws when told to.
struct TCountingList {
  int Open = 0;
  bool ThrowOnEnd = false;
  void BeginUpdate() { ++Open; }
  void EndUpdate() {
    --Open;
    if (ThrowOnEnd) throw std::runtime_error("end");
  }
};

TEST(UpdateBracket, ClosesOnEveryPath) {
  TCountingList list;
  {
    TUpdateBracket outer(list);
    TUpdateBracket inner(list);
    EXPECT_EQ(list.Open, 2);
  }
  EXPECT_EQ(list.Open, 0);

  { TUpdateBracket<TCountingList> none(nullptr); }  // nothing to bracket

  EXPECT_THROW(
      {
        TUpdateBracket bracket(list);
        throw std::logic_error("body");
      },
      std::logic_error);
  EXPECT_EQ(list.Open, 0);
}

TEST(UpdateBracket, FirstExceptionWins) {
  TCountingList list;
  list.ThrowOnEnd = true;
  // EndUpdate's own failure reaches the caller when nothing else is unwinding...
  EXPECT_THROW({ TUpdateBracket bracket(list); }, std::runtime_error);
  // ...but does not replace the body's exception.
  EXPECT_THROW(
      {
        TUpdateBracket bracket(list);
        throw std::logic_error("body");
      },
      std::logic_error);
  EXPECT_EQ(list.Open, 0);
}

}  // namespace
