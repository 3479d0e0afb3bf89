#include "canvas/document_container.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "canvas/area.h"
#include "canvas/task.h"
#include "document/document_changes.h"
#include "document/file_history.h"
#include "document/file_loader.h"
#include "document/file_types.h"
#include "document/native_format.h"
#include "document/picture_kinds.h"
#include "document/safe_file_save.h"
#include "foundation/command_line.h"
#include "foundation/error_messages.h"
#include "foundation/expand_file_name.h"
#include "foundation/load_notes.h"
#include "foundation/program_paths.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/undo.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/streams.h"
#include "widgets/file_dialogs.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

// The container's own texts: the question asked before a modified image is
// closed and its buttons, and the one asked before a picture file takes only
// part of an image.
#define PICTAVO_CONTAINER_TEXTS(X)                                                                      \
  X(txtContainerSavePrompt, "Save the changes to \"%\" before closing?")                                \
  X(txtContainerSaveButton, "&Save")                                                                    \
  X(txtContainerDontSaveButton, "&Don't Save")                                                          \
  X(txtContainerFramePrompt,                                                                            \
    "\"%\" can hold only one picture: only the current frame will be saved in it. The picture keeps "   \
    "its own name and all its frames; save it as a document to keep them in one file.")                 \
  X(txtContainerPhasePrompt,                                                                            \
    "\"%\" can hold only one phase: only the current phase will be saved in it. The picture keeps its " \
    "own name and all its phases; save it as a document to keep them in one file.")                     \
  X(txtContainerImagesPrompt,                                                                           \
    "\"%\" can hold only one picture: only the current one of the selected pictures will be saved in "  \
    "it. The pictures keep their own names; save them as a document to keep them in one file.")         \
  X(txtContainerSaveFrameButton, "Save &Frame")                                                         \
  X(txtContainerSavePhaseButton, "Save &Phase")                                                         \
  X(txtContainerSavePictureButton, "Save &Picture")
PICTAVO_CONTAINER_TEXTS(PICTAVO_TEXT_TABLE_DECLARE)
PICTAVO_TEXT_TABLE(PICTAVO_CONTAINER_TEXTS, InitializeContainerTexts, FinalizeContainerTexts, 0x5A3C, 0x0711,
                   0x6C2B)

bool IsOnePicture = false;
TExternalImage ExternalImage;
TAltLayout AltLayout;
std::array<uint8_t, ShapeGroupCount> ShapeVariants{};

TFreeHandDotsTask* FreeHandDotsTask = nullptr;
TFreeHandCurveTask* FreeHandCurveTask = nullptr;
TTask* LineSingleTask = nullptr;
TLineRaysTask* LineRaysTask = nullptr;
TTask* EllipseOutlineTask = nullptr;
TTask* EllipseFilledTask = nullptr;
TTask* RectangleOutlineTask = nullptr;
TTask* RectangleFilledTask = nullptr;
TTask* RegularPolygonSimpleTask = nullptr;
TTask* RegularPolygonFilledTask = nullptr;
TTask* StarTask = nullptr;
TTask* StarFilledTask = nullptr;
TTask* SplineSimpleTask = nullptr;
TTask* SplineClosedTask = nullptr;
TTask* SplineFilledTask = nullptr;
TTask* PolygonSimpleTask = nullptr;
TTask* PolygonClosedTask = nullptr;
TTask* PolygonFilledTask = nullptr;
TTask* FillAreaTask = nullptr;
TTask* FillReplaceTask = nullptr;
TTask* TextTask = nullptr;
TTask* SelectionTask = nullptr;
TTask* StampTask = nullptr;
TTask* HotSpotTask = nullptr;
TTask* PickColorTask = nullptr;
TTask* SymmetryTask = nullptr;
TTask* PreviewTask = nullptr;

TFileOpenDialog* FileOpenDialog = nullptr;
TFileSaveDialog* FileSaveDialog = nullptr;

