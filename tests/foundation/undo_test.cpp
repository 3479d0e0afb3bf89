/*
 * Checks the undo history: its records, the groups undone as one step, and the global UndoList
 * that holds the histories and announces changes. A record joins its history when it is
 * constructed, and Current is the index of the last record done, or -1 if there is none. The test
 * records write each undo, redo and release into a shared log, which is compared with the expected
 * order along with Current and the names left. InitializeUndo must come before the first history,
 * and FinalizeUndo frees those that remain.
 */
#include "foundation/undo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"

namespace {

// Kept outside the fixture because the records write to it from their destructors, also during
// TearDown.
std::vector<std::string> Log;

// A record that writes what happens to it into Log.
class TLogUndo : public TUndo {
 public:
  // The base constructor puts the record into the history, which then owns it; that is why the
  // tests can drop the result of new. The group flag is set only afterwards.
  TLogUndo(TUndoHistory* history, const std::string& name, bool group = false) : TUndo(history, name) {
    GroupWithNext = group;
  }
  ~TLogUndo() override { Log.push_back("free " + Name); }
  void Undo() override {
    // Thrown before the log entry, so a failed step leaves no trace in Log.
    if (FailUndo) throw Exception("undo failed");
    Log.push_back("undo " + Name);
    if (OnUndo) OnUndo(this);
  }
  void Redo() override {
    if (FailRedo) throw Exception("redo failed");
    Log.push_back("redo " + Name);
  }
  void ForgetObject(TObject* obj) override {
    if (obj == Watched) Watched = nullptr;
  }

  bool FailUndo = false;
  bool FailRedo = false;
  // A plain function pointer, so a lambda assigned to it cannot capture; the test that uses it
  // passes its results through static variables.
  void (*OnUndo)(TLogUndo*) = nullptr;
  TObject* Watched = nullptr;
};

class UndoTest : public testing::Test {
 protected:
  void SetUp() override {
    Log.clear();
    // The captions use AndWord from the text tables, so these are filled first.
    InitializeTextTables();
    InitializeUndo();
    UndoList->Changes.AddChangeHandler(MakeMethod(this, &UndoTest::OnChange));
    History = new TUndoHistory;
  }
  void TearDown() override {
    // Frees History too, as it is still in the list; deleting it here as well would free it twice.
    FinalizeUndo();
    Log.clear();
  }
  void OnChange(TObject*, int32_t flags) {
    EXPECT_EQ(flags, -1);
    ++Notices;
  }
  // Three records A, B, C where A and B group with the next one.
  void MakeGroup() {
    new TLogUndo(History, "A", true);
    new TLogUndo(History, "B", true);
    new TLogUndo(History, "C");
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < History->Count(); ++i) names.push_back(History->Items(i)->Name);
    return names;
  }
  // The cast is valid because the tests put only TLogUndo records into their histories.
  TLogUndo* Item(int32_t index) const { return static_cast<TLogUndo*>(History->Items(index)); }

  TUndoHistory* History = nullptr;
  int Notices = 0;
};

TEST_F(UndoTest, GroupIsUndoneAndRedoneAsOneStep) {
  // With an empty word the caption checks below would prove little.
  ASSERT_FALSE(AndWord.empty());
  MakeGroup();
  EXPECT_EQ(History->Current(), 2);
  EXPECT_EQ(History->GetUndoName(), "C, B " + AndWord + " A");
  EXPECT_EQ(History->GetRedoName(), "");
  // Reset after the group is built, so that only the notices of Undo and Redo count: one for a
  // whole group, not one per record.
  Notices = 0;
  History->Undo();
  EXPECT_EQ(Log, (std::vector<std::string>{"undo C", "undo B", "undo A"}));
  EXPECT_EQ(History->Current(), -1);
  EXPECT_EQ(Notices, 1);
  EXPECT_FALSE(History->CanUndo());
  EXPECT_TRUE(History->CanRedo());
  EXPECT_EQ(History->GetUndoName(), "");
  // Both captions join the last two names the same way.
  EXPECT_EQ(History->GetRedoName(), "A, B " + AndWord + " C");

  Log.clear();
  History->Redo();
  EXPECT_EQ(Log, (std::vector<std::string>{"redo A", "redo B", "redo C"}));
  EXPECT_EQ(History->Current(), 2);
  EXPECT_EQ(Notices, 2);
}

