/*
 * Shows the images of the current image list as a row of titled cells that scrolls sideways
 * between two arrow gadgets. Rebuild measures the titles, Layout cuts and places the cells, and
 * UpdateScrolling then settles the offset and the arrows, so each step relies on the one before.
 * Clicks, keys and drops change only the image list; its change notice comes back through
 * ImagesChanged, which rebuilds the row and scrolls to the current image. The drag helper works
 * directly on the box's offset, drag state and drop marker. Cell rectangles are kept in unscrolled
 * row coordinates, and Offset.X, zero or negative, shifts them into the client area.
 */
#include "controls/image_box.h"

#include <algorithm>

#include "controls/organizer_support.h"
#include "controls/strip_cells.h"
#include "controls/strip_context_menu.h"
#include "controls/strip_scrolling.h"
#include "controls/strip_selection.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/image_defaults.h"
#include "foundation/geometry.h"
#include "foundation/help.h"
#include "foundation/rgba_colors.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/display_pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/scrolling.h"
#include "widgets/widget_messages.h"

// Constant-initialised, so the record is ready before any dynamic initialiser that might use it.
constinit const TControlClass TImageBox::Class{"TImageBox", &TWidget::Class, NewControl<TImageBox>};

namespace {

// Image list changes that rebuild the row: zero angle, heading, loop, file
// name and title, image selection and every structure change.
constexpr int32_t RebuildFlags = 0x0FF00000;

// The strip's height: the UI font's character height and a margin.
int32_t PreferredHeight() { return UICharacterHeight() + 8; }

}  // namespace

// ---- TImageBoxScrollNCGadget ----

TImageBoxScrollNCGadget::TImageBoxScrollNCGadget(TImageBox* box, uint8_t direction)
    : TNCGadget(box), Direction(direction), Box(box) {}

// Negative amounts go back, positive ones forward. A client area of 200 by 20 gives a span of 220,
// so a small step is 220 / 16 + 1 = 14 pixels and a page step 111. The added 1 keeps a step from
// being zero in a tiny strip.
int32_t TImageBoxScrollNCGadget::StepAmount(bool page) const {
  // Both directions and both kinds of step measure the strip's client area.
  const int32_t span = Box->ClientWidth() + Box->ClientHeight();
  const int32_t amount = page ? span / 2 + 1 : span / 16 + 1;
  return Direction == 0 ? -amount : amount;
}

// Remembers the kind of step, so that AutoRepeat goes on with the one the press began. Enabled is
// tested at each step because UpdateScrolling clears it once the row reaches its end.
void TImageBoxScrollNCGadget::Step(bool page) {
  PageStep = page;
  if (Enabled) Box->ScrollBy(StepAmount(page));
}

// The left button makes small steps, the right button page steps.
void TImageBoxScrollNCGadget::MouseDown(TMouseButton button, int32_t x, int32_t y) {
  TNCGadget::MouseDown(button, x, y);
  if (button == mbLeft || button == mbRight) Step(button == mbRight);
}

// The second press of a quick pair counts as a step too, so that fast clicking keeps the row
// moving.
void TImageBoxScrollNCGadget::DblClick(TMouseButton button, int32_t x, int32_t y) {
  TNCGadget::DblClick(button, x, y);
  if (button == mbLeft) Step(false);
}

void TImageBoxScrollNCGadget::AutoRepeat() { Step(PageStep); }

void TImageBoxScrollNCGadget::Paint(TPixels* pixels) {
  const TRect r{0, 0, Width, Height};
  PaintFlatFace(r, Enabled, false, Down, Hot, pixels);
  PaintFlatArrow(r, Direction == 0 ? adLeft : adRight, Enabled, false, Down, Hot, pixels);
  PaintFlatBorder(r, Enabled, false, Down, Hot, pixels);
}

// ---- TImageBox ----

