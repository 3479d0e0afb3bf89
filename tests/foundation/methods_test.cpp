/*
 * Fills a list of event handlers and checks that duplicates are ignored, order survives removal
 * and storage shrinks with the count.
 */
#include "foundation/methods.h"

#include <gtest/gtest.h>

namespace {

struct TTarget : TObject {
  void A(TObject*) {}
  void B(TObject*) {}
};

TEST(MethodsTest, AddRemoveDeleteAndIndexOf) {
  TTarget t1, t2;
  TMethods<TNotifyEvent> list;
  // a1 and b1 differ only in the method, a1 and a2 only in the object, so comparing must look at
  // both.
  TNotifyEvent a1(&t1, &TTarget::A), b1(&t1, &TTarget::B), a2(&t2, &TTarget::A);
  list.Add(a1);
  list.Add(b1);
  list.Add(a1);  // duplicate: ignored
  list.Add(a2);
  EXPECT_EQ(list.Count, 3);
  EXPECT_EQ(list.IndexOf(a1), 0);
  EXPECT_EQ(list.IndexOf(a2), 2);
  EXPECT_EQ(list.Items.size(), 3u);  // capacity steps 1, 2, 3

  list.Remove(b1);
  EXPECT_EQ(list.Count, 2);
  EXPECT_EQ(list.IndexOf(a2), 1);  // order kept
  list.Remove(b1);                 // absent: no-op
  EXPECT_EQ(list.Count, 2);
  EXPECT_EQ(list.IndexOf(b1), -1);

  list.Delete(-1);
  EXPECT_EQ(list.Count, 2);
  list.Delete(0);
  EXPECT_EQ(list.Count, 1);
  EXPECT_TRUE(list[0] == a2);
  EXPECT_EQ(list.Items.size(), 1u);
}

}  // namespace
