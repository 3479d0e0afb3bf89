/*
 * Keeps the records of a history in one vector, split by CurrentIndex: records up to it are done
 * and can be undone, those after it can be redone. Operations that change a history call Guard,
 * then open a bracket on UndoList's notifier, do their work and report the change. The open
 * bracket doubles as the lock that makes a nested operation fail, across all histories.
 * Destructors go through Detach, which skips that check. UndoList must exist before the first
 * history is made.
 */
#include "foundation/undo.h"

#include <algorithm>
#include <optional>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"

TUndoList* UndoList = nullptr;

namespace {

bool ListUpdating() { return UndoList && UndoList->Changes.GetUpdating(); }

// Refuses a change while another history operation is in progress.
void Guard() {
  // Has to run before the caller opens its own bracket, or the caller would refuse itself.
  if (ListUpdating()) RaiseError("UndoList is Changing", "");
}

// The update bracket round a history change, when the list exists.
class TListBracket {
 public:
  TListBracket() {
    if (UndoList) Scope.emplace(UndoList->Changes);
  }
  void Changed() {
    if (UndoList) UndoList->Changes.Changed(-1);
  }

 private:
  std::optional<TUpdateScope> Scope;
};

// Sets a flag for the lifetime of the object, whatever happens.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }

 private:
  bool& Flag;
};

// "A", "A and B", "A, B and C".
std::string JoinNames(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string result = names[0];
  for (size_t i = 1; i + 1 < names.size(); ++i) result += ", " + names[i];
  if (names.size() > 1) result += " " + AndWord + " " + names.back();
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// TUndo

TUndo::TUndo(TUndoHistory* history, std::string name) : History(history), Name(std::move(name)) {
  // Add can raise before it stores anything; construction then fails and the history holds no
  // pointer to the record.
  History->Add(this);
}

TUndo::~TUndo() {
  if (History) History->Detach(this);
  History = nullptr;
}

// ---------------------------------------------------------------------------
// TUndoHistory

TUndoHistory::TUndoHistory() { UndoList->Add(this); }

TUndoHistory::~TUndoHistory() {
  if (UndoList) UndoList->Detach(this);
  TFlagScope busy(Busy);
  for (TUndo*& slot : Entries) {
    TUndo* undo = slot;
    // Emptied before the delete, so that a ForgetObject call made while the record dies skips this
    // slot.
    slot = nullptr;
    delete undo;
  }
  Entries.clear();
}

void TUndoHistory::FreeRange(size_t first, size_t last) {
  TFlagScope busy(Busy);
  // The entries are erased before the records die, so no record's destructor meets a dangling
  // pointer in Entries. Correcting CurrentIndex is left to the caller.
  std::vector<TUndo*> doomed(Entries.begin() + static_cast<std::ptrdiff_t>(first),
                             Entries.begin() + static_cast<std::ptrdiff_t>(last));
  Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(first),
                Entries.begin() + static_cast<std::ptrdiff_t>(last));
  for (TUndo* undo : doomed) delete undo;
}

void TUndoHistory::Add(TUndo* undo) {
  Guard();
  TListBracket bracket;
  // With five records and CurrentIndex 1, records 2 to 4 are freed and the new one takes index 2.
  if (static_cast<size_t>(CurrentIndex + 1) < Entries.size())
    FreeRange(static_cast<size_t>(CurrentIndex + 1), Entries.size());
  Entries.push_back(undo);
  CurrentIndex = Count() - 1;
  bracket.Changed();
}

void TUndoHistory::RemoveEntry(TUndo* undo) {
  TListBracket bracket;
  auto it = std::find(Entries.begin(), Entries.end(), undo);
  if (it == Entries.end()) return;
  int32_t index = static_cast<int32_t>(it - Entries.begin());
  Entries.erase(it);
  // Keeps the split in place: with CurrentIndex 3, removing record 1 gives 2, while removing
  // record 4 changes nothing.
  if (CurrentIndex >= index) --CurrentIndex;
  bracket.Changed();
}

void TUndoHistory::Remove(TUndo* undo) {
  // Tested before Guard, because FreeRange deletes records inside its caller's open bracket, where
  // Guard would raise.
  if (Busy) return;
  Guard();
  RemoveEntry(undo);
}

void TUndoHistory::Detach(TUndo* undo) noexcept {
  if (Busy) return;
  // A record freed in the middle of another history operation still leaves
  // the list: a destructor cannot refuse.
  try {
    RemoveEntry(undo);
  } catch (...) {
    ShowCurrentException();
  }
}

void TUndoHistory::Undo() {
  Guard();
  if (CurrentIndex < 0) return;
  TListBracket bracket;
  do {
    TUndo* undo = Entries[static_cast<size_t>(CurrentIndex)];
    // If this raises, CurrentIndex has not moved and the record still counts as done.
    undo->Undo();
    // Freeing record 2 of 0 to 3 moves record 3 down to index 2; the decrement then makes
    // CurrentIndex 1, so the former record 3 is the next to redo.
    if (undo->DeleteAfterUndo)
      FreeRange(static_cast<size_t>(CurrentIndex), static_cast<size_t>(CurrentIndex) + 1);
    --CurrentIndex;
  } while (CurrentIndex >= 0 && Entries[static_cast<size_t>(CurrentIndex)]->GroupWithNext);
  bracket.Changed();
}

