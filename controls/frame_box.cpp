#include "controls/frame_box.h"

#include <algorithm>

#include "controls/organizer_support.h"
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
#include "platform/drag_metrics.h"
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

TFrameBox::TFrameBox(TComponent* owner) : TScrollingWidget(owner) {
  SetBorder(true);
  SetTabStop(true);
  Edit = NewStripEdit(this, MaxDelayTextLength, MakeMethod(this, &TFrameBox::EditFocusLeave));
  if (Images) {
    SubscribedImages = Images;
    Images->Changes->AddBeginUpdateHandler(MakeMethod(this, &TFrameBox::ImagesBeginUpdate));
    Images->Changes->AddChangeHandler(MakeMethod(this, &TFrameBox::ImagesChanged));
    Images->Changes->AddEndUpdateHandler(MakeMethod(this, &TFrameBox::ImagesEndUpdate));
  }
  Rebuild();
}

TFrameBox::~TFrameBox() {
  Destroying();
  if (AutoScroll()->Widget == this) AutoScroll()->Stop();
  if (SubscribedImages && Images == SubscribedImages) {
    Images->Changes->RemoveBeginUpdateHandler(MakeMethod(this, &TFrameBox::ImagesBeginUpdate));
    Images->Changes->RemoveChangeHandler(MakeMethod(this, &TFrameBox::ImagesChanged));
    Images->Changes->RemoveEndUpdateHandler(MakeMethod(this, &TFrameBox::ImagesEndUpdate));
  }
  SubscribedImages = nullptr;
  Edit->OnFocusLeave = {};
}

bool TFrameBox::ContainerUpdating() const { return Images && Images->Changes->GetUpdating(); }

int32_t TFrameBox::SelectedCount() const {
  return Images && Images->CurrentPhase ? Images->CurrentPhase->FrameSelection.Count : 0;
}

void TFrameBox::InvalidateContent(const TRect& rect) {
  if (HandleAllocated() && !IsEmptyRect(rect)) InvalidateRect(OffsetRectByPoint(rect, Offset));
}

void TFrameBox::FocusChanged() {
  TScrollingWidget::FocusChanged();
  if (HandleAllocated()) Invalidate();
}

bool TFrameBox::GetPreferredSize(int32_t& width, int32_t& height) {
  TRect m;
  GetNCMargins(m);
  width = 2 * ImageDefaults.FrameThumbnailWidth + 10 + (m.Right - m.Left);
  height =
      HorzBar->SystemSize + ImageDefaults.FrameThumbnailHeight + UICharacterHeight() + 8 + (m.Bottom - m.Top);
  return true;
}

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
      TRect r;
      GetTextRect(item.Text, attr, trDevice, r);
      item.TextWidth = r.Width();
      item.TextHeight = r.Height();
      Items.push_back(std::move(item));
    }
  }
  Layout();
}

void TFrameBox::Layout() {
  const int32_t tw = ImageDefaults.FrameThumbnailWidth, th = ImageDefaults.FrameThumbnailHeight;
  int32_t c = 0;
  for (const TFrameBoxItem& item : Items) c = std::max(c, item.TextHeight);
  for (size_t i = 0; i < Items.size(); ++i) {
    TFrameBoxItem& item = Items[i];
    const int32_t x = 2 + int32_t(i) * (tw + 4);
    item.Rect = MakeBounds(x - 2, 0, tw + 6, th + c + 7);
    item.ThumbFrameRect = MakeBounds(x, 2, tw + 2, th + 2);
    item.DelayRect = MakeBounds(x, th + 5, tw + 2, c + 2);
    const TSize size = item.Frame ? item.Frame->GetThumbnailSize() : TSize{};
    item.ThumbRect = MakeBounds(x + (tw - size.cx) / 2 + 1, (th - size.cy) / 2 + 3, size.cx, size.cy);
  }
  ContentSize = Items.empty() ? TSize{} : TSize{2 + int32_t(Items.size()) * (tw + 4), th + c + 7};
  ClampOffset();
  if (HandleAllocated()) Invalidate();
  UpdateScrollBar();
}

void TFrameBox::ClampOffset() {
  const int32_t cw = ClientWidth();
  Offset.X = ContentSize.cx <= cw ? 0 : std::clamp(Offset.X, cw - ContentSize.cx, 0);
}

void TFrameBox::UpdateScrollBar() {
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
  Offset.X = -HorzBar->Position;
  if (IsEditing) PlaceEdit();
}

