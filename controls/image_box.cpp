#include "controls/image_box.h"

#include <algorithm>
#include <cstdlib>

#include "controls/organizer_support.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/image_defaults.h"
#include "foundation/geometry.h"
#include "foundation/help.h"
#include "foundation/rgba_colors.h"
#include "platform/colors.h"
#include "platform/drag_metrics.h"
#include "raster/display_pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/scrolling.h"
#include "widgets/widget_messages.h"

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

int32_t TImageBoxScrollNCGadget::StepAmount(bool page) const {
  // Both directions and both kinds of step measure the strip's client area.
  const int32_t span = Box->ClientWidth() + Box->ClientHeight();
  const int32_t amount = page ? span / 2 + 1 : span / 16 + 1;
  return Direction == 0 ? -amount : amount;
}

void TImageBoxScrollNCGadget::Step(bool page) {
  PageStep = page;
  if (Enabled) Box->ScrollBy(StepAmount(page));
}

void TImageBoxScrollNCGadget::MouseDown(TMouseButton button, int32_t x, int32_t y) {
  TNCGadget::MouseDown(button, x, y);
  if (button == mbLeft || button == mbRight) Step(button == mbRight);
}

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

TImageBox::TImageBox(TComponent* owner) : TWidget(owner) {
  SetTabStop(true);
  BackArrow = new TImageBoxScrollNCGadget(this, 0);
  ForwardArrow = new TImageBoxScrollNCGadget(this, 1);
  if (Images) {
    SubscribedImages = Images;
    Images->Changes->AddChangeHandler(MakeMethod(this, &TImageBox::ImagesChanged));
    Images->Changes->AddEndUpdateHandler(MakeMethod(this, &TImageBox::ImagesEndUpdate));
  }
  Rebuild();
}

TImageBox::~TImageBox() {
  Destroying();
  if (AutoScroll()->Widget == this) AutoScroll()->Stop();
  if (SubscribedImages && Images == SubscribedImages) {
    Images->Changes->RemoveChangeHandler(MakeMethod(this, &TImageBox::ImagesChanged));
    Images->Changes->RemoveEndUpdateHandler(MakeMethod(this, &TImageBox::ImagesEndUpdate));
  }
  SubscribedImages = nullptr;
  // The widget frees its non-client gadgets.
}

bool TImageBox::ContainerUpdating() const { return Images && Images->Changes->GetUpdating(); }

void TImageBox::InvalidateContent(const TRect& rect) {
  if (HandleAllocated() && !IsEmptyRect(rect)) InvalidateRect(OffsetRectByPoint(rect, Offset));
}

void TImageBox::FocusChanged() {
  TWidget::FocusChanged();
  if (HandleAllocated()) Invalidate();
}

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

void TImageBox::Rebuild() {
  Items.clear();
  if (Images) {
    TTextAttr attr;
    TextAttrFromFont(*Font(), attr);
    for (const auto& image : Images->ImageList) {
      TImageBoxItem item;
      item.Text = image->Title;
      TRect r;
      GetTextRect(item.Text, attr, trDevice, r);
      item.TextWidth = r.Width();
      item.TextHeight = r.Height();
      Items.push_back(std::move(item));
    }
  }
  Layout();
}

void TImageBox::Layout() {
  const int32_t h = ClientHeight();
  int32_t x = 0;
  for (TImageBoxItem& item : Items) {
    const int32_t w = item.TextWidth >= 16 ? item.TextWidth + 32 : 48;
    item.Rect = TRect{x, 0, x + w + 2, h};
    x += w + 2;
  }
  ContentSize = TSize{x, h};
  UpdateScrolling();
}

void TImageBox::UpdateScrolling() {
  const int32_t arrows = BackArrow->Size + ForwardArrow->Size;
  int32_t available = ClientWidth() + (IsScrollable ? arrows : 0);
  auto clamped = [&](int32_t width) {
    if (ContentSize.cx <= width) return 0;
    return std::clamp(Offset.X, width - ContentSize.cx, 0);
  };
  const int32_t trial = clamped(available);
  const bool scrollable = trial < 0 || trial + ContentSize.cx > available;
  if (scrollable) available -= arrows;
  Offset.X = clamped(available);
  const bool wasScrollable = IsScrollable;
  IsScrollable = scrollable;
  const bool back = scrollable && Offset.X < 0;
  const bool forward = scrollable && available - Offset.X < ContentSize.cx;
  if (back != BackArrow->Enabled) BackArrow->Enabled = back, BackArrow->Invalidate();
  if (forward != ForwardArrow->Enabled) ForwardArrow->Enabled = forward, ForwardArrow->Invalidate();
  if (BackArrow->Visible != scrollable || wasScrollable != scrollable) {
    BackArrow->SetVisible(scrollable);
    ForwardArrow->SetVisible(scrollable);
    if (HandleAllocated()) FrameChanged();
  }
  if (HandleAllocated()) Invalidate();
}

