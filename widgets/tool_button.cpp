/*
 * Keeps a button in step with one command and draws it from a skin or from its caption. Setting
 * the command hooks the button to the command's notifier and copies the whole state once;
 * afterwards each notice copies just the flagged parts. Running splits on Repeat, so the command
 * is run from Execute or from Click, not from both. The command must outlive the button or be
 * replaced first, because the destructor reads it.
 */
#include "widgets/tool_button.h"

#include <algorithm>

#include "foundation/rgba_colors.h"
#include "raster/pixels.h"
#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/button_state.h"
#include "widgets/command.h"
#include "widgets/skin_size.h"
#include "widgets/tool_skin.h"

constinit const TControlClass TToolButton::Class{"TToolButton", &TFlatGadget::Class, NewControl<TToolButton>};

TToolButton::TToolButton(TComponent* owner) : TFlatGadget(owner) { ControlStyle &= ~csDoubleClicks; }

// A handler left behind would call into a freed button.
TToolButton::~TToolButton() {
  if (Command && Command->Changes)
    Command->Changes->RemoveChangeHandler(TChangeEvent(this, &TToolButton::CommandChanged));
}

void TToolButton::SetCommand(TCommand* command) {
  if (command == Command) return;
  TChangeEvent handler(this, &TToolButton::CommandChanged);
  if (Command && Command->Changes) Command->Changes->RemoveChangeHandler(handler);
  Command = command;
  // Detaching leaves the caption, checked and enabled state as last copied.
  if (!command) return;
  if (command->Changes) command->Changes->AddChangeHandler(handler);
  CopyFromCommand(ccAll);
}

// The notifier is the command list's, shared by every command: the flags
// say what changed, the button copies it from its own command.
void TToolButton::CommandChanged(TObject*, int32_t flags) {
  if (Command) CopyFromCommand(static_cast<uint32_t>(flags));
}

void TToolButton::CopyFromCommand(uint32_t flags) {
  if (flags & ccCaption) SetCaption(Command->Caption());
  if (flags & ccChecked) SetChecked(Command->Checked());
  // Either flag re-reads both values, because the button is enabled while the two hold together.
  if (flags & (ccIsOn | ccEnabled)) SetEnabled(Command->IsOn() && Command->Enabled());
  if (flags & ccHelpContext) HelpContext = Command->HelpContext;
  if (flags & ccHint) SetHint(Command->Hint());
}

void TToolButton::SetSkin(TToolSkin* skin) {
  if (skin == Skin) return;
  Skin = skin;
  Invalidate();
}

void TToolButton::Click() {
  TFlatGadget::Click();
  if (Command && !Command->Repeat) Command->Execute(this);
}

void TToolButton::Execute() {
  TFlatGadget::Execute();
  if (Command && Command->Repeat) Command->Execute(this);
}

void TToolButton::Paint(TPixels* pixels) {
  TRect r{0, 0, Width(), Height()};
  bool enabled = Enabled(), checked = Checked();
  if (Skin) {
    TPixels* frame = Skin->GetFrame(ButtonState(*this));
    PaintFlatFace(r, enabled, checked, Down, Hot, pixels);
    PaintFlatIcon(r, frame, enabled, checked, Down, Hot, pixels);
    PaintFlatBorder(r, enabled, checked, Down, Hot, pixels);
    return;
  }
  pixels->FillRect({1, 1, r.Right - 1, r.Bottom - 1}, BlendRGBA(Scheme.Face, Scheme.Highlight, 32));
  pixels->FrameRect(r, BlendRGBA(Scheme.Face, Scheme.Shadow, 64));
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  PaintFlatFace(r, enabled, checked, Down, Hot, pixels);
  PaintFlatCaption(r, Caption(), attr, enabled, checked, Down, Hot, pixels);
  PaintFlatBorder(r, enabled, checked, Down, Hot, pixels);
}

bool TToolButton::GetPreferredSize(int32_t& width, int32_t& height) {
  if (Skin) {
    // Two percentages, hence 10000: a skin size of 50 and a factor of 100 give 64 * 50 * 100 /
    // 10000 = 32. The product is formed in 64 bits to keep it from overflowing an int.
    width = height = static_cast<int32_t>(int64_t(64) * SkinSize() * Skin->Factor / 10000);
    return true;
  }
  int32_t s = 64 * SkinSize() / 100;
  width = height = s;
  if (!Caption().empty()) {
    TTextAttr attr;
    TextAttrFromFont(*Font(), attr);
    TRect ink;
    GetTextRect(Caption(), attr, trMonochrome, ink);
    // A caption can enlarge the button, never shrink it below the square.
    width = std::max(ink.Width(), s);
    height = std::max(ink.Height(), s);
  }
  return true;
}
