#pragma once
// TSelectionTask: the selection tool. It holds at most one float, a piece of
// picture or a metafile lying over the current frame, drawn through four free
// corners into the area's working copy until it is dropped into the frame.
// The user defines a rectangle (the marquee), lifts it, and moves, resizes,
// rotates and skews the float with handles; the float goes through the
// clipboard in the program's own block, as a bitmap and as a one-frame
// document. Every change of picture or float is one undo step
// (TSelectionTaskUndo, canvas/selection_undo.h).
//
// The implementation is split by role: selection_float.cpp (content, rendering,
// drawing into the working copy), selection_interaction.cpp (slots, keys,
// modes), selection_handles.cpp (outline, handles, hit test, painting),
// selection_operations.cpp (set, delete, drop, corners, mode),
// selection_clipboard_ops.cpp (cut, copy, paste) and selection_lifting.cpp.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "canvas/paint_tasks.h"
#include "foundation/ref_object.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

class TGraphic;
class TTimer;
class TSelectionTaskUndo;

enum TSelectionMode : uint8_t { smDefine = 0, smResize = 1, smRotate = 2, smSkew = 3 };

// How the float relates to the picture it may have come from.
enum TFloatState : uint8_t {
  fsDetached = 0,  // independent of the picture (pasted, dropped, or its hole stored)
  fsInPlace = 1,   // lifted and not moved: the picture still holds its pixels
  fsMoved = 2,     // lifted and moved: the hole is cleared in the working copy only
};

// Screen cursor number of the selection pointer, registered by RegisterSelectionCursor.
constexpr TCursor crSelection = 3;
void RegisterSelectionCursor();

// The float's content, shared by reference between the tool and its undo records.
class TSelectionTaskOriginal : public TRefObject {
 public:
  // Keeps a private copy of Graphic: a TPixels or TMetafile of its own kind,
  // anything else as a TPixels; nil makes the empty float.
  TSelectionTaskOriginal(bool fromImage, const TRect& rect, const TQuad& corners, TColor backgroundColor,
                         TGraphic* graphic);
  // Takes Graphic itself when it is a plain TPixels or an enhanced TMetafile
  // (what the private copy would be); anything else is copied as above.
  TSelectionTaskOriginal(bool fromImage, const TRect& rect, const TQuad& corners, TColor backgroundColor,
                         std::unique_ptr<TGraphic> graphic);

  bool FromImage = false;
  std::unique_ptr<TGraphic> Graphic;  // nil for the empty float
  TColor BackgroundColor = 0;
  TQuad Corners{};
  TRect Rect{};

 protected:
  ~TSelectionTaskOriginal() override;
};

// A handle: X and Y in -1, 0, 1 (left/middle/right, top/middle/bottom).
struct THandle {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Code() const { return 3 * Y + X; }
  friend bool operator==(const THandle&, const THandle&) = default;
};

// A rectangle by two inclusive, unordered corner pixels.
struct TMarquee {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // The union of the two corner pixels.
  TRect Normalized() const;
  friend bool operator==(const TMarquee&, const TMarquee&) = default;
};

// KeyShift bits.
enum : uint8_t { ksShift = 1, ksAlt = 2, ksCtrl = 4 };

class TSelectionTask : public TPictureTask {
 public:
  explicit TSelectionTask(const std::string& name);
  ~TSelectionTask() override;

  // ---- Slots ----
  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void FocusChanged() override;
  void GetStatusText(std::string& text) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void AreaChanged(TObject* sender, int32_t flags) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  void ImagesBeginUpdate(TObject* sender) override;
  void ImagesEndUpdate(TObject* sender) override;
  void GetPopupPoint(TPoint& point) override;
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override;
  void Paint(TPixels* pixels) override;
  bool HasPendingEdit() override;

  // ---- The float (selection_float.cpp) ----
  // Nil without a float; otherwise the float rendered at its corners (owned by the task).
  TPixels* GetFloatPixels();
  // Bracket every change of the float, its mode or its corners; they nest.
  void HideFloat();
  void ShowFloat();
  void RenderFloat();
  void SaveUnder();
  void RestoreUnder();
  void DrawFloat();
  void RefreshChanged();
  // Copies the working copy's pixels of Rect into the current frame.
  void StoreIntoFrame(const TRect& rect);
  // Replaces Content (the new record referenced before the old one is released).
  void SetContent(TSelectionTaskOriginal* content);
  // Content := the empty float with BackgroundColor; IsEmpty and its companions.
  void MakeEmpty(TColor backgroundColor);