void TFrameBox::ScrollToCurrent() {
  if (!Images || ContainerUpdating() || !Images->CurrentPhase) return;
  const TRangeSelection& s = Images->CurrentPhase->FrameSelection;
  if (s.Count == 0 || s.Current < 0 || s.Current >= int32_t(Items.size())) return;
  const TRect& r = Items[size_t(s.Current)].Rect;
  ScrollBy(OffsetShowing(Offset.X, r.Left, r.Right, ClientWidth()) - Offset.X);
}

void TFrameBox::ScrollToDropRect() {
  if (IsEmptyRect(DropRect)) return;
  ScrollBy(OffsetShowing(Offset.X, DropRect.Left, DropRect.Right, ClientWidth()) - Offset.X);
}

int32_t TFrameBox::ItemAt(int32_t x, int32_t y) const { return ItemIndexAt(Items, Offset, x, y); }

bool TFrameBox::IsFrameSelected(int32_t index) const {
  if (!Images || !Images->CurrentPhase) return false;
  const TRangeSelection& s = Images->CurrentPhase->FrameSelection;
  return index >= s.First && index < s.First + s.Count;
}

void TFrameBox::SelectFrame(int32_t index, bool extend) {
  if (!Images || ContainerUpdating() || !Images->CurrentPhase) return;
  const TPhase* phase = Images->CurrentPhase;
  const TRangeSelection s = phase->FrameSelection;
  TRangeSelection range{index, phase->GetFrameCount() > 0 ? 1 : 0, index};
  if (extend && s.Count > 0) range = RangeFromAnchor(s, index);
  Images->SetFrameSelection(range);
}

void TFrameBox::BeginDrag() {
  State = 2;
  DropIndex = -1;
}

void TFrameBox::EndDrag(bool accept) {
  if (State != 2) return;
  State = 0;
  if (AutoScroll()->Widget == this) AutoScroll()->Stop();
  if (DropIndex >= 0) {
    InvalidateContent(DropRect);
    if (accept && Images && !ContainerUpdating() && Images->CurrentPhase) {
      const TRangeSelection s = Images->CurrentPhase->FrameSelection;
      if (s.Count > 0) Images->CurrentPhase->MoveFrames(s.First, DropIndex, s.Count);
    }
  }
  DropIndex = -1;
  DropRect = TRect{};
}

void TFrameBox::UpdateDropRect() {
  DropRect = TRect{};
  if (State != 2 || DropIndex < 0 || Items.empty()) return;
  const int32_t x = DropMarkerStart(Items, DropIndex, [](const TFrameBoxItem& item) {
    return std::pair{item.ThumbFrameRect.Left, item.ThumbFrameRect.Right};
  });
  // The marker keeps its height when the scroll bar comes and goes.
  const int32_t h = ClientHeight() - (HorzBar->Thickness == 0 ? HorzBar->SystemSize : 0);
  DropRect = MakeBounds(x, 0, 5, std::max(h, 0));
}

void TFrameBox::SetDropIndex(int32_t index) {
  if (index == DropIndex || index < 0) return;
  InvalidateContent(DropRect);
  DropIndex = index;
  UpdateDropRect();
  InvalidateContent(DropRect);
  ScrollToDropRect();
}

void TFrameBox::StartEdit(bool useDialog, const std::string& key) {
  if (IsEditing) EndEdit(true);
  if (!Images || ContainerUpdating() || !Images->CurrentPhase || Items.empty()) return;
  TFrame* current = Images->CurrentPhase->CurrentFrame;
  if (!useDialog && Focused() && current) {
    IsEditing = true;
    FillStripEdit(Edit, DelayText(current->Delay), key);
    PlaceEdit();
    Edit->Show();
    Edit->SetFocus();
    if (HandleAllocated()) Invalidate();
    return;
  }
  std::string value;
  if (AskStripValue(txtDelayCaption, txtDelayPrompt, key, DelaysHelpContext(), value)) ApplyDelayText(value);
}

void TFrameBox::EndEdit(bool apply) {
  if (CloseStripEdit(this, Edit, IsEditing) && apply) ApplyDelayText(Edit->Text());
}

void TFrameBox::PlaceEdit() {
  if (!Images || !Images->CurrentPhase || SelectedCount() != 1) return;
  const int32_t current = Images->CurrentPhase->FrameSelection.Current;
  if (current < 0 || current >= int32_t(Items.size())) return;
  TRect r = Items[size_t(current)].DelayRect;
  r = OffsetRectByPoint(TRect{r.Left, r.Top + 1, r.Right, r.Bottom - 1}, Offset);
  const TRect bounds = InflateRectXY(ClientRect(), r.Width(), r.Height());
  Edit->SetBoundsRect(MoveRectInside(r, bounds));
}

