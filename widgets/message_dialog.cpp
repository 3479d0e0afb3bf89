/*
 * Builds message boxes in code and shows them modally. The Show functions all end in
 * ShowMessageDialogAtHelp, which hands the request to a responder if one is set, and otherwise
 * runs the form that CreateMessageForm sizes from the font and the wrapped text. AllButtons fixes
 * the order of the buttons on the form. ButtonNames, ButtonWidths and the caption table are
 * indexed by the button's enumeration value, so a new button needs its place in each of them.
 */
#include "widgets/message_dialog.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "foundation/help.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_consts.h"
#include "platform/buttons.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/labels.h"
#include "platform/menus.h"
#include "widgets/appearance.h"
#include "widgets/caption_text.h"
#include "widgets/dialog_parts.h"
#include "widgets/help_page.h"

namespace {

constexpr TMsgDlgBtn AllButtons[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                     mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};
const char* const ButtonNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                   "Ignore", "All", "NoToAll", "YesToAll", "Help"};

// Caption widths, measured the first time a box shows the button.
std::array<int32_t, 11> ButtonWidths{};

const std::string& ButtonCaption(TMsgDlgBtn b) {
  // The table holds addresses, so no caption is copied and the reference returned is to the text
  // variable itself.
  const std::string* captions[] = {&txtButtonYes,     &txtButtonNo,       &txtButtonOK,     &txtButtonCancel,
                                   &txtButtonAbort,   &txtButtonRetry,    &txtButtonIgnore, &txtButtonAll,
                                   &txtButtonNoToAll, &txtButtonYesToAll, &txtButtonHelp};
  return *captions[b];
}

std::string KindTitle(TMsgDlgType kind) {
  switch (kind) {
    case mtWarning:
      return txtWarningTitle;
    case mtError:
      return txtErrorTitle;
    case mtInformation:
      return txtInformationTitle;
    case mtConfirmation:
      return txtConfirmationTitle;
    default:
      return Application ? Application->Title : std::string();
  }
}

// The size of a message wrapped at words within MaxWidth.
TSize WrappedSize(TCanvas& canvas, const std::string& text, int32_t maxWidth) {
  int32_t lineHeight = canvas.TextHeight("Ag");
  int32_t width = 0, lines = 0;
  size_t start = 0;
  // The test includes the end of the text, so an empty message counts as one line and "a\n" as
  // two.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    std::string line;
    size_t p = 0;
    do {
      size_t space = paragraph.find(' ', p);
      std::string word = paragraph.substr(p, space == std::string::npos ? std::string::npos : space - p);
      std::string tried = line.empty() ? word : line + " " + word;
      // A line is broken only when it already holds something, so a word wider than maxWidth gets
      // a line of its own and the width returned can exceed maxWidth.
      if (!line.empty() && canvas.TextWidth(tried) > maxWidth) {
        width = std::max(width, canvas.TextWidth(line));
        ++lines;
        line = word;
      } else {
        line = tried;
      }
      // One past the size ends the loop after the last word.
      p = space == std::string::npos ? paragraph.size() + 1 : space + 1;
    } while (p <= paragraph.size());
    width = std::max(width, canvas.TextWidth(line));
    ++lines;
    start = end + 1;
  }
  // The label lays its lines out a line spacing apart, which may pass the
  // font's height, and may break a long word where the count above did not:
  // its own measure at this width gives the room every line needs.
  const int32_t laidOut =
      canvas.TextRect(TRect{0, 0, width, 1 << 20}, text, TTextFormat(tfWordBreak | tfCalcRect));
  return {width, std::max(lines * lineHeight, laidOut)};
}

// The icon of a message kind, drawn by the program.
class TMessageIcon : public TGraphicControl {
 public:
  TMessageIcon(TComponent* owner, TMsgDlgType kind) : TGraphicControl(owner), Kind(kind) {}
  TMsgDlgType Kind;