TEST_F(UndoTest, CaptionsOfSingleAndPairedSteps) {
  new TLogUndo(History, "Line");
  new TLogUndo(History, "Fill", true);
  new TLogUndo(History, "Text");
  // "Fill" groups with "Text" but "Line" does not group with "Fill", so the step ends there. The
  // undo caption names the newest record first, the redo caption the oldest.
  EXPECT_EQ(History->GetUndoName(), "Text " + AndWord + " Fill");
  History->Undo();
  EXPECT_EQ(History->GetUndoName(), "Line");
  EXPECT_EQ(History->GetRedoName(), "Fill " + AndWord + " Text");
  History->Undo();
  EXPECT_EQ(History->GetRedoName(), "Line");
  // A last record that claims a group but has no follower stands alone.
  History->Redo();
  // The first Redo brought back "Line", this one the pair, so "Open" is added at the end with
  // nothing dropped.
  History->Redo();
  new TLogUndo(History, "Open", true);
  History->Undo();
  EXPECT_EQ(History->GetRedoName(), "Open");
}

TEST_F(UndoTest, NewRecordDropsTheRedoPart) {
  new TLogUndo(History, "A");
  new TLogUndo(History, "B");
  History->Undo();
  Log.clear();
  new TLogUndo(History, "C");
  // B was undone and is freed when C arrives, which takes its place at index 1.
  EXPECT_EQ(Log, std::vector<std::string>{"free B"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(History->Current(), 1);
  EXPECT_FALSE(History->CanRedo());
}

TEST_F(UndoTest, DeleteAfterUndoLeavesNothingToRedo) {
  auto* once = new TLogUndo(History, "Once");
  once->DeleteAfterUndo = true;
  History->Undo();
  EXPECT_EQ(Log, (std::vector<std::string>{"undo Once", "free Once"}));
  EXPECT_EQ(History->Count(), 0);
  EXPECT_EQ(History->Current(), -1);
  EXPECT_FALSE(History->CanRedo());
}

TEST_F(UndoTest, FailedRedoLeavesTheHistoryAsItWas) {
  new TLogUndo(History, "A");
  new TLogUndo(History, "B");
  History->Undo();
  Item(1)->FailRedo = true;
  Log.clear();
  Notices = 0;
  // The exception reaches the caller, but the position stays at A, no notice goes out and B can
  // still be redone.
  EXPECT_THROW(History->Redo(), Exception);
  EXPECT_EQ(History->Current(), 0);
  EXPECT_EQ(Notices, 0);
  EXPECT_TRUE(History->CanRedo());
  EXPECT_EQ(History->GetRedoName(), "B");
  // The next Undo takes back A, not B that was never redone.
  History->Undo();
  EXPECT_EQ(Log, std::vector<std::string>{"undo A"});
  EXPECT_EQ(History->Current(), -1);
}

TEST_F(UndoTest, FailureInsideAGroupKeepsWhatWasDoneCounted) {
  MakeGroup();
  History->Undo();
  Item(2)->FailRedo = true;
  Log.clear();
  // A and B succeed before C throws, so Current stops at 1. The following Undo then takes back
  // exactly those two, although the group's last record was never redone.
  EXPECT_THROW(History->Redo(), Exception);
  EXPECT_EQ(Log, (std::vector<std::string>{"redo A", "redo B"}));
  EXPECT_EQ(History->Current(), 1);
  Log.clear();
  History->Undo();
  EXPECT_EQ(Log, (std::vector<std::string>{"undo B", "undo A"}));

  // A failed Undo stays at the failed record.
  Item(2)->FailRedo = false;
  History->Redo();
  Item(1)->FailUndo = true;
  Log.clear();
  // C is undone and B throws, so Current stays at 1, on B, which still counts as done.
  EXPECT_THROW(History->Undo(), Exception);
  EXPECT_EQ(Log, std::vector<std::string>{"undo C"});
  EXPECT_EQ(History->Current(), 1);
  // The updating state must end even when an exception leaves Undo, or later changes would not be
  // announced properly.
  EXPECT_FALSE(UndoList->Changes.GetUpdating());
}

TEST_F(UndoTest, ChangingDuringAnOperationIsRefused) {
  auto* a = new TLogUndo(History, "A");
  static std::string message;
  static bool couldUndo;
  message.clear();
  a->OnUndo = [](TLogUndo* self) {
    // Both answers must be false while an operation runs, whatever the position.
    couldUndo = self->History->CanUndo() || self->History->CanRedo();
    try {
      // The constructor throws, so no record is left behind and the history still holds only A.
      new TLogUndo(self->History, "Nested");
    } catch (const Exception& e) {
      message = e.Message;
    }
  };
  History->Undo();
  EXPECT_EQ(message, "UndoList is Changing");
  EXPECT_FALSE(couldUndo);
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
  EXPECT_TRUE(History->CanRedo());
}

TEST_F(UndoTest, ClearUndoAndDeleteOldest) {
  for (const char* name : {"A", "B", "C", "D"}) new TLogUndo(History, name);
  History->Undo();
  History->Undo();
  ASSERT_EQ(History->Current(), 1);
  // Removes the records up to Current, here A and B; the undone C and D remain and can be redone.
  History->ClearUndo();
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(History->Current(), -1);
  EXPECT_FALSE(History->CanUndo());
  EXPECT_EQ(History->GetRedoName(), "C");

  auto* fresh = new TUndoHistory;
  new TLogUndo(fresh, "Set-up");
  // The index is inclusive: 0 removes the one record at index 0.
  fresh->DeleteOldest(0);
  EXPECT_EQ(fresh->Count(), 0);
  EXPECT_EQ(fresh->Current(), -1);
  // Past the end: everything there is goes, no more.
  new TLogUndo(fresh, "X");
  new TLogUndo(fresh, "Y");
  fresh->DeleteOldest(5);
  EXPECT_EQ(fresh->Count(), 0);
  delete fresh;
}

TEST_F(UndoTest, OwnershipAcrossRecordsHistoriesAndTheList) {
  auto* a = new TLogUndo(History, "A");
  new TLogUndo(History, "B");
  delete a;  // a record freed directly leaves its history
  EXPECT_EQ(Names(), std::vector<std::string>{"B"});
  // Current drops from 1 to 0 with the removal and so still points at B.
  EXPECT_EQ(History->Current(), 0);

  TObject target;
  Item(0)->Watched = &target;
  // The list hands the call on to its histories and they to their records, so none keeps a pointer
  // to an object about to go.
  UndoList->ForgetObject(&target);
  EXPECT_EQ(Item(0)->Watched, nullptr);

  EXPECT_EQ(UndoList->GetCount(), 1);
  auto* other = new TUndoHistory;
  new TLogUndo(other, "Z");
  EXPECT_EQ(UndoList->GetCount(), 2);
  Log.clear();
  // Deleting a history directly frees its records and takes it out of the list.
  delete other;
  EXPECT_EQ(Log, std::vector<std::string>{"free Z"});
  EXPECT_EQ(UndoList->GetCount(), 1);
  // The list frees the histories still in it, and they their records.
  Log.clear();
  FinalizeUndo();
  EXPECT_EQ(Log, std::vector<std::string>{"free B"});
  // Sets up a new list for the FinalizeUndo in TearDown. History was freed with the old list and
  // must not be used after this.
  InitializeUndo();
}

}  // namespace
