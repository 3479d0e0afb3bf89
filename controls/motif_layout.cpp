/*
 * Shows the motif's two by two repeat and lets a click on a cell choose how its tile lies. A cell
 * stores only its position and reads the item's flags from the editor at each paint, so editor
 * changes flagged edMotif need no more than a repaint. The four cells share one popup, which is
 * told the cell on opening and writes the choice to the item itself.
 */
#include "controls/motif_layout.h"

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "controls/motif_cell_pictures.h"
#include "controls/motif_layout_popup.h"
#include "foundation/changes.h"
#include "foundation/texts/txt_factories.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

namespace {
constexpr int32_t CellSize = 68;
// The cells take 2 * 68 = 136 pixels; the other 2 are the frame, one pixel on each side.
constexpr int32_t LayoutSize = 2 * CellSize + 2;

// Keeps a gadget checked while its popup is up, whatever ends it.
struct TCheckedScope {
  TGadget* Gadget;
  explicit TCheckedScope(TGadget* gadget) : Gadget(gadget) { Gadget->SetChecked(true); }
  ~TCheckedScope() { Gadget->SetChecked(false); }
};
}  // namespace

// --- One cell ---------------------------------------------------------------------------

TMotifLayoutGadget::TMotifLayoutGadget(TComponent* owner) : TFlatGadget(owner) {
  // Without this style a quick second press counts as an ordinary one.
  ControlStyle &= ~csDoubleClicks;
}

void TMotifLayoutGadget::SetCell(int32_t col, int32_t row) {
  if (col == Col && row == Row) return;
  Col = col;
  Row = row;
  Invalidate();
}

void TMotifLayoutGadget::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TFlatGadget::MouseDown(button, shift, x, y);
  // The release raises a click only while csClicked is set, so clearing it keeps a press on the
  // checked cell from opening the popup again.
  if (Checked()) ControlState &= ~csClicked;
}

void TMotifLayoutGadget::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  const TRect client{0, 0, w, h}, inner{2, 2, w - 2, h - 2};
  pixels->FillRect(client, ColorToRGBA(clWindow, 255));
  // The range test guards the two by two Items array. The background is already filled, so leaving
  // here shows a plain cell.
  if (!Editor || Col < 0 || Col > 1 || Row < 0 || Row > 1) return;
  const TEditorMotifItem* item = Editor->Motif->Items[Row][Col].get();
  std::unique_ptr<TPixels> picture = OrientedMotifPreview(item->IsFlipHorz, item->IsFlipVert, item->IsRotate);
  if (!picture) return;
  // A 64 pixel picture in a 68 pixel cell starts at 2, exactly filling the inner rectangle.
  const int32_t x = (w - picture->Width) / 2, y = (h - picture->Height) / 2;
  const bool pressed = Checked() || (Hot && Down);
  if (Enabled()) {
    // The wash goes under the picture and the frame is drawn after it, so the motif is not tinted
    // and the frame stays on top.
    if (pressed || Hot) pixels->FillRectOver(inner, MotifHighlight(pressed ? 32 : 8));
    if (Hot || Checked())
      pixels->DrawOver(x, y, picture.get());
    else
      pixels->DrawOverOpacity(x, y, picture.get(), 160);
    if (pressed || Hot) pixels->FillRectOverAround(client, inner, MotifHighlight(pressed ? 255 : 64));
    return;
  }
  int32_t shift = 0;
  if (Checked()) {
    pixels->FillRectOverAround(client, inner, MotifHighlight(64));
    shift = 1;
  }
  pixels->DrawOverOpacity(x + shift, y + shift, picture.get(), 37);
}

// --- The layout -------------------------------------------------------------------------

constinit const TControlClass TMotifLayout::Class{"TMotifLayout", &TWidget::Class, NewControl<TMotifLayout>};

TMotifLayout::TMotifLayout(TComponent* owner) : TWidget(owner) {
  ControlStyle &= ~csDoubleClicks;
  SetHint(facPaintMotifLayoutHint);
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t col = 0; col < 2; ++col) {
      auto* g = new TMotifLayoutGadget(this);
      g->SetCell(col, row);
      g->SetBounds(col * CellSize, row * CellSize, CellSize, CellSize);
      g->SetParent(this);
      g->SetVisible(true);
      g->OnClick = TNotifyEvent(this, &TMotifLayout::GadgetClick);
      Gadgets[row][col] = g;
    }
  // The popup gets no owner, because the unique_ptr alone must delete it.
  Popup = std::make_unique<TMotifLayoutPopupWidget>(nullptr);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TMotifLayout::EditorChanged));
  SetBounds(Left(), Top(), LayoutSize, LayoutSize);
}

TMotifLayout::~TMotifLayout() {
  // The event must name the same object and method as the one added, or the editor would go on
  // calling a deleted layout.
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TMotifLayout::EditorChanged));
  Popup.reset();
}

void TMotifLayout::GetNCMargins(TRect& margins) { margins = {-1, -1, 1, 1}; }

void TMotifLayout::PaintNCFrame(TPixels* pixels) {
  pixels->FrameRect({0, 0, Width(), Height()}, Scheme.Shadow);
}

bool TMotifLayout::GetPreferredSize(int32_t& width, int32_t& height) {
  width = height = LayoutSize;
  return true;
}

void TMotifLayout::EditorChanged(TObject*, int32_t flags) {
  if (!(flags & edMotif)) return;
  for (auto& row : Gadgets)
    for (TMotifLayoutGadget* g : row) g->Invalidate();
}

void TMotifLayout::GadgetClick(TObject* sender) {
  auto* g = dynamic_cast<TMotifLayoutGadget*>(sender);
  if (!g || g->Checked() || !Popup) return;
  // The popup opens just below the cell. The 2 pixels to the left make up for the popup's border,
  // so its first column lines up with the cell.
  const TPoint at = ClientToScreen({g->Left() - 2, g->Top() + g->Height()});
  TCheckedScope checked(g);
  // The call returns when the popup closes, so the scope above keeps the cell checked for just
  // that time.
  Popup->PopupFor(at.X, at.Y, g, g->Row, g->Col);
}

TMotifLayoutFactory::TMotifLayoutFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TWidgetFactory(category, id, caption) {
  SetControlClass(&TMotifLayout::Class);
}
