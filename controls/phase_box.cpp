/*
 * Shows the phases of the current image as a ring of directions when it is a heading image, else
 * as a scrolling list of rows. Mouse and keys end in SelectPhase, MovePhases or SetZeroAngle, and
 * ImagesChanged rebuilds or repaints from what the images report. State links the mouse handlers:
 * 0 is idle, 1 a press in the zero angle box, 2 a press on a phase, 3 a drag and 4 a turn of the
 * ring. Row rectangles are kept in content coordinates, and Offset is added where they meet the
 * client.
 */
#include "controls/phase_box.h"

#include <algorithm>
#include <cmath>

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
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/colors.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"

constinit const TControlClass TPhaseBox::Class{"TPhaseBox", &TScrollingWidget::Class, NewControl<TPhaseBox>};

namespace {

// Changes that concern the control at all.
constexpr int32_t RelevantFlags = int32_t(0xFEBFFFCFu);
// All but the frame pictures, hot spot, delay, frame and phase selection,
// zero angle, loop and file name: the rows change.
constexpr int32_t RebuildFlags = int32_t(0xFEA7F7C0u);
// None of these bits is in RebuildFlags, so a change of pictures alone keeps the rows.
constexpr int32_t FramePictureFlags = 0xF;

constexpr int32_t MaxAngleTextLength = 15;

// Measured at the first call and kept for every box, in the interface font and not the control's
// own.
int32_t LabelWidth() {
  static const int32_t width = [] {
    TRect label, digits;
    GetTextRect(txtPhaseLabel + " ", UITextAttr, trDevice, label);
    GetCharRangeRect(U'0', U'9', 2, UITextAttr, trDevice, digits);
    return label.Width() + digits.Width();
  }();
  return width;
}

// 180 - |180 - |a - b||: the angular distance of two directions in degrees.
double AngularDistance(double a, double b) { return 180.0 - std::fabs(180.0 - std::fabs(a - b)); }

}  // namespace

TPhaseBox::TPhaseBox(TComponent* owner)
    : TScrollingWidget(owner), Drag(this, Offset, State, PressPoint, DropIndex, DropRect, 2, 3, true) {
  SetBorder(true);
  SetTabStop(true);
  Edit = NewStripEdit(this, MaxAngleTextLength, MakeMethod(this, &TPhaseBox::EditFocusLeave));
  Subscription.Subscribe(MakeMethod(this, &TPhaseBox::ImagesBeginUpdate),
                         MakeMethod(this, &TPhaseBox::ImagesChanged),
                         MakeMethod(this, &TPhaseBox::ImagesEndUpdate));
  Replies.Strip = this;
  Replies.IsEditing = &IsEditing;
  Replies.EscapeCollapses = [this] { return EscapeCollapses(); };
  Replies.ClaimsMore = [this](uint16_t key) { return ClaimsPageKey(key); };
  Replies.EndEdit = [this] { EndEdit(true); };
  // Needs a current image, which EscapeCollapses checks for.
  Replies.Collapse = [this] { SelectPhase(Images->CurrentImage->PhaseSelection.Current, false); };
  Replies.MenuPlace = [this] { return MenuPlace(); };
  Replies.CancelMode = [this] { SendCancelMode(); };
  UpdateGeometry();
  Rebuild();
  // Measured before placing: PlaceZeroAngleBox takes the box height from here, and PlaceEdit takes
  // its rectangle from the box.
  MeasureZeroAngleBox();
  BuildZeroAngleText();
  PlaceZeroAngleBox();
  PlaceEdit();
}

TPhaseBox::~TPhaseBox() {
  Destroying();
  // Automatic scrolling, image notices and the edit's leave event all call back into this object,
  // so they are cut off before its members go.
  Drag.StopScroll();
  Subscription.Cancel();
  Edit->OnFocusLeave = {};
}

void TPhaseBox::CreateWnd() {
  TScrollingWidget::CreateWnd();
  // PlaceZeroAngleBox does nothing without a window handle, so the box and the edit are placed
  // again now that there is one.
  UpdateGeometry();
  PlaceZeroAngleBox();
  PlaceEdit();
}

