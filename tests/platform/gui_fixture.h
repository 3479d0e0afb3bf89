#pragma once
// Shared pieces of the control-tree tests: the application objects and a
// control that records the messages it gets. Synthetic Qt input for the
// back-end's tests is in qt/qt_input.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms.h"

class GuiTest : public testing::Test {
 protected:
  void SetUp() override { InitializeForms(); }
  void TearDown() override {
    Application->OnMessage = {};
    Application->OnShortCut = {};
    Application->OnException = {};
    Application->OnIdle = {};
    ReleaseCapture();
  }
  // Handles queued messages until Done answers true or a second passes.
  static bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
    }
    return true;
  }
  // Handles queued messages for Ms milliseconds.
  static void PumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) Application->ProcessMessages();
  }
};

// Records every message of interest; Handler may answer or throw.
class TRecorder : public TCustomControl {
 public:
  explicit TRecorder(TComponent* owner) : TCustomControl(owner) {}
  std::vector<TMessage> Messages;
  std::vector<uint32_t> Recorded;          // message numbers to keep; empty: mouse, capture and keys
  std::function<bool(TMessage&)> Handler;  // true: handled, no inherited handling
  TRect Margins;                           // non-client band: left, top, right, bottom widths

  std::vector<TMessage> Of(uint32_t msg) const {
    std::vector<TMessage> out;
    for (const TMessage& m : Messages)
      if (m.Msg == msg) out.push_back(m);
    return out;
  }

  void WndProc(TMessage& message) override {
    if (message.Msg == WM_NCCALCSIZE) {
      auto* r = reinterpret_cast<TRect*>(message.LParam);
      r->Left += Margins.Left;
      r->Top += Margins.Top;
      r->Right -= Margins.Right;
      r->Bottom -= Margins.Bottom;
      return;
    }
    bool keep = Recorded.empty() ? ((message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) ||
                                    (message.Msg >= WM_NCMOUSEMOVE && message.Msg <= WM_NCXBUTTONDBLCLK) ||
                                    message.Msg == WM_CAPTURECHANGED || message.Msg == WM_KEYDOWN ||
                                    message.Msg == WM_CHAR)
                                 : std::find(Recorded.begin(), Recorded.end(), message.Msg) != Recorded.end();
    if (keep) Messages.push_back(message);
    if (Handler && Handler(message)) return;
    TCustomControl::WndProc(message);
  }
};

// A shown form at (40, 50), 320 x 240, with a recording control at (20, 30),
// 100 x 80 on it whose non-client band is ControlMargins wide.
class RecorderFormTest : public GuiTest {
 protected:
  explicit RecorderFormTest(TRect controlMargins = {}) : ControlMargins(controlMargins) {}
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 320, 240);
    Control = new TRecorder(Form.get());
    Control->Margins = ControlMargins;
    Control->SetBounds(20, 30, 100, 80);
    Control->SetParent(Form.get());
    Form->Show();
  }
  TRect ControlMargins;
  std::unique_ptr<TForm> Form;
  TRecorder* Control = nullptr;
};
