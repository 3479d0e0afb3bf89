// A form holding each kind of button and list control, and the open dialog
// previewing an animated GIF, held on the screen for a look. Run only when
// PICTAVO_SHOT_SECONDS is set, under a real display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "document/formats/gif_writer.h"
#include "document/frames.h"
#include "document/phases.h"
#include "foundation/help.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/text_tables.h"
#include "foundation/timers.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/streams.h"
#include "platform/timer.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "widgets/appearance.h"
#include "widgets/browser.h"
#include "widgets/command.h"
#include "widgets/command_controls.h"
#include "widgets/drop_down_button.h"
#include "widgets/file_dialogs.h"
#include "widgets/flat_button.h"
#include "widgets/label_gadget.h"
#include "widgets/lookup_combo_box.h"
#include "widgets/pixels_button.h"
#include "widgets/skin.h"
#include "widgets/toggle_tool_button.h"
#include "widgets/tool_button.h"
#include "widgets/tool_skin.h"
#include "widgets/widget.h"

namespace fs = std::filesystem;

namespace {

// Builds two scenes to be looked at rather than asserted on: a form of command-driven controls and
// an open dialog with sample pictures. Each takes its hold time from the environment and skips
// when that is unset, zero or not a number, as atoi then gives 0. Otherwise it starts the units it
// needs, writes its pictures to a temporary folder named after the process, keeps messages flowing
// until the time is up, and removes the folder once the windows are gone.
int32_t ShotSeconds() {
  const char* seconds = std::getenv("PICTAVO_SHOT_SECONDS");
  return seconds ? std::atoi(seconds) : 0;
}

// Pumps messages instead of sleeping through the hold, so the form keeps painting and answering
// the mouse. The steady clock ignores changes to the system time, and the short sleep keeps the
// loop from taking a whole processor.
void Hold(int32_t seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    ::usleep(10000);
  }
}

// A swatch thumbnail of one hue.
class TSwatchItem : public TBrowserItem {
 public:
  TSwatchItem(TBrowser* browser, TRGBA color) : TBrowserItem(browser), Color(color) {}
  TRGBA Color;
  // The size is set before the fill so that the whole thumbnail is coloured, and the frame goes on
  // last so that the fill does not cover it.
  void RenderThumbnail() override {
    Thumbnail->SetSize(40, 30);
    Thumbnail->Fill(Color);
    Thumbnail->FrameRect({0, 0, 40, 30}, MakeRGBA(0, 0, 0, 255));
  }
};

void SavePNG(TPixels& pixels, const fs::path& path) {
  TPNGImage png;
  png.Assign(&pixels);
  png.SaveToFile(path.string());
}

