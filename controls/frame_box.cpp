/*
 * Shows the current phase's frames as a row of cells and turns clicks, keys, drags and typed text
 * into selection, order and delay changes. The strip writes to the document and counts on the
 * change coming back through ImagesChanged, which rebuilds, scrolls or repaints. Items holds plain
 * frame pointers and unscrolled rectangles; adding Offset gives client coordinates. While the
 * images are updating, selecting, moving and setting delays are refused, and painting is put off
 * until ImagesEndUpdate.
 */
#include "controls/frame_box.h"

#include <algorithm>

#include "controls/organizer_support.h"
#include "controls/strip_cells.h"
#include "controls/strip_context_menu.h"
#include "controls/strip_inline_edit.h"
#include "controls/strip_scrolling.h"
#include "controls/strip_selection.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/image_defaults.h"
#include "foundation/geometry.h"
#include "foundation/help.h"
#include "foundation/numbers.h"
#include "foundation/rgba_colors.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "platform/system.h"
#include "raster/display_pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"

constinit const TControlClass TFrameBox::Class{"TFrameBox", &TScrollingWidget::Class, NewControl<TFrameBox>};

namespace {

// Changes that concern the strip at all: all but hot spot, zero angle,
// heading, loop and file name.
constexpr int32_t RelevantFlags = int32_t(0xFE8FFFEFu);
// Those beyond the frame pictures.
constexpr int32_t StructureFlags = int32_t(0xFE8FFFE0u);
// Those beyond the frame pictures and the frame selection: the cells change.
constexpr int32_t RebuildFlags = int32_t(0xFE8FF7EFu);
// The whole picture changed (not only a rectangle of it).
constexpr int32_t WholePictureFlags = 0xC;

constexpr int32_t MaxDelayTextLength = 15;

std::string DelayText(double delay) { return std::to_string(RoundInt(delay)); }

}  // namespace

int32_t DelaysHelpContext() { return RegisterHelpTopic("ImagesAnimations\\Properties\\Delays\\index.htm"); }

// Drag is given the strip's own Offset, State, PressPoint, DropIndex and DropRect to work on. The
// methods here just read State and DropIndex and leave setting them to Drag.
TFrameBox::TFrameBox(TComponent* owner)
    : TScrollingWidget(owner), Drag(this, Offset, State, PressPoint, DropIndex, DropRect, 1, 2, false) {
  SetBorder(true);
  SetTabStop(true);
  Edit = NewStripEdit(this, MaxDelayTextLength, MakeMethod(this, &TFrameBox::EditFocusLeave));
  // Edit is made before this, because ImagesChanged passes it to CloseStripEdit.
  Subscription.Subscribe(MakeMethod(this, &TFrameBox::ImagesBeginUpdate),
                         MakeMethod(this, &TFrameBox::ImagesChanged),
                         MakeMethod(this, &TFrameBox::ImagesEndUpdate));
  Replies.Strip = this;
  Replies.IsEditing = &IsEditing;
  Replies.EscapeCollapses = [this] { return EscapeCollapses(); };
  Replies.EndEdit = [this] { EndEdit(true); };
  // Selecting Current without extending shrinks a range to that one frame. It needs a current
  // phase, which EscapeCollapses being true ensures.
  Replies.Collapse = [this] { SelectFrame(Images->CurrentPhase->FrameSelection.Current, false); };
  Replies.MenuPlace = [this] { return MenuPlace(); };
  Replies.CancelMode = [this] { SendCancelMode(); };
  Rebuild();
}

TFrameBox::~TFrameBox() {
  Destroying();
  Drag.StopScroll();
  Subscription.Cancel();
  // The edit is a child and can still lose the focus while the base class tears down; without its
  // handler it no longer calls EndEdit on a strip that is partly gone.
  Edit->OnFocusLeave = {};
}

int32_t TFrameBox::SelectedCount() const {
  return Images && Images->CurrentPhase ? Images->CurrentPhase->FrameSelection.Count : 0;
}

bool TFrameBox::EscapeCollapses() const { return SelectedCount() > 1 && !ImagesUpdating(); }

