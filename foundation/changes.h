#pragma once
// The change notifier owned by every object that others watch. Observers
// subscribe method pointers and receive a flag word; changes made inside
// nested BeginUpdate/EndUpdate brackets are collected and announced once when
// the outermost bracket closes.
#include <cstdint>

#include "foundation/methods.h"
#include "foundation/update_bracket.h"
#include "platform/method.h"
#include "platform/object.h"

// A bit set whose bits each notifier's owner defines; -1 means everything changed.
using TChangeFlags = int32_t;

// A change handler: (Sender, Flags).
using TChangeEvent = TMethodPointer<void(TObject*, int32_t)>;

class TChanges : public TObject {
 public:
  explicit TChanges(TObject* owner);
  ~TChanges() override;

  // Opens a bracket; the outermost one clears the pending flags and tells the
  // begin-update handlers.
  void BeginUpdate();
  // Closes a bracket; the outermost one delivers the collected flags (a handler's
  // exception is shown and swallowed) and tells the end-update handlers.
  void EndUpdate();
  // Announces Flags now outside a bracket, or collects them inside one.
  void Changed(int32_t flags);

  void AddChangeHandler(const TChangeEvent& handler);
  void RemoveChangeHandler(const TChangeEvent& handler);
  void AddBeginUpdateHandler(const TNotifyEvent& handler);
  void RemoveBeginUpdateHandler(const TNotifyEvent& handler);
  void AddEndUpdateHandler(const TNotifyEvent& handler);
  void RemoveEndUpdateHandler(const TNotifyEvent& handler);

  TObject* GetOwner() const { return Owner; }
  bool GetUpdating() const { return Updating; }
  int32_t GetUpdateCount() const { return UpdateCount; }
  int32_t GetPendingFlags() const { return PendingFlags; }

 protected:
  // Calls every change handler in list order with (Owner, Flags); subclasses relay.
  virtual void DoChange(int32_t flags);
  virtual void DoBeginUpdate();
  virtual void DoEndUpdate();

  TObject* Owner;
  bool Updating = false;
  int32_t UpdateCount = 0;
  int32_t PendingFlags = 0;
  // Each list exists only once a handler has been added.
  TMethods<TChangeEvent>* ChangeHandlers = nullptr;
  TMethods<TNotifyEvent>* BeginUpdateHandlers = nullptr;
  TMethods<TNotifyEvent>* EndUpdateHandlers = nullptr;
};

// Keeps a notifier's bracket open for its lifetime (see update_bracket.h).
using TUpdateScope = TUpdateBracket<TChanges>;
