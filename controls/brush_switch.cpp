/*
 * Lets the user step through painting media and keeps the brush buttons in the same tool box in
 * line with the medium in use. An arrow does not set the shown medium itself: Step runs a command,
 * and when the editor reports a change, EditorChanged calls Sync, which looks for the item whose
 * painter is selected and updates the index, the icon and the visible buttons. The factory owns
 * the skins its switches borrow, so it has to outlive them. InitControl must add the items before
 * Load, which clamps the stored index to their count; AfterLoad then syncs with the editor.
 */
#include "controls/brush_switch.h"

#include <algorithm>

#include "brushes/editor.h"
#include "brushes/painter.h"
#include "controls/brush_button.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/settings_data.h"
#include "platform/messages.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/dock_item.h"
#include "widgets/menu.h"
#include "widgets/menu_popup.h"
#include "widgets/mouse_presses.h"
#include "widgets/skin_size.h"
#include "widgets/tool_box.h"
#include "widgets/tool_skin.h"

TBrushSwitch* BrushSwitchMenuOwner = nullptr;

// Face, arrow and border go down in that order, so that the border ends up on top.
void TBrushSwitchArrow::Paint(TPixels* pixels) {
  if (!Visible()) return;
  const TRect r{0, 0, Width(), Height()};
  PaintFlatFace(r, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatArrow(r, Direction == 0 ? adLeft : adRight, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatBorder(r, Enabled(), Checked(), Down, Hot, pixels);
}

TBrushSwitchIcon::TBrushSwitchIcon(TComponent* owner) : TFlatGadget(owner) {
  // Two quick clicks are two clicks.
  ControlStyle &= ~csDoubleClicks;
}

void TBrushSwitchIcon::Paint(TPixels* pixels) {
  auto* sw = dynamic_cast<TBrushSwitch*>(Parent());
  TPixels* frame = nullptr;
  // ItemIndex is 0 even while the list is empty, so the range has to be checked before indexing.
  // Without an item or a skin frame the plain gadget look is painted below.
  if (sw && sw->ItemIndex >= 0 && sw->ItemIndex < sw->Count()) {
    if (TToolSkin* skin = sw->Items[size_t(sw->ItemIndex)]->Skin) {
      // The first match wins: design mode looks hot even when disabled, and a held press looks
      // down only while the pointer is still over the icon.
      TGadgetState state = IsDesigning()                ? gsHot
                           : !Enabled()                 ? gsDisabled
                           : Checked() || (Hot && Down) ? gsDown
                           : Hot                        ? gsHot
                                                        : gsNormal;
      frame = skin->GetFrame(state);
    }
  }
  if (!frame) {
    TFlatGadget::Paint(pixels);
    return;
  }
  const TRect r{0, 0, Width(), Height()};
  PaintFlatFace(r, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatIcon(r, frame, Enabled(), Checked(), Down, Hot, pixels);
  PaintFlatBorder(r, Enabled(), Checked(), Down, Hot, pixels);
}

// constinit fixes the record at compile time, so other static objects can use it whatever their
// initialisation order.
constinit const TControlClass TBrushSwitch::Class{"TBrushSwitch", &TWidget::Class, NewControl<TBrushSwitch>};

TBrushSwitch::TBrushSwitch(TComponent* owner) : TWidget(owner) {
  LeftArrow = new TBrushSwitchArrow(this);
  LeftArrow->Direction = 0;
  LeftArrow->SetBounds(0, 0, 16, 16);
  LeftArrow->OnExecute = TNotifyEvent(this, &TBrushSwitch::StepBack);
  LeftArrow->SetParent(this);
  RightArrow = new TBrushSwitchArrow(this);
  RightArrow->Direction = 1;
  RightArrow->SetBounds(16, 0, 16, 16);
  RightArrow->OnExecute = TNotifyEvent(this, &TBrushSwitch::StepForward);
  RightArrow->SetParent(this);
  Icon = new TBrushSwitchIcon(this);
  Icon->SetBounds(32, 0, 16, 16);
  Icon->OnClick = TNotifyEvent(this, &TBrushSwitch::ShowMenu);
  Icon->SetParent(this);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TBrushSwitch::EditorChanged));
  Sync();
}

TBrushSwitch::~TBrushSwitch() {
  // The event is built from the same object and method as in the constructor, so it names the
  // handler added there. Left in place, it would call into a destroyed switch.
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TBrushSwitch::EditorChanged));
  if (BrushSwitchMenuOwner == this) {
    CancelMenuTracking();
    BrushSwitchMenuOwner = nullptr;
  }
  // Undoes the hiding done by Sync, which would otherwise outlast the switch.
  auto* box = dynamic_cast<TToolBox*>(Parent());
  if (box && !box->IsDestroying() && !box->Destroying) {
    for (TDockItem* item : box->Items)
      if (dynamic_cast<TBrushButton*>(item->Control)) item->Visible = true;
  }
}