void TFrameBox::FocusChanged() {
  TScrollingWidget::FocusChanged();
  // The selection colours in PaintFrames depend on the focus.
  if (HandleAllocated()) Invalidate();
}

bool TFrameBox::GetPreferredSize(int32_t& width, int32_t& height) {
  TRect m;
  GetNCMargins(m);
  // Room for two cells: Layout makes two items 2 + 2 * (tw + 4) = 2 * tw + 10 pixels wide.
  width = 2 * ImageDefaults.FrameThumbnailWidth + 10 + (m.Right - m.Left);
  height = FrameCellsHeight(HorzBar->SystemSize) + (m.Bottom - m.Top);
  return true;
}

// Frame pointers and delay texts are copied here once, so a change to the list of frames or to a
// delay has to lead here again before the cells are used.
void TFrameBox::Rebuild() {
  Items.clear();
  if (!Images) {
    ContentSize = TSize{ClientWidth(), 0};
    return;
  }
  if (TPhase* phase = Images->CurrentPhase) {
    TTextAttr attr;
    TextAttrFromFont(*Font(), attr);
    for (const auto& frame : phase->Frames) {
      TFrameBoxItem item;
      item.Frame = frame.get();
      item.Text = DelayText(frame->Delay);
      MeasureCellText(item, attr);
      Items.push_back(std::move(item));
    }
  }
  Layout();
}

void TFrameBox::Layout() {
  const int32_t tw = ImageDefaults.FrameThumbnailWidth, th = ImageDefaults.FrameThumbnailHeight;
  int32_t c = 0;
  // The tallest delay text sets the height for every cell, which keeps the row even.
  for (const TFrameBoxItem& item : Items) c = std::max(c, item.TextHeight);
  for (size_t i = 0; i < Items.size(); ++i) {
    TFrameBoxItem& item = Items[i];
    // With thumbnails 48 wide, cells start every 52 pixels but are 54 wide: cell 0 spans 0 to 54,
    // cell 1 spans 52 to 106. The 2 shared pixels are the selection border, which PaintFrames
    // draws around ThumbFrameRect.
    const int32_t x = 2 + int32_t(i) * (tw + 4);
    item.Rect = MakeBounds(x - 2, 0, tw + 6, th + c + 7);
    item.ThumbFrameRect = MakeBounds(x, 2, tw + 2, th + 2);
    item.DelayRect = MakeBounds(x, th + 5, tw + 2, c + 2);
    item.ThumbRect =
        CentredThumbRect(item.Frame ? item.Frame->GetThumbnailSize() : TSize{}, x + 1, 3, tw, th);
  }
  ContentSize = Items.empty() ? TSize{} : TSize{2 + int32_t(Items.size()) * (tw + 4), th + c + 7};
  // Clamped to the new content width first, since UpdateScrollBar hands the offset on as the bar's
  // position.
  ClampOffset();
  if (HandleAllocated()) Invalidate();
  UpdateScrollBar();
}

void TFrameBox::ClampOffset() { Offset.X = ClampedOffset(Offset.X, ContentSize.cx, ClientWidth()); }

void TFrameBox::UpdateScrollBar() {
  // Offset.X is 0 or negative and the bar counts from 0 upwards, hence the minus sign.
  HorzBar->SetParams(-Offset.X, ContentSize.cx, ClientWidth());
  if (HandleAllocated()) Invalidate();
  if (IsEditing) PlaceEdit();
}

void TFrameBox::ScrollBy(int32_t dx) {
  if (dx == 0) return;
  Offset.X += dx;
  ClampOffset();
  UpdateScrollBar();
}

void TFrameBox::ScrollContents(int32_t dx, int32_t dy) {
  TScrollingWidget::ScrollContents(dx, dy);
  // Here the bar leads and the offset follows, the reverse of UpdateScrollBar.
  Offset.X = -HorzBar->Position;
  if (IsEditing) PlaceEdit();
  // During a drag the cells move under a resting pointer, so the drop place is worked out again
  // for the new offset.
  Drag.FollowScroll([this](int32_t x) { SetDropIndex(DropIndexAt(Items, Offset.X, x, false)); });
}

