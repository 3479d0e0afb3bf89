/*
 * Checks how TChanges gathers change flags between BeginUpdate and EndUpdate and tells its
 * handlers. The outermost begin is reported at once; flags are then collected until the outermost
 * end, which delivers them together and reports the end. Outside such a bracket a change goes
 * straight to the handlers. The fixture connects a recorder to all three events, so the tests can
 * compare the exact order of the calls.
 */
#include "foundation/changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_messages.h"
#include "platform/exceptions.h"

namespace {

// Records every notification it receives, in order.
class TRecorder : public TObject {
 public:
  std::vector<std::string> Log;
  TObject* LastSender = nullptr;
  bool RaiseOnChange = false;

  void OnChange(TObject* sender, int32_t flags) {
    LastSender = sender;
    // Logged before the exception is thrown, so a failing handler still shows up in the log.
    Log.push_back("change " + std::to_string(flags));
    if (RaiseOnChange) throw Exception("handler failed");
  }
  void OnBegin(TObject*) { Log.push_back("begin"); }
  void OnEnd(TObject*) { Log.push_back("end"); }
};

// Kept outside the fixture because the exception hook is a plain function and has no object to
// write to.
std::vector<std::string> Shown;
void RecordShown(const std::string& message) { Shown.push_back(message); }

class ChangesTest : public ::testing::Test {
 protected:
  // Declared before changes, which holds its address, and therefore destroyed after it.
  TObject owner;
  TChanges changes{&owner};
  TRecorder recorder;

  void SetUp() override {
    changes.AddChangeHandler(TChangeEvent(&recorder, &TRecorder::OnChange));
    changes.AddBeginUpdateHandler(TNotifyEvent(&recorder, &TRecorder::OnBegin));
    changes.AddEndUpdateHandler(TNotifyEvent(&recorder, &TRecorder::OnEnd));
  }
};

// Flags are combined bit by bit, not added: 1, 4 and 1 again give 5, not 6. The two inner ends
// deliver nothing.
TEST_F(ChangesTest, NestedBracketsNotifyOnceAtTheOutermostEnd) {
  changes.BeginUpdate();
  changes.Changed(1);
  changes.BeginUpdate();
  changes.Changed(4);
  changes.BeginUpdate();
  changes.Changed(1);
  changes.EndUpdate();
  changes.EndUpdate();
  EXPECT_EQ(recorder.Log, std::vector<std::string>{"begin"});
  EXPECT_TRUE(changes.GetUpdating());
  EXPECT_EQ(changes.GetPendingFlags(), 5);
  changes.EndUpdate();
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"begin", "change 5", "end"}));
  EXPECT_EQ(recorder.LastSender, &owner);
  EXPECT_EQ(changes.GetUpdateCount(), 0);
  EXPECT_FALSE(changes.GetUpdating());
}

TEST_F(ChangesTest, BracketWithoutChangesCallsOnlyBeginAndEnd) {
  changes.BeginUpdate();
  changes.Changed(0);  // nothing to deliver inside a bracket
  changes.EndUpdate();
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"begin", "end"}));
}

// No bracket is open, so there is nothing to filter or combine: each call gives one notification
// with its flags unchanged, 0 included.
TEST_F(ChangesTest, ChangedOutsideABracketDeliversAtOnceEvenZero) {
  changes.Changed(0);
  changes.Changed(-1);
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"change 0", "change -1"}));
}

TEST_F(ChangesTest, ExceptionFromImmediateChangeReachesTheCaller) {
  recorder.RaiseOnChange = true;
  EXPECT_THROW(changes.Changed(2), Exception);
}

