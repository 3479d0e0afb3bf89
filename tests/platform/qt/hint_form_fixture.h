#pragma once
// A form for the hint tests: a panel with a hint holding a windowless button
// with a hint of its own, and a quiet control without any, beside it.
#include <memory>

#include "tests/platform/qt/qt_input.h"

class HintFormTest : public GuiTest {
 protected:
  // Builds and shows the form, then rests the mouse over the quiet control.
  void ShowHintForm(bool showHint) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 320, 240);
    if (showHint) Form->SetShowHint(true);
    Panel = new TRecorder(Form.get());
    Panel->SetBounds(10, 10, 200, 150);
    Panel->SetParent(Form.get());
    Panel->SetHint("Panel|The panel's long hint");
    Button = new TGraphicControl(Form.get());
    Button->SetBounds(20, 20, 40, 30);
    Button->SetParent(Panel);
    Button->SetHint("Button|Presses the button");
    Quiet = new TRecorder(Form.get());
    Quiet->SetBounds(220, 10, 80, 80);
    Quiet->SetParent(Form.get());
    Form->Show();
    MoveTo(Quiet, {1, 1});  // a start without a hint under the mouse
  }
  // The mouse moves to a point of Control's window, then the loop goes idle.
  void MoveTo(TWinControl* control, QPoint point) {
    SendMouse(control, QEvent::MouseMove, point);
    ApplicationIdle();
  }
  std::unique_ptr<TForm> Form;
  TRecorder* Panel = nullptr;
  TGraphicControl* Button = nullptr;
  TRecorder* Quiet = nullptr;
};