  // ---- Operations (selection_operations.cpp, selection_clipboard_ops.cpp) ----
  void SetFloat(const TRect& rect, TGraphic* graphic, bool fromImage, TColor backgroundColor);
  void DeleteFloat();
  void DropFloat(bool clear);
  void Cut();
  void Copy();
  void Paste();
  void SetCorners(const TQuad& corners);
  void SetMode(TSelectionMode mode);
  void SetTransparent(bool value);
  void SetRectEditing(bool value);
  std::string GetModeStatusText();
  // Lifts the marquee's rectangle out of the frame, trimmed to the object with Trim.
  void LiftSelection(bool trim);
  void DoChange();

  // ---- Handles and outline (selection_handles.cpp) ----
  bool HitTest(THandle& handle);
  void UpdateOutline();
  void Redraw(bool updateNow);
  // Invalidates the client rectangle gathered in InvalidBounds and empties it.
  void InvalidateGathered();
  void UpdateCursor();
  void AntsTimerTick(TObject* sender);

  // ---- Float fields ----
  TSelectionTaskOriginal* Content = nullptr;  // one reference held
  bool IsEmpty = true;
  TFloatState State = fsDetached;
  TQuad Corners{};
  TRect Bounds{};
  bool IsUntransformed = true;
  std::unique_ptr<TPixels> FloatPixels;
  bool IsRendered = true;
  bool RenderedAntiAliasing = false;
  std::unique_ptr<TPixels> MetafilePixels;  // cache
  bool IsTransparent = true;
  // The working copy's pixels of SavedUnderRect, from (0, 0); the storage may be larger.
  std::unique_ptr<TPixels> SavedUnder;
  TRect SavedUnderRect{};
  bool IsSavedUnder = false;
  int32_t ShowCount = 0;
  bool IsFloatShown = false;
  TRect ChangedRect{};
  bool IsRefreshHeld = false;  // RefreshChanged gathers ChangedRect only
  bool IsSelfChange = false;
  int32_t UndoRefCount = 0;  // TSelectionTaskUndo records pointing here

  // ---- Interaction fields ----
  TSelectionMode Mode = smDefine;
  bool IsEditingRect = false;
  bool IsRectEdited = false;
  TMarquee Marquee;
  bool IsMarqueeEmpty = true;
  uint8_t KeyShift = 0;
  uint8_t HalfStepX = 0;
  uint8_t HalfStepY = 0;
  TPoint StartClientPos{};
  TPoint StartPenPos{};  // 16.16
  TMarquee StartRect;
  TQuad StartCorners{};
  THandle DragHandle;
  bool IsFirstMove = true;
  TSelectionTaskUndo* Undo = nullptr;
  TRect OperationRect{};
  TComponent* PopupMenu = nullptr;
  TNotifyEvent OnChange;

  // ---- Handle and outline fields ----
  std::array<std::array<TPoint, 3>, 3> HandlePoints{};
  std::array<std::array<TFloatPoint, 3>, 3> HandleDirections{};
  std::array<TRaster, 4> Outline;
  TRect AntsBounds{};
  TRect InvalidBounds{};
  std::unique_ptr<TTimer> AntsTimer;
  uint8_t AntsTick = 0;

 private:
  // The float's hole cleared to transparent in the working copy.
  void ClearHole(const TRect& rect);
  // The working copy's pixels of Rect taken from the frame.
  void RestoreFromFrame(const TRect& rect);
  void TrackModifiers(uint16_t& key, TShiftState shift);
  friend class TSelectionTaskUndo;
};

// The marching-ants colours: four black, four white, each at alpha 128.
extern const std::array<TRGBA, 8> AntsColors;

// The private clipboard format of the selection (0 until InitializeSelection).
extern TClipboardFormat SelectionClipboardFormat;
// Registers the clipboard format and the selection cursor.
void InitializeSelection();