// The switch owns the new item, but the command, painter and skin in it are borrowed.
void TBrushSwitch::AddItem(TCommand* command, TPainter* painter, TToolSkin* skin) {
  auto item = std::make_unique<TBrushSwitchItem>();
  item->Command = command;
  item->Painter = painter;
  item->Skin = skin;
  Items.push_back(std::move(item));
}

void TBrushSwitch::ExecuteItem(int32_t index) {
  if (index < 0 || index >= Count()) return;
  TBrushSwitchItem* item = Items[size_t(index)].get();
  if (item->Command) item->Command->Execute(item);
}

// Does nothing outside a tool box. If no item's painter is selected, the index, the hint and the
// visible buttons all stay as they were.
void TBrushSwitch::Sync() {
  if (IsSyncing || !Editor) return;
  auto* box = dynamic_cast<TToolBox*>(Parent());
  if (!box) return;
  // Setting visibility or laying out again may lead back here through a change notice; the flag
  // stops that. It is cleared on an exception too, since a flag left set would block later syncs.
  IsSyncing = true;
  try {
    auto it = std::find_if(Items.begin(), Items.end(),
                           [](const auto& i) { return i->Painter && i->Painter->IsSelected; });
    if (it != Items.end()) {
      const int32_t index = int32_t(it - Items.begin());
      TPainter* painter = (*it)->Painter;
      if (index != ItemIndex) {
        ItemIndex = index;
        Icon->Invalidate();
      }
      // Also when the index came with the switch's stored layout: the icon
      // had no hint yet.
      Icon->SetHint((*it)->Command ? (*it)->Command->Hint() : std::string());
      // Dock items holding other kinds of control are left alone.
      for (TDockItem* item : box->Items)
        if (auto* b = dynamic_cast<TBrushButton*>(item->Control)) item->Visible = b->Painter == painter;
      box->Relayout();
    }
  } catch (...) {
    IsSyncing = false;
    throw;
  }
  IsSyncing = false;
}

// Runs the next command that is on, wrapping at both ends. ItemIndex is left to Sync, so the icon
// does not move ahead of the painter.
void TBrushSwitch::Step(int32_t direction) {
  const int32_t n = Count();
  if (n == 0) return;
  // The second + n keeps the result positive, as % takes the sign of the dividend: with n = 3,
  // stepping back from 0 gives (-1 + 3) % 3 = 2.
  auto next = [n, direction](int32_t i) { return ((i + direction) % n + n) % n; };
  int32_t index = next(ClampInt(ItemIndex, 0, n - 1));
  // At most n - 1 moves, so the search ends even when all commands are off. It is then back at the
  // starting item: with n = 3 from 0 it goes 1, 2, 0, and item 0 is run.
  for (int32_t k = 0; k < n - 1; ++k) {
    TCommand* c = Items[size_t(index)]->Command;
    if (c && c->IsOn()) break;
    index = next(index);
  }
  ExecuteItem(index);
}

void TBrushSwitch::StepBack(TObject*) { Step(-1); }
void TBrushSwitch::StepForward(TObject*) { Step(1); }

