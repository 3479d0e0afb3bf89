#pragma once
// TStampBrowser: the stamp pictures of one folder (or all stamps: the user's
// stamps, then those directly in the stamps folder) as a scrolling grid of
// thumbnails. A press selects and activates a stamp for the stamp tool, a
// press moved past the drag distance starts one drag of it, the keys move
// the selection. Thumbnails are made in the render order on a worker thread
// and taken in at most one per tick of the 10 ms ticker, visible cells first,
// so that no stamp file stalls the interface; every folder shown keeps its
// scroll position and selection for when it comes back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/method.h"
#include "widgets/drag.h"
#include "widgets/scrolling.h"
#include "widgets/widget_factories.h"

class TDirMonitor;
class TPixels;
class TStampTask;
class TStampThumbnailWorker;
struct TStampThumbnail;

class TStampBrowserItem : public TObject {
 public:
  explicit TStampBrowserItem(const std::string& fileName);
  ~TStampBrowserItem() override;
  std::string FileName;
  std::unique_ptr<TPixels> Thumbnail;  // empty until loaded
  bool IsLoaded = false;
  TRect CellRect;      // content coordinates
  double Scale = 1.0;  // thumbnail size / picture size
  // Makes the thumbnail (at most 128 x 96) from the file's first picture;
  // raises for a damaged file (the callers swallow it).
  void Load();
  // Takes a thumbnail made elsewhere (the worker's).
  void Take(TStampThumbnail& thumbnail);
  TPixels* GetThumbnail();
  double GetScale();
};

using TStampDragEvent = TMethodPointer<void(TObject* sender, TMouseButton button, int32_t x, int32_t y)>;

class TStampBrowser : public TScrollingWidget {
 public:
  static constexpr int32_t CellWidth = 132;
  static constexpr int32_t CellHeight = 100;
  static constexpr int32_t ThumbWidth = 128;
  static constexpr int32_t ThumbHeight = 96;

  explicit TStampBrowser(TComponent* owner);
  static const TControlClass Class;
  ~TStampBrowser() override;

  std::string Folder;  // with a trailing separator; '' = all stamps
  std::vector<std::unique_ptr<TStampBrowserItem>> Items;
  int32_t ItemIndex = -1;
  TPoint Origin;  // X always 0, Y <= 0
  TSize ContentSize;
  struct TFolderPosition {
    std::string Folder;
    int32_t OriginY = 0;
    int32_t ItemIndex = -1;
  };
  std::vector<TFolderPosition> FolderPositions;
  std::vector<int32_t> RenderQueue;
  size_t RenderPosition = 0;
  bool IsRendering = false;
  TPoint DownPoint;
  TMouseButton DownButton = mbLeft;
  bool IsDragPending = false;
  // The client point of the pointer while it is over the browser.
  TPoint PointerAt;
  bool HasPointer = false;
  TNotifyEvent OnSelect;
  TStampDragEvent OnDrag;
  TNotifyEvent OnActivate;

  TStampTask* StampTask() const { return FStampTask; }
  void SetStampTask(TStampTask* task);
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TStampBrowserItem* GetItem(int32_t index) const { return Items.at(size_t(index)).get(); }
  // Only while the window exists.
  void Fill();
  void Refresh();
  void SetFolder(const std::string& folder);
  void Select(int32_t index);
  void ScrollBy(int32_t dy);
  void UpdateScrollBar();
  void StartRendering();
  void StopRendering();
  // One tick: takes in the worker's thumbnail when it is ready and hands it
  // the next queued item.
  void RenderStep(int32_t index = 0, int32_t count = 0);
  // Waits for the thumbnail the worker has in hand (for those who step the
  // ticker by hand).
  void WaitForRendering();
  // The item whose cell holds the client point; -1 for none.
  int32_t ItemAt(int32_t x, int32_t y) const;
  void CreateMonitors();

  void FocusChanged() override;
  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void ScrollContents(int32_t dx, int32_t dy) override;
  void MouseLeave() override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TStampBrowser"; }
  void CreateWnd() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Resize() override;

 private:
  void Layout();
  void ClampOrigin();
  void HintItemUnderPointer();
  void Selected();
  void RepaintSelected();
  void InvalidateCell(int32_t index, int32_t inflate);
  void TaskChanged(TObject* sender, int32_t flags);
  void MonitorChanged(TObject* sender);
  bool IsToolCurrent() const;
  int32_t UsableWidth() const;
  bool TakeRendered();
  void StartNextRender(bool tookOne);
  TStampTask* FStampTask = nullptr;
  std::vector<std::unique_ptr<TDirMonitor>> FMonitors;
  std::unique_ptr<TStampThumbnailWorker> FWorker;
  int32_t FRenderingIndex = -1;  // the item the worker has in hand
};

class TStampBrowserFactory : public TWidgetFactory {
 public:
  TStampBrowserFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                       TStampTask* stampTask, TNotifyEvent onSelect, TStampDragEvent onDrag,
                       TNotifyEvent onActivate);
  TStampTask* StampTask;
  TNotifyEvent OnSelect;
  TStampDragEvent OnDrag;
  TNotifyEvent OnActivate;
  int32_t HelpContext;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TStampBrowserFactory"; }
};

// A stamp dragged out of a browser.
class TStampThing : public TDragThing {
 public:
  TStampThing(const TPixels& pixels, TColor backColor, const TPoint& hotSpot, const TPoint& screenPoint,
              bool isRightButton);
  bool IsRightButton = false;
};

// Every live browser.
extern std::vector<TStampBrowser*>* StampBrowserList;
void InitializeStampBrowsers();
void FinalizeStampBrowsers();
