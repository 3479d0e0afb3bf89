#pragma once
// The program's open and save dialogs for pictures, with a preview pane
// beside the file list: the highlighted file is shown as opening it would
// show it, every frame of an animation at its own delay, shrunk to fit and
// centred on the frames' common hot spot; an icon or cursor file shows its
// first picture, not its sizes one after another. A check box under the pane turns
// the preview off and on and names the previewed document. A file that
// cannot be read shows "cannot preview"; reading it is held to a size and
// memory budget, so that no file can stall or break the dialog. The save
// dialog keeps the file name's extension in step with the chosen file type.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"

class TCommonCheckBox;
class TFrame;
class TImages;
class TPixels;
class TTimer;

// The preview's drawing surface; OnPaint paints it.
class TPreviewPaintBox : public TGraphicControl {
 public:
  explicit TPreviewPaintBox(TComponent* owner) : TGraphicControl(owner) {}
  TNotifyEvent OnPaint;

 protected:
  std::string ClassName() const override { return "TPreviewPaintBox"; }
  void Paint() override;
};

// The pane that holds the paint box and the check box, in the face colour.
class TPreviewPanel : public TCustomControl {
 public:
  explicit TPreviewPanel(TComponent* owner);
  // Lays out the paint box and the check box when the pane is sized.
  TNotifyEvent OnResize;

 protected:
  std::string ClassName() const override { return "TPreviewPanel"; }
  // A window of its own until the dialog takes it into its layout.
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void Resize() override;
};

class TFileOpenDialog : public TOpenDialog {
 public:
  explicit TFileOpenDialog(TComponent* owner);
  ~TFileOpenDialog() override;

  // Files larger than this, or whose pictures would take more memory than
  // PreviewMemoryLimit, are not previewed.
  static constexpr int64_t PreviewFileSizeLimit = int64_t(64) << 20;
  static constexpr int64_t PreviewMemoryLimit = int64_t(256) << 20;
  // The rendered pixels a metafile's preview may draw (about a fifth of a
  // second): the dialog takes no key while it draws.
  static constexpr int64_t PreviewDrawingLimit = int64_t(512) << 20;

  bool ShowPreview = true;
  // From the show notification to the close notification.
  bool Shown = false;
  // The pane and its two children; the children are declared after it, so
  // that they go before it and it never frees them itself.
  std::unique_ptr<TPreviewPanel> Panel;
  std::unique_ptr<TCommonCheckBox> CheckBox;
  std::unique_ptr<TPreviewPaintBox> PaintBox;
  std::unique_ptr<TPixels> Pixels;  // the pane's off-screen picture
  // The union of the frames' rectangles, each placed with its hot spot at (0, 0).
  TRect PreviewRect;
  std::unique_ptr<TImages> Images;  // the previewed documents
  std::string LoadedName;
  // The previewed document's name; the check box shows it shortened to fit.
  std::string PreviewTitle;
  // The frames played, in order (they belong to Images).
  std::vector<TFrame*> Frames;
  int32_t FrameIndex = 0;
  std::unique_ptr<TTimer> Timer;
  // The highlighted file exists but could not be read for the preview.
  bool CannotPreview = false;

  bool Execute() override;
  void DoShow() override;
  void DoSelectionChange() override;
  void DoClose() override;

  void LoadPreview();
  void ClearPreview();
  void PaintPreview(TObject* sender = nullptr);
  void SetPreviewInterval();
  // The timer's step: the next frame, shown for its own delay.
  void NextPreviewFrame(TObject* sender = nullptr);
  void PreviewCheckBoxClick(TObject* sender);

 protected:
  std::string ClassName() const override { return "TFileOpenDialog"; }

 private:
  void PlacePane(TObject* sender = nullptr);
  void InvalidatePaintBox();
  std::string CaptionFor(const std::string& title) const;
  // Sets the check box's caption to PreviewTitle, its middle given up for
  // "…" where the whole does not fit the box's width.
  void ShowCaption();
};

class TFileSaveDialog : public TFileOpenDialog {
 public:
  explicit TFileSaveDialog(TComponent* owner);
  bool IsSaveDialog() const override { return true; }

  // After the user confirmed a name, its extension follows the chosen type
  // (FitToFilter); a different name that exists is confirmed first.
  bool Execute() override;
  // The first pattern of the chosen filter: "*.png" for the index 1 of
  // "Pictures|*.png;*.bmp|All|*.*"; empty beyond the filter's pairs.
  std::string GetFilterExtension() const;
  // The name in the box takes the chosen filter's extension ("cat" and
  // "cat.bmp" become "cat.png"); an empty box shows the pattern itself.
  void TypeChanged() override;
  // FileName with the chosen filter's extension: kept when it already has one
  // of the filter's extensions or one of another filter of the dialog,
  // replaced when it has none or that of a picture type the dialog does not
  // offer, added otherwise ("my.picture" becomes "my.picture.png").
  std::string FitToFilter(const std::string& fileName) const;
  // Chooses the first filter holding FileName's extension, so that a name
  // offered for saving keeps its type; the choice stays when none holds it.
  void ChooseFilterOf(const std::string& fileName);
  // Whether a filter of the dialog holds FileName's extension.
  bool OffersTypeOf(const std::string& fileName) const;

 protected:
  std::string ClassName() const override { return "TFileSaveDialog"; }
};
