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

  // Measures the entries and sizes the popup to them.
  void Layout();
  int32_t EntryAt(const TPoint& clientPoint) const;
  void Select(int32_t index);
  // Opens the sub-menu of an entry and waits until it closes.
  void OpenSubMenu(int32_t index, bool selectFirst);

  bool FilterMessage(TMsg& msg) override;
  void WndProc(TMessage& message) override;
  void PaintClient(TPixels* pixels) override;
  void PaintNCFrame(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TMenuPopup"; }

 private:
  friend void CancelMenuTracking();
  bool Selectable(int32_t index) const;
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
// entry's Id, 0 when nothing was chosen.
uint32_t TrackPopupMenuEx(HMENU menu, uint32_t flags, int32_t x, int32_t y, const TTPMParams* params);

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
