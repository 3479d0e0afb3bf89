/*
 * Two combo boxes carry the font name and size between the user and Editor->TextAttr. A change in
 * a box reaches Changed, which copies the whole attribute record, replaces one field and sets the
 * record back. A change in the editor reaches EditorChanged, which refreshes the box unless it has
 * the focus; FocusLeave then catches up with what was held back. IsUpdating marks the box's own
 * writes to its text, so that Changed does not send them to the editor again. The font list also
 * shares one lazily loaded mark image, which FinalizeTextBoxes frees.
 */
#include "controls/text_boxes.h"

#include <algorithm>

#include "brushes/editor.h"
#include "controls/color_tolerance_box.h"
#include "controls/combo_sizes.h"
#include "controls/flag_scope.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "widgets/appearance.h"

namespace {

TPixels* TheMark = nullptr;
// Remembers a failed load as well, so a missing picture is not looked for again with each row
// drawn.
bool MarkTried = false;

// Folds only the ASCII letters: "Arial" equals "ARIAL", while bytes outside A to Z must match
// exactly.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

TPixels* TrueTypeMark() {
  if (MarkTried) return TheMark;
  MarkTried = true;
  const std::string path = ResolvePath(ImagesFolder + "FontTrueType.png");
  if (path.empty()) return nullptr;
  auto* mark = new TPixels;
  try {
    TPNGImage png;
    png.LoadFromFile(path);
    mark->Assign(&png);
    // DrawMarkOnRow relies on the white ground: white ANDed with a row, or its inverse, black,
    // ORed into one, leaves the row's colour as it was.
    mark->FlattenRect(mark->Bounds, 0xFFFFFF);
  } catch (...) {
    delete mark;
    return nullptr;
  }
  TheMark = mark;
  return TheMark;
}

// Pointers obtained from TrueTypeMark must not be used after this. Clearing MarkTried lets a later
// call load the picture afresh.
void FinalizeTextBoxes() {
  delete TheMark;
  TheMark = nullptr;
  MarkTried = false;
}

// --- Fonts --------------------------------------------------------------------------

constinit const TControlClass TTextFontComboBox::Class{"TTextFontComboBox", &TLookupComboBox::Class,
                                                       NewControl<TTextFontComboBox>};

TTextFontComboBox::TTextFontComboBox(TComponent* owner) : TLookupComboBox(owner) {
  SetStyle(csOwnerDrawFixed);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TTextFontComboBox::EditorChanged));
}

TTextFontComboBox::~TTextFontComboBox() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TTextFontComboBox::EditorChanged));
}

// The names and IsOutline grow in step, so one index serves both. A family is compared only with
// the last name kept, which counts on repeats being adjacent.
void TTextFontComboBox::HandleCreated() {
  std::vector<std::string> names;
  IsOutline.clear();
  if (Screen)
    for (const std::string& family : Screen->Fonts()) {
      // A family the database reports again (another style or script) is listed once.
      if (!names.empty() && SameTextIgnoringCase(names.back(), family)) continue;
      names.push_back(family);
      IsOutline.push_back(GetFontMetrics(family, -12, false, false).IsTrueType);
    }
  SetItems(names);
}

namespace {

// Where a font list row's name starts: after the outline mark and a gap.
int32_t NameLeft() {
  // DrawItem and ItemWidth both take the offset from here, so the measured and the drawn widths
  // agree. Without a mark, 12 holds its place and names start at 16.
  TPixels* mark = TrueTypeMark();
  return (mark ? mark->Width : 12) + 4;
}

// The mark combined with a row's background so that it shows on either: AND
// darkens a light row; on a dark one the inverted mark ORed in (merge-paint)
// lightens it.
void DrawMarkOnRow(TCanvas* canvas, const TPixels* mark, int32_t x, int32_t y, TColor back) {
  const TColor rgb = ColorToRGB(back);
  // The limit is 3 * 128: a grey of (128, 128, 128) sums to 384 and still counts as light, (127,
  // 127, 127) as dark.
  const bool light = GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb) >= 384;
  TPixels combined(mark->Width, mark->Height);
  for (int32_t py = 0; py < mark->Height; ++py)
    for (int32_t px = 0; px < mark->Width; ++px) {
      const TBGRA p = *mark->PixelAt(px, py);
      *combined.PixelAt(px, py) =
          light ? TBGRA{p.B, p.G, p.R, 255}
                : TBGRA{uint8_t(255 - p.B), uint8_t(255 - p.G), uint8_t(255 - p.R), 255};
    }
  combined.DrawTo(canvas, {x, y, x + mark->Width, y + mark->Height}, light ? cmSrcAnd : cmSrcPaint);
}

