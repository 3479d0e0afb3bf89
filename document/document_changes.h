#pragma once
// The change notifiers of the document tree and their flag word. A frame's,
// phase's and image's notifier relays brackets and flags to its parent, so one
// subscription on the document list hears every change of every frame, once
// per outermost bracket. Each level refreshes its cached values before its own
// handlers hear the change.
#include <cstdint>

#include "foundation/changes.h"
#include "foundation/methods.h"
#include "platform/method.h"
#include "platform/types.h"

class TFrame;
class TPhase;
class TImage;
class TImages;

// The flag word of the document notifiers. Composite values cover every lower bit.
using TDocumentChangeFlags = int32_t;

constexpr int32_t dcFramePicture = 0x1;      // pixels written directly, undo of a picture rectangle
constexpr int32_t dcFramePictureRect = 0x2;  // TFrame::SetPictureRect
constexpr int32_t dcFramePictureAll = 0xF;   // the whole picture (bits 4 and 8 occur only here)
constexpr int32_t dcFrameHotSpot = 0x10;
constexpr int32_t dcFrameDelay = 0x20;
constexpr int32_t dcFramePaper = 0x40;
constexpr int32_t dcPhaseFrameSelection = 0x800;
constexpr int32_t dcFrameAll = 0xFFF;          // a frame's whole content
constexpr int32_t dcPhaseStructure = 0xFFFFF;  // frames inserted, deleted, moved, replaced
constexpr int32_t dcImagePhaseSelection = 0x80000;
constexpr int32_t dcImageZeroAngle = 0x100000;
constexpr int32_t dcImageIsHeading = 0x200000;
constexpr int32_t dcImageIsLoop = 0x400000;
constexpr int32_t dcImageFileName = 0x1000000;
constexpr int32_t dcImagesImageSelection = 0x8000000;
constexpr int32_t dcImageStructure = 0xFFFFFFF;  // phases inserted, deleted, moved, converted
constexpr int32_t dcAll = -1;                    // documents inserted, deleted, loaded

// The masks the levels test.
constexpr int32_t dcmPhaseCurrentFrame = int32_t(0xFFFFFFC0u);    // all but picture, hot spot, delay
constexpr int32_t dcmPhaseDropThumbnails = int32_t(0xFFF7F000u);  // anything outside $80FFF
constexpr int32_t dcmImageModified = int32_t(0xF6F7F7FFu);        // all but selections and file name
constexpr int32_t dcmCurrentObjects = int32_t(0xFE8FFFC0u);       // recompute current phase / image
constexpr int32_t dcmDirtyPicture = 0x3;                          // start a new DirtyRect

// A notifier inside another: a change reaches the owner's caches, its
// handlers, then the notifier one level up; brackets open and close that
// one's too.
class TNestedChanges : public TChanges {
 public:
  using TChanges::TChanges;

 protected:
  void DoChange(int32_t flags) override;
  void DoBeginUpdate() override;
  void DoEndUpdate() override;

  // The owner's notifier one level up, while the owner has a place there.
  virtual TChanges* Parent() const = 0;
  // What the owner refreshes before its handlers hear of a change.
  virtual void RefreshOwner(int32_t flags) { (void)flags; }
};

// A frame's notifier: its handlers, then the phase's.
class TFrameChanges : public TNestedChanges {
 public:
  explicit TFrameChanges(TFrame* owner);

 protected:
  TChanges* Parent() const override;
};

// A phase's notifier: its caches, its handlers, then the image's.
class TPhaseChanges : public TNestedChanges {
 public:
  explicit TPhaseChanges(TPhase* owner);

 protected:
  TChanges* Parent() const override;
  void RefreshOwner(int32_t flags) override;
};

// An image's notifier: its caches, its handlers, then the document list's.
class TImageChanges : public TNestedChanges {
 public:
  explicit TImageChanges(TImage* owner);

 protected:
  TChanges* Parent() const override;
  void RefreshOwner(int32_t flags) override;
};

// The document list's notifier. It collects the picture area invalidated in the
// present update (DirtyRect) and has its own lists of handlers for the opening
// and closing of every outermost bracket; the begin- and end-update lists of
// the base class are not called at this level.
class TImagesChanges : public TChanges {
 public:
  explicit TImagesChanges(TImages* owner);

  void AddBeginUpdateHandler(const TNotifyEvent& handler) { BeginUpdateHandlers.Add(handler); }
  void RemoveBeginUpdateHandler(const TNotifyEvent& handler) { BeginUpdateHandlers.Remove(handler); }
  void AddEndUpdateHandler(const TNotifyEvent& handler) { EndUpdateHandlers.Add(handler); }
  void RemoveEndUpdateHandler(const TNotifyEvent& handler) { EndUpdateHandlers.Remove(handler); }

  const TRect& GetDirtyRect() const { return DirtyRect; }
  // Unites Rect into DirtyRect (TFrame::InvalidateRect).
  void AddDirtyRect(const TRect& rect);

  TMethods<TNotifyEvent> BeginUpdateHandlers;
  TMethods<TNotifyEvent> EndUpdateHandlers;
  // The union of the picture areas invalidated since it was last reset.
  TRect DirtyRect;
  // Set by a delivered picture change: the next outermost bracket starts a new DirtyRect.
  bool ResetDirtyRect = false;

 protected:
  void DoChange(int32_t flags) override;
  void DoBeginUpdate() override;
  void DoEndUpdate() override;
};