void TFrameBox::ApplyDelayText(const std::string& text) {
  if (!Images || ContainerUpdating() || !Images->CurrentPhase) return;
  TPhase* phase = Images->CurrentPhase;
  if (phase->GetFrameCount() == 0) return;
  const int32_t delay = ParseInteger(text, 0, int32_t(MaxFrameDelay), 0);
  const TRangeSelection s = phase->FrameSelection;
  TUpdateScope scope(*phase->Changes);
  for (int32_t i = s.First; i < s.First + s.Count && i < phase->GetFrameCount(); ++i)
    if (i >= 0) phase->Frames[size_t(i)]->SetDelay(delay);
}

void TFrameBox::EditFocusLeave(TObject*) { EndEdit(true); }

void TFrameBox::KeyDown(uint16_t& key, TShiftState shift) {
  TScrollingWidget::KeyDown(key, shift);
  if (key == 0 || !Images || ContainerUpdating() || !Images->CurrentPhase) return;
  const TPhase* phase = Images->CurrentPhase;
  const int32_t last = phase->GetFrameCount() - 1;
  if (last < 0) return;
  const TRangeSelection s = phase->FrameSelection;
  const bool extend = shift.Contains(ssShift);
  std::string digit;
  switch (key) {
    case VK_HOME:
      SelectFrame(0, extend);
      break;
    case VK_END:
      SelectFrame(last, extend);
      break;
    case VK_LEFT:
      SelectFrame(std::max((extend ? s.Current : s.First) - 1, 0), extend);
      break;
    case VK_RIGHT:
      SelectFrame(std::min(extend ? s.Current + 1 : s.First + s.Count, last), extend);
      break;
    default:
      if (!IsDigitKey(key, digit)) return;
      StartEdit(false, digit);
  }
  key = 0;
}

bool TFrameBox::WantsKey(uint16_t key) const {
  switch (key) {
    case VK_RETURN:
      return IsEditing;
    case VK_ESCAPE:
      return IsEditing || (SelectedCount() > 1 && !ContainerUpdating());
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return !IsEditing && GetKeyState(VK_CONTROL) >= 0;
    default:
      return false;
  }
}

void TFrameBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseDown(button, shift, x, y);
  EndDrag(false);
  State = 0;
  const int32_t i = ItemAt(x, y);
  if (i >= 0 && !IsFrameSelected(i)) SelectFrame(i, shift.Contains(ssShift));
  if (i >= 0 && button != mbRight) {
    State = 1;
    PressPoint = TPoint{x, y};
  }
}

void TFrameBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseMove(shift, x, y);
  if (State == 0) return;
  if (State == 1) {
    if (!IsBeyondDragDistance(PressPoint.X, PressPoint.Y, x, y)) return;
    BeginDrag();
  }
  SetDropIndex(DropIndexAt(Items, Offset.X, x, false));
  const int32_t f = EdgeScrollSpeed(x, ClientWidth());
  AutoScroll()->Start(this, f * (ImageDefaults.FrameThumbnailWidth / 16 + 1), 0);
}

void TFrameBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseUp(button, shift, x, y);
  if (State == 2) {
    EndDrag(true);
  } else if (State == 1) {
    State = 0;
    const int32_t i = ItemAt(x, y);
    if (i >= 0) {
      SelectFrame(i, shift.Contains(ssShift));
      // The cells may have been rebuilt by the selection.
      if (i < int32_t(Items.size()) &&
          IsXYInRect(OffsetRectByPoint(Items[size_t(i)].DelayRect, Offset), x, y))
        StartEdit(false, {});
    }
  }
  State = 0;
  // A right click opens the strip's menu where it was released.
  if (button == mbRight && !ContainerUpdating()) PopupStripMenu(this, TPoint{x, y});
}

bool TFrameBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TScrollingWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  ScrollBy(WheelScrollAmount(wheelDelta, ClientWidth()));
  return true;
}

