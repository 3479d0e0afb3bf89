#pragma once
// TPageControl and TTabSheet, as the class library has them: a row of tabs
// along the top over a raised body, one sheet per tab, only the active sheet
// shown. Drawn in the classic look; a click on a tab activates its sheet.
#include <cstdint>
#include <vector>

#include "platform/controls.h"

class TTabSheet;

class TPageControl : public TCustomControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  static const TControlClass Class;

  int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
  TTabSheet* Pages(int32_t index) const { return FPages.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows Page (one of ours, or nil) and hides the one shown before. The
  // keyboard, when it was on the page hidden or on the tabs, goes to the
  // first control of the one shown (or to the tabs): keys must not reach
  // controls out of sight.
  void SetActivePage(TTabSheet* page);
  int32_t ActivePageIndex() const;
  // Where the keyboard goes on the page shown: its first tab stop, or the
  // page control when the page has none.
  TWinControl* FirstControlShown();
  void SetActivePageIndex(int32_t index);
  // Fired after the user chose another tab (a click, or Ctrl+Page Down and
  // Up or Ctrl+Tab and Ctrl+Shift+Tab while the keyboard is inside).
  TNotifyEvent OnChange;

  // The tab strip's height and one tab's rectangle (client coordinates;
  // empty for a hidden tab); the tab under a point, -1 when none.
  int32_t TabHeight();
  TRect TabRect(int32_t index);
  int32_t IndexOfTabAt(int32_t x, int32_t y);
  // Where the sheets lie (client coordinates).
  TRect DisplayRect();

  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TPageControl"; }
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Resize() override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  // Places every sheet in the display rectangle.
  void LayoutPages();
  // The next (or previous) page with a tab, round the row; false with no other.
  bool SelectNextPage(bool forward);
  void PaintTab(int32_t index, bool selected);

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  static const TControlClass Class;

  TPageControl* PageControl() const { return FPageControl; }
  // The same as making the page control the parent.
  void SetPageControl(TPageControl* pageControl) { SetParent(pageControl); }
  int32_t PageIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);

  void SetParent(TWinControl* parent) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TTabSheet"; }

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};