TImageBox::TImageBox(TComponent* owner)
    : TWidget(owner), Drag(this, Offset, DragState, PressPoint, DropIndex, DropRect, 1, 2, false) {
  SetTabStop(true);
  // The arrows must exist before Rebuild runs below, because Layout reads their sizes and
  // UpdateScrolling sets their state.
  BackArrow = new TImageBoxScrollNCGadget(this, 0);
  ForwardArrow = new TImageBoxScrollNCGadget(this, 1);
  Subscription.Subscribe({}, MakeMethod(this, &TImageBox::ImagesChanged),
                         MakeMethod(this, &TImageBox::ImagesEndUpdate));
  // Escape is taken as a plain key here (KeyDown), not as a dialog key.
  Replies.Strip = this;
  Replies.EscapeCollapses = [this] { return EscapeCollapses(); };
  Replies.MenuPlace = [this] { return MenuPlace(); };
  Replies.CancelMode = [this] { SendCancelMode(); };
  Rebuild();
}

// Automatic scrolling and the list's notices end first, while the members their handlers use still
// exist.
TImageBox::~TImageBox() {
  Destroying();
  Drag.StopScroll();
  Subscription.Cancel();
  // The widget frees its non-client gadgets.
}

// Matches the Escape case of KeyDown: the key has work here only while several images are
// selected.
bool TImageBox::EscapeCollapses() const {
  return Images && !ImagesUpdating() && Images->ImageSelection.Count > 1;
}

void TImageBox::FocusChanged() {
  TWidget::FocusChanged();
  if (HandleAllocated()) Invalidate();
}

// The left margin is negative and the right one positive: both point outwards from the client
// area, which lies between the arrows.
void TImageBox::GetNCMargins(TRect& margins) {
  margins = IsScrollable ? TRect{-BackArrow->Size, 0, ForwardArrow->Size, 0} : TRect{};
}

void TImageBox::LayoutNC(int32_t windowWidth, int32_t windowHeight) {
  BackArrow->SetBounds(0, 0, BackArrow->Size, windowHeight);
  ForwardArrow->SetBounds(windowWidth - ForwardArrow->Size, 0, ForwardArrow->Size, windowHeight);
}

bool TImageBox::GetPreferredSize(int32_t& width, int32_t& height) {
  width = 100;
  height = PreferredHeight();
  return true;
}

// Items keeps one cell per image in list order, so a cell's index is also the image's index in
// selections and moves. Without an image list the row becomes empty but is still laid out, which
// also updates the arrows.
void TImageBox::Rebuild() {
  Items.clear();
  if (Images) {
    TTextAttr attr;
    TextAttrFromFont(*Font(), attr);
    for (const auto& image : Images->ImageList) {
      TImageBoxItem item;
      item.Text = image->Title;
      MeasureCellText(item, attr);
      Items.push_back(std::move(item));
    }
  }
  Layout();
}

void TImageBox::Layout() {
  const int32_t h = ClientHeight();
  // A cell is never wider than the strip shows it, between the arrows when
  // the row needs them, so that every title is seen whole or with the sign
  // that it goes on.
  const int32_t arrows = BackArrow->Size + ForwardArrow->Size;
  // The strip's width without arrows. The client area has already lost their room while the row is
  // scrollable, so it is added back; the layout then starts from the same width whether or not the
  // arrows show now.
  const int32_t whole = ClientWidth() + (IsScrollable ? arrows : 0);
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  // A cut title takes the whole room, with a narrow margin.
  constexpr int32_t cutMargin = 4;
  auto layOut = [&](int32_t cell) {
    int32_t x = 0;
    for (TImageBoxItem& item : Items) {
      // A title normally gets 32 pixels of padding. With a cell limit of 198, a title of 60 gets a
      // cell 92 wide, while one of 240 would need 272 and is elided to 190, leaving 4 pixels on
      // each side. Titles under 16 pixels are never cut, since they use the fixed width of 48.
      const bool cut = item.TextWidth + 32 > cell && item.TextWidth >= 16;
      item.Shown = cut ? ElidedText(item.Text, attr, std::max(16, cell - 2 * cutMargin)) : item.Text;
      item.ShownWidth = cut ? MeasuredText(item.Shown, attr).cx : item.TextWidth;
      const int32_t w = cut ? std::max(item.ShownWidth + 2 * cutMargin, 48)
                            : (item.TextWidth >= 16 ? item.TextWidth + 32 : 48);
      item.Rect = TRect{x, 0, x + w + 2, h};
      x += w + 2;
    }
    return x;
  };
  // The first pass assumes there are no arrows; only a row that is then too wide is laid out again
  // for the room between them. The 2 taken off is the gap that follows each cell, so that a cut
  // cell and its gap still fit.
  int32_t x = layOut(whole - 2);
  if (x > whole) x = layOut(whole - arrows - 2);
  ContentSize = TSize{x, h};
  UpdateScrolling();
}