namespace {

std::string FolderOf(const std::string& fileName) {
  size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// Says why File did not open, naming it; called inside a catch.
void ShowOpenError(const std::string& fileName) {
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // Shown the way every error is, with the file named first; a file the
    // system would not open is said why once, without its name again.
    const auto* unopened = dynamic_cast<const EFOpenError*>(&e);
    const std::string why = unopened && !e.Reason.empty() ? e.Reason + "." : e.Message;
    try {
      throw Exception(FormatText(txtOpenFileFailed, fileName) + " " + why);
    } catch (...) {
      ShowCurrentError();
    }
  } catch (...) {
    ShowCurrentError();
  }
}

// After a load: tells what the readers had to leave out of File, so that
// saving does not write the damage back unknowingly.
void ShowLoadDamage(const std::string& fileName) {
  const std::vector<std::string> notes = TakeLoadNotes();
  if (notes.empty()) return;
  std::string text = FormatText(txtFileDamaged, fileName);
  for (const std::string& note : notes) text += "\n" + note;
  MessageDlg(text, mtWarning, TMsgDlgButtons{mbOK});
}

// Every image deleted and one new default image made, unmodified and untouched.
void ResetToNewImage() {
  TUpdateScope scope(*Images->Changes);
  Images->DeleteImages(0, Images->GetImageCount());
  Images->NewImage(0, true, true, nfDefault);
  TImage* image = Images->GetImage(0);
  image->IsModified = false;
  image->IsUntouched = true;
  Images->RenumberTitles(std::string());
}

bool IsDocumentKind(TFileKind kind) { return kind == fkPVX || kind == fkQVF; }

bool CanSaveAs(const std::string& fileName) {
  int32_t k = FileTypeOf(fileName);
  return k >= 0 && FileTypes[k].CanSave;
}

// The file every selected image belongs to; '' when they differ or have none.
std::string SelectedFileName() {
  const TRangeSelection& s = Images->ImageSelection;
  if (s.Count <= 0) return std::string();
  std::string name = Images->GetImage(s.First)->FileName;
  for (int32_t i = s.First + 1; i < s.First + s.Count; ++i)
    if (Images->GetImage(i)->FileName != name) return std::string();
  return name;
}

// Whether File may be written when it cannot hold the whole of what is
// saved (all the selected images, each whole): the user is told what goes
// into it and what stays unsaved, and may cancel. True at once when it holds
// the whole.
bool ConfirmPartialSave(const std::string& fileName) {
  const int32_t k = FileTypeOf(fileName);
  if (k < 0 || !FileTypes[k].CanSave || Images->SavesWhole(fileName)) return true;
  const TPictureKind& row = PictureKindOf(FileTypes[k].Kind);
  if (row.IsNative() || !row.Write) return true;  // the save itself says what is wrong
  const bool images = Images->ImageSelection.Count > 1;
  const bool phase = row.IsMultiPicture();
  TMessageDlgRequest request;
  request.Text = FormatText(images  ? txtContainerImagesPrompt
                            : phase ? txtContainerPhasePrompt
                                    : txtContainerFramePrompt,
                            std::filesystem::path(fileName).filename().string());
  request.Type = mtConfirmation;
  request.Buttons = mbOKCancel;
  request.Captions = {{mbOK, images  ? txtContainerSavePictureButton
                             : phase ? txtContainerSavePhaseButton
                                     : txtContainerSaveFrameButton},
                      {mbCancel, txtButtonCancel}};
  return ExecuteMessageDlg(request) == mrOk;
}

// Saves the selected images to File; true once none of them has changes
// left unsaved. A picture file that took only part of an image (one frame
// of several, one phase of several) leaves it modified: that is no save.
bool SaveSelectionTo(const std::string& fileName) {
  if (!ConfirmPartialSave(fileName)) return false;
  // A file that holds the whole picture is the picture's own from now on, a
  // picture file as much as a document, and so one of the recent files; a
  // file that took a part of it is not.
  const bool whole = Images->SavesWhole(fileName);
  try {
    Images->SaveToFile(fileName, true);
  } catch (...) {
    ShowCurrentError();
    return false;
  }
  if (FileHistory && whole) FileHistory->AddFile(ExpandFileName(NativePath(fileName)));
  const TRangeSelection& s = Images->ImageSelection;
  for (int32_t i = s.First; i < s.First + s.Count; ++i)
    if (Images->GetImage(i)->IsModified) return false;
  return true;
}

// Name with its extension replaced by the document's.
std::string AsDocumentName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? name.substr(0, dot) : name) + txtDocumentExtension;
}

// Whether the file holds its images together: a document does; a picture
// file holds one picture, and two images opened from it are two versions of
// that picture, each saved on its own.
bool HoldsImagesTogether(const std::string& fileName) {
  const int32_t k = FileTypeOf(fileName);
  return k >= 0 && PictureKindOf(FileTypes[k].Kind).IsNative();
}

