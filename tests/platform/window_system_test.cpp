// The control tree against a window system of the test's own: what it asks
// for, without Qt.
#include "platform/window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_fixture.h"
#include "platform/window_registry.h"

namespace {

std::string Text(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// Gives out handles and records what is asked of the windows.
class TRecordingWindowSystem : public TWindowSystem {
 public:
  std::vector<std::string> Calls;

  void CreateWindow(TWinControl& control, const TCreateParams&) override {
    Calls.push_back("create");
    TWindowAccess::Attach(&control, TWindowAccess::NewHandle(), nullptr);
  }
  void DestroyWindow(TWinControl& control) override {
    Calls.push_back("destroy");
    TWindowAccess::Gone(&control);
  }
  void PlaceWindow(TWinControl&) override {}
  void SetWindowTitle(TWinControl&, const std::string& title) override { Calls.push_back("title " + title); }
  void ShowWindow(TWinControl&, bool show) override { Calls.push_back(show ? "show" : "hide"); }
  void InvalidateWindow(TWinControl&, const TRect& area) override {
    Calls.push_back("invalidate " + Text(area));
  }
  void UpdateWindow(TWinControl&) override { Calls.push_back("update"); }
  bool WindowHasFocus(const TWinControl&) override { return false; }
  void GrabMouse(TWinControl*) override {}
  void ShowCursor(TWinControl&, int16_t cursor, const TCursorPicture*) override {
    Calls.push_back("cursor " + std::to_string(cursor));
  }
};

// Installs the recording system for one test and puts the real one back.
class WindowSystemTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetWindowSystem(&Recording);
  }
  void TearDown() override {
    SetWindowSystem(&Real);
    GuiTest::TearDown();
  }
  TWindowSystem& Real = WindowSystem();
  TRecordingWindowSystem Recording;
};

}  // namespace

TEST_F(WindowSystemTest, RepaintsAskedForLieInTheClientAreaInWindowCoordinates) {
  TForm form(nullptr);
  TRecorder control(&form);
  control.Margins = {2, 3, 0, 0};
  control.SetBounds(0, 0, 50, 40);
  control.SetParent(&form);
  control.HandleNeeded();
  ASSERT_TRUE(control.HandleAllocated());
  Recording.Calls.clear();
  control.InvalidateRect({0, 0, 100, 100});  // clipped to the client area
  control.InvalidateRect({4, 4, 4, 9});      // empty: nothing asked
  control.InvalidateNC({0, 0, 50, 3});       // the band, as it is
  control.Invalidate();
  EXPECT_EQ(Recording.Calls, (std::vector<std::string>{"invalidate 2,3,50,40", "invalidate 0,0,50,3",
                                                       "invalidate 2,3,50,40"}));
  // Freeing the window forgets its handle.
  Recording.Calls.clear();
  HWND handle = control.WindowHandle();
  ASSERT_EQ(FindControl(handle), &control);
  control.DestroyHandle();
  EXPECT_FALSE(control.HandleAllocated());
  EXPECT_EQ(FindControl(handle), nullptr);
  EXPECT_EQ(Recording.Calls, (std::vector<std::string>{"destroy"}));
}