 protected:
  std::string ClassName() const override { return "TMessageIcon"; }
  void Paint() override {
    TCanvas* c = Canvas();
    c->AntiAliasing = true;
    c->Pen.SetColor(clBlack);
    std::string glyph;
    TColor face;
    if (Kind == mtWarning) {
      face = RGBColor(250, 200, 30);
      c->Brush.SetColor(face);
      c->Polygon({{16, 1}, {31, 30}, {1, 30}});
      glyph = "!";
    } else {
      face = Kind == mtError ? RGBColor(210, 40, 30) : RGBColor(40, 90, 200);
      c->Brush.SetColor(face);
      c->Ellipse(1, 1, 31, 31);
      // The question mark serves every kind left over; mtCustom does not get here, as
      // CreateMessageForm gives it no icon.
      glyph = Kind == mtError ? "X" : Kind == mtInformation ? "i" : "?";
    }
    c->Font.SetName("DejaVu Sans");
    c->Font.SetHeight(-18);
    c->Font.SetStyle({fsBold});
    c->Font.SetColor(Kind == mtWarning ? clBlack : clWhite);
    c->Brush.SetStyle(bsClear);
    TSize e = c->TextExtent(glyph);
    // The mark sits lower in the triangle than in the circle: a glyph 20 high starts at 17 - 10 +
    // 1 = 8 there and at 16 - 10 = 6 here.
    c->TextOut((32 - e.cx) / 2, (Kind == mtWarning ? 34 : 32) / 2 - e.cy / 2 + (Kind == mtWarning ? 1 : 0),
               glyph);
    c->AntiAliasing = false;
  }
};

}  // namespace

TMessageForm::TMessageForm(TComponent* owner) : TForm(owner) {
  // With no message font set, the form keeps the font it has.
  if (!MessageTextAttr.Name.empty()) {
    Font()->SetName(MessageTextAttr.Name);
    Font()->SetHeight(MessageTextAttr.Height);
  }
}

void TMessageForm::HelpClick(TObject*) {
  if (HelpContext > 0) ShowHelpPage(HelpFile, GetHelpTopicName(HelpContext));
}

// Averages the width over the 52 letters: a run of 416 pixels gives 8.
TPoint GetAveCharSize(TCanvas* canvas) {
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c) letters += c;
  TSize size = canvas->TextExtent(letters);
  return {size.cx / 52, size.cy};
}

TMessageForm* CreateMessageForm(const std::string& msg, TMsgDlgType kind, TMsgDlgButtons buttons) {
  auto form = std::make_unique<TMessageForm>(Application);
  form->SetBorderStyle(bsDialog);
  form->SetColor(clBtnFace);
  TMeasureCanvas measure(form->Font());
  TCanvas& canvas = measure.Canvas;
  TPoint ave = GetAveCharSize(&canvas);
  // Scales sizes given in dialog units, quarters of the average character width and eighths of its
  // height. With ave = (8, 16), the margins are 16 and 16, and a button is at least 100 by 28 with
  // gaps of 8.
  auto units = [](int32_t a, int32_t b, int32_t c) {
    return static_cast<int32_t>(
        MulDivUnsigned(static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)));
  };
  int32_t hm = units(8, ave.X, 4), vm = units(8, ave.Y, 8);
  int32_t hs = units(10, ave.X, 4), vs = units(10, ave.Y, 8);
  int32_t bw = units(50, ave.X, 4), bh = units(14, ave.Y, 8), bs = units(4, ave.X, 4);
  for (TMsgDlgBtn b : AllButtons) {
    if (!buttons.Contains(b)) continue;
    // Zero marks a width not measured yet; once measured it is kept for all later boxes.
    if (ButtonWidths[b] == 0) ButtonWidths[b] = canvas.TextWidth(StripHotkey(ButtonCaption(b))) + 8;
    // All buttons share the width of the widest one shown.
    bw = std::max(bw, ButtonWidths[b]);
  }
  int32_t screenWidth = Screen ? Screen->Width() : 1024;
  int32_t screenHeight = Screen ? Screen->Height() : 768;
  TSize text = WrappedSize(canvas, msg, screenWidth / 2);
  bool hasIcon = kind != mtCustom;
  int32_t tw = text.cx, th = text.cy;
  if (hasIcon) {
    // Widens the text block by the icon and the gap beside it, and keeps it at least as high as
    // the icon.
    tw += hs + 32;
    th = std::max(th, 32);
  }
  int32_t n = 0;
  for (TMsgDlgBtn b : AllButtons) n += buttons.Contains(b) ? 1 : 0;
  // Three buttons of 100 with gaps of 8 take 316; without buttons the formula would go negative,
  // hence the 0.
  int32_t gw = n > 0 ? n * bw + (n - 1) * bs : 0;
  form->SetClientSize(std::max(tw, gw) + 2 * hm, th + bh + vs + 2 * vm);
  form->SetLeft((screenWidth - form->Width()) / 2);
  form->SetTop((screenHeight - form->Height()) / 2);
  form->SetCaption(KindTitle(kind));
  if (hasIcon) {
    auto* icon = new TMessageIcon(form.get(), kind);
    icon->Name = "Image";
    icon->SetParent(form.get());
    icon->SetBounds(hm, vm, 32, 32);
  }
  auto* label = new TLabel(form.get());
  label->Name = "Message";
  label->SetWordWrap(true);
  label->SetCaption(msg);
  label->SetParent(form.get());
  // tw - text.cx is the room of the icon and its gap, or 0 without an icon, so one formula serves
  // both cases.
  label->SetBounds(tw - text.cx + hm, vm, text.cx, text.cy);
  // If none of the three is offered, no button becomes the default.
  TMsgDlgBtn defaultButton = buttons.Contains(mbOK) ? mbOK : buttons.Contains(mbYes) ? mbYes : mbRetry;
  // A box with OK alone uses it for cancelling too.
  TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel : buttons.Contains(mbNo) ? mbNo : mbOK;
  int32_t x = (form->ClientWidth() - gw) / 2;
  TButton* first = nullptr;
  for (TMsgDlgBtn b : AllButtons) {
    if (!buttons.Contains(b)) continue;
    auto* button = new TButton(form.get());
    button->Name = ButtonNames[b];
    button->SetCaption(ButtonCaption(b));
    button->ModalResult = ModalResultOfButton(b);
    button->Default = b == defaultButton;
    button->Cancel = b == cancelButton;
    button->SetParent(form.get());
    button->SetBounds(x, th + vm + vs, bw, bh);
    if (b == mbHelp) button->OnClick = TNotifyEvent(form.get(), &TMessageForm::HelpClick);
    // Ends as the default button if there is one, otherwise the leftmost; it gets the focus.
    if (button->Default || !first) first = button;
    x += bw + bs;
  }
  if (first) form->SetActiveControl(first);
  // From here the caller must free the form; until now the unique_ptr would have freed it had a
  // step thrown.
  return form.release();
}