// Selects image Index together with the images of the same document file
// when they lie next to it, so that saving it keeps the rest of that file.
void SelectDocumentOf(int32_t index) {
  const std::string& name = Images->GetImage(index)->FileName;
  int32_t first = index, last = index;
  if (HoldsImagesTogether(name)) {
    while (first > 0 && Images->GetImage(first - 1)->FileName == name) --first;
    while (last + 1 < Images->GetImageCount() && Images->GetImage(last + 1)->FileName == name) ++last;
  }
  Images->SetImageSelection({first, last - first + 1, index});
}

bool SharesFileWithOthers(int32_t first, int32_t count) {
  const std::string& name = Images->GetImage(first)->FileName;
  if (!HoldsImagesTogether(name)) return false;
  for (int32_t i = 0; i < Images->GetImageCount(); ++i)
    if ((i < first || i >= first + count) && Images->GetImage(i)->FileName == name) return true;
  return false;
}

// Asks whether to save Image before it is closed: mrYes, mrNo or mrCancel.
TModalResult AskToSave(const TImage& image) {
  TMessageDlgRequest request;
  request.Text = FormatText(txtContainerSavePrompt, image.Title);
  request.Type = mtConfirmation;
  request.Buttons = mbYesNoCancel;
  request.Captions = {
      {mbYes, txtContainerSaveButton}, {mbNo, txtContainerDontSaveButton}, {mbCancel, txtButtonCancel}};
  return ExecuteMessageDlg(request);
}

// Whether Image is the picture on the screen with a tool's edit still lying
// over it (a moved or pasted float, typed text). Closing asks about such an
// edit as about a change, and leaves it where it is until the answer.
bool HasPendingEditOver(const TImage* image) {
  return Area && Area->Task && image == Images->CurrentImage && Area->Task->HasPendingEdit();
}

// The images of the range in the order they are asked about: the one on the
// screen first while an edit lies over it, since showing another picture for
// its question would put that edit into the picture under it.
std::vector<int32_t> QuestionOrder(int32_t first, int32_t count) {
  std::vector<int32_t> order;
  for (int32_t i = first; i < first + count; ++i) order.push_back(i);
  const auto pending = std::find_if(order.begin(), order.end(),
                                    [](int32_t i) { return HasPendingEditOver(Images->GetImage(i)); });
  std::rotate(order.begin(), pending, pending == order.end() ? pending : pending + 1);
  return order;
}

// The numbers of the untitled images, so that they can be put back.
struct TUntitledNumbers {
  std::vector<std::pair<TImage*, int32_t>> Numbers;

  TUntitledNumbers() {
    for (int32_t i = 0; i < Images->GetImageCount(); ++i)
      if (TImage* image = Images->GetImage(i); image->FileName.empty())
        Numbers.emplace_back(image, image->DuplicateNumber);
  }
  // Saving an untitled image renumbers the others; the ones still untitled
  // take their old numbers back.
  void Restore() const {
    for (const auto& [image, number] : Numbers)
      if (image->FileName.empty()) image->SetFileName(std::string(), number, false);
  }
};

// Offers every modified image of the range for saving. False when the user
// cancelled or a save did not happen. While the questions run, every image
// keeps the title it had when closing began, so that each question names
// the picture the user saw.
bool ConfirmClose(int32_t first, int32_t count) {
  const TUntitledNumbers untitled;
  // A close called off goes back to the pictures the user had before it.
  const TRangeSelection before = Images->ImageSelection;
  for (const int32_t i : QuestionOrder(first, count)) {
    TImage* image = Images->GetImage(i);
    if (!image->IsModified && !HasPendingEditOver(image)) continue;
    // The picture asked about is the one on the screen.
    Images->SetImageSelection({i, 1, i});
    TModalResult answer = AskToSave(*image);
    if (answer == mrNo) continue;
    bool saved = false;
    if (answer == mrYes) {
      SelectDocumentOf(i);
      const TRangeSelection s = Images->ImageSelection;
      // Part of a file whose other images lie apart: saving would drop them.
      saved = SharesFileWithOthers(s.First, s.Count) ? SaveImagesAs() : SaveImages();
    }
    if (!saved) {
      Images->RenumberTitles(std::string());
      Images->SetImageSelection(before);
      return false;
    }
    untitled.Restore();
  }
  return true;
}