void TFrameBox::ScrollToCurrent() {
  if (!Images || ImagesUpdating() || !Images->CurrentPhase) return;
  if (const TRect* r = CurrentCellRect(Items, Images->CurrentPhase->FrameSelection))
    ScrollBy(ScrollShowing(Offset.X, r->Left, r->Right, ClientWidth()));
}

void TFrameBox::ScrollToDropRect() {
  if (!IsEmptyRect(DropRect)) ScrollBy(ScrollShowing(Offset.X, DropRect.Left, DropRect.Right, ClientWidth()));
}

int32_t TFrameBox::ItemAt(int32_t x, int32_t y) const { return ItemIndexAt(Items, Offset, x, y); }

bool TFrameBox::IsFrameSelected(int32_t index) const {
  return Images && Images->CurrentPhase && IsInRange(Images->CurrentPhase->FrameSelection, index);
}

// Changes the document alone. The change can come back through ImagesChanged and rebuild Items
// before this returns, so callers must not keep a reference to a cell across the call.
void TFrameBox::SelectFrame(int32_t index, bool extend) {
  if (!Images || ImagesUpdating() || !Images->CurrentPhase) return;
  const TPhase* phase = Images->CurrentPhase;
  Images->SetFrameSelection(ClickedRange(phase->FrameSelection, index, extend, phase->GetFrameCount()));
}

void TFrameBox::BeginDrag() { Drag.Begin(); }

void TFrameBox::EndDrag(bool accept) {
  // Ends the drag before anything is checked, so that a refused or impossible drop does not leave
  // the strip dragging. A negative index means there is no place to drop.
  const int32_t index = Drag.End();
  TPhase* phase = Images ? Images->CurrentPhase : nullptr;
  if (index < 0 || !accept || !phase || ImagesUpdating()) return;
  const TRangeSelection s = phase->FrameSelection;
  if (s.Count > 0) phase->MoveFrames(s.First, index, s.Count);
}

void TFrameBox::UpdateDropRect() {
  // The marker keeps its height when the scroll bar comes and goes.
  const int32_t h = ClientHeight() - (HorzBar->Thickness == 0 ? HorzBar->SystemSize : 0);
  // Measured on the thumbnail outlines, because whole cells overlap by 2 pixels.
  const auto span = [](const TFrameBoxItem& item) {
    return std::pair{item.ThumbFrameRect.Left, item.ThumbFrameRect.Right};
  };
  // Without a drag the rectangle is empty, and ScrollToDropRect then does nothing.
  DropRect = Drag.Dragging() ? DropMarkerRect(Items, DropIndex, span, false, std::max(h, 0)) : TRect{};
}

void TFrameBox::SetDropIndex(int32_t index) {
  if (!Drag.TakeDropIndex(index)) return;
  // UpdateDropRect runs as part of moving the marker, so DropRect is already the new one when
  // ScrollToDropRect reads it.
  Drag.MoveMarker([this] { UpdateDropRect(); }, false);
  ScrollToDropRect();
}

void TFrameBox::StartEdit(bool useDialog, const std::string& key) {
  // Applying the open edit changes the document, so the checks and the reading of CurrentFrame
  // come after it.
  if (IsEditing) EndEdit(true);
  if (!Images || ImagesUpdating() || !Images->CurrentPhase || Items.empty()) return;
  TFrame* current = Images->CurrentPhase->CurrentFrame;
  std::string value;
  // Typing in place needs the focus and a current frame; in the other cases the value is asked for
  // in a dialog and applied at once.
  if (!useDialog && Focused() && current)
    OpenStripEdit(this, Edit, IsEditing, DelayText(current->Delay), key, [this] { PlaceEdit(); });
  else if (AskStripValue(txtDelayCaption, txtDelayPrompt, key, DelaysHelpContext(), value))
    ApplyDelayText(value);
}