// The canvas in the face a row of RowHeight shows the font Name in.
void UseNameFace(TCanvas* canvas, const std::string& name, int32_t rowHeight) {
  canvas->Font.SetName(name);
  // A negative height asks for the em height, not the cell height. A row of 16 gives -12; the
  // floor of 1 keeps a tiny row from asking for height 0, which would mean the default size.
  canvas->Font.SetHeight(-(std::max(1, rowHeight - 4)));
}

}  // namespace

void TTextFontComboBox::CreateWnd() {
  TLookupComboBox::CreateWnd();
  TPixels* mark = TrueTypeMark();
  SetItemHeight((mark ? mark->Height : 12) + 4);
  // Has to follow the base CreateWnd, because UpdateText does nothing until the handle exists.
  UpdateText();
}

void TTextFontComboBox::DrawItem(int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas) {
  // An index that names no item, such as -1, has no face to draw in and is left to the base class.
  if (index < 0 || index >= ItemCount()) {
    TLookupComboBox::DrawItem(index, rect, state, canvas);
    return;
  }
  const bool selected = state & odSelected;
  const TColor back = selected ? clHighlight : clWindow;
  canvas->Brush.SetColor(back);
  canvas->FillRect(rect);
  TPixels* mark = TrueTypeMark();
  UseNameFace(canvas, Items()[size_t(index)], rect.Height());
  canvas->Font.SetColor(selected ? clHighlightText : clWindowText);
  canvas->TextRect(rect, rect.Left + NameLeft(), rect.Top + 1, Items()[size_t(index)]);
  // IsOutline is filled only in HandleCreated, so its size is checked separately from the item
  // count. The mark is centred in the row: 12 high in a row of 16, it starts 2 below the top.
  if (mark && size_t(index) < IsOutline.size() && IsOutline[size_t(index)])
    DrawMarkOnRow(canvas, mark, rect.Left, rect.Top + (rect.Height() - mark->Height) / 2, back);
}

// The index must be that of an existing item; unlike DrawItem, this does not check it.
int32_t TTextFontComboBox::ItemWidth(int32_t index, TCanvas* canvas) {
  UseNameFace(canvas, Items()[size_t(index)], ItemHeight());
  return NameLeft() + canvas->TextWidth(Items()[size_t(index)]) + 2;
}

void TTextFontComboBox::Changed() {
  // An empty box is no font name, so the editor keeps the one it has. The base class is told of
  // the change in either case.
  if (!IsUpdating && Editor && !Text().empty()) {
    TTextAttr attr = Editor->TextAttr;
    attr.Name = Text();
    Editor->SetTextAttr(attr);
  }
  TLookupComboBox::Changed();
}

void TTextFontComboBox::UpdateText() {
  if (IsUpdating || !HandleAllocated() || !Editor) return;
  TFlagScope scope(IsUpdating);
  SetComboText(this, Editor->TextAttr.Name);
}

void TTextFontComboBox::EditorChanged(TObject*, int32_t flags) {
  // Text being typed is not overwritten while the box has the focus.
  if (!IsUpdating && (flags & edTextAttr) && !HasFocus()) UpdateText();
}

void TTextFontComboBox::FocusLeave() {
  TLookupComboBox::FocusLeave();
  // Leaving the focus can be part of the box's destruction, when its text is no longer to be
  // touched.
  if (!(ComponentState() & csDestroying)) UpdateText();
}

// --- Sizes --------------------------------------------------------------------------

constinit const TControlClass TTextSizeComboBox::Class{"TTextSizeComboBox", &TLookupComboBox::Class,
                                                       NewControl<TTextSizeComboBox>};

TTextSizeComboBox::TTextSizeComboBox(TComponent* owner) : TLookupComboBox(owner) {
  PixelsPerInch = GetScreenPixelsPerInch();
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TTextSizeComboBox::EditorChanged));
}