void RenumberAfterClose() {
  if (ExternalEditMode) {
    Images->RenumberTitles(ExternalImage.Title);
    return;
  }
  for (int32_t i = 0; i < Images->GetImageCount(); ++i) {
    TImage* image = Images->GetImage(i);
    if (image->DuplicateNumber >= 0 && !image->FileName.empty()) Images->RenumberTitles(image->FileName);
  }
  Images->RenumberTitles(std::string());
}

// The files OpenImages works on; empty when the user chose none.
std::vector<std::string> FilesToOpen(const std::string& fileName, bool firstOnly) {
  if (!fileName.empty()) return {ExpandFileName(NativePath(fileName))};
  if (!FileOpenDialog) return {};
  FileOpenDialog->Title = txtOpenDialogTitle;
  if (firstOnly)
    FileOpenDialog->Options.Exclude(ofAllowMultiSelect);
  else
    FileOpenDialog->Options.Include(ofAllowMultiSelect);
  if (!FileOpenDialog->Execute() || FileOpenDialog->Files.empty()) return {};
  if (firstOnly) return {FileOpenDialog->Files.front()};
  return FileOpenDialog->Files;
}

// One-picture mode: keeps only the first frame of the first framed phase.
void ReduceToFirstFrame(const std::string& fileName) {
  int32_t imageIndex = 0, phaseIndex = 0;
  if (!FindFirstFramedPhase(imageIndex, phaseIndex)) {
    ResetToNewImage();
    Images->GetImage(0)->SetFileName(ExternalImage.Title, 0, true);
    RaiseError(txtNoPictureMessage, fileName);
  }
  TUpdateScope scope(*Images->Changes);
  Images->DeleteImages(imageIndex + 1, Images->GetImageCount() - imageIndex - 1);
  Images->DeleteImages(0, imageIndex);
  TImage* image = Images->GetImage(0);
  image->DeletePhases(phaseIndex + 1, image->GetPhaseCount() - phaseIndex - 1);
  image->DeletePhases(0, phaseIndex);
  TPhase* phase = image->GetPhase(0);
  phase->DeleteFrames(1, phase->GetFrameCount() - 1);
  if (image->History) image->History->ClearUndo();
}

// Deletes the range and renumbers the titles left, in one change.
void DropImages(int32_t first, int32_t count) {
  TUpdateScope scope(*Images->Changes);
  Images->DeleteImages(first, count);
  RenumberAfterClose();
}