// Tries the full width first and gives up the arrows' room only if the row does not fit. With a
// row of 268, a full width of 200 and 24 pixels of arrows, 176 remain. At offset 0 only the
// forward arrow is enabled; at -92 the end shows, since 176 + 92 is not below 268, and only the
// back arrow is.
void TImageBox::UpdateScrolling() {
  const int32_t arrows = BackArrow->Size + ForwardArrow->Size;
  int32_t available = ClientWidth() + (IsScrollable ? arrows : 0);
  auto clamped = [&](int32_t width) { return ClampedOffset(Offset.X, ContentSize.cx, width); };
  const int32_t trial = clamped(available);
  const bool scrollable = trial < 0 || trial + ContentSize.cx > available;
  if (scrollable) available -= arrows;
  Offset.X = clamped(available);
  const bool wasScrollable = IsScrollable;
  // Set before FrameChanged below, because GetNCMargins reads it to decide whether the arrows take
  // room.
  IsScrollable = scrollable;
  const bool back = scrollable && Offset.X < 0;
  const bool forward = scrollable && available - Offset.X < ContentSize.cx;
  if (back != BackArrow->Enabled) BackArrow->Enabled = back, BackArrow->Invalidate();
  if (forward != ForwardArrow->Enabled) ForwardArrow->Enabled = forward, ForwardArrow->Invalidate();
  if (BackArrow->Visible != scrollable || wasScrollable != scrollable) {
    BackArrow->SetVisible(scrollable);
    ForwardArrow->SetVisible(scrollable);
    // Also before there is a window: the client loses the arrows' room now,
    // not later without a resize.
    FrameChanged();
  }
  if (HandleAllocated()) Invalidate();
}

// A positive amount shows later images. Overshooting is harmless, as UpdateScrolling clamps the
// offset.
void TImageBox::ScrollBy(int32_t amount) {
  if (amount == 0) return;
  Offset.X -= amount;
  UpdateScrolling();
}

int32_t TImageBox::ItemAt(int32_t x, int32_t y) const { return ItemIndexAt(Items, Offset, x, y); }

bool TImageBox::IsItemSelected(int32_t index) const {
  return Images && IsInRange(Images->ImageSelection, index);
}

// Changes only the list's selection; the cells, the scrolling and the repaint follow from the
// change notice.
void TImageBox::SelectItem(int32_t index, bool extend) {
  if (!Images || Images->GetImageCount() == 0) return;
  Images->SetImageSelection(ClickedRange(Images->ImageSelection, index, extend, Images->GetImageCount()));
}

void TImageBox::ScrollToCurrent() {
  if (!Images || ImagesUpdating()) return;
  // This strip's ScrollBy counts the other way round.
  if (const TRect* r = CurrentCellRect(Items, Images->ImageSelection))
    ScrollBy(-ScrollShowing(Offset.X, r->Left, r->Right, ClientWidth()));
}

void TImageBox::BeginDrag() { Drag.Begin(); }

// The drag is ended before any test, so a refused or cancelled drop also leaves the dragging
// state. The selection is copied because moving the images may change it.
void TImageBox::EndDrag(bool accept) {
  const int32_t index = Drag.End();
  if (index < 0 || !accept || !Images || ImagesUpdating()) return;
  const TRangeSelection s = Images->ImageSelection;
  if (s.Count > 0) Images->MoveImages(s.First, index, s.Count);
}

void TImageBox::UpdateDropRect() {
  const auto span = [](const TImageBoxItem& item) { return std::pair{item.Rect.Left, item.Rect.Right}; };
  DropRect = Drag.Dragging() ? DropMarkerRect(Items, DropIndex, span, false, ClientHeight()) : TRect{};
}

void TImageBox::SetDropIndex(int32_t index) {
  if (!Drag.TakeDropIndex(index)) return;
  Drag.MoveMarker([this] { UpdateDropRect(); }, true);
  if (!IsEmptyRect(DropRect))
    ScrollBy(-ScrollShowing(Offset.X, DropRect.Left, DropRect.Right, ClientWidth()));
}