void TFrameBox::EndEdit(bool apply) {
  // CloseStripEdit answers whether an edit was really closed. ImagesChanged calls this without
  // looking at IsEditing and relies on that answer, which also keeps one text from being applied
  // twice.
  if (CloseStripEdit(this, Edit, IsEditing) && apply) ApplyDelayText(Edit->Text());
}

void TFrameBox::PlaceEdit() {
  if (!Images || !Images->CurrentPhase || SelectedCount() != 1) return;
  const int32_t current = Images->CurrentPhase->FrameSelection.Current;
  if (current < 0 || current >= int32_t(Items.size())) return;
  TRect r = Items[size_t(current)].DelayRect;
  r = OffsetRectByPoint(TRect{r.Left, r.Top + 1, r.Right, r.Bottom - 1}, Offset);
  // The client area widened by the edit's own size lets the edit leave the view with its cell, but
  // no further than just outside. With a client width of 200 and an edit 50 wide, a cell scrolled
  // to 400 puts the edit at 200, out of sight.
  const TRect bounds = InflateRectXY(ClientRect(), r.Width(), r.Height());
  Edit->SetBoundsRect(MoveRectInside(r, bounds));
}

void TFrameBox::ApplyDelayText(const std::string& text) {
  if (!Images || ImagesUpdating() || !Images->CurrentPhase) return;
  TPhase* phase = Images->CurrentPhase;
  if (phase->GetFrameCount() == 0) return;
  const int32_t delay = ParseInteger(text, 0, int32_t(MaxFrameDelay), 0);
  const TRangeSelection s = phase->FrameSelection;
  // All selected frames take the delay within one update of the phase, not as separate changes.
  TUpdateScope scope(*phase->Changes);
  // The range is checked against the frame count on every pass, so a selection reaching past the
  // frames cannot index outside the list.
  for (int32_t i = s.First; i < s.First + s.Count && i < phase->GetFrameCount(); ++i)
    if (i >= 0) phase->Frames[size_t(i)]->SetDelay(delay);
}

void TFrameBox::EditFocusLeave(TObject*) { EndEdit(true); }

void TFrameBox::KeyDown(uint16_t& key, TShiftState shift) {
  TScrollingWidget::KeyDown(key, shift);
  // A key of 0 means the base class has already used it.
  if (key == 0 || !Images || ImagesUpdating() || !Images->CurrentPhase) return;
  const TPhase* phase = Images->CurrentPhase;
  const int32_t count = phase->GetFrameCount();
  if (count == 0) return;
  const bool extend = shift.Contains(ssShift);
  TStripStep step;
  std::string digit;
  if (StripStepOfKey(key, VK_LEFT, VK_RIGHT, step))
    SelectFrame(StepTarget(phase->FrameSelection, step, extend, count, false), extend);
  else if (IsDigitKey(key, digit))
    StartEdit(false, digit);
  else
    return;
  // Marks the key as used; the return above passes other keys on unchanged.
  key = 0;
}

void TFrameBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseDown(button, shift, x, y);
  Drag.Press(ItemAt(x, y), button, TPoint{x, y}, [&](int32_t i) {
    // A press on a frame that is already selected leaves the range alone, so that the whole range
    // can be dragged. If no drag follows, MouseUp narrows the selection to the clicked frame.
    if (!IsFrameSelected(i)) SelectFrame(i, shift.Contains(ssShift));
  });
}

void TFrameBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseMove(shift, x, y);
  if (Drag.Follow(x, y, ImageDefaults.FrameThumbnailWidth / 16 + 1))
    SetDropIndex(DropIndexAt(Items, Offset.X, x, false));
}

void TFrameBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseUp(button, shift, x, y);
  // The first callback drops the dragged frames. The second is the plain click: it selects, and on
  // the delay text it also opens the edit.
  Drag.Release(
      button, TPoint{x, y}, [this] { EndDrag(true); },
      [&] {
        const int32_t i = ItemAt(x, y);
        if (i < 0) return;
        SelectFrame(i, shift.Contains(ssShift));
        // The cells may have been rebuilt by the selection.
        if (i < int32_t(Items.size()) &&
            IsXYInRect(OffsetRectByPoint(Items[size_t(i)].DelayRect, Offset), x, y))
          StartEdit(false, {});
      });
}

