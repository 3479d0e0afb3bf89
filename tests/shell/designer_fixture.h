#pragma once
// What the Customize dialog tests share: the program's units, the two box
// factories the main form would register, the dialog itself, and message
// and input boxes answered from a script.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/dialogs.h"
#include "shell/designer_form.h"
#include "widgets/input_form.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

namespace designer_test {

// Message boxes answered in order; every text asked is kept.
struct TScriptedAnswers {
  std::deque<TModalResult> Answers;
  std::vector<TMessageDlgRequest> Asked;
  TModalResult Answer(const TMessageDlgRequest& request) {
    Asked.push_back(request);
    if (Answers.empty()) return mrCancel;
    TModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

class DesignerTest : public dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    new TToolBarFactory(nullptr, "ToolBar", "Tool bar", {}, {});
    new TToolWindowFactory(nullptr, "ToolWindow", "Tool window", {}, {});
    SetMessageDlgResponder([this](const TMessageDlgRequest& r) { return Messages.Answer(r); });
    // Floating boxes show beside a main window; small, so that they fit
    // beside it on the 800 x 600 screen.
    Main = std::make_unique<TForm>(nullptr);
    Main->SetBounds(0, 0, 400, 300);
    Application->SetMainForm(Main.get());
    Main->Show();
    Form = CreateDesignerForm(nullptr);
  }
  void TearDown() override {
    delete Form;
    Application->SetMainForm(nullptr);
    Main.reset();
    SetMessageDlgResponder({});
    SetInputResponder({});
    DialogTest::TearDown();
  }
  // Shows the dialog (design mode on) and lets it settle.
  void ShowDialog() {
    Form->Show();
    Application->ProcessMessages();
  }
  TToolBox* NewToolBar() {
    Form->ToolBarNewButton->Click();
    Application->ProcessMessages();
    return ToolBoxes->GetBox(ToolBoxes->BoxCount() - 1);
  }
  std::vector<std::string> BoxCaptions() const {
    std::vector<std::string> captions;
    for (TToolBox* box : ToolBoxes->Boxes) captions.push_back(box->Text());
    return captions;
  }
  // The middle of a tree node's row at X.
  static TPoint RowPoint(TTreeView* tree, TTreeNode* node, int32_t x) {
    TRect r = tree->DisplayRect(node);
    return {x, (r.Top + r.Bottom) / 2};
  }

  TScriptedAnswers Messages;
  std::unique_ptr<TForm> Main;
  TDesignerForm* Form = nullptr;
};

}  // namespace designer_test