// A key of 0 was already used up by the base class, and setting it to 0 here marks it used. Escape
// with at most one image selected is left alone for others to handle.
void TImageBox::KeyDown(uint16_t& key, TShiftState shift) {
  TWidget::KeyDown(key, shift);
  if (key == 0 || !Images || ImagesUpdating() || Images->GetImageCount() == 0) return;
  const TRangeSelection s = Images->ImageSelection;
  const bool extend = shift.Contains(ssShift);
  TStripStep step;
  if (key == VK_ESCAPE) {
    if (s.Count <= 1) return;
    SelectItem(s.Current, false);
  } else if (StripStepOfKey(key, VK_LEFT, VK_RIGHT, step)) {
    SelectItem(StepTarget(s, step, extend, Images->GetImageCount(), false), extend);
  } else {
    return;
  }
  key = 0;
}

void TImageBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseDown(button, shift, x, y);
  // Pressing an image that is already selected keeps the whole range, so that several images can
  // be dragged together; MouseUp narrows the selection if no drag came of it.
  Drag.Press(ItemAt(x, y), button, TPoint{x, y}, [&](int32_t i) {
    if (!IsItemSelected(i)) SelectItem(i, shift.Contains(ssShift));
  });
}

void TImageBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseMove(shift, x, y);
  if (Drag.Follow(x, y, ImageDefaults.FrameThumbnailWidth / 16 + 1))
    SetDropIndex(DropIndexAt(Items, Offset.X, x, false));
  HintCutTitle(ItemAt(x, y));
}

// A title the strip shows cut, or only in part at an end of the strip, is
// named whole in the hint.
void TImageBox::HintCutTitle(int32_t index) {
  std::string hint;
  if (index >= 0 && index < int32_t(Items.size())) {
    const TImageBoxItem& item = Items[size_t(index)];
    // The right edge is compared without the 2-pixel gap, so a cell whose gap alone is out of view
    // still counts as shown.
    const bool inView = item.Rect.Left + Offset.X >= 0 && item.Rect.Right - 2 + Offset.X <= ClientWidth();
    if (item.Shown != item.Text || !inView) hint = item.Text;
  }
  // This runs on every mouse move, so an unchanged hint must return here; otherwise the visible
  // hint would be cancelled continually.
  if (hint == Hint()) return;
  if (Application) Application->CancelHint();
  SetHint(hint);
}

void TImageBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseUp(button, shift, x, y);
  Drag.Release(
      button, TPoint{x, y}, [this] { EndDrag(true); },
      [&] {
        const int32_t i = ItemAt(x, y);
        if (i >= 0) SelectItem(i, shift.Contains(ssShift));
      });
}

bool TImageBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // This strip's ScrollBy counts the other way round.
  ScrollBy(-WheelScrollAmount(wheelDelta, ClientWidth()));
  return true;
}

TStripMenuPlace TImageBox::MenuPlace() const {
  const TRect selected = SelectedItemsUnion(Items, [this](int32_t i) { return IsItemSelected(i); });
  return TStripMenuPlace{OffsetRectByPoint(selected, Offset), 3, 3};
}

void TImageBox::WndProc(TMessage& message) {
  // Automatic scrolling steps the strip itself.
  if (message.Msg == WM_WIDGET_SCROLLBY) {
    ScrollBy(static_cast<int32_t>(static_cast<intptr_t>(message.WParam)));
    // The row has moved under a resting pointer, so the drop place is worked out again without a
    // mouse move.
    Drag.FollowScroll([this](int32_t x) { SetDropIndex(DropIndexAt(Items, Offset.X, x, false)); });
    message.Result = 0;
    return;
  }
  TWidget::WndProc(message);
  AnswerStripMessage(message, Replies);
}

// In view means that no scrolling would be needed at the given width. The width is a parameter
// because Resize asks about the previous one.
bool TImageBox::ShowsCurrent(int32_t width) const {
  const TRect* r = Images ? CurrentCellRect(Items, Images->ImageSelection) : nullptr;
  return r && ScrollShowing(Offset.X, r->Left, r->Right, width) == 0;
}