int32_t TPhaseBox::PhaseCount() const {
  return Images && Images->CurrentImage ? Images->CurrentImage->GetPhaseCount() : 0;
}

TImage* TPhaseBox::HeadingImage() const {
  TImage* image = Images ? Images->CurrentImage : nullptr;
  return image && image->IsHeading ? image : nullptr;
}

TPoint TPhaseBox::Center() const { return TPoint{ClientWidth() / 2, ClientHeight() / 2}; }

// During a turn the live angle replaces the image's own, so the ring follows the pointer before
// the image changes. Phase 1 of 8 with a zero angle of 10 lies at 55 degrees. The result can reach
// 360 or more (phase 7 with a zero angle of 90 gives 405), which NearestPhase reduces before
// comparing.
double TPhaseBox::Direction(int32_t index, int32_t count) const {
  const TImage* image = HeadingImage();
  const double zero = State == 4 ? LiveZeroAngle : image ? image->ZeroAngle : 0.0;
  return count > 0 ? index * 360.0 / count + zero : zero;
}

void TPhaseBox::FocusChanged() {
  TScrollingWidget::FocusChanged();
  if (HandleAllocated()) Invalidate();
}

bool TPhaseBox::GetPreferredSize(int32_t& width, int32_t& height) {
  TRect m;
  GetNCMargins(m);
  const int32_t h0 = FrameCellsHeight(HorzBar->SystemSize);
  const int32_t w0 =
      std::max(VertBar->SystemSize + ImageDefaults.PhaseThumbnailWidth + LabelWidth() + 21, h0);
  width = w0 + (m.Right - m.Left);
  height = h0 + (m.Bottom - m.Top);
  return true;
}

// Multiplies before dividing to lose less to whole numbers: a client of 130 x 130 has r 65 and
// gives 44, 56, 58 and 62. ItemAt takes R1 and R2 as the edges of the band that can be clicked.
void TPhaseBox::UpdateGeometry() {
  const int32_t r = std::min(ClientWidth(), ClientHeight()) / 2;
  R1 = r * 22 / 32;
  R2 = r * 28 / 32;
  R3 = r * 29 / 32;
  R4 = r * 31 / 32;
}

// Makes one item per phase for both views, but a text just for the list. The items refer to the
// image's phases, so they must be remade when the phases change; Layout then fills in the
// rectangles.
void TPhaseBox::Rebuild() {
  Items.clear();
  TImage* image = Images ? Images->CurrentImage : nullptr;
  if (image) {
    TTextAttr attr;
    TextAttrFromFont(*Font(), attr);
    for (int32_t i = 0; i < image->GetPhaseCount(); ++i) {
      TPhaseBoxItem item;
      item.Phase = image->GetPhase(i);
      if (!image->IsHeading) {
        item.Text = txtPhaseLabel + " " + std::to_string(i + 1);
        MeasureCellText(item, attr);
      }
      Items.push_back(std::move(item));
    }
  }
  Layout();
}

void TPhaseBox::Layout() {
  const TImage* image = Images ? Images->CurrentImage : nullptr;
  if (image && !image->IsHeading && !Items.empty() && !ImagesUpdating()) {
    const int32_t tw = ImageDefaults.PhaseThumbnailWidth, th = ImageDefaults.PhaseThumbnailHeight;
    int32_t a = th;
    // All rows share the height of the tallest text or of the thumbnail, plus 4: with thumbnails
    // 32 high and texts 16 high the rows start at 0, 36 and 72.
    for (const TPhaseBoxItem& item : Items) a = std::max(a, item.TextHeight);
    const int32_t cw = ClientWidth();
    int32_t y = 0;
    for (TPhaseBoxItem& item : Items) {
      item.Rect = TRect{0, y, cw, y + a + 4};
      // The frame is 2 pixels larger than the thumbnail and centred in the row: with a 40 and th
      // 32 it starts 5 below the row's top and ends 5 above its bottom.
      item.ThumbFrameRect = MakeBounds(1, y + (a - th + 2) / 2, tw + 2, th + 2);
      item.ThumbRect = CentredThumbRect(item.Phase->GetThumbnailSize(), 2, y, tw, a + 4);
      y += a + 4;
    }
    ContentSize = TSize{cw, y};
  } else {
    // Without a list to show, or during an update, empty rectangles keep old rows from being hit,
    // and the empty content leaves nothing to scroll.
    for (TPhaseBoxItem& item : Items) item.Rect = item.ThumbFrameRect = item.ThumbRect = TRect{};
    ContentSize = TSize{};
  }
  ClampOffset();
  if (HandleAllocated()) Invalidate();
  UpdateScrollBar();
}

