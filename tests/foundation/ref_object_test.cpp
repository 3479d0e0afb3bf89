/*
 * Checks reference-counted objects: the last Release destroys, and Free works only at count zero.
 * Misuse raises an exception naming the count and the class.
 */
#include "foundation/ref_object.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

// Shared by the tests, so those that read it reset it first.
int Destroyed = 0;

class TSharedPicture : public TRefObject {
 protected:
  // Protected, so outside code cannot delete the object directly and has to use Release or Free.
  ~TSharedPicture() override { ++Destroyed; }
};

// Takes a reference while it is being destroyed.
class TGrabbing : public TRefObject {
 protected:
  // Leaves the count at 1 when the object is gone, which Free reports.
  ~TGrabbing() override { AddRef(); }
};

TEST(RefObjectTest, LastReleaseFrees) {
  Destroyed = 0;
  TSharedPicture* p = new TSharedPicture;
  p->AddRef();
  p->AddRef();
  p->Release();
  EXPECT_EQ(Destroyed, 0);
  p->Release();
  EXPECT_EQ(Destroyed, 1);

  TSharedPicture* q = new TSharedPicture;  // never referenced: Free works
  q->Free();
  EXPECT_EQ(Destroyed, 2);
}

TEST(RefObjectTest, FreeWhileReferencedRaisesAndKeepsTheObject) {
  Destroyed = 0;
  TSharedPicture* p = new TSharedPicture;
  p->AddRef();
  p->AddRef();
  try {
    p->Free();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Can not destroy referenced (2) object of TSharedPicture.");
  }
  EXPECT_EQ(Destroyed, 0);
  // Free raised before changing anything, so the two references can still be released.
  EXPECT_EQ(p->GetRefCount(), 2);
  p->Release();
  p->Release();
  EXPECT_EQ(Destroyed, 1);
}

TEST(RefObjectTest, ReferenceTakenDuringDestructionIsReported) {
  TGrabbing* g = new TGrabbing;
  try {
    g->Free();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Referenced object (1) of TGrabbing has been destroyed.");
  }
}

}  // namespace
