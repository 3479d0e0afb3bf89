#pragma once
// TFrame: one picture of an animation with its paper (colour and optional
// background picture), hot spot and display time. A frame lives in at most one
// phase slot; every change goes through an update bracket of its notifier and,
// inside a document with a history, records an undo step first.
//
// The class library's frame control has another name in this program: TFrame
// is the document's.
#include <cstdint>
#include <memory>

#include "platform/graphics.h"
#include "platform/object.h"
#include "platform/types.h"

class TPixels;
class TPhase;
class TFrameChanges;
class TUndoHistory;
class TUndoHistory;
class TStream;
struct TSaveOptions;
struct TLoadOptions;

// The longest display time of a frame, in milliseconds.
constexpr double MaxFrameDelay = 1000000.0;

// Value limited to 0..MaxFrameDelay; a value that is not >= 0 (negative or
// not a number) becomes 0.
double LimitDelay(double value);

// A frame's display time in milliseconds. Every store is limited by
// LimitDelay, so a delay read from a file keeps the same range as one set by
// the user; it reads as a plain double.
class TFrameDelay {
 public:
  explicit TFrameDelay(double value = 100.0) : Value(LimitDelay(value)) {}
  TFrameDelay& operator=(double value) {
    Value = LimitDelay(value);
    return *this;
  }
  operator double() const { return Value; }

 private:
  double Value;
};

// How a new frame is made.
enum TNewFrameMode : uint8_t {
  nfBlank = 0,          // the frame as constructed
  nfDefault = 1,        // TFrame::NewDefault
  nfCopyPreceding = 2,  // a copy of the frame before the insertion index, circularly
  nfCopyFollowing = 3,  // a copy of the frame now at the insertion index
};

class TFrame : public TObject {
 public:
  // A 0 x 0 picture on white paper, hot spot (0, 0), 100 ms.
  TFrame();
  // Tells the undo records that still point here to forget the frame.
  ~TFrame() override;
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;

  // Replaces picture, paper and hot spot in one undoable step (imports,
  // paste, generate, transform, crop). The frame's own Picture or
  // PaperPicture given back stays as it is; anything else is copied.
  void Setup(TGraphic* picture, TColor paperColor, TPoint hotSpot, TPixels* paperPicture);
  // The default new frame of ImageDefaults; no undo, no notification.
  void NewDefault();
  // A copy of Source's picture, hot spot, paper and delay; no undo, no notification.
  void AssignFrame(const TFrame* source);
  // Undoable; nothing when the colour is equal and the same picture object is given.
  void SetPaper(TColor paperColor, TPixels* paperPicture);
  // The whole picture transparent, keeping its size; undoable.
  void ClearPicture();
  // Copies the part Rect of Source (same coordinates) into the picture: the
  // end of every painting operation. Undoable; nothing when Rect misses Source.
  void SetPictureRect(const TPixels* source, const TRect& rect);
  // Marks a part of the picture as changed for the thumbnails and the
  // document list's DirtyRect. Whoever writes into Picture directly calls it
  // and then raises dcFramePicture.
  void InvalidateRect(const TRect& rect);
  // A new picture of the picture's size (the caller frees it): the paper
  // picture centred, transparent around it, the picture composited over both.
  // The paper colour is not applied.
  TPixels* ComposePicture() const;
  // Undoable; nothing when equal.
  void SetHotSpot(TPoint hotSpot);
  // Limited by LimitDelay; undoable; nothing when the limited value is equal.
  void SetDelay(double delay);
  // The history of the frame's image; nil without phase, image or history.
  TUndoHistory* GetHistory() const;

  // The frame record of the native format (document/native_writer.cpp, native_reader.cpp).
  void WriteChunks(TStream& stream, const TSaveOptions& options);
  void ReadChunks(TStream& stream, const TLoadOptions& options);
  // One frame of the legacy QVW layout.
  void ReadLegacy(TStream& stream, const TLoadOptions& options, bool longHeader);

  // The thumbnail cache (document/thumbnails.cpp).
  void DropThumbnail();
  void AddThumbnailDirtyRect(const TRect& rect);
  // Owned by the frame; opaque; redrawn only where the picture changed.
  TPixels* GetThumbnail();
  TSize GetThumbnailSize();

  TPhase* Owner = nullptr;           // set only by the phase's slot operations
  int32_t Index = 0;                 // position in Owner's list; 0 without owner
  std::unique_ptr<TPixels> Picture;  // straight alpha
  TColor PaperColor = 0xFFFFFF;
  std::unique_ptr<TPixels> PaperPicture;  // or nil
  TPoint HotSpot;                         // picture pixels, not limited to the picture
  TFrameDelay Delay;
  std::unique_ptr<TPixels> Thumbnail;  // cache
  TRect ThumbnailDirtyRect;            // picture coordinates
  TSize ThumbnailSize;
  bool ThumbnailSizeValid = false;
  std::unique_ptr<TFrameChanges> Changes;
  // The number of undo records that point at the frame.
  int32_t UndoReferences = 0;
};

// A copy of Source (nil gives nil).
TPixels* CopyPixels(const TPixels* source);