bool TFrameBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TScrollingWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  ScrollBy(WheelScrollAmount(wheelDelta, ClientWidth()));
  // The wheel counts as handled even when the strip is at its end and does not move.
  return true;
}

TStripMenuPlace TFrameBox::MenuPlace() const {
  const TRect selected = SelectedItemsUnion(Items, [this](int32_t i) { return IsFrameSelected(i); });
  return TStripMenuPlace{OffsetRectByPoint(selected, Offset), 3, 2};
}

void TFrameBox::WndProc(TMessage& message) {
  // The base class goes first, so that the strip's own answer to the message is the one that
  // stands.
  TScrollingWidget::WndProc(message);
  AnswerStripMessage(message, Replies);
}

void TFrameBox::Resize() {
  TScrollingWidget::Resize();
  ClampOffset();
  // Must come before UpdateDropRect, which reads the bar's thickness, and that can change here.
  UpdateScrollBar();
  UpdateDropRect();
}

void TFrameBox::PaintClient(TPixels* pixels) {
  TScrollingWidget::PaintClient(pixels);
  // During an update the cells may point to frames that are already gone, so they are not drawn.
  // NeedsRepaint remembers the missed paint for ImagesEndUpdate, and LastPaint holds the picture
  // of the last full paint.
  if (PutOffPaintWhileUpdating(NeedsRepaint, *pixels, LastPaint)) return;
  PaintFrames(pixels);
  LastPaint.Keep(*pixels, ClientWidth(), ClientHeight());
}

void TFrameBox::PaintFrames(TPixels* pixels) {
  if (!Images || !Images->CurrentPhase || Items.empty()) return;
  const TPhase* phase = Images->CurrentPhase;
  const TPoint origin = pixels->Origin;
  // From here on drawing uses the unscrolled rectangles of Items. The caller's origin is put back
  // at the end, so a return added in between must restore it too.
  pixels->Origin = TPoint{origin.X + Offset.X, origin.Y + Offset.Y};
  const TRGBA back = ColorToRGBA(Color(), 255);
  const TRGBA frameColor = BlendRGBA(back, ColorToRGBA(clWindowText, 255), 32);
  const bool focusInside = ContainsFocus();
  const TRGBA selection =
      focusInside ? ColorToRGBA(clHighlight, 255) : BlendRGBA(back, ColorToRGBA(clHighlight, 255), 64);
  const TColor selectedText = focusInside ? clHighlightText : clWindowText;
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  auto* display = dynamic_cast<TDisplayPixels*>(pixels);
  // The clip moves into the same unscrolled coordinates, to be compared with the cells.
  const TRect clip = SubtractPointFromRect(pixels->ClipRect, pixels->Origin);
  const int32_t selectedCount = phase->FrameSelection.Count;
  TRect selectedUnion{};
  for (int32_t i = 0; i < int32_t(Items.size()); ++i) {
    const TFrameBoxItem& item = Items[size_t(i)];
    const bool selected = IsFrameSelected(i);
    // Gathered before the clip test, because the outline around the selection also needs the cells
    // that are out of view.
    if (selected) selectedUnion = UnionRects(selectedUnion, InflateRectXY(item.ThumbFrameRect, 2, 2));
    if (!RectsOverlap(item.Rect, clip)) continue;
    pixels->FrameRectOver(item.ThumbFrameRect, frameColor);
    const int32_t tx = (item.DelayRect.Left + item.DelayRect.Right - item.TextWidth + 1) / 2;
    const int32_t ty = (item.DelayRect.Top + item.DelayRect.Bottom - item.TextHeight + 1) / 2;
    if (!selected) {
      if (display) display->TextOut(tx, ty, item.Text, attr, clWindowText);
    } else {
      pixels->FillRectAround(InflateRectXY(item.ThumbFrameRect, 2, 2), item.ThumbFrameRect, selection);
      // While editing, the selected cell's delay is left out, as the edit lies over it.
      if (!IsEditing) {
        if (focusInside) pixels->FillRect(InflateRectXY(item.DelayRect, 2, 0), selection);
        if (display) display->TextOut(tx, ty, item.Text, attr, selectedText);
      }
    }
    if (TPixels* thumb = item.Frame ? item.Frame->GetThumbnail() : nullptr)
      pixels->CopyFrom(item.ThumbRect.Left, item.ThumbRect.Top, thumb);
  }
  if (IsEditing && selectedCount == 1) {
    const int32_t current = phase->FrameSelection.Current;
    if (current >= 0 && current < int32_t(Items.size())) {
      PaintStripEditOutline(pixels, InflateRectXY(Items[size_t(current)].DelayRect, 1, 0), Edit->Color(),
                            ColorToRGBA(clWindow, 255));
    }
  }
  if (!Focused() && selectedCount > 1 && !IsEmptyRect(selectedUnion))
    pixels->FrameRectApply(selectedUnion, TRGBA{0, 0, 0, 255}, 32, ShadeOperator);
  if (State == 2) PaintDropMarker(pixels, DropRect);
  pixels->Origin = origin;
}