TModalResult ShowMessageDialogAtHelp(int32_t x, int32_t y, const std::string& msg, TMsgDlgType kind,
                                     TMsgDlgButtons buttons, int32_t helpCtx, const std::string& helpFile) {
  // A responder answers in place of the box: no form is made, and the position and help arguments
  // are not passed to it.
  if (const TMessageDlgResponder& responder = CurrentMessageDlgResponder()) {
    TMessageDlgRequest request;
    request.Title = KindTitle(kind);
    request.Text = msg;
    request.Type = kind;
    request.Buttons = buttons;
    return responder(request);
  }
  std::unique_ptr<TMessageForm> form(CreateMessageForm(msg, kind, buttons));
  form->HelpContext = helpCtx;
  form->HelpFile = helpFile;
  // A negative coordinate means not given: with x = 100 and y = -1, the top stays where
  // CreateMessageForm centred it.
  if (x >= 0) form->SetLeft(x);
  if (y >= 0) form->SetTop(y);
  if (x < 0 && y < 0) form->Position = poScreenCenter;
  return form->ShowModal();
}

TModalResult ShowMessageDialog(const std::string& msg, TMsgDlgType kind, TMsgDlgButtons buttons,
                               int32_t helpCtx) {
  return ShowMessageDialogAtHelp(-1, -1, msg, kind, buttons, helpCtx, {});
}

TModalResult ShowMessageDialogAt(int32_t x, int32_t y, const std::string& msg, TMsgDlgType kind,
                                 TMsgDlgButtons buttons, int32_t helpCtx) {
  return ShowMessageDialogAtHelp(x, y, msg, kind, buttons, helpCtx, {});
}

TModalResult ShowInfoDialog(const std::string& msg) { return ShowInfoDialogAt(-1, -1, msg); }

TModalResult ShowInfoDialogAt(int32_t x, int32_t y, const std::string& msg) {
  // mtCustom gives a box without an icon, titled with the application's name.
  return ShowMessageDialogAt(x, y, msg, mtCustom, {mbOK}, 0);
}