// Runs DropOld (the images the file takes the place of) and the load of
// File in one change, so that the screen keeps the old picture while a long
// load runs and sees the new one once it is in, never an empty container
// between them. A failure is shown after the change; false then.
bool LoadInPlaceOf(const std::function<void()>& dropOld, const std::string& fileName, bool assignFileName) {
  ClearLoadNotes();
  std::exception_ptr error;
  {
    TUpdateScope scope(*Images->Changes);
    try {
      dropOld();
      Images->LoadFromFile(fileName, assignFileName);
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (!error) return true;
  try {
    std::rethrow_exception(error);
  } catch (...) {
    ShowOpenError(fileName);
  }
  return false;
}

// Each answers whether every file opened.
bool OpenOnePicture(const std::string& fileName) {
  const int32_t count = Images->GetImageCount();
  if (count > 0 && !ConfirmClose(0, count)) return false;
  auto dropOld = [count] {
    if (count > 0) DropImages(0, count);
  };
  if (!LoadInPlaceOf(dropOld, fileName, false)) {
    if (IsOnePicture) ResetToNewImage();
    return false;
  }
  ShowLoadDamage(fileName);
  if (IsOnePicture) ReduceToFirstFrame(fileName);
  TUpdateScope scope(*Images->Changes);
  std::string title;
  if (ExternalEditMode)
    title = ExternalImage.Title;
  else if (IsOnePicture && Images->GetImageCount() > 0 && Images->GetImage(0)->IsModified)
    title = FormatText(txtOnePictureTitle, fileName);
  else
    title = fileName;
  for (int32_t i = 0; i < Images->GetImageCount(); ++i) Images->GetImage(i)->SetFileName(title, i, true);
  if (FileHistory) FileHistory->AddFile(fileName);
  return true;
}

bool OpenFiles(const std::vector<std::string>& files) {
  // The empty start image makes way for the first file.
  bool dropStartImage = Images->CurrentImage && Images->CurrentImage->IsUntouched;
  for (const std::string& file : files) {
    const bool drop = std::exchange(dropStartImage, false);
    auto dropOld = [drop] {
      if (drop) Images->DeleteImages(Images->ImageSelection.Current, 1);
    };
    if (!LoadInPlaceOf(dropOld, file, true)) return false;
    ShowLoadDamage(file);
    if (FileHistory) FileHistory->AddFile(file);
  }
  return true;
}

// Writes every document to Stream as the native format.
void WriteNativeDocument(TStream& stream, bool legacy) {
  TSaveOptions options;
  InitSaveOptions(options);
  options.ImageFirst = 0;
  options.ImageCount = Images->GetImageCount();
  options.IsLegacyFormat = legacy;
  Images->SaveToStream(stream, options);
}

}  // namespace

void OpenImages(const std::string& fileName) {
  if (Images->Changes->GetUpdating()) return;
  const bool firstOnly = ExternalEditMode || IsOnePicture;
  std::vector<std::string> files = FilesToOpen(fileName, firstOnly);
  if (files.empty()) return;
  const std::string folder = FolderOf(files.back());
  if (FileOpenDialog) FileOpenDialog->InitialDir = folder;
  if (FileSaveDialog) FileSaveDialog->InitialDir = folder;
  if (!(firstOnly ? OpenOnePicture(files.front()) : OpenFiles(files))) return;
  // Several images came in: the organiser shows them.
  if (!Images->CurrentImage && OrganizerAssociation) OrganizerAssociation->ShowBoxes(0);
}

void OpenExternalImage() {
  if (Images->Changes->GetUpdating() || ExternalImage.FileName.empty()) return;
  {
    TUpdateScope scope(*Images->Changes);
    try {
      TFileStream stream(ExternalImage.FileName, fmOpenRead);
      TLoadOptions options;
      InitLoadOptions(options);
      options.IsFirstOnly = IsOnePicture;
      Images->LoadFromStream(stream, options);
    } catch (...) {
      ShowCurrentError();
    }
    for (int32_t i = 0; i < Images->GetImageCount(); ++i) {
      TImage* image = Images->GetImage(i);
      image->SetFileName(ExternalImage.Title, i, true);
      image->IsModified = false;
    }
  }
  // After the bracket has delivered the load, which counts as no change.
  ExternalImage.IsModified = false;
}

bool CloseImages(bool all) {
  const int32_t first = all ? 0 : Images->ImageSelection.First;
  const int32_t count = all ? Images->GetImageCount() : Images->ImageSelection.Count;
  if (count <= 0) return true;
  if (!ConfirmClose(first, count)) return false;
  DropImages(first, count);
  return true;
}

bool CloseAllImages() {
  bool modified = ExternalImage.IsModified;
  for (int32_t i = 0; i < Images->GetImageCount() && !modified; ++i)
    modified = Images->GetImage(i)->IsModified || HasPendingEditOver(Images->GetImage(i));
  if (modified && Images->GetImageCount() > 0) {
    TModalResult answer = AskToSave(*Images->GetImage(0));
    if (answer == mrCancel || answer == mrNone) return false;
    if (answer == mrYes && !SaveExternalImage()) return false;
  }
  Images->DeleteImages(0, Images->GetImageCount());
  return true;
}

bool SaveImages() {
  if (Images->ImageSelection.Count <= 0) return true;
  std::string fileName = SelectedFileName();
  // A picture file that cannot hold all of the picture is not saved over
  // with a part of it: the user is asked where the whole goes.
  if (fileName.empty() || !CanSaveAs(fileName) || !Images->SavesWhole(fileName)) return SaveImagesAs();
  return SaveSelectionTo(fileName);
}

bool SaveImagesAs() {
  if (!FileSaveDialog || Images->ImageSelection.Count <= 0) return false;
  const TImage* image =
      Images->CurrentImage ? Images->CurrentImage : Images->GetImage(Images->ImageSelection.First);
  FileSaveDialog->FileName = image->FileName.empty() ? image->Title : image->FileName;
  // A picture opened from a PNG is offered as a PNG again, not as a document,
  // unless it has grown more than a PNG holds (frames, phases): then it is
  // offered as a document beside that file.
  if (!image->FileName.empty() && CanSaveAs(image->FileName) && !Images->SavesWhole(image->FileName))
    FileSaveDialog->FileName = AsDocumentName(image->FileName);
  // A picture opened from a kind the dialog has no type for (a metafile, a
  // .dib, an older document) is not offered under that file's own name: the
  // dialog would ask about replacing it and then write another file. It is
  // offered in the type chosen last, as a new picture is, or else as a
  // document.
  if (const std::string own = FileSaveDialog->FileName;
      FileTypeOf(own) >= 0 && !FileSaveDialog->OffersTypeOf(own)) {
    const std::string fitted = FileSaveDialog->FitToFilter(own);
    FileSaveDialog->FileName = CanSaveAs(fitted) && Images->SavesWhole(fitted) ? fitted : AsDocumentName(own);
  }
  FileSaveDialog->ChooseFilterOf(FileSaveDialog->FileName);
  // A new picture keeps the type chosen last, unless that type cannot hold
  // all of it: then it is offered as a document.
  if (image->FileName.empty() && !Images->SavesWhole(FileSaveDialog->FitToFilter(image->Title)))
    FileSaveDialog->ChooseFilterOf(AsDocumentName(image->Title));
  // A picture with a file is offered in that file's folder, not in the one
  // last opened from; a new picture goes where the last one went (and so
  // does one whose name is a title rather than a path, as in one-picture mode).
  const std::string lastFolder = FileSaveDialog->InitialDir;
  if (const std::string own = FolderOf(image->FileName); IsExistingFolder(own))
    FileSaveDialog->InitialDir = own;
  if (!FileSaveDialog->Execute()) {
    FileSaveDialog->InitialDir = lastFolder;
    return false;
  }
  const std::string fileName = FileSaveDialog->FileName;
  const std::string folder = FolderOf(ExpandFileName(NativePath(fileName)));
  FileSaveDialog->InitialDir = folder;
  if (FileOpenDialog) FileOpenDialog->InitialDir = folder;
  return SaveSelectionTo(fileName);
}

bool SaveExternalImage() {
  if (ExternalImage.FileName.empty()) return SaveImagesAs();
  const std::string& fileName = ExternalImage.FileName;
  const int32_t k = FileTypeOf(fileName);
  try {
    if (k >= 0 && FileTypes[k].CanSave && !IsDocumentKind(FileTypes[k].Kind)) {
      // A picture file: the picture goes back in that file's format.
      Images->SaveToFile(fileName, false);
    } else {
      // The form the picture came in: a native document stream. Opened first,
      // as a picture file's save opens its own: an edit still lying over the
      // picture goes into it before it is written.
      TUpdateScope scope(*Images->Changes);
      const bool legacy = k >= 0 && FileTypes[k].Kind == fkQVF;
      SaveFileSafely(fileName, [&](TStream& stream) { WriteNativeDocument(stream, legacy); });
    }
  } catch (...) {
    ShowCurrentError();
    return false;
  }
  for (int32_t i = 0; i < Images->GetImageCount(); ++i) Images->GetImage(i)->IsModified = false;
  ExternalImage.IsModified = false;
  return true;
}

void SettlePendingEdits() { TUpdateScope settle(*Images->Changes); }

void SetPaper(const std::string& fileName, TPaperLayout layout) {
  bool changed = false;
  if (fileName != ImageDefaults.PaperFileName) {
    ImageDefaults.PaperFileName = fileName;
    changed = true;
  }
  if (layout != ImageDefaults.PaperLayout) {
    ImageDefaults.PaperLayout = layout;
    changed = true;
  }
  if (!changed) return;
  ImageDefaults.SetPaperGraphic(nullptr);
  if (layout == plNone || fileName.empty()) return;
  std::string path = IsAbsolutePath(fileName) ? fileName : ExeFolder + fileName;
  if (!IsExistingFile(path)) return;
  ImageDefaults.SetPaperGraphic(std::unique_ptr<TGraphic>(LoadFileAsGraphic(ResolvePath(path))));
}

bool FindFirstFramedPhase(int32_t& imageIndex, int32_t& phaseIndex) {
  for (int32_t i = 0; i < Images->GetImageCount(); ++i) {
    TImage* image = Images->GetImage(i);
    for (int32_t p = 0; p < image->GetPhaseCount(); ++p)
      if (image->GetPhase(p)->GetFrameCount() > 0) {
        imageIndex = i;
        phaseIndex = p;
        return true;
      }
  }
  return false;
}

void InitializeDocumentContainer() {
  InitializeContainerTexts();
  IsOnePicture = false;
  AltLayout = TAltLayout{};
  ShapeVariants.fill(0);
}

void FinalizeDocumentContainer() {
  ExternalImage = TExternalImage{};
  FinalizeContainerTexts();
}