void TImageBox::ScrollBy(int32_t amount) {
  if (amount == 0) return;
  Offset.X -= amount;
  UpdateScrolling();
}

int32_t TImageBox::ItemAt(int32_t x, int32_t y) const { return ItemIndexAt(Items, Offset, x, y); }

bool TImageBox::IsItemSelected(int32_t index) const {
  if (!Images) return false;
  const TRangeSelection& s = Images->ImageSelection;
  return index >= s.First && index < s.First + s.Count;
}

void TImageBox::SelectItem(int32_t index, bool extend) {
  if (!Images || Images->GetImageCount() == 0) return;
  const TRangeSelection s = Images->ImageSelection;
  TRangeSelection range{index, 1, index};
  if (extend && s.Count > 0) range = RangeFromAnchor(s, index);
  Images->SetImageSelection(range);
}

void TImageBox::ScrollToCurrent() {
  if (!Images || ContainerUpdating() || Images->ImageSelection.Count == 0) return;
  const int32_t current = Images->ImageSelection.Current;
  if (current < 0 || current >= int32_t(Items.size())) return;
  const TRect& r = Items[size_t(current)].Rect;
  ScrollBy(Offset.X - OffsetShowing(Offset.X, r.Left, r.Right, ClientWidth()));
}

void TImageBox::BeginDrag() {
  DragState = 2;
  DropIndex = -1;
}

void TImageBox::EndDrag(bool accept) {
  if (DragState != 2) return;
  DragState = 0;
  if (AutoScroll()->Widget == this) AutoScroll()->Stop();
  if (DropIndex >= 0) {
    InvalidateContent(DropRect);
    if (accept && Images && !ContainerUpdating()) {
      const TRangeSelection s = Images->ImageSelection;
      if (s.Count > 0) Images->MoveImages(s.First, DropIndex, s.Count);
    }
  }
  DropIndex = -1;
  DropRect = TRect{};
}

void TImageBox::UpdateDropRect() {
  DropRect = TRect{};
  if (Items.empty() || DragState != 2 || DropIndex < 0) return;
  const int32_t x = DropMarkerStart(Items, DropIndex, [](const TImageBoxItem& item) {
    return std::pair{item.Rect.Left, item.Rect.Right};
  });
  DropRect = MakeBounds(x, 0, 5, ClientHeight());
}

void TImageBox::SetDropIndex(int32_t index) {
  if (index == DropIndex || index < 0) return;
  const TRect old = DropRect;
  DropIndex = index;
  UpdateDropRect();
  InvalidateContent(UnionRects(old, DropRect));
  if (!IsEmptyRect(DropRect))
    ScrollBy(Offset.X - OffsetShowing(Offset.X, DropRect.Left, DropRect.Right, ClientWidth()));
}

void TImageBox::KeyDown(uint16_t& key, TShiftState shift) {
  TWidget::KeyDown(key, shift);
  if (key == 0 || !Images || ContainerUpdating() || Images->GetImageCount() == 0) return;
  const TRangeSelection s = Images->ImageSelection;
  const int32_t last = Images->GetImageCount() - 1;
  const bool extend = shift.Contains(ssShift);
  switch (key) {
    case VK_ESCAPE:
      if (s.Count > 1) {
        SelectItem(s.Current, false);
        key = 0;
      }
      return;
    case VK_HOME:
      SelectItem(0, extend);
      break;
    case VK_END:
      SelectItem(last, extend);
      break;
    case VK_LEFT:
      if (extend)
        SelectItem(std::max(s.Current - 1, 0), true);
      else
        SelectItem(std::max(s.First - 1, 0), false);
      break;
    case VK_RIGHT:
      if (extend)
        SelectItem(std::min(s.Current + 1, last), true);
      else
        SelectItem(std::min(s.First + s.Count, last), false);
      break;
    default:
      return;
  }
  key = 0;
}

bool TImageBox::WantsKey(uint16_t key) const {
  if (key == VK_ESCAPE) return Images && !ContainerUpdating() && Images->ImageSelection.Count > 1;
  const bool navigation =
      key == VK_HOME || key == VK_END || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  return navigation && GetKeyState(VK_CONTROL) >= 0;
}

void TImageBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseDown(button, shift, x, y);
  EndDrag(false);
  DragState = 0;
  const int32_t i = ItemAt(x, y);
  if (i >= 0 && !IsItemSelected(i)) SelectItem(i, shift.Contains(ssShift));
  if (i >= 0 && button != mbRight) {
    DragState = 1;
    PressPoint = TPoint{x, y};
  }
}

void TImageBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseMove(shift, x, y);
  if (DragState == 0) return;
  if (DragState == 1) {
    if (!IsBeyondDragDistance(PressPoint.X, PressPoint.Y, x, y)) return;
    BeginDrag();
  }
  SetDropIndex(DropIndexAt(Items, Offset.X, x, false));
  const int32_t f = EdgeScrollSpeed(x, ClientWidth());
  AutoScroll()->Start(this, f * (ImageDefaults.FrameThumbnailWidth / 16 + 1), 0);
}

void TImageBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TWidget::MouseUp(button, shift, x, y);
  if (DragState == 2) {
    EndDrag(true);
  } else if (DragState == 1) {
    DragState = 0;
    const int32_t i = ItemAt(x, y);
    if (i >= 0) SelectItem(i, shift.Contains(ssShift));
  }
  DragState = 0;
  // A right click opens the strip's menu where it was released.
  if (button == mbRight && !ContainerUpdating()) PopupStripMenu(this, TPoint{x, y});
}

bool TImageBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // This strip's ScrollBy counts the other way round.
  ScrollBy(-WheelScrollAmount(wheelDelta, ClientWidth()));
  return true;
}

void TImageBox::ContextPopup(TMessage& message) {
  TWidget::WndProc(message);
  if (message.Result != 0 || !IsKeyboardMenuPosition(LParamToPoint(message.LParam))) return;
  if (!PopupMenu() || ContainerUpdating()) return;
  const TRect client = ClientRect();
  TRect anchor = SelectedItemsUnion(Items, [this](int32_t i) { return IsItemSelected(i); });
  anchor = IntersectRects(OffsetRectByPoint(anchor, Offset), client);
  if (IsEmptyRect(anchor)) anchor = client;
  SendCancelMode();
  PopupStripMenu(this,
                 TPoint{(anchor.Left + 3 * anchor.Right - 3) / 4, (anchor.Top + 3 * anchor.Bottom - 3) / 4});
  message.Result = 1;
}

void TImageBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_WIDGET_SCROLLBY:
      ScrollBy(static_cast<int32_t>(static_cast<intptr_t>(message.WParam)));
      message.Result = 0;
      return;
    case CM_WANTSPECIALKEY:
      TWidget::WndProc(message);
      if (WantsKey(static_cast<uint16_t>(message.WParam))) message.Result = 1;
      return;
    case WM_CONTEXTMENU:
      ContextPopup(message);
      return;
    default:
      TWidget::WndProc(message);
  }
}

void TImageBox::Resize() {
  TWidget::Resize();
  Layout();
  UpdateDropRect();
}

void TImageBox::PaintClient(TPixels* pixels) {
  if (dynamic_cast<TWidget*>(Parent()))
    PaintParentBackground(pixels);
  else
    PaintBackground(pixels);
  if (ContainerUpdating()) {
    NeedsRepaint = true;
    return;
  }
  if (!Images || Items.empty()) return;
  const TPoint origin = pixels->Origin;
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
  const TRect clip = SubtractPointFromRect(pixels->ClipRect, pixels->Origin);
  for (int32_t i = 0; i < int32_t(Items.size()); ++i) {
    const TImageBoxItem& item = Items[size_t(i)];
    if (!RectsOverlap(item.Rect, clip) || !display) continue;
    const TColor color = IsItemSelected(i) && focusInside ? clHighlightText : Font()->GetColor();
    display->TextOut((item.Rect.Left + item.Rect.Right - item.TextWidth) / 2,
                     (item.Rect.Top + item.Rect.Bottom - item.TextHeight) / 2, item.Text, attr, color);
  }
  if (DragState == 2) PaintDropMarker(pixels, DropRect);
  pixels->Origin = origin;
}

void TImageBox::ImagesChanged(TObject*, int32_t flags) {
  if (flags & RebuildFlags) {
    if (DragState == 2)
      EndDrag(false);
    else
      DragState = 0;
    Rebuild();
  }
  if (flags & dcImagesImageSelection) ScrollToCurrent();
}

void TImageBox::ImagesEndUpdate(TObject*) { RepaintIfPending(this, NeedsRepaint, ContainerUpdating()); }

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
  box->SetBounds(box->Left(), box->Top(), 200, 20);
  box->SetPopupMenu(PopupMenu);
}