// A four-state strip of a plus sign in grey levels, W x W a state.
void SaveStrip(const fs::path& path, int32_t w) {
  TPixels strip(4 * w, w);
  strip.Fill(MakeRGBA(0, 0, 0, 0));
  const uint8_t levels[4] = {60, 20, 0, 150};
  for (int32_t i = 0; i < 4; ++i) {
    TRGBA ink = MakeRGBA(levels[i], levels[i], levels[i], 255);
    // The upright bar, then the level one, each two pixels thick at any w. With w 16 and i 1 the
    // upright bar runs from x 23 to 25 and y 2 to 14. The two-pixel margin keeps the signs of
    // neighbouring states apart.
    strip.FillRect({i * w + w / 2 - 1, 2, i * w + w / 2 + 1, w - 2}, ink);
    strip.FillRect({i * w + 2, w / 2 - 1, i * w + w - 2, w / 2 + 1}, ink);
  }
  SavePNG(strip, path);
}

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
TEST(DISABLED_ControlsShot, AFormWithEachKindOfControl) {
  const int32_t seconds = ShotSeconds();
  // The skip leaves the test before any unit is started or folder made, so nothing needs undoing.
  if (!seconds) GTEST_SKIP() << "set PICTAVO_SHOT_SECONDS to hold the form on the screen";
  InitializeTextTables();
  InitializeHelp();
  InitializeForms();
  InitializeAppearance();
  InitializeTimers();
  InitializeSkins();
  InitializeCommands();
  InitializeToggleToolButtons();
  // The process id keeps runs at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("pictavo_shot_" + std::to_string(::getpid()));
  fs::create_directories(root / "Resources");
  fs::create_directories(root / "Tools");
  // The flat button's PLUS and the skin's Tools\Plus.png name the strips written below this
  // folder, so both must be there before the controls draw.
  ImagesFolder = root.string() + "/";
  SaveStrip(root / "Resources" / "PLUS.png", 16);
  SaveStrip(root / "Tools" / "Plus.png", 64);
  {
    auto command = [](const char* id, const char* caption) {
      return new TCommand(RootCommandCategory, id, caption, caption, "", {}, {}, {});
    };
    TCommand* grid = command("View|Grid", "&Grid");
    grid->SetChecked(true);
    TCommand* marks = command("View|Marks", "&Marks");
    TCommand* save = command("File|Save", "&Save");
    // The disabled command is given to a tool button and a check box, so that look appears in both
    // kinds of control; the checked grid command is shared in the same way.
    save->SetEnabled(false);
    TCommand* small = command("Size|Small", "S&mall");
    TCommand* large = command("Size|Large", "&Large");
    large->SetChecked(true);
    // Declared before the form and so destroyed after it: the buttons that point to this skin go
    // first.
    TToolSkin skin("Tools\\Plus.png", 100);

    TForm form(nullptr);
    form.SetCaption("Pictavo controls");
    form.SetBounds(20, 20, 520, 360);
    form.SetColor(clBtnFace);
    auto* bar = new TWidget(&form);
    bar->SetParent(&form);
    bar->SetBounds(8, 8, 500, 60);
    bar->SetVisible(true);
    int32_t x = 8;
    // Lays controls out from left to right. Each call moves x on by the width and a gap of 6, so a
    // 24 wide button at 8 puts the next one at 38.
    auto place = [&](TControl* c, int32_t w, int32_t h) {
      c->SetParent(bar);
      c->SetBounds(x, 8, w, h);
      x += w + 6;
    };
    for (TCommand* c : {grid, marks, save}) {
      auto* b = new TToolButton(&form);
      b->SetCommand(c);
      int32_t w, h;
      // Measured once the command is set, so the size is that of the button as it will be shown.
      b->GetPreferredSize(w, h);
      place(b, w + 8, h);
    }
    auto* skinned = new TToolButton(&form);
    skinned->SetCommand(marks);
    skinned->SetSkin(&skin);
    place(skinned, 24, 24);
    auto* toggle = new TToggleToolButton(&form);
    toggle->SetCommand(grid);
    toggle->SetSkin(&skin);
    place(toggle, 24, 24);
    auto* flat = new TFlatButton(&form);
    flat->SetResourceName("PLUS");
    place(flat, 24, 24);
    auto* pixels = new TPixelsButton(&form);
    place(pixels, 24, 24);
    TPixels swatch(16, 16);
    swatch.Fill(MakeRGBA(40, 120, 220, 255));
    pixels->SetPicture(&swatch, clWhite);
    pixels->SetChecked(true);
    auto* drop = new TDropDownButton(&form);
    // Placed by hand because it gets its parent before it is measured. It is the last in the row,
    // so x is not moved on.
    drop->SetParent(bar);
    int32_t dw, dh;
    drop->GetPreferredSize(dw, dh);
    drop->SetBounds(x, 8, dw, dh);
    drop->SetVisible(true);

    // Starts below the bar, which ends at 8 + 60 = 68. Four rows of 24 bring y to 176, which puts
    // the combo box at 184.
    int32_t y = 80;
    for (TCommand* c : {grid, save}) {
      auto* box = new TCommandCheckBox(&form);
      box->SetParent(&form);
      box->SetBounds(16, y, 140, 20);
      box->SetCommand(c);
      y += 24;
    }
    for (TCommand* c : {small, large}) {
      auto* radio = new TCommandRadioButton(&form);
      radio->SetParent(&form);
      radio->SetBounds(16, y, 140, 20);
      radio->SetCommand(c);
      y += 24;
    }
    auto* combo = new TLookupComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(16, y + 8, 160, 22);
    combo->SetItems({"Chalk", "Charcoal", "Crayon", "Felt pen", "Pencil"});
    combo->SetItemIndex(1);

    auto* browser = new TBrowser(&form);
    browser->SetParent(&form);
    browser->SetBorder(true);
    browser->SetBounds(200, 80, 300, 250);
    browser->SetVisible(true);
    browser->BeginUpdate();
    // The colours stay within a byte up to the last item: at i 23 they are 230, 25 and 241.
    for (int32_t i = 0; i < 24; ++i)
      new TSwatchItem(browser, MakeRGBA(uint8_t(i * 10), uint8_t(255 - i * 10), uint8_t(80 + i * 7), 255));
    browser->EndUpdate();
    browser->SetItemIndex(4);
    form.Show();
    Hold(seconds);
  }
  // The form, its controls and the skin went with the block above, so no control is left using
  // these units. They are closed in the reverse of the order they were started in.
  FinalizeToggleToolButtons();
  FinalizeCommands();
  FinalizeSkins();
  FinalizeTimers();
  FinalizeHelp();
  fs::remove_all(root);
}