void TBrushSwitch::ShowMenu(TObject*) {
  if (Icon->Checked() || !Menu) return;
  Icon->SetChecked(true);
  TMenuTrackHook saved = MenuTrackHook;
  // Puts the hook, the owner and the icon's checked state back on leaving the method, also when
  // PopupEx throws.
  struct TRestore {
    TBrushSwitch* Switch;
    TMenuTrackHook Saved;
    ~TRestore() {
      MenuTrackHook = Saved;
      BrushSwitchMenuOwner = nullptr;
      Switch->Icon->SetChecked(false);
    }
  } restore{this, saved};
  // The icon's bounds are relative to the switch, so the switch's own ClientToScreen converts
  // them.
  const TPoint p = ClientToScreen({Icon->Left(), Icon->Top() + Icon->Height()});
  BrushSwitchMenuOwner = this;
  // A press on our own icon closes the menu and goes no further, so that it
  // does not open the menu again.
  MenuTrackHook = [this, saved](TMsg& msg) {
    if (BrushSwitchMenuOwner == this && Icon->Checked() && IsMouseButtonPress(msg.message)) {
      const TPoint topLeft = ClientToScreen({Icon->Left(), Icon->Top()});
      const TRect r{topLeft.X, topLeft.Y, topLeft.X + Icon->Width(), topLeft.Y + Icon->Height()};
      if (msg.pt.X >= r.Left && msg.pt.X < r.Right && msg.pt.Y >= r.Top && msg.pt.Y < r.Bottom) {
        CancelMenuTracking();
        return true;
      }
    }
    // Other messages go on to the hook that was there before, so nested hooks keep working.
    return saved ? saved(msg) : false;
  };
  // The rectangle is the icon's own on screen: p is its bottom left corner, so its top lies one
  // icon height above p.Y.
  Menu->PopupEx(p.X, p.Y, 1, TRect{p.X, p.Y - Icon->Height(), p.X + Icon->Width(), p.Y});
}

void TBrushSwitch::PaintClient(TPixels* pixels) { PaintParentBackground(pixels); }

// At a skin size of 25 this asks for about 48 by 16; Resize then gives each arrow 12 and the icon
// the remaining 24.
bool TBrushSwitch::GetPreferredSize(int32_t& width, int32_t& height) {
  width = MulDiv64(64, SkinSize(), 33);
  height = MulDiv64(64, SkinSize(), 100);
  return true;
}

void TBrushSwitch::Load(TData* data) {
  int32_t index = 0;
  data->ReadInteger("ItemIndex", index, 0);
  // An empty list is handled apart because its upper bound would be -1. With 5 items a stored 7
  // becomes 4, so a layout saved with more media still loads.
  ItemIndex = Count() == 0 ? 0 : ClampInt(index, 0, Count() - 1);
  TWidget::Load(data);
}

void TBrushSwitch::Save(TData* data) {
  data->WriteInteger("ItemIndex", ItemIndex);
  TWidget::Save(data);
}

void TBrushSwitch::Resize() {
  TWidget::Resize();
  // Arrows keep at least 8 pixels at small skin sizes, and the icon's width stops at 0 when the
  // two arrows fill the switch.
  const int32_t a = std::max(8, SkinSize() / 2);
  LeftArrow->SetBounds(0, 0, a, Height());
  RightArrow->SetBounds(Width() - a, 0, a, Height());
  Icon->SetBounds(a, 0, std::max(0, Width() - 2 * a), Height());
  Invalidate();
}

void TBrushSwitch::EditorChanged(TObject*, int32_t flags) {
  // Reacts when any of bits 4 to 7 is set: 0x20 leads to a sync, 0x01 does not.
  if (!IsSyncing && (flags & 0xF0)) Sync();
}

// --- Factory ------------------------------------------------------------------------

TBrushSwitchFactory::TBrushSwitchFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption, TLocalMenu* menu)
    : TWidgetFactory(category, id, caption), Menu(menu) {
  SetControlClass(&TBrushSwitch::Class);
}

TBrushSwitchFactory::~TBrushSwitchFactory() = default;

void TBrushSwitchFactory::AddItem(TCommand* command, TPainter* painter, const std::string& skinFile) {
  // The skin sits behind a unique_ptr, so its address stays the same when the vector grows and
  // pointers already given to switches remain valid.
  Items.push_back({command, painter, std::make_unique<TToolSkin>(skinFile, 100)});
}

void TBrushSwitchFactory::InitControl(TControl* control) {
  TWidgetFactory::InitControl(control);
  auto* sw = static_cast<TBrushSwitch*>(control);
  // Copies the list as it stands now; items added to the factory later do not reach this switch.
  for (const TItem& i : Items) sw->AddItem(i.Command, i.Painter, i.Skin.get());
  sw->SetBounds(sw->Left(), sw->Top(), 32, 16);
  sw->Menu = Menu;
}

// The Sync in the constructor ran on an empty item list and could match nothing, so the switch
// needs another once its items are in.
void TBrushSwitchFactory::AfterLoad(TControl* control) { static_cast<TBrushSwitch*>(control)->Sync(); }
