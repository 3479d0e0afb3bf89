#pragma once
// TStampTask: prints a picture, or the frames of a stamp document, along the
// pen's stroke. The stamp is scaled once to the chosen size; along the stroke
// the stamps lie at a spacing measured on the stroke (optionally jittered),
// turned with the stroke's direction, or, for heading images, taken from the
// phase whose direction matches the stroke. Pressure sets the opacity; a
// negative pressure erases with the stamp's shape. Paper texture and symmetry
// apply as for the brushes. The stamp file's folder is watched, and a changed
// file is loaded again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/paint_tasks.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"

class TDirMonitor;
class TPixels;
class TStampTask;

// Change flags of TStampTask::Changes (-1 on activation and deactivation).
enum : int32_t { scSize = 1, scSpacing = 2, scRandomSpacing = 4, scShuffle = 8 };

// The placeholder of a running stroke; undoing it cancels the stroke.
class TStampTaskUndo : public TPictureTaskUndo {
 public:
  TStampTaskUndo(TUndoHistory* history, TStampTask* task);
};

// A stamp document scaled to the chosen size: the structure of the document,
// without images that have no phases and frames whose picture is empty.
struct TPreparedStampFrame {
  std::unique_ptr<TPixels> Picture;
  TPoint HotSpot{};
};
struct TPreparedStampImage {
  bool IsHeading = false;
  double ZeroAngle = 0;  // degrees
  std::vector<std::vector<TPreparedStampFrame>> Phases;
};
struct TPreparedStampDocument {
  std::vector<TPreparedStampImage> Images;
};

// One stamp as placed: its picture, hot spot, and whether it is a phase of a
// heading image (those are never turned).
struct TStampFrame {
  const TPixels* Picture = nullptr;
  TPoint HotSpot{};
  bool IsHeading = false;
};

class TStampTask : public TPaintTask {
 public:
  explicit TStampTask(const std::string& name);
  ~TStampTask() override;

  void Activate() override;
  void Deactivate() override;
  void DoBeginOperation() override;
  void DoCancelOperation() override;
  void DoFinishOperation() override;
  void CaptureLost() override;
  void PenDown() override;
  void PenUp() override;
  void PenMove(int32_t kind) override;
  void EditorChanged(TObject* sender, int32_t flags) override;
  bool KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) override;

  // Chosen in the stamp browser: loads at once while the tool is current.
  void SetStamp(const std::string& fileName, double scale);
  void SetSize(int32_t value, bool isPercent);
  void SetSpacing(int32_t value, bool isPercent);
  void SetRandomSpacing(bool value);
  void SetShuffle(bool value);

  // ---- Fields, read directly ----
  bool IsStampEmpty = true;                    // no stamp, or a document without any frame
  bool IsStampLoaded = true;                   // False: load at the next activation
  std::unique_ptr<TDirMonitor> FolderMonitor;  // watches the stamp file's folder
  std::string StampFileName;
  double StampScale = 0;           // the scale that comes with the stamp
  std::unique_ptr<TObject> Stamp;  // a TGraphic or a TImages
  int32_t Size = 100;
  bool IsSizePercent = true;
  int32_t Spacing = 100;
  bool IsSpacingPercent = true;
  bool IsRandomSpacing = false;
  bool IsShuffle = false;
  std::unique_ptr<TPixels> Prepared;                         // a picture at the chosen size
  std::unique_ptr<TPreparedStampDocument> PreparedDocument;  // or a document at it
  bool IsPrepared = true;
  bool PreparedAntiAliasing = false;
  int32_t CurrentImage = 0, CurrentPhase = 0, CurrentFrame = 0;
  int32_t NextImage = 0, NextPhase = 0, NextFrame = 0;
  bool IsStarted = false;  // the stroke moved 16 pixels from its start
  double Angle = 0;        // reference direction, a multiple of pi / 2
  bool IsFirstStampDone = false;
  TPoint LastPos{};  // 16.16
  int32_t LastPressure = 0;
  TFloatPoint Direction{};  // running direction of the stroke
  double LastAngle = 0;
  double Travelled = 0;     // distance along the stroke not yet spent
  TRect StampBounds{};      // picture rectangle of the last stamp
  double RandomFactor = 0;  // -1..1, jitter of the next distance
  std::unique_ptr<TChanges> Changes;

  // ---- Exposed for the tests ----
  void Load();
  void Reload(TObject* sender);
  void Prepare();
  // The stamp at the current / next indices; Picture nil when there is none.
  TStampFrame GetStampFrame();
  TStampFrame GetNextFrame();
  void ChooseFrame(bool advance, double angle);
  void CommitFrame();
  // Places the current stamp with its hot spot at (X, Y) (16.16), turned for
  // the stroke direction Angle; Rect := what it covers.
  void PlaceStamp(int32_t x, int32_t y, TRect& rect, double angle, int32_t pressure);

 private:
  void Unload(bool keepMonitor);
  TStampFrame FrameAt(int32_t image, int32_t phase, int32_t frame);
  bool IsValidFrame(int32_t image, int32_t phase, int32_t frame, double angle) const;
  void DrawStamp(int32_t x, int32_t y, const TPixels* picture, TRect& rect, int32_t pressure);
  void NewRandomFactor();
  // The stamps of one pen move, repainted together.
  TRect MoveRect{};
};

// The phase of a heading image with PhaseCount phases whose first phase
// points at ZeroAngle degrees, for a stroke direction Angle (radians).
int32_t DirectionPhase(int32_t phaseCount, double zeroAngle, double angle);