void TPhaseBox::ClampOffset() {
  Offset.X = 0;
  Offset.Y = ClampedOffset(Offset.Y, ContentSize.cy, ClientHeight());
}

void TPhaseBox::UpdateScrollBar() {
  // Offset runs from 0 downwards and the bar's position from 0 upwards, hence the minus sign;
  // ScrollContents turns it back.
  VertBar->SetParams(-Offset.Y, ContentSize.cy, ClientHeight());
  if (HandleAllocated()) Invalidate();
}

void TPhaseBox::ScrollBy(int32_t dy) {
  if (dy == 0) return;
  Offset.Y += dy;
  ClampOffset();
  UpdateScrollBar();
}

void TPhaseBox::ScrollContents(int32_t dx, int32_t dy) {
  TScrollingWidget::ScrollContents(dx, dy);
  Offset.Y = -VertBar->Position;
  if (IsEditing) PlaceEdit();
  // The ring does not scroll; a list row's drag follows its pointer.
  if (!HeadingImage())
    Drag.FollowScroll([this](int32_t y) { SetDropIndex(DropIndexAt(Items, Offset.Y, y, true)); });
}

void TPhaseBox::ScrollToCurrent() {
  if (!Images || !Images->CurrentImage || HeadingImage() || ImagesUpdating()) return;
  if (const TRect* r = CurrentCellRect(Items, Images->CurrentImage->PhaseSelection))
    ScrollBy(ScrollShowing(Offset.Y, r->Top, r->Bottom, ClientHeight()));
}

void TPhaseBox::ScrollToDropRect() {
  if (!IsEmptyRect(DropRect))
    ScrollBy(ScrollShowing(Offset.Y, DropRect.Top, DropRect.Bottom, ClientHeight()));
}

double TPhaseBox::PointerAngle(int32_t x, int32_t y) const {
  // Halves the client size in floating point, so that an odd size keeps its exact middle. The
  // middle itself has no direction and counts as 0.
  const TFloatPoint v{x - ClientWidth() / 2.0, y - ClientHeight() / 2.0};
  if (v.X == 0 && v.Y == 0) return 0;
  double a = GetFloatPointAngle(v) * 180.0 / M_PI;
  if (a >= 360.0) a -= 360.0;
  return a;
}