TEST(DISABLED_ControlsShot, TheOpenDialogPreviewsAnAnimatedGIF) {
  const int32_t seconds = ShotSeconds();
  if (!seconds) GTEST_SKIP() << "set PICTAVO_SHOT_SECONDS to hold the dialog on the screen";
  InitializeTextTables();
  InitializeUndo();
  InitializeForms();
  InitializeAppearance();
  const fs::path root = fs::temp_directory_path() / ("pictavo_shot_gif_" + std::to_string(::getpid()));
  fs::create_directories(root);
  // A ball bouncing over eight frames.
  TPhase phase;
  for (int32_t i = 0; i < 8; ++i) {
    auto* frame = new TFrame;
    TPixels picture(64, 64);
    picture.Fill(MakeRGBA(250, 250, 240, 255));
    // The ball's top runs 6, 15, 24, 33, 42 and back through 33, 24 and 15, so the eighth frame
    // leads into the first without a jump.
    int32_t top = 6 + (i < 4 ? i : 8 - i) * 9;
    picture.FillEllipse(20, top, 44, top + 24, MakeRGBA(220, 60, 40, 255), true);
    // Drawn after the ball, so the ground stays in front when the lowest frame reaches past it.
    picture.FillRect({4, 58, 60, 61}, MakeRGBA(60, 60, 60, 255));
    frame->Setup(&picture, clWhite, TPoint{0, 0}, nullptr);
    frame->Delay = 90;
    // The phase takes ownership of the frame here; i equals the number of frames already in, so
    // each one is added at the end.
    phase.InsertFrame(i, std::unique_ptr<TFrame>(frame));
  }
  TMemoryStream stream;
  WriteGIFPhase(phase, true, stream);
  stream.SaveToFile((root / "bounce.gif").string());
  TPixels still(48, 32);
  still.Fill(MakeRGBA(40, 120, 220, 255));
  SavePNG(still, root / "still.png");
  {
    std::ofstream broken((root / "broken.gif").string(), std::ios::binary);
    // A GIF signature with only four bytes after it, fewer than the seven of the screen descriptor
    // that must follow, gives the dialog a file it cannot decode.
    broken << "GIF89a\xff\xff\xff\x7f";
  }
  {
    TFileOpenDialog dialog(nullptr);
    dialog.Filter = "Pictures|*.gif;*.png|All files|*.*";
    dialog.InitialDir = root.string();
    dialog.FileName = (root / "bounce.gif").string();
    // Closes the dialog after the hold.
    TTimer closer(nullptr);
    // The timer counts in milliseconds. It stands in for Hold here, because Execute does not
    // return until the dialog closes.
    closer.SetInterval(uint32_t(seconds) * 1000);
    struct TClose {
      TFileOpenDialog* Dialog;
      void Tick(TObject* sender) {
        // Stopped first, so that the timer does not ask for the close a second time.
        static_cast<TTimer*>(sender)->SetEnabled(false);
        Dialog->CloseDialog();
      }
    } close{&dialog};
    closer.SetOnTimer(TNotifyEvent(&close, &TClose::Tick));
    closer.SetEnabled(true);
    dialog.Execute();
  }
  // The dialog is gone by now, so none of its previews still needs these files.
  fs::remove_all(root);
}

}  // namespace