void TUndoHistory::Redo() {
  Guard();
  if (CurrentIndex + 1 >= Count()) return;
  TListBracket bracket;
  for (;;) {
    // The current index moves on only once the record is redone: a record that fails is
    // not counted as done. Records of its group redone before it were done,
    // and stay counted, so that the next Undo takes them back.
    TUndo* undo = Entries[static_cast<size_t>(CurrentIndex + 1)];
    undo->Redo();
    ++CurrentIndex;
    // GroupWithNext on the last record has nothing to join, so the count ends the group there.
    if (!(undo->GroupWithNext && CurrentIndex + 1 < Count())) break;
  }
  bracket.Changed();
}

void TUndoHistory::ClearUndo() {
  Guard();
  if (CurrentIndex < 0) return;
  TListBracket bracket;
  FreeRange(0, static_cast<size_t>(CurrentIndex) + 1);
  // What was the redo part now starts at index 0.
  CurrentIndex = -1;
  bracket.Changed();
}

void TUndoHistory::DeleteOldest(int32_t upToIndex) {
  Guard();
  if (upToIndex < 0 || Entries.empty()) return;
  upToIndex = std::min(upToIndex, Count() - 1);
  TListBracket bracket;
  FreeRange(0, static_cast<size_t>(upToIndex) + 1);
  // CurrentIndex 4 with upToIndex 2 gives 1. CurrentIndex 0 would give -3 and is raised to -1:
  // redo records were freed too and nothing is left to undo.
  CurrentIndex = std::max(CurrentIndex - upToIndex - 1, -1);
  bracket.Changed();
}

void TUndoHistory::ForgetObject(TObject* obj) {
  for (TUndo* undo : Entries)
    if (undo) undo->ForgetObject(obj);
}

// Also false while an operation is running, when Undo would only raise.
bool TUndoHistory::CanUndo() const { return !ListUpdating() && !Entries.empty() && CurrentIndex >= 0; }

bool TUndoHistory::CanRedo() const {
  return !ListUpdating() && !Entries.empty() && CurrentIndex + 1 < Count();
}

std::string TUndoHistory::GetUndoName() const {
  if (CurrentIndex < 0 || CurrentIndex >= Count()) return "";
  std::vector<std::string> names{Entries[static_cast<size_t>(CurrentIndex)]->Name};
  // Walks back in the order Undo works: a group A, B, C with C current reads "C, B and A", while
  // GetRedoName gives "A, B and C".
  for (int32_t i = CurrentIndex; i > 0 && Entries[static_cast<size_t>(i - 1)]->GroupWithNext; --i)
    names.push_back(Entries[static_cast<size_t>(i - 1)]->Name);
  return JoinNames(names);
}

std::string TUndoHistory::GetRedoName() const {
  int32_t i = CurrentIndex + 1;
  if (i < 0 || i >= Count()) return "";
  std::vector<std::string> names{Entries[static_cast<size_t>(i)]->Name};
  for (; Entries[static_cast<size_t>(i)]->GroupWithNext && i + 1 < Count(); ++i)
    names.push_back(Entries[static_cast<size_t>(i + 1)]->Name);
  return JoinNames(names);
}

// ---------------------------------------------------------------------------
// TUndoList

TUndoList::TUndoList() : Changes(this) {}

TUndoList::~TUndoList() {
  // UndoList still points here while the histories die, and each of them calls Detach; this flag
  // makes Detach return, so the vector does not change under the loop.
  Destroying = true;
  for (TUndoHistory*& slot : Histories) {
    TUndoHistory* history = slot;
    slot = nullptr;
    delete history;
  }
  Histories.clear();
}

void TUndoList::Add(TUndoHistory* history) {
  Guard();
  TUpdateScope bracket(Changes);
  Histories.push_back(history);
  Changes.Changed(-1);
}

void TUndoList::Remove(TUndoHistory* history) {
  if (Destroying) return;
  Guard();
  TUpdateScope bracket(Changes);
  Histories.erase(std::remove(Histories.begin(), Histories.end(), history), Histories.end());
  Changes.Changed(-1);
}

void TUndoList::Detach(TUndoHistory* history) noexcept {
  if (Destroying) return;
  try {
    // Opened without Guard, so a history destroyed during another operation still leaves the list.
    TUpdateScope bracket(Changes);
    Histories.erase(std::remove(Histories.begin(), Histories.end(), history), Histories.end());
    Changes.Changed(-1);
  } catch (...) {
    ShowCurrentException();
  }
}

void TUndoList::ForgetObject(TObject* obj) {
  // No Guard here either: an object destroyed in the middle of an operation must still be
  // forgotten.
  TUpdateScope bracket(Changes);
  for (TUndoHistory* history : Histories)
    if (history) history->ForgetObject(obj);
}

void InitializeUndo() {
  if (!UndoList) UndoList = new TUndoList;
}

void FinalizeUndo() {
  delete UndoList;
  UndoList = nullptr;
}
