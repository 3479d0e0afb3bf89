#pragma once
// TImages: a list of documents with an image selection and the current
// image, phase and frame. The program's open documents are the global Images;
// temporary lists without undo carry loaded files, the clipboard and previews.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/images.h"
#include "document/owned_slots.h"
#include "document/selections.h"
#include "platform/object.h"

class TImagesChanges;
class TImagesChanges;
class TStream;
struct TSaveOptions;
struct TLoadOptions;
struct TGenerateOptions;
struct TTransformOptions;

class TImages : public TObject {
 public:
  // With WithUndo every image inserted later gets its own history.
  explicit TImages(bool withUndo);
  ~TImages() override;
  TImages(const TImages&) = delete;
  TImages& operator=(const TImages&) = delete;

  int32_t GetImageCount() const { return static_cast<int32_t>(ImageList.size()); }
  TImage* GetImage(int32_t index) const;
  // Stores Image in slot Index, renumbering it; the image that was there is freed.
  void PutImage(int32_t index, std::unique_ptr<TImage> image);
  // Empties slot Index and hands its image (or nil) over.
  std::unique_ptr<TImage> TakeImage(int32_t index);
  void InsertSlots(int32_t index, int32_t count);
  void DeleteSlots(int32_t index, int32_t count);

  // A new untouched image (with a phase, and a frame by FrameMode) inserted and selected.
  void NewImage(int32_t index, bool withPhase, bool withFrame, TNewFrameMode frameMode);
  // Takes Image and inserts it at Index; selects it.
  void InsertImage(int32_t index, std::unique_ptr<TImage> image);
  // Frees Count images from Index with their histories (not undoable).
  void DeleteImages(int32_t index, int32_t count);
  // Moves Count images from Index to the insertion point Target (not undoable).
  void MoveImages(int32_t index, int32_t target, int32_t count);

  void SetImageSelection(const TRangeSelection& selection);
  // The phase selection of CurrentImage; nothing without one.
  void SetPhaseSelection(const TRangeSelection& selection);
  // The frame selection of CurrentPhase; nothing without one.
  void SetFrameSelection(const TRangeSelection& selection);

  TImagesSelection GetSelection() const;
  int32_t CountSelectedFrames(const TImagesSelection& selection) const;
  // Every frame the selection covers, in order; the frames stay the phases'.
  std::vector<TFrame*> GetSelectedFrames(const TImagesSelection& selection) const;
  TFrame* FirstSelectedFrame(const TImagesSelection& selection) const;
  // Numbers the titles of the images sharing FileName (ignoring case).
  void RenumberTitles(const std::string& fileName);
  // The native document stream (document/native_writer.cpp, native_reader.cpp).
  void SaveToStream(TStream& stream, const TSaveOptions& options);
  void LoadFromStream(TStream& stream, const TLoadOptions& options);
  // Picture files by their extension (document/file_loader.cpp): opens any known kind as new
  // documents after the selected ones; saves the selected documents.
  void LoadFromFile(const std::string& fileName, bool assignFileName);
  void SaveToFile(const std::string& fileName, bool assignFileName);
  // Whether SaveToFile(FileName) keeps all that is selected (every image,
  // phase and frame): a document does; a picture file holds one image, of it
  // one phase of frames or one frame, by its kind. False for a name of no
  // savable kind.
  bool SavesWhole(const std::string& fileName) const;

  // The document clipboard (document/document_clipboard.cpp).
  void CopyToClipboard(const TSaveOptions& options);
  void PasteAsImages(const TLoadOptions& options);
  void PasteAsPhases(const TLoadOptions& options);
  void PasteAsFrames(const TLoadOptions& options);
  void PasteIntoFrame(const TLoadOptions& options);

  // Document-wide operations on a selection (document/generate_transform.cpp, crop_reverse.cpp).
  void Generate(const TGenerateOptions& options);
  void Transform(const TTransformOptions& options);
  void Minimize(const TImagesSelection& selection);
  void Reverse(const TImagesSelection& selection);

  void RefreshCaches(int32_t flags);

  TOwnedSlots<TImage> ImageList;
  TRangeSelection ImageSelection;
  TImage* CurrentImage = nullptr;
  TRangeSelection PhaseSelection;  // copies of CurrentImage's
  TPhase* CurrentPhase = nullptr;
  TRangeSelection FrameSelection;  // copies of CurrentPhase's
  TFrame* CurrentFrame = nullptr;
  bool WithUndo;
  std::unique_ptr<TImagesChanges> Changes;
};

// The program's open documents, between InitializeImages and FinalizeImages.
extern TImages* Images;
// Creates Images with undo (the undo list must exist before images are inserted).
void InitializeImages();
// Frees the default paper graphic, then Images, then the default strings.
void FinalizeImages();