void TFrameBox::ImagesBeginUpdate(TObject*) {
  if (IsEditing) EndEdit(true);
}

// The masks sort changes into steps. 0x800 alone, the selection, passes StructureFlags but not
// RebuildFlags: the cells stay and the strip scrolls to the current one. 0x4 alone, a picture,
// skips that branch and repaints one thumbnail.
void TFrameBox::ImagesChanged(TObject*, int32_t flags) {
  if ((flags & RelevantFlags) == 0 || !Images) return;
  if (flags & StructureFlags) {
    // Drag and edit both refer to the present cells, so they end before Items is rebuilt. The
    // typed text is dropped, since the selection it was meant for may have changed.
    Drag.Cancel();
    EndEdit(false);
    if (flags & RebuildFlags) Rebuild();
    ScrollToCurrent();
    if (HandleAllocated()) Invalidate();
    return;
  }
  if (!HandleAllocated()) return;
  TFrame* frame = Images->CurrentFrame;
  // Without a current frame there is no telling which thumbnail changed, so the whole strip is
  // repainted.
  if (!frame) {
    Invalidate();
    return;
  }
  const TFrameBoxItem* item = nullptr;
  for (const TFrameBoxItem& it : Items)
    if (it.Frame == frame) item = &it;
  if (!item) return;
  const TRect thumb = OffsetRectByPoint(item->ThumbRect, Offset);
  if (flags & WholePictureFlags) {
    InvalidateRect(thumb);
    return;
  }
  // For a change to a part of the picture, the helper gets the thumbnail's size and client
  // rectangle, so that it can invalidate the matching part alone.
  InvalidateChangedThumbnailPart(this, frame->GetThumbnailSize(), *frame->Picture, thumb);
}

void TFrameBox::ImagesEndUpdate(TObject*) { RepaintIfPending(this, NeedsRepaint); }

// ---- TFrameBoxFactory ----

TFrameBoxFactory::TFrameBoxFactory(TFactoryCategory* category, const std::string& id,
                                   const std::string& caption)
    : TScrollingWidgetFactory(category, id, caption) {
  SetControlClass(&TFrameBox::Class);
  HelpContext = RegisterHelpTopic("ImagesAnimations\\OrganizerWindow\\OrganizingFrameItems\\index.htm");
}

void TFrameBoxFactory::InitControl(TControl* control) {
  TScrollingWidgetFactory::InitControl(control);
  auto* box = dynamic_cast<TFrameBox*>(control);
  if (!box) return;
  box->SetColor(clWindow);
  box->HelpContext = HelpContext;
  box->SetParentColor(false);
  // Tall enough for the thumbnails, the delays under them and the scroll bar
  // in the strip's font.
  int32_t width = 0, height = 0;
  box->GetPreferredSize(width, height);
  box->SetBounds(box->Left(), box->Top(), 200, std::max(ImageDefaults.FrameThumbnailHeight + 35, height));
  box->SetTabStop(true);
  box->SetPopupMenu(PopupMenu);
}