// Returns -1 when there are no phases. On a tie the first phase found stays, unless preferHigher
// is set: with 4 phases and a zero angle of 0, an angle of 45 is as near to phase 0 as to phase 1,
// so a click takes 0 and a drag takes 1.
int32_t TPhaseBox::NearestPhase(double angle, bool preferHigher) const {
  const int32_t n = PhaseCount();
  int32_t best = -1;
  double bestDistance = 1e9;
  for (int32_t i = 0; i < n; ++i) {
    double d = Direction(i, n);
    if (d > 360.0) d -= 360.0;
    const double distance = AngularDistance(angle, d);
    if (distance < bestDistance || (preferHigher && distance == bestDistance)) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int32_t TPhaseBox::ItemAt(int32_t x, int32_t y) const {
  if (!Images || !Images->CurrentImage || PhaseCount() == 0 || ImagesUpdating()) return -1;
  if (!HeadingImage()) return ItemIndexAt(Items, Offset, x, y);
  // Compares squared distances in 64 bits, which needs no root and cannot overflow. The inner edge
  // is 2 pixels generous: R1 44 and R2 56 accept distances from 42 to 56.
  const int64_t dx = x - ClientWidth() / 2, dy = y - ClientHeight() / 2;
  const int64_t d2 = dx * dx + dy * dy;
  if (d2 > int64_t(R2) * R2 || d2 < int64_t(R1 - 2) * (R1 - 2)) return -1;
  return NearestPhase(PointerAngle(x, y), false);
}

bool TPhaseBox::IsPhaseSelected(int32_t index) const {
  if (!Images || !Images->CurrentImage) return false;
  const TRangeSelection& s = Images->CurrentImage->PhaseSelection;
  const int32_t n = PhaseCount();
  if (s.Count <= 0) return false;
  const int32_t last = s.First + s.Count - 1;
  if (last < n) return index >= s.First && index <= last;
  // The range runs past the last phase and goes on from the first: with 8 phases, First 6 and
  // Count 4 select 6, 7, 0 and 1.
  return index >= s.First || index <= last - n;
}

void TPhaseBox::SelectPhase(int32_t index, bool extend) {
  if (!Images || ImagesUpdating() || !Images->CurrentImage) return;
  const int32_t n = PhaseCount();
  const TRangeSelection s = Images->CurrentImage->PhaseSelection;
  TRangeSelection range = ClickedRange(s, index, extend && n > 0, n);
  // On the ring an extended range always runs forward from the anchor, over the end if need be.
  // With 8 phases, anchor 6 and index 1, the count is first -4 and then 4, which selects 6, 7, 0
  // and 1. The list keeps what ClickedRange gave.
  if (extend && s.Count > 0 && n > 0 && HeadingImage()) {
    const int32_t anchor = s.Current == s.First ? (s.First + s.Count - 1) % n : s.First;
    int32_t count = index - anchor + 1;
    // The phase just before the anchor closes the ring: every phase.
    if (count <= 0) count += n;
    range = TRangeSelection{anchor, count, index};
  }
  Images->SetPhaseSelection(range);
}

void TPhaseBox::BeginDrag() {
  if (State != 3 && State != 4) Drag.Begin();
}

void TPhaseBox::EndDrag(bool accept) {
  // The drag ends before MovePhases runs, so that a change notice from the move finds no drag for
  // DropPendingState to end a second time.
  const int32_t index = Drag.End();
  // The ring shows the drop place all round: it repaints whole.
  if (index >= 0 && HeadingImage() && HandleAllocated()) Invalidate();
  TImage* image = Images ? Images->CurrentImage : nullptr;
  if (index < 0 || !accept || !image || ImagesUpdating()) return;
  const TRangeSelection s = image->PhaseSelection;
  if (s.Count > 0) image->MovePhases(s.First, index, s.Count);
}

void TPhaseBox::UpdateDropRect() {
  const auto span = [](const TPhaseBoxItem& item) { return std::pair{item.Rect.Top, item.Rect.Bottom}; };
  DropRect = Drag.Dragging() && !HeadingImage() ? DropMarkerRect(Items, DropIndex, span, true, ClientWidth())
                                                : TRect{};
}

void TPhaseBox::SetDropIndex(int32_t index) {
  if (!Drag.TakeDropIndex(index)) return;
  if (ImagesUpdating() || !Images || !Images->CurrentImage || Images->CurrentImage->PhaseSelection.Count == 0)
    return;
  if (HeadingImage()) {
    if (HandleAllocated()) Invalidate();
    return;
  }
  // The marker is moved before the scroll, because ScrollToDropRect reads the new DropRect.
  Drag.MoveMarker([this] { UpdateDropRect(); }, false);
  ScrollToDropRect();
}

void TPhaseBox::BeginTurn() {
  TImage* image = HeadingImage();
  if (State != 2 || ImagesUpdating() || !image || image->GetPhaseCount() == 0) return;
  // Set before the text is built, since BuildZeroAngleText shows LiveZeroAngle just in this state.
  State = 4;
  // The angles at the start are kept so that MouseMove works from the whole turn and adds up no
  // rounding: pressed at 90 with a zero angle of 10, a pointer at 120 gives 40.
  PressAngle = PointerAngle(PressPoint.X, PressPoint.Y);
  StartZeroAngle = LiveZeroAngle = image->ZeroAngle;
  BuildZeroAngleText();
  if (HandleAllocated()) Invalidate();
}

void TPhaseBox::SetLiveZeroAngle(double angle) {
  if (State != 4 || !std::isfinite(angle)) return;
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  angle = RoundInt(angle * 10) / 10.0;
  // Rounding to tenths can reach the full circle again: -0.04 becomes 359.96, then 360.0, and here
  // 0. The live angle so stays from 0 to below 360.
  if (angle >= 360.0) angle -= 360.0;
  if (angle == LiveZeroAngle) return;
  LiveZeroAngle = angle;
  BuildZeroAngleText();
  if (HandleAllocated()) Invalidate();
}

void TPhaseBox::EndTurn() {
  if (State != 4) return;
  // Cleared before the image is changed, so that the notice from SetZeroAngle finds no turn in
  // progress and the text is built from the image's angle. LiveZeroAngle still holds the result
  // for the last step.
  State = 0;
  BuildZeroAngleText();
  if (HandleAllocated()) Invalidate();
  TImage* image = HeadingImage();
  if (!ImagesUpdating() && image && image->GetPhaseCount() > 0) image->SetZeroAngle(LiveZeroAngle);
}

void TPhaseBox::BuildZeroAngleText() {
  TImage* image = HeadingImage();
  if (!image || ImagesUpdating()) {
    ZeroAngleText.clear();
    ZeroAngleTextWidth = ZeroAngleTextHeight = 0;
  } else {
    ZeroAngleText = FormatDegrees(State == 4 ? LiveZeroAngle : image->ZeroAngle, 1, false);
    TTextAttr attr;
    TextAttrFromFont(*Font(), attr);
    TRect r;
    GetTextRect(ZeroAngleText, attr, trDevice, r);
    ZeroAngleTextWidth = r.Width();
    ZeroAngleTextHeight = r.Height();
  }
  PlaceZeroAngleBox();
}

void TPhaseBox::MeasureZeroAngleBox() {
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  // Only the height of the box of the first 256 characters matters here.
  ZeroAngleBoxTextHeight = GetCharRangeHeight(attr, trDevice);
}

void TPhaseBox::PlaceZeroAngleBox() {
  if (!HandleAllocated()) return;
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  const int32_t a = std::max(cw, ch) / 4;
  // Centred across the client, just below its middle: a width of 130 and a height of 130 give a
  // 32, so the box starts at 33 and is 65 wide.
  ZeroAngleRect = MakeBounds(cw / 2 - a, ch / 2 + 1, 2 * a + 1, ZeroAngleBoxTextHeight + 2);
  if (IsEditing) PlaceEdit();
}

void TPhaseBox::PlaceEdit() {
  if (ImagesUpdating()) return;
  Edit->SetBoundsRect(InflateRectXY(ZeroAngleRect, -1, -1));
}

void TPhaseBox::StartEdit(bool useDialog, const std::string& key) {
  // An edit already open is applied first, so its angle is not lost when a new one starts.
  if (IsEditing) EndEdit(true);
  if (ImagesUpdating() || !HeadingImage()) return;
  // Editing in place needs the keyboard focus; without it, or on request, a dialog asks for the
  // angle. The key that started the edit is handed on either way.
  std::string value;
  if (!useDialog && Focused())
    OpenStripEdit(this, Edit, IsEditing, ZeroAngleText, key, [this] { PlaceEdit(); });
  else if (AskStripValue(txtZeroAngleDialogCaption, txtZeroAnglePrompt, key, HelpContext, value))
    ApplyZeroAngleText(value);
}

void TPhaseBox::EndEdit(bool apply) {
  // The edit is closed before its text is applied, so that the notice from SetZeroAngle finds none
  // open. With apply false it closes just the same and the text is dropped.
  if (CloseStripEdit(this, Edit, IsEditing) && apply) ApplyZeroAngleText(Edit->Text());
}

void TPhaseBox::ApplyZeroAngleText(const std::string& text) {
  TImage* image = HeadingImage();
  if (!image || ImagesUpdating()) return;
  image->SetZeroAngle(ParseFloat(text, -3600.0, 3600.0, 0.0));
}

void TPhaseBox::EditFocusLeave(TObject*) { EndEdit(true); }

int32_t TPhaseBox::PageTarget(bool down) const {
  const TRangeSelection& s = Images->CurrentImage->PhaseSelection;
  const int32_t current = s.Current;
  if (current < 0 || current >= int32_t(Items.size())) return current;
  const TRect& c = Items[size_t(current)].Rect;
  const int32_t ch = ClientHeight();
  // Aims one client height away less one row, so that a row of the old page stays in view. With
  // rows 36 high and a client of 144, row 0 aims at 108; rows 2 and 3 have their middles 18 away,
  // and the tie goes to row 2. Upwards, row 5 goes to row 3 in the same way.
  const int32_t goal = down ? c.Top + ch - (c.Bottom - c.Top) : 2 * c.Bottom - c.Top - ch;
  int32_t best = current, bestDistance = INT32_MAX;
  // Nearer rows first, so that ties keep the one nearer the current row.
  if (down) {
    for (int32_t i = current + 1; i < int32_t(Items.size()); ++i) {
      const TRect& r = Items[size_t(i)].Rect;
      const int32_t d = std::abs((r.Top + r.Bottom) / 2 - goal);
      if (d < bestDistance) best = i, bestDistance = d;
    }
  } else {
    for (int32_t i = current - 1; i >= 0; --i) {
      const TRect& r = Items[size_t(i)].Rect;
      const int32_t d = std::abs((r.Top + r.Bottom) / 2 - goal);
      if (d < bestDistance) best = i, bestDistance = d;
    }
  }
  return best;
}

void TPhaseBox::KeyDown(uint16_t& key, TShiftState shift) {
  TScrollingWidget::KeyDown(key, shift);
  // A key of 0 has been used up by the base class. The later steps rely on the image and on at
  // least one phase being there.
  if (key == 0 || !Images || ImagesUpdating() || !Images->CurrentImage) return;
  const int32_t n = PhaseCount();
  if (n == 0) return;
  const bool heading = HeadingImage() != nullptr;
  const TRangeSelection& s = Images->CurrentImage->PhaseSelection;
  const bool extend = shift.Contains(ssShift);
  TStripStep step;
  std::string digit;
  if (StripStepOfKey(key, VK_UP, VK_DOWN, step))
    SelectPhase(StepTarget(s, step, extend, n, false), extend);
  else if (heading && (key == VK_LEFT || key == VK_RIGHT))
    SelectPhase(StepTarget(s, key == VK_LEFT ? TStripStep::Back : TStripStep::Forward, extend, n, true),
                extend);
  else if (!heading && (key == VK_PRIOR || key == VK_NEXT))
    SelectPhase(PageTarget(key == VK_NEXT), extend);
  else if (IsDigitKey(key, digit))
    StartEdit(false, digit);
  else
    return;
  // Tells the caller that the key is used. This also holds for a digit in a list, where StartEdit
  // finds no heading image and opens nothing.
  key = 0;
}

bool TPhaseBox::EscapeCollapses() const {
  return !ImagesUpdating() && Images && Images->CurrentImage &&
         Images->CurrentImage->PhaseSelection.Count > 1;
}

bool TPhaseBox::ClaimsPageKey(uint16_t key) const {
  // GetKeyState is negative while a key is held down, so this asks for Ctrl to be up.
  return (key == VK_PRIOR || key == VK_NEXT) && GetKeyState(VK_CONTROL) >= 0 && !ImagesUpdating() &&
         PhaseCount() >= 2;
}

// Gives up a press, drag or turn without touching the image: a turn's live angle is lost here,
// while EndTurn would apply it.
void TPhaseBox::DropPendingState() {
  if (Drag.Dragging())
    EndDrag(false);
  else
    State = 0;
}

void TPhaseBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseDown(button, shift, x, y);
  // Clears what an earlier press left behind when its release never arrived: a drag is dropped, a
  // turn is applied.
  EndDrag(false);
  EndTurn();
  State = 0;
  const int32_t i = ItemAt(x, y);
  if (i < 0) {
    if (IsXYInRect(ZeroAngleRect, x, y) && HeadingImage() && button != mbRight) State = 1;
    return;
  }
  // A press inside the selection leaves it as it is, so that several phases can be dragged
  // together; if no drag follows, MouseUp selects the one phase.
  if (!IsPhaseSelected(i)) SelectPhase(i, shift.Contains(ssShift));
  // Must follow SelectPhase, whose notice can reach DropPendingState and clear State. A right
  // press stays at 0, so it neither drags nor selects again on release.
  State = button == mbRight ? 0 : 2;
  PressPoint = TPoint{x, y};
}

void TPhaseBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseMove(shift, x, y);
  if (State == 2) {
    // With a modifier held the press turns the ring; in a list it only
    // selects at the release.
    if (shift.Contains(ssShift) || shift.Contains(ssAlt) || shift.Contains(ssCtrl))
      BeginTurn();
    else if (Drag.LeftDragRectangle(x, y))
      BeginDrag();
  }
  // Tests State afresh, so the move that starts a drag or turn also carries out its first step.
  if ((State != 3 && State != 4) || ImagesUpdating() || PhaseCount() == 0) return;
  if (HeadingImage()) {
    if (State == 3)
      SetDropIndex(NearestPhase(PointerAngle(x, y), true));
    else
      SetLiveZeroAngle(PointerAngle(x, y) + StartZeroAngle - PressAngle);
    return;
  }
  if (State != 3) return;
  SetDropIndex(DropIndexAt(Items, Offset.Y, y, true));
  Drag.ScrollAtEnds(y, ClientHeight(), ImageDefaults.PhaseThumbnailHeight / 16 + 1);
}

void TPhaseBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TScrollingWidget::MouseUp(button, shift, x, y);
  switch (State) {
    case 3:
      EndDrag(true);
      break;
    case 4:
      EndTurn();
      break;
    case 1:
      // Reset before the edit starts, because StartEdit may open a dialog and the press must not
      // outlive it.
      State = 0;
      if (IsXYInRect(ZeroAngleRect, x, y)) StartEdit(false, {});
      break;
    case 2: {
      const int32_t i = ItemAt(x, y);
      if (i >= 0) SelectPhase(i, shift.Contains(ssShift));
      break;
    }
    default:
      break;
  }
  // The press is over before the menu opens, so later mouse moves cannot turn it into a drag.
  State = 0;
  OpenMenuOnRightRelease(this, button, TPoint{x, y});
}

bool TPhaseBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TScrollingWidget::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  ScrollBy(WheelScrollAmount(wheelDelta, ClientHeight()));
  // Reports the wheel as used even when the offset is already at its limit.
  return true;
}

TStripMenuPlace TPhaseBox::MenuPlace() const {
  TImage* image = Images ? Images->CurrentImage : nullptr;
  if (!image) return TStripMenuPlace{TRect{}, 2, 2};
  if (!image->IsHeading) {
    const TRect selected = SelectedItemsUnion(Items, [this](int32_t i) { return IsPhaseSelected(i); });
    return TStripMenuPlace{OffsetRectByPoint(selected, Offset), 3, 2};
  }
  // Around the middle of the ring's selected sectors, the ring's centre when
  // every phase is selected.
  const int32_t n = PhaseCount();
  TRect anchor{};
  if (image->PhaseSelection.Count < n) {
    const TPoint c = Center();
    const double r = (R1 + R2) / 2.0;
    for (int32_t i = 0; i < n; ++i) {
      if (!IsPhaseSelected(i)) continue;
      // Angles run clockwise from the top and client y grows downwards, so x takes the sine and y
      // the negative cosine: 90 degrees lies right of the centre. The points sit halfway between
      // R1 and R2.
      const double a = Direction(i, n) * M_PI / 180.0;
      anchor = IncludePointInRect(anchor,
                                  TPoint{c.X + RoundInt(std::sin(a) * r), c.Y - RoundInt(std::cos(a) * r)});
    }
  }
  return TStripMenuPlace{anchor, 2, 2};
}

