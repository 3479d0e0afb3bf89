#pragma once
// Shared pieces of the organiser strip tests: a shown form over the real
// global Images with undo, documents built to order (titles, phases of given
// frame counts, heading images, delays), synthetic mouse and key input that
// carries Shift, a popup menu that records where it was opened, a paint into
// a buffer, and stored pictures (tests/controls/data/golden/<name>.raw, raw
// rows of blue, green, red, alpha, top row first; PICTAVO_UPDATE_GOLDENS=1
// writes them anew after an intended change: look at them before keeping).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/image_defaults.h"
#include "foundation/help.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/menus.h"
#include "platform/tablet_events.h"
#include "raster/display_pixels.h"
#include "tests/support/stored_pictures.h"
#include "tests/widgets/mouse_reset.h"
#include "widgets/appearance.h"
#include "widgets/input_form.h"
#include "widgets/scrolling.h"
#include "widgets/widget.h"
#include "widgets/widget_messages.h"
#include "tests/support/test_folders.h"

namespace strip_test {

// Records every opening instead of showing a menu.
class TRecordingMenu : public TPopupMenu {
 public:
  explicit TRecordingMenu(TComponent* owner) : TPopupMenu(owner) {}
  void Popup(int32_t x, int32_t y) override {
    ++Count;
    Point = TPoint{x, y};
    Component = PopupComponent;
  }
  int32_t Count = 0;
  TPoint Point;
  TComponent* Component = nullptr;
};

inline LPARAM At(int32_t x, int32_t y) { return PointToLParam(TPoint{x, y}); }

class StripTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeTextTables();
    InitializeHelp();
    InitializeUndo();
    InitializeImages();
    InitializeForms();
    InitializeAppearance();
    ImageDefaults.Width = 8;
    ImageDefaults.Height = 6;
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 640, 400);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    SetInputResponder({});
    ResetMouseState();
    AutoScroll()->Stop();
    Form.reset();
    FinalizeImages();
    FinalizeUndo();
    FinalizeHelp();
  }

  // A new image at the end titled Title with one phase per entry of Frames
  // (that many frames each, 32 x 24, each frame's delay 100 ms + 10 x its
  // index); selected alone.
  TImage* AddImage(const std::string& title, const std::vector<int32_t>& frames, bool heading = false) {
    const int32_t index = Images->GetImageCount();
    Images->NewImage(index, false, false, nfBlank);
    TImage* image = Images->GetImage(index);
    image->Title = title;
    for (size_t p = 0; p < frames.size(); ++p) {
      image->InsertNewPhase(int32_t(p), false, nfBlank);
      TPhase* phase = image->GetPhase(int32_t(p));
      for (int32_t f = 0; f < frames[p]; ++f) {
        phase->InsertNewFrame(f, nfBlank);
        TFrame* frame = phase->GetFrame(f);
        frame->Picture->SetSize(32, 24);
        frame->Picture->Fill(TRGBA{uint8_t(40 * p), uint8_t(200 - 30 * f), 120, 255});
        frame->Delay = 100.0 + 10 * f;
      }
      phase->SetFrameSelection({0, frames[p] > 0 ? 1 : 0, 0});
    }
    if (heading) image->SetIsHeading(true);
    image->SetPhaseSelection({0, frames.empty() ? 0 : 1, 0});
    Images->SetImageSelection({index, 1, index});
    image->History->ClearUndo();
    return image;
  }

  template <typename T>
  T* Place(int32_t left, int32_t top, int32_t width, int32_t height) {
    T* strip = new T(Form.get());
    strip->SetBounds(left, top, width, height);
    strip->SetParent(Form.get());
    strip->SetVisible(true);
    Application->ProcessMessages();
    return strip;
  }

  // Mouse input with Shift held or not (the messages' key flags).
  static void Press(TWinControl* c, int32_t x, int32_t y, bool shift = false, TMouseButton b = mbLeft) {
    const uint32_t msg = b == mbRight ? WM_RBUTTONDOWN : b == mbMiddle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    const uint32_t held = b == mbRight ? MK_RBUTTON : b == mbMiddle ? MK_MBUTTON : MK_LBUTTON;
    c->Perform(msg, held | (shift ? uint32_t(MK_SHIFT) : 0u), At(x, y));
  }
  static void Move(TWinControl* c, int32_t x, int32_t y, bool shift = false, TMouseButton b = mbLeft) {
    const uint32_t held = b == mbRight ? MK_RBUTTON : b == mbMiddle ? MK_MBUTTON : MK_LBUTTON;
    c->Perform(WM_MOUSEMOVE, held | (shift ? uint32_t(MK_SHIFT) : 0u), At(x, y));
  }
  static void Release(TWinControl* c, int32_t x, int32_t y, bool shift = false, TMouseButton b = mbLeft) {
    const uint32_t msg = b == mbRight ? WM_RBUTTONUP : b == mbMiddle ? WM_MBUTTONUP : WM_LBUTTONUP;
    c->Perform(msg, shift ? uint32_t(MK_SHIFT) : 0u, At(x, y));
  }
  static void Click(TWinControl* c, int32_t x, int32_t y, bool shift = false) {
    Press(c, x, y, shift);
    Release(c, x, y, shift);
  }
  // A key typed into the control's window through the key pipeline.
  static void Key(TWinControl* c, uint16_t key, bool shift = false) {
    TShiftState s;
    if (shift) s.Include(ssShift);
    if (shift) SendSyntheticKey(c, true, VK_SHIFT, s);
    SendSyntheticKey(c, true, key, s);
    SendSyntheticKey(c, false, key, s);
    if (shift) SendSyntheticKey(c, false, VK_SHIFT, TShiftState());
  }
  static void Wheel(TWinControl* c, int32_t delta) {
    c->Perform(CM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0);
  }

  // The strip's painting of its whole client area into a buffer.
  static std::unique_ptr<TDisplayPixels> Paint(TWidget* w) {
    auto buffer = std::make_unique<TDisplayPixels>(w->ClientWidth(), w->ClientHeight());
    buffer->Clear();
    w->PaintClient(buffer.get());
    return buffer;
  }

  static std::string GoldenPath(const std::string& name) {
    return std::string(TestSourceDir()) + "/tests/controls/data/golden/" + name + ".raw";
  }
  // The picture against the stored one, or stored anew on request.
  static void ExpectGolden(const TPixels& p, const std::string& name) {
    test_support::ExpectStoredPicture(p, GoldenPath(name), name);
  }

  std::unique_ptr<TForm> Form;
};

}  // namespace strip_test
