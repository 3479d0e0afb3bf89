#pragma once
// The undo history: TUndo is one undoable step, TUndoHistory the steps of one
// open image with grouping, TUndoList the one list of all histories whose
// notifier tells the Undo and Redo commands to refresh.
//
// A history operation that starts while another one runs (for instance a
// record's Undo making a new record) raises "UndoList is Changing" and changes
// nothing. Everything runs on the GUI thread.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/changes.h"
#include "platform/object.h"

class TUndoHistory;

// One undoable step. Creating a record adds it to its history as the current
// step (dropping the redo part); the history owns it from then on.
class TUndo : public TObject {
 public:
  TUndo(TUndoHistory* history, std::string name);
  ~TUndo() override;

  virtual void Undo() {}
  // Redoing is undoing again unless a record knows better (toggling steps).
  virtual void Redo() { Undo(); }
  // Drops every reference to Obj, which is being destroyed.
  virtual void ForgetObject(TObject* obj) { (void)obj; }

  // The owning history; cleared when the record leaves it.
  TUndoHistory* History;
  // The caption shown after the Undo and Redo command texts.
  std::string Name;
  // Freed and removed as soon as it has been undone: a step that cannot be redone.
  bool DeleteAfterUndo = false;
  // Undone and redone together with the record after it; a chain forms one group.
  bool GroupWithNext = false;
};

class TUndoHistory : public TObject {
 public:
  // An empty history, registered with UndoList.
  TUndoHistory();
  ~TUndoHistory() override;

  // Appends Undo as the current step after freeing the redo part.
  void Add(TUndo* undo);
  // Takes Undo out of the list (not freed); ignored while the history frees records itself.
  void Remove(TUndo* undo);
  // Undoes the current step, or its whole group.
  void Undo();
  // Redoes the next step, or its whole group. A record that fails is not
  // counted as redone: the history stays as it was before that record.
  void Redo();
  // Frees the undo part, keeping the redo part.
  void ClearUndo();
  // Frees the records 0..UpToIndex (no more than there are).
  void DeleteOldest(int32_t upToIndex);
  // Tells every record that Obj is being destroyed.
  void ForgetObject(TObject* obj);

  bool CanUndo() const;
  bool CanRedo() const;
  // The captions of the next undo and redo: one name, or a group's names as
  // "A, B and C"; '' when there is nothing to undo or redo.
  std::string GetUndoName() const;
  std::string GetRedoName() const;

  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
  TUndo* Items(int32_t index) const { return Entries.at(static_cast<size_t>(index)); }
  // Index of the last done record; -1 when nothing is left to undo.
  int32_t Current() const { return CurrentIndex; }
  bool GetBusy() const { return Busy; }

 private:
  friend class TUndo;
  // The removal of a record that is being destroyed; never raises.
  void Detach(TUndo* undo) noexcept;
  void RemoveEntry(TUndo* undo);
  // Frees the records in [First, Last) and erases their entries, with Busy set.
  void FreeRange(size_t first, size_t last);

  std::vector<TUndo*> Entries;
  bool Busy = false;
  int32_t CurrentIndex = -1;
};

class TUndoList : public TObject {
 public:
  TUndoList();
  ~TUndoList() override;

  void Add(TUndoHistory* history);
  void Remove(TUndoHistory* history);
  // Tells every history that Obj is being destroyed, inside one bracket.
  void ForgetObject(TObject* obj);

  int32_t GetCount() const { return static_cast<int32_t>(Histories.size()); }
  bool GetDestroying() const { return Destroying; }

  // Subscribers (the Undo and Redo commands) hear -1 after every change of any history.
  TChanges Changes;

 private:
  friend class TUndoHistory;
  void Detach(TUndoHistory* history) noexcept;

  std::vector<TUndoHistory*> Histories;
  bool Destroying = false;
};

// The one list of histories, between InitializeUndo and FinalizeUndo.
extern TUndoList* UndoList;
void InitializeUndo();
// Frees the list and every history still in it.
void FinalizeUndo();
