/*
 * Checks the splash window and the About dialog: how long the splash lives, how both take their
 * size, what they paint with and without a picture, and which keys close the dialog. The fixture
 * points the global ImagesFolder at a temporary folder, so a window has a picture only if the test
 * calls WritePNG before making it. Paint then draws the form into plain memory, where single
 * pixels can be read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/command_line.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_consts.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/create_params.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "raster/pixels.h"
#include "raster/png_image.h"
#include "shell/about_form.h"
#include "shell/picture_view.h"
#include "shell/splash_form.h"
#include "shell/unit_startup.h"

namespace {

namespace fs = std::filesystem;

class SplashAboutTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitializeUnits());
    ParseCommandLine({});
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    Folder = fs::temp_directory_path() / ("pictavo_splash_" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    SavedImages = ImagesFolder;
    ImagesFolder = Folder.string() + "/";
  }
  void TearDown() override {
    // The global path is put back before its folder is deleted and the units shut down.
    ImagesFolder = SavedImages;
    fs::remove_all(Folder);
    FinalizeUnits();
  }
  // A PNG of one colour with a red top-left pixel.
  void WritePNG(const char* name, int32_t width, int32_t height) {
    TPixels pixels(width, height);
    pixels.Fill(TRGBA{0, 0, 255, 255});
    // TBGRA lists blue first and TRGBA red first, so 0, 0, 255 is red here but blue in the fill
    // above.
    pixels.SetPixel(0, 0, TBGRA{0, 0, 255, 255});
    // A green last pixel marks the far corner, which tells a clipped picture from a scaled one.
    pixels.SetPixel(width - 1, height - 1, TBGRA{0, 255, 0, 255});
    TPNGImage png;
    png.Assign(&pixels);
    png.SaveToFile((Folder / name).string());
  }
  // The form's client painting.
  static std::vector<uint8_t> Paint(TWinControl* form, TCanvas*& canvas, std::vector<uint8_t>& bits) {
    TRect client = form->ClientRect();
    bits.assign(size_t(client.Width()) * client.Height() * 4, 0);
    // The canvas draws straight into the bytes of bits, four for each pixel. The caller deletes
    // the canvas, and must neither resize nor drop bits before that.
    canvas = new TCanvas(TSurface{bits.data(), client.Width(), client.Height()});
    form->Perform(WM_PAINT, reinterpret_cast<WPARAM>(canvas), 0);
    return bits;
  }
  fs::path Folder;
  std::string SavedImages;
};

TEST_F(SplashAboutTest, TheSplashIsGoneThreeSecondsAfterItWasMade) {
  // Not deleted by the test: the splash frees itself and clears this global, which the last check
  // confirms.
  SplashForm = new TSplashForm(nullptr);
  SplashForm->Show();
  bool freed = false;
  // Once the form is gone it cannot be asked, so this listener notes its removal in a flag that
  // lives outside it.
  struct Watch : TComponent {
    bool* Freed;
    explicit Watch(bool* freed) : TComponent(nullptr), Freed(freed) {}
    void Notification(TComponent*, TOperation operation) override {
      if (operation == opRemove) *Freed = true;
    }
  } watch(&freed);
  SplashForm->FreeNotification(&watch);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
  // Messages have to be pumped for the splash to time out. Stopping at 2800 ms leaves 200 ms
  // before the three seconds are up; the second loop waits until 4000 ms at most.
  while (elapsed() < std::chrono::milliseconds(2800)) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(SplashForm, nullptr);
  EXPECT_FALSE(freed);
  while (!freed && elapsed() < std::chrono::milliseconds(4000)) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(freed);
  EXPECT_EQ(SplashForm, nullptr);
}

TEST_F(SplashAboutTest, TheSplashPictureSitsTopLeftClippedToTheWindow) {
  WritePNG(SplashPictureName, 600, 400);
  TSplashForm splash(nullptr);
  EXPECT_EQ(splash.BorderStyle(), bsNone);
  EXPECT_EQ(splash.ClientWidth(), 560);
  EXPECT_EQ(splash.ClientHeight(), 333);
  ASSERT_NE(splash.Image->Picture(), nullptr);
  std::vector<uint8_t> bits;
  TCanvas* canvas = nullptr;
  Paint(&splash, canvas, bits);
  EXPECT_EQ(canvas->GetPixel(0, 0), clRed);
  // The picture's green corner is at (599, 399), beyond the 560 x 333 window. Scaled to fit it
  // would show here; clipped, this pixel stays blue.
  EXPECT_EQ(canvas->GetPixel(559, 332), clBlue);
  delete canvas;
}

// A window manager that titles every window names it, and one that knows
// window types leaves it alone as a splash.
TEST_F(SplashAboutTest, TheSplashWindowIsNamedAfterTheProgramAndSaysItIsASplash) {
  // A derived class can call CreateParams itself and hand out the filled structure for the checks.
  struct TProbe : TSplashForm {
    using TSplashForm::TSplashForm;
    TCreateParams Params() {
      TCreateParams params;
      CreateParams(params);
      return params;
    }
  } splash(nullptr);
  const TCreateParams params = splash.Params();
  EXPECT_EQ(params.Caption, std::string(txtProgramName));
  EXPECT_TRUE(params.Splash);
  EXPECT_EQ(params.Popup, TPopupKind::None);
}

TEST_F(SplashAboutTest, WithoutItsPictureAWindowStillShowsItsTexts) {
  TAboutForm about(nullptr);
  // No picture was written for this test, so the window keeps its width of 560 instead of taking
  // one from a picture.
  EXPECT_EQ(about.Image->Picture(), nullptr);
  EXPECT_EQ(about.ClientWidth(), 560);
  EXPECT_FALSE(about.Caption().empty());
  std::vector<uint8_t> bits;
  TCanvas* canvas = nullptr;
  Paint(&about, canvas, bits);
  // Text was drawn: some pixel differs from the face.
  const TColor face = canvas->GetPixel(2, 2);
  bool text = false;
  // Both loops stop at the first differing pixel; otherwise the next pixel of the face would set
  // the flag back to false.
  for (int32_t y = 0; y < about.ClientHeight() && !text; ++y)
    for (int32_t x = 0; x < about.ClientWidth() && !text; ++x) text = canvas->GetPixel(x, y) != face;
  EXPECT_TRUE(text);
  delete canvas;
}

TEST_F(SplashAboutTest, TheAboutDialogTakesItsPictureSizeAndClosesOnEnterEscOrSpace) {
  WritePNG(AboutPictureName, 320, 200);
  TAboutForm about(nullptr);
  EXPECT_EQ(about.ClientWidth(), 320);
  EXPECT_EQ(about.ClientHeight(), 200);
  struct Case {
    uint16_t Key;
    bool Closes;
  };
  for (const Case c :
       {Case{'A', false}, Case{VK_SPACE, true}, Case{VK_RETURN, true}, Case{VK_ESCAPE, true}}) {
    // The case before may have left mrOk behind, which would make a key that does nothing seem to
    // close the dialog.
    about.SetModalResult(mrNone);
    uint16_t key = c.Key;
    // The handler takes the key by reference and sets it to 0 when it has used it, so a letter
    // must come back unchanged.
    about.FormKeyDown(&about, key, {});
    EXPECT_EQ(about.ModalResult() == mrOk, c.Closes) << c.Key;
    EXPECT_EQ(key == 0, c.Closes) << c.Key;
  }
}

}  // namespace
