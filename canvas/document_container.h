#pragma once
// The program-wide state of the canvas: the one-picture mode, the picture of
// external-edit mode, the other window layout, the shape variants last used,
// the tool singletons and the file dialogs; and the routines that open,
// close and save the documents of the global Images.
#include <array>
#include <cstdint>
#include <string>

#include "document/document_list.h"
#include "document/image_defaults.h"

class TTask;
class TFreeHandDotsTask;
class TFreeHandCurveTask;
class TLineRaysTask;
class TFileOpenDialog;
class TFileSaveDialog;

// Opening replaces every document and keeps only the first frame of a file.
extern bool IsOnePicture;

// The picture an outside program hands over in external-edit mode.
struct TExternalImage {
  std::string FileName;   // expanded path; '' when the command line names none
  std::string Title;      // the title every document takes in this mode
  void* Event = nullptr;  // the caller's finish signal, owned by the main form
  bool IsModified = false;
};
extern TExternalImage ExternalImage;

// The main window's state in the other layout, swapped with the live one.
struct TAltLayout {
  bool IsMaximized = true;
  int32_t ZoomLevel = 100;
};
extern TAltLayout AltLayout;

// Per shape group (free hand, line, ellipse, rectangle, regular polygon, star,
// spline, polygon, fill) the variant whose tool was current last.
constexpr int32_t ShapeGroupCount = 9;
extern std::array<uint8_t, ShapeGroupCount> ShapeVariants;

// The tool singletons, made by the main form, each the one instance of its
// class. A tool whose class is not in the program yet stays nil.
extern TFreeHandDotsTask* FreeHandDotsTask;
extern TFreeHandCurveTask* FreeHandCurveTask;
extern TTask* LineSingleTask;
extern TLineRaysTask* LineRaysTask;
extern TTask* EllipseOutlineTask;
extern TTask* EllipseFilledTask;
extern TTask* RectangleOutlineTask;
extern TTask* RectangleFilledTask;
extern TTask* RegularPolygonSimpleTask;
extern TTask* RegularPolygonFilledTask;
extern TTask* StarTask;
extern TTask* StarFilledTask;
extern TTask* SplineSimpleTask;
extern TTask* SplineClosedTask;
extern TTask* SplineFilledTask;
extern TTask* PolygonSimpleTask;
extern TTask* PolygonClosedTask;
extern TTask* PolygonFilledTask;
extern TTask* FillAreaTask;
extern TTask* FillReplaceTask;
extern TTask* TextTask;
extern TTask* SelectionTask;
extern TTask* StampTask;
extern TTask* HotSpotTask;
extern TTask* PickColorTask;
extern TTask* SymmetryTask;
extern TTask* PreviewTask;

// The open and save dialogs, made and owned by the main form (nil before).
extern TFileOpenDialog* FileOpenDialog;
extern TFileSaveDialog* FileSaveDialog;

// Opens FileName, or with '' the files chosen in the open dialog. Nothing
// while Images is updating. A file enters the recent-files list once it has
// been loaded. A load error is shown and stops the list; in one-picture mode
// a file without any frame leaves one new image and raises the no-picture
// error to the caller.
void OpenImages(const std::string& fileName);
// Reads ExternalImage.FileName as a native document; errors are shown.
void OpenExternalImage();
// Closes every image (All) or the selected ones. Each modified image is
// offered for saving first (save, discard or cancel), and so is the one on
// the screen while a tool's edit lies over it (asked about first; saving it
// puts the edit in). False when the user cancelled or a save failed, and
// then nothing is closed and such an edit still lies over the picture.
bool CloseImages(bool all);
// External-edit mode's close: offers to save a modified picture back to the
// caller's file, then closes every image. False when cancelled.
bool CloseAllImages();
// Saves the selected documents to their file; without a file of a savable
// kind, asks for one. False when cancelled or failed (the error is shown).
bool SaveImages();
// Asks for a file name and saves the selected documents there.
bool SaveImagesAs();
// External-edit mode: writes every document back to ExternalImage.FileName
// in that file's format (a native stream for a name of no savable kind);
// without a file name, SaveImagesAs. False when it was not written.
bool SaveExternalImage();
// Puts a tool's edit still lying over the picture (a moved or pasted float,
// typed text) into it, as every change of the documents does.
void SettlePendingEdits();
// The default paper of new frames; loads the picture when the layout uses one.
void SetPaper(const std::string& fileName, TPaperLayout layout);
// The first image, and its first phase, that holds a frame.
bool FindFirstFramedPhase(int32_t& imageIndex, int32_t& phaseIndex);

// The unit's start-up (texts, the other layout's defaults) and shut-down.
void InitializeDocumentContainer();
void FinalizeDocumentContainer();
