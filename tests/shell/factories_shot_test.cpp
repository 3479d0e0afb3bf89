// One control of every kind the factory set registers, in floating tool
// windows on a real display, captured for a person to look at. Runs only
// when PICTAVO_FACTORY_SHOT_FOLDER is set (and DISPLAY names an X server).
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controls/stamp_browser.h"
#include "foundation/geometry.h"
#include "foundation/standard_folders.h"
#include "platform/control_class.h"
#include "shell/factories.h"
#include "tests/shell/factories_fixture.h"
#include "tests/support/test_folders.h"
#include "widgets/dock.h"
#include "widgets/factory.h"
#include "widgets/skin.h"
#include "widgets/tool_window.h"

namespace {

using FactoryShot = ProgramFixture;

void Pump(int32_t milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_FactoryShot = FactoryShot;

TEST_F(DISABLED_FactoryShot, OneControlOfEachKindInToolWindows) {
  const char* folder = std::getenv("PICTAVO_FACTORY_SHOT_FOLDER");
  if (!folder) GTEST_SKIP() << "set PICTAVO_FACTORY_SHOT_FOLDER to capture the controls";
  // The pictures the build rendered.
  ImagesFolder = std::string(TestBinaryDir()) + "/Images/";
  StampsFolder = std::string(TestBinaryDir()) + "/Stamps/";
  BumpsFolder = std::string(TestBinaryDir()) + "/Textures/";
  if (Skins) Skins->InvalidateAll(nullptr);
  // The first factory of every control class, in registration order.
  std::vector<TFactory*> kinds;
  std::set<std::string> seen;
  for (TFactory* factory : Factories->Items)
    if (seen.insert(factory->ControlClass()->ClassName()).second) kinds.push_back(factory);
  // Rows of controls, each row a tool window of its own down the screen.
  const size_t perWindow = static_cast<size_t>(std::atoi(std::getenv("PICTAVO_FACTORY_SHOT_ROW") ?: "9"));
  std::vector<TToolWindow*> windows;
  for (size_t first = 0; first < kinds.size(); first += perWindow) {
    auto* box = static_cast<TToolWindow*>(Form->ToolWindowFactory->CreateControl());
    box->SetBounds(10, 10 + 90 * static_cast<int32_t>(windows.size()), 100, 60);
    box->ShowBox();
    box->UpdateBounds(dsAll);
    box->Relayout();
    TControl* last = nullptr;
    for (size_t i = first; i < std::min(kinds.size(), first + perWindow); ++i) {
      TControl* control = kinds[i]->CreateControl();
      // Each one dropped just right of the one before, on its middle line.
      const TPoint at =
          last ? box->ClientToScreen({last->Left() + last->Width() - 2, last->Top() + last->Height() / 2})
               : box->ClientToScreen({0, 0});
      EXPECT_TRUE(box->InsertControl(
          control, kinds[i], at,
          MakeBounds(at.X, at.Y - control->Height() / 2, control->Width(), control->Height())))
          << kinds[i]->Id();
      last = control;
      // A browser of one of the program's stamp folders, to show thumbnails.
      if (auto* browser = dynamic_cast<TStampBrowser*>(control))
        browser->SetFolder(StampsFolder + "Animals/");
    }
    windows.push_back(box);
  }
  Pump(300);
  int32_t top = 10;
  for (TToolWindow* box : windows) {
    box->SetBounds(10, top, box->Width(), box->Height());
    top += box->Height() + 6;
  }
  // The stamp browser makes its thumbnails one per tick.
  Pump(3000);
  const std::string command =
      "import -display \"$DISPLAY\" -window root \"" + std::string(folder) + "/controls.png\"";
  EXPECT_EQ(std::system(command.c_str()), 0);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
}

}  // namespace