void TFrameBox::ContextPopup(TMessage& message) {
  TScrollingWidget::WndProc(message);
  if (message.Result != 0 || !IsKeyboardMenuPosition(LParamToPoint(message.LParam))) return;
  if (!PopupMenu() || ContainerUpdating()) return;
  const TRect client = ClientRect();
  TRect anchor = SelectedItemsUnion(Items, [this](int32_t i) { return IsFrameSelected(i); });
  anchor = IntersectRects(OffsetRectByPoint(anchor, Offset), client);
  if (IsEmptyRect(anchor)) anchor = client;
  SendCancelMode();
  PopupStripMenu(this,
                 TPoint{(anchor.Left + 3 * anchor.Right - 3) / 4, (anchor.Top + anchor.Bottom - 1) / 2});
  message.Result = 1;
}

void TFrameBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_WANTSPECIALKEY:
      TScrollingWidget::WndProc(message);
      if (WantsKey(static_cast<uint16_t>(message.WParam))) message.Result = 1;
      return;
    case CM_DIALOGKEY: {
      TScrollingWidget::WndProc(message);
      const uint16_t key = static_cast<uint16_t>(message.WParam);
      if ((key == VK_RETURN || key == VK_ESCAPE) && IsEditing) {
        EndEdit(true);
        message.Result = 1;
      } else if (key == VK_ESCAPE && SelectedCount() > 1 && !ContainerUpdating()) {
        SelectFrame(Images->CurrentPhase->FrameSelection.Current, false);
        message.Result = 1;
      }
      return;
    }
    case WM_CONTEXTMENU:
      ContextPopup(message);
      return;
    default:
      TScrollingWidget::WndProc(message);
  }
}

void TFrameBox::Resize() {
  TScrollingWidget::Resize();
  ClampOffset();
  UpdateScrollBar();
  UpdateDropRect();
}

void TFrameBox::PaintClient(TPixels* pixels) {
  TScrollingWidget::PaintClient(pixels);
  if (ContainerUpdating()) {
    NeedsRepaint = true;
    return;
  }
  if (!Images || !Images->CurrentPhase || Items.empty()) return;
  const TPhase* phase = Images->CurrentPhase;
  const TPoint origin = pixels->Origin;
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
  const TRect clip = SubtractPointFromRect(pixels->ClipRect, pixels->Origin);
  const int32_t selectedCount = phase->FrameSelection.Count;
  TRect selectedUnion{};
  for (int32_t i = 0; i < int32_t(Items.size()); ++i) {
    const TFrameBoxItem& item = Items[size_t(i)];
    const bool selected = IsFrameSelected(i);
    if (selected) selectedUnion = UnionRects(selectedUnion, InflateRectXY(item.ThumbFrameRect, 2, 2));
    if (!RectsOverlap(item.Rect, clip)) continue;
    pixels->FrameRectOver(item.ThumbFrameRect, frameColor);
    const int32_t tx = (item.DelayRect.Left + item.DelayRect.Right - item.TextWidth + 1) / 2;
    const int32_t ty = (item.DelayRect.Top + item.DelayRect.Bottom - item.TextHeight + 1) / 2;
    if (!selected) {
      if (display) display->TextOut(tx, ty, item.Text, attr, clWindowText);
    } else {
      pixels->FillRectAround(InflateRectXY(item.ThumbFrameRect, 2, 2), item.ThumbFrameRect, selection);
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
      const TRect r = InflateRectXY(Items[size_t(current)].DelayRect, 1, 0);
      pixels->FrameRect(r, ColorToRGBA(Edit->Color(), 255));
      pixels->FrameRect(InflateRectXY(r, 1, 1),
                        BlendRGBA(ColorToRGBA(clWindow, 255), ColorToRGBA(clHighlight, 255), 128));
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

void TFrameBox::ImagesChanged(TObject*, int32_t flags) {
  if ((flags & RelevantFlags) == 0 || !Images) return;
  if (flags & StructureFlags) {
    if (State == 2)
      EndDrag(false);
    else
      State = 0;
    EndEdit(false);
    if (flags & RebuildFlags) Rebuild();
    ScrollToCurrent();
    if (HandleAllocated()) Invalidate();
    return;
  }
  if (!HandleAllocated()) return;
  TFrame* frame = Images->CurrentFrame;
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
  const TRect part = ChangedThumbnailPart(Images->Changes->GetDirtyRect(), frame->GetThumbnailSize(),
                                          *frame->Picture, thumb);
  if (!IsEmptyRect(part)) InvalidateRect(part);
}

void TFrameBox::ImagesEndUpdate(TObject*) { RepaintIfPending(this, NeedsRepaint, ContainerUpdating()); }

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
  box->SetBounds(box->Left(), box->Top(), 200, ImageDefaults.FrameThumbnailHeight + 35);
  box->SetTabStop(true);
  box->SetPopupMenu(PopupMenu);
}