// Whether the current image was in view has to be found before Layout replaces the cells. A
// current cell ending at 250 was visible at a width of 300, so it is scrolled back into view at
// 100; a row the user had scrolled away from it is not pulled back.
void TImageBox::Resize() {
  // A shown current image stays in view while the width changes: a layout
  // being loaded sizes the strip several times, narrower at the end.
  const bool keepCurrent = !HasShownCurrent || ShowsCurrent(LaidOutWidth);
  TWidget::Resize();
  Layout();
  if (keepCurrent && ClientWidth() > 0 && !ImagesUpdating()) {
    HasShownCurrent = true;
    ScrollToCurrent();
  }
  LaidOutWidth = ClientWidth();
  UpdateDropRect();
}

void TImageBox::PaintClient(TPixels* pixels) {
  if (dynamic_cast<TWidget*>(Parent()))
    PaintParentBackground(pixels);
  else
    PaintBackground(pixels);
  if (PutOffPaintWhileUpdating(NeedsRepaint, *pixels, LastPaint)) return;
  PaintItems(pixels);
  LastPaint.Keep(*pixels, ClientWidth(), ClientHeight());
}

void TImageBox::PaintItems(TPixels* pixels) {
  if (!Images || Items.empty()) return;
  const TPoint origin = pixels->Origin;
  // From here on drawing uses row coordinates. The origin belongs to the caller's pixels and is
  // restored at the end.
  pixels->Origin = TPoint{origin.X + Offset.X, origin.Y + Offset.Y};
  const bool focused = Focused();
  const bool focusInside = ContainsFocus();
  TRect selection = SelectedItemsUnion(Items, [this](int32_t i) { return IsItemSelected(i); });
  if (!IsEmptyRect(selection)) {
    selection = InflateRectXY(selection, 1, 1);
    if (focused) {
      pixels->FillRect(selection, ColorToRGBA(clHighlight, 255));
    } else {
      pixels->LightenRect(selection, 224);
      pixels->FrameRectOver(selection, ColorToRGBA(clHighlight, 96));
    }
  }
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  auto* display = dynamic_cast<TDisplayPixels*>(pixels);
  // Taken after the origin has moved, so that the clip and the cell rectangles share coordinates
  // and cells out of view can be skipped.
  const TRect clip = SubtractPointFromRect(pixels->ClipRect, pixels->Origin);
  for (int32_t i = 0; i < int32_t(Items.size()); ++i) {
    const TImageBoxItem& item = Items[size_t(i)];
    if (!RectsOverlap(item.Rect, clip) || !display) continue;
    const TColor color = IsItemSelected(i) && focusInside ? clHighlightText : Font()->GetColor();
    display->TextOut((item.Rect.Left + item.Rect.Right - item.ShownWidth) / 2,
                     (item.Rect.Top + item.Rect.Bottom - item.TextHeight) / 2, item.Shown, attr, color);
  }
  if (DragState == 2) PaintDropMarker(pixels, DropRect);
  pixels->Origin = origin;
}

void TImageBox::ImagesChanged(TObject*, int32_t flags) {
  // A drag refers to cells by index and rectangle, so it is cancelled before they are replaced.
  // Scrolling to the current image comes after the rebuild, because it reads the new rectangles.
  if (flags & RebuildFlags) {
    Drag.Cancel();
    Rebuild();
  }
  if (flags & dcImagesImageSelection) ScrollToCurrent();
}

void TImageBox::ImagesEndUpdate(TObject*) { RepaintIfPending(this, NeedsRepaint); }

// ---- TImageBoxFactory ----

TImageBoxFactory::TImageBoxFactory(TFactoryCategory* category, const std::string& id,
                                   const std::string& caption)
    : TWidgetFactory(category, id, caption) {
  SetControlClass(&TImageBox::Class);
  HelpContext = RegisterHelpTopic("ImagesAnimations\\OrganizerWindow\\OrganizigImages\\index.htm");
}

void TImageBoxFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  auto* box = dynamic_cast<TImageBox*>(control);
  if (!box) return;
  box->HelpContext = HelpContext;
  // Keeps the position and gives a starting size only.
  box->SetBounds(box->Left(), box->Top(), 200, 20);
  box->SetPopupMenu(PopupMenu);
}