void TPhaseBox::WndProc(TMessage& message) {
  TScrollingWidget::WndProc(message);
  AnswerStripMessage(message, Replies);
}

void TPhaseBox::Resize() {
  TScrollingWidget::Resize();
  // The order matters: the drop marker is worked out from the rows Layout has placed, and the edit
  // from the zero angle box.
  UpdateGeometry();
  ClampOffset();
  Layout();
  PlaceZeroAngleBox();
  UpdateDropRect();
  PlaceEdit();
}

void TPhaseBox::PaintClient(TPixels* pixels) {
  TScrollingWidget::PaintClient(pixels);
  // Painting during an image update is put off and noted in NeedsRepaint; ImagesEndUpdate makes up
  // for it.
  if (PutOffPaintWhileUpdating(NeedsRepaint, *pixels, LastPaint)) return;
  if (Images && Images->CurrentImage && PhaseCount() > 0) {
    if (HeadingImage())
      PaintRing(pixels);
    else
      PaintList(pixels);
  }
  LastPaint.Keep(*pixels, ClientWidth(), ClientHeight());
}

void TPhaseBox::ImagesBeginUpdate(TObject*) {
  if (IsEditing) EndEdit(true);
}

// Does as little as the change allows: RebuildFlags remake the rows, a new selection or zero angle
// repaints the client, and a changed frame picture repaints at most one thumbnail when there is a
// current phase.
void TPhaseBox::ImagesChanged(TObject*, int32_t flags) {
  if ((flags & RelevantFlags) == 0 || !Images) return;
  if (flags & RebuildFlags) {
    // A drag or turn refers to the old phases by index and angle, so it is given up before the
    // rows are remade.
    DropPendingState();
    // A typed angle belongs to the image it was typed for: a change of the
    // images or of the current one drops it.
    EndEdit(false);
    Rebuild();
    BuildZeroAngleText();
    if (flags & dcImagePhaseSelection) ScrollToCurrent();
    if (HandleAllocated()) Invalidate();
    return;
  }
  const bool selection = flags & dcImagePhaseSelection, zero = flags & dcImageZeroAngle;
  if (selection || zero) DropPendingState();
  TImage* image = Images->CurrentImage;
  if (!image) return;
  if (image->IsHeading) {
    if (zero) BuildZeroAngleText();
    if ((selection || zero) && HandleAllocated()) Invalidate();
    return;
  }
  if (selection || zero) {
    if (HandleAllocated()) Invalidate();
    if (selection) ScrollToCurrent();
  }
  if (!(flags & FramePictureFlags) || !HandleAllocated()) return;
  TPhase* phase = Images->CurrentPhase;
  if (!phase) {
    Invalidate();
    return;
  }
  // The thumbnail is repainted from frame 0, so a change while another frame is current does not
  // concern it. The index test guards against a phase that has no row.
  if (phase->FrameSelection.Current != 0 || phase->GetFrameCount() == 0 ||
      phase->Index >= int32_t(Items.size()))
    return;
  const TRect thumb = OffsetRectByPoint(Items[size_t(phase->Index)].ThumbRect, Offset);
  // Just the two lowest flags allow repainting the changed part alone; with any other relevant
  // flag the whole thumbnail is repainted.
  if ((flags & dcPhaseFrameSelection) || (flags & ~0x3 & RelevantFlags)) {
    InvalidateRect(thumb);
    return;
  }
  const TFrame* frame = phase->Frames[0].get();
  InvalidateChangedThumbnailPart(this, phase->GetThumbnailSize(), *frame->Picture, thumb);
}

void TPhaseBox::ImagesEndUpdate(TObject*) { RepaintIfPending(this, NeedsRepaint); }

// ---- TPhaseBoxFactory ----

TPhaseBoxFactory::TPhaseBoxFactory(TFactoryCategory* category, const std::string& id,
                                   const std::string& caption)
    : TScrollingWidgetFactory(category, id, caption) {
  SetControlClass(&TPhaseBox::Class);
  HelpContext = RegisterHelpTopic("ImagesAnimations\\OrganizerWindow\\OrganizingFrames\\index.htm");
}

void TPhaseBoxFactory::InitControl(TControl* control) {
  TScrollingWidgetFactory::InitControl(control);
  auto* box = dynamic_cast<TPhaseBox*>(control);
  // A control of another class keeps what the base factory gave it.
  if (!box) return;
  box->SetColor(clWindow);
  box->HelpContext = HelpContext;
  box->SetParentColor(false);
  box->SetBounds(box->Left(), box->Top(), 130, 130);
  box->SetTabStop(true);
  box->SetPopupMenu(PopupMenu);
}