// At the end of a bracket the exception goes to the display hook instead of the caller. The end
// notification must still follow and the count return to 0, or later changes would be held back
// for good.
TEST_F(ChangesTest, HandlerExceptionAtOutermostEndIsShownAndTheBracketCloses) {
  Shown.clear();
  SetShowExceptionProc(&RecordShown);
  recorder.RaiseOnChange = true;
  changes.BeginUpdate();
  changes.Changed(8);
  EXPECT_NO_THROW(changes.EndUpdate());
  // The hook is shared by the whole process and must not stay set for later tests.
  SetShowExceptionProc(nullptr);
  EXPECT_EQ(Shown, std::vector<std::string>{"handler failed"});
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"begin", "change 8", "end"}));
  EXPECT_EQ(changes.GetUpdateCount(), 0);
}

TEST_F(ChangesTest, ChangeMadeWhileDeliveringIsCollectedAndClearedByTheNextBracket) {
  struct TReentrant : TObject {
    TChanges* Changes = nullptr;
    void OnEnd(TObject*) { Changes->Changed(16); }
  } reentrant;
  reentrant.Changes = &changes;
  // Added after the recorder's own end handler. It reports a change when the collected flags have
  // already been delivered.
  changes.AddEndUpdateHandler(TNotifyEvent(&reentrant, &TReentrant::OnEnd));
  changes.BeginUpdate();
  changes.Changed(1);
  changes.EndUpdate();
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"begin", "change 1", "end"}));
  // 16 joins the 1 still stored, 1 | 16 = 17, but no second change notification is sent for it.
  EXPECT_EQ(changes.GetPendingFlags(), 17);  // the delivered 1 stays until the next bracket
  // Opening a new outermost bracket clears the old flags, so the 16 is dropped and not delivered
  // late.
  changes.BeginUpdate();
  EXPECT_EQ(changes.GetPendingFlags(), 0);
  changes.EndUpdate();
}

TEST_F(ChangesTest, HandlersAreKeptOnceAndRemovedQuietly) {
  // SetUp has already added this handler; a second entry would log the next change twice.
  changes.AddChangeHandler(TChangeEvent(&recorder, &TRecorder::OnChange));
  changes.Changed(3);
  EXPECT_EQ(recorder.Log.size(), 1u);
  changes.RemoveChangeHandler(TChangeEvent(&recorder, &TRecorder::OnChange));
  changes.RemoveChangeHandler(TChangeEvent(&recorder, &TRecorder::OnChange));
  changes.Changed(3);
  EXPECT_EQ(recorder.Log.size(), 1u);

  TChanges bare(nullptr);  // removing from lists that do not exist
  bare.RemoveChangeHandler(TChangeEvent(&recorder, &TRecorder::OnChange));
  bare.RemoveEndUpdateHandler(TNotifyEvent(&recorder, &TRecorder::OnEnd));
  bare.Changed(1);
}

TEST_F(ChangesTest, UpdateScopeClosesTheBracketOnEveryPath) {
  try {
    // The scope opens the bracket and its destructor closes it while the exception unwinds the
    // stack, so the change is delivered before the catch block is entered.
    TUpdateScope scope(changes);
    changes.Changed(2);
    throw Exception("stop");
  } catch (const Exception&) {
  }
  EXPECT_EQ(changes.GetUpdateCount(), 0);
  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"begin", "change 2", "end"}));
}

// A subclass that relays its changes, as the document notifiers do.
class TRelayChanges : public TChanges {
 public:
  TRelayChanges(TObject* owner, TChanges* parent) : TChanges(owner), Parent(parent) {}

 protected:
  void DoChange(int32_t flags) override {
    // The child's own handlers run first, then the parent is told. The shift turns flag 1 into 2,
    // so the log can tell a relayed change from an original one. The parent must outlive this
    // object.
    TChanges::DoChange(flags);
    Parent->Changed(flags << 1);
  }

 private:
  TChanges* Parent;
};

TEST_F(ChangesTest, SubclassRelaysThroughDoChange) {
  TRelayChanges child(nullptr, &changes);
  child.BeginUpdate();
  child.Changed(1);
  child.EndUpdate();
  // No begin or end appears, because the child's bracket does not open one on the parent.
  EXPECT_EQ(recorder.Log, std::vector<std::string>{"change 2"});
}

}  // namespace
