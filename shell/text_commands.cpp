// The text tool's commands: switching the tool, writing the shown text into
// the picture, and the font style and alignment of the editor's text
// attributes, which the tool follows.
#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/text_task.h"
#include "shell/commands.h"
#include "shell/shape_text_command_parts.h"

namespace {

TTextTask* Text() { return dynamic_cast<TTextTask*>(TextTask); }
bool TextCurrent() { return Text() && Text()->IsCurrent; }

// The way out of the text tool, used both when its command is switched off and after the text is
// written.
void LeaveForDrawingTool() {
  if (Area) Area->SetTask(Area->LastDrawingTask);
}

// A style flag of the editor's text attributes, switched by its command.
void InstallStyle(TCommands& set, TCommand* command, bool TTextAttr::*style) {
  set.Route(
      command,
      [style](TCommand*, TObject*) {
        if (!Editor) return;
        // The attributes are copied, changed and handed back whole, so the change goes through
        // SetTextAttr and not past it. The member pointer picks the flag, which lets one routine
        // serve bold, italic and underline.
        TTextAttr attr = Editor->TextAttr;
        attr.*style = !(attr.*style);
        Editor->SetTextAttr(attr);
      },
      [style](TCommand* c) { c->SetChecked(Editor && Editor->TextAttr.*style); });
}

void InstallAlignment(TCommands& set, TCommand* command, TTextAlign alignment) {
  set.Route(
      command,
      [alignment](TCommand*, TObject*) {
        if (!Editor) return;
        TTextAttr attr = Editor->TextAttr;
        // Unlike a style, an alignment is set and not toggled: choosing the current one again
        // keeps it. The update routine checks the command whose value equals the editor's, so at
        // most one of the four is checked.
        attr.Alignment = alignment;
        Editor->SetTextAttr(attr);
      },
      [alignment](TCommand* c) { c->SetChecked(Editor && Editor->TextAttr.Alignment == alignment); });
}

}  // namespace

void InstallTextRoutines(TCommands& set) {
  set.Route(
      set.ShapeText,
      [](TCommand*, TObject*) {
        if (!Area || !Text()) return;
        if (TextCurrent())
          LeaveForDrawingTool();
        else
          Area->SetTask(Text());
      },
      [](TCommand* c) { c->SetChecked(TextCurrent()); });
  set.Route(
      set.ShapeTextWrite,
      [](TCommand*, TObject*) {
        if (!TextCurrent()) return;
        // The text is closed while its tool is still current, and only then is the tool switched.
        // Close is told whether a text is shown.
        Text()->Close(Text()->IsShown);
        LeaveForDrawingTool();
      },
      [](TCommand* c) { c->SetEnabled(TextCurrent() && Text()->IsShown); });
  InstallStyle(set, set.ShapeTextFontBold, &TTextAttr::Bold);
  InstallStyle(set, set.ShapeTextFontItalic, &TTextAttr::Italic);
  InstallStyle(set, set.ShapeTextFontUnderline, &TTextAttr::Underline);
  InstallAlignment(set, set.ShapeTextAlignLeft, taLeft);
  InstallAlignment(set, set.ShapeTextAlignMiddle, taMiddle);
  InstallAlignment(set, set.ShapeTextAlignRight, taRight);
  InstallAlignment(set, set.ShapeTextAlignJustify, taJustify);
}
