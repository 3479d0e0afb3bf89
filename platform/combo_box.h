#pragma once
// The class library's combo box, drawn by the layer: an edit part (in the
// drop-down styles) or a text field (drop-down list), an arrow button and a
// drop-down list of items. The edit part's messages and keys pass through
// the combo box (EditWndProc, KeyDown, KeyPress) before the edit's own.
// Change (OnChange) reports text typed and items chosen by the user;
// setting Text from the program goes through WM_SETTEXT.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/edits.h"
#include "platform/owner_draw_state.h"

class TComboBox;
class TComboBoxList;

enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// (Control, Index, Rect, State): Index -1 draws the edit part's item.
using TDrawItemEvent = TMethodPointer<void(TWinControl*, int32_t, const TRect&, uint8_t, TCanvas*)>;

// The edit part of a combo box.
class TComboBoxEdit : public TEdit {
 public:
  TComboBoxEdit(TComponent* owner, TComboBox* combo);
  TComboBox* Combo;
  void WndProc(TMessage& message) override;
  // The edit's own handling, for the combo box's EditWndProc.
  void EditDefault(TMessage& message) { TEdit::WndProc(message); }

 protected:
  std::string ClassName() const override { return "TComboBoxEdit"; }
  void Change() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
};

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  // Owner-drawn: items are drawn by DrawItem (OnDrawItem) at ItemHeight.
  bool OwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }

  const std::vector<std::string>& Items() const { return FItems; }
  int32_t ItemCount() const { return static_cast<int32_t>(FItems.size()); }
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& item);
  void ClearItems();

  // -1: none. Choosing an item shows its whole text, selected, in the edit
  // part; -1 empties it.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t index);
  // The height of the list's items; EditItemHeight that of the edit part.
  int32_t ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int32_t value);
  int32_t EditItemHeight() const { return FEditItemHeight; }
  void SetEditItemHeight(int32_t value);
  int32_t DropDownCount = 8;

  // The selection of the edit part, in characters.
  int32_t SelStart() const;
  void SetSelStart(int32_t value);
  int32_t SelLength() const;
  void SetSelLength(int32_t value);
  void SelectAll();

  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  // The first item the drop-down list shows.
  int32_t DropDownTopIndex() const;
  TComboBoxEdit* EditPart() const { return FEdit; }
  // True when the combo box or its edit part has the focus.
  bool HasFocus() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;

  // Every message of the edit part; base: the edit's own handling.
  virtual void EditWndProc(TMessage& message);
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void SetFocus() override;
  bool CanFocus() override;

  // The list's choice of an item (a click or Enter in the open list).
  void ListChose(int32_t index);
  // While the list is down, Esc and Enter are its own (they close it) and
  // never the dialog's Cancel and OK: true for that special-key question.
  bool ListTakesKey(const TMessage& message) const;
  // The list's keys while it is down, handled before a form's key preview
  // could take them for itself: the special-key question above answered
  // yes, Esc (closing the list) and Enter (choosing its item) pressed; false
  // for any other message.
  bool ListKey(TMessage& message);

 protected:
  friend class TComboBoxEdit;
  friend class TComboBoxList;
  std::string ClassName() const override { return "TComboBox"; }
  virtual void Change();
  // OnSelect when set, else Change.
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  // Base: OnDrawItem when set, else the item's text on the highlight or
  // window colour.
  virtual void DrawItem(int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas);
  // The width an item needs in the open list, measured on Canvas; base: its
  // text in the box's font with DrawItem's margins.
  virtual int32_t ItemWidth(int32_t index, TCanvas* canvas);
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void CreateWnd() override;
  void PaintWindow(HDC dc) override;
  void Resize() override;

 private:
  void LayoutEdit();
  // The item the open list starts on: the chosen one, else the one the text names.
  int32_t ItemNamedByText() const;
  // Copies the edit's text into the combo box without WM_SETTEXT.
  void EditChanged();
  TRect ButtonRect() const;
  // Where the open list goes on the screen: as wide as the box at least and
  // as its widest item, below the box (above when only there it fits), on
  // the screen.
  TRect ListBounds();
  void SetTextFromEdit(const std::string& text);

  TComboBoxStyle FStyle = csDropDown;
  std::vector<std::string> FItems;
  int32_t FItemIndex = -1;
  int32_t FItemHeight = 16;
  int32_t FEditItemHeight = 18;
  TComboBoxEdit* FEdit = nullptr;
  TComboBoxList* FList = nullptr;
  bool FSyncing = false;
};