TTextSizeComboBox::~TTextSizeComboBox() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TTextSizeComboBox::EditorChanged));
}

void TTextSizeComboBox::HandleCreated() {
  SetItems({"4", "6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48",
            "72", "96"});
  UpdateText();
}

void TTextSizeComboBox::CreateWnd() {
  TLookupComboBox::CreateWnd();
  UpdateText();
}

void TTextSizeComboBox::Changed() {
  if (!IsUpdating && Editor && !Text().empty()) {
    // The fallback 0 lies outside 1..1024, so it can only mean that the text gave no size; the
    // height then stays as it was.
    const int32_t n = ParseInteger(Text(), 1, 1024, 0);
    TTextAttr attr = Editor->TextAttr;
    // Stored negative, as an em height in pixels: 12 points at 96 pixels per inch give -16, 10
    // points give -13.
    if (n != 0) attr.Height = -MulDivRound(n, PixelsPerInch, 72);
    Editor->SetTextAttr(attr);
  }
  TLookupComboBox::Changed();
}

// Undoes the conversion in Changed for negative heights: -16 at 96 pixels per inch shows as 12,
// and -13 (9.75 points) rounds back to 10.
int32_t TTextSizeComboBox::SizeOfHeight(int32_t height) const {
  if (height < 0) return MulDivRound(-height, 72, PixelsPerInch);
  // A cell height: the em height is the cell less its internal leading.
  const TTextAttr& attr = Editor ? Editor->TextAttr : TTextAttr{};
  TFontMetrics m = GetFontMetrics(attr.Name, height, attr.Bold, attr.Italic);
  // Only the ratio of leading to height is used below, so the factor 8 cancels out; the larger
  // face merely makes the ratio less coarse, since its metrics are whole pixels.
  if (m.IsTrueType && Editor && Editor->IsAntiAliasing)
    m = GetFontMetrics(attr.Name, height * 8, attr.Bold, attr.Italic);
  // Scales the height by the em's share of the cell. With a height and cell of 20 and a leading of
  // 4, at 96 pixels per inch, 16 pixels of em remain, which is 12 points.
  if (m.Height > 0) return MulDivRound(height, (m.Height - m.InternalLeading) * 72, m.Height * PixelsPerInch);
  return MulDivRound(height, 72, PixelsPerInch);
}

void TTextSizeComboBox::UpdateText() {
  if (IsUpdating || !HandleAllocated() || !Editor) return;
  TFlagScope scope(IsUpdating);
  SetComboText(this, FormatInt(SizeOfHeight(Editor->TextAttr.Height)));
}

void TTextSizeComboBox::EditorChanged(TObject*, int32_t flags) {
  if (!IsUpdating && (flags & edTextAttr) && !HasFocus()) UpdateText();
}

void TTextSizeComboBox::FocusLeave() {
  TLookupComboBox::FocusLeave();
  if (!(ComponentState() & csDestroying)) UpdateText();
}

// --- Factories ----------------------------------------------------------------------

TTextFontComboBoxFactory::TTextFontComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                                   const std::string& caption)
    : TLookupComboBoxFactory(category, id, caption) {
  SetControlClass(&TTextFontComboBox::Class);
}

bool TTextFontComboBoxFactory::GetPreferredSize(TControl* control, int32_t& width, int32_t& height) {
  TLookupComboBoxFactory::GetPreferredSize(control, width, height);
  // Replaces the width the base class worked out and keeps its height.
  width = 128;
  return true;
}

TTextSizeComboBoxFactory::TTextSizeComboBoxFactory(TFactoryCategory* category, const std::string& id,
                                                   const std::string& caption)
    : TLookupComboBoxFactory(category, id, caption) {
  SetControlClass(&TTextSizeComboBox::Class);
}

bool TTextSizeComboBoxFactory::GetPreferredSize(TControl*, int32_t& width, int32_t& height) {
  // Four digits are enough for the largest size accepted, 1024.
  width = DigitsWidth(4, UITextAttr) + 2 * ComboEdgeSize + ComboButtonWidth + 2;
  height = ComboHeight();
  return true;
}
