#pragma once
// Shown menus: a popup widget per menu level that lists the entries of a
// menu handle, each measured and drawn by its item, walked by keyboard and
// mouse; a sub-menu opens as a nested popup beside its entry. Esc closes one
// level, a choice or a click outside closes them all.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/menus.h"
#include "platform/timer.h"
#include "widgets/popup_widget.h"

struct TMenuTracking;

class TMenuPopup : public TPopupWidget {
 public:
  TMenuPopup(TMenuTracking* tracking, HMENU menu, TMenuPopup* parentMenu);
  ~TMenuPopup() override;

  HMENU Menu;
  TMenuPopup* ParentMenu;
  // The open sub-menu's popup, nil when none.
  TMenuPopup* Child = nullptr;
  int32_t Selected = -1;
  // Entry rectangles in client coordinates.
  std::vector<TRect> EntryRects;
  // The x of each bar between columns (an entry that breaks with a bar).
  std::vector<int32_t> ColumnBars;
  // The entries read right to left: columns from the right, sub-menus open
  // to the left, Left opens them and Right goes back.
  bool RightToLeft = false;

  // Measures the entries and sizes the popup to them.
  void Layout();
  int32_t EntryAt(const TPoint& clientPoint) const;
  void Select(int32_t index);
  // Opens the sub-menu of an entry and waits until it closes.
  void OpenSubMenu(int32_t index, bool selectFirst);
  // True when Left or Right (as pressed) moves within this level: to the
  // next column that way, into the selected entry's sub-menu, or back to
  // the parent level.
  bool TakesHorizontalKey(uint16_t key) const;

  bool FilterMessage(TMsg& msg) override;
  void WndProc(TMessage& message) override;
  void PaintClient(TPixels* pixels) override;
  void PaintNCFrame(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TMenuPopup"; }
  void CreateParams(TCreateParams& params) override;

 private:
  friend void CancelMenuTracking();
  bool Selectable(int32_t index) const;
  // The selectable entry of the next column toward Direction (-1 left, 1
  // right, as seen) nearest the row of Index; -1 when none.
  int32_t ColumnNeighbour(int32_t index, int32_t direction) const;
  bool OpensSubMenu(int32_t index) const;
  void Step(int32_t from, int32_t direction);
  void HandleKey(uint16_t key);
  void Choose(int32_t index);
  void MouseMoved(const TPoint& p);
  void HoverTick(TObject* sender);
  TMenuTracking* FTracking;
  TTimer FHoverTimer;
  int32_t FOpenIndex = -1;
  int32_t FPendingOpen = -1;
  bool FSelectFirst = false;
};

// Shows Menu at (X, Y) (screen) placed by Flags, avoiding Params' exclusion
// rectangle when given, and waits until it closes; answers the chosen
// entry's Id, 0 when nothing was chosen. F1 on an entry without a help
// context of its own asks for HelpContext, the menu's.
uint32_t TrackPopupMenuEx(HMENU menu, uint32_t flags, int32_t x, int32_t y, const TTPMParams* params,
                          int32_t helpContext = 0);
// The help context F1 asked for on an entry of the menu last shown (0: none),
// given once: the menu's owner shows it when the menu and its bar are gone.
int32_t TakeMenuHelpRequest();

// Sees the messages of a shown menu's loop before the menu does; true eats
// one. A menu bar follows its drop-down with it.
using TMenuTrackHook = std::function<bool(TMsg& msg)>;
extern TMenuTrackHook MenuTrackHook;
// The innermost open level of the shown menu; nil when none is shown.
TMenuPopup* InnermostMenuPopup();
// Closes every level of the shown menu without a choice.
void CancelMenuTracking();

// The hover time before a sub-menu opens under the mouse, in milliseconds.
constexpr uint32_t MenuShowDelay = 300;
