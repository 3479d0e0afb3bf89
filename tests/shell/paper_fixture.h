#pragma once
// Shared pieces of the paper tests: the dialog over the program's units,
// typing into its boxes with synthetic keys, scripted answers for the input
// box, the message boxes and the file dialogs, and small pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/image_defaults.h"
#include "foundation/standard_folders.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "raster/pixels.h"
#include "shell/paper_properties_form.h"
#include "shell/paper_styles.h"
#include "widgets/input_form.h"
#include "tests/support/test_folders.h"

namespace paper_test {

namespace fs = std::filesystem;

// A picture whose every pixel differs from its neighbours, half of them translucent.
inline std::unique_ptr<TPixels> Pattern(int32_t width, int32_t height) {
  auto p = std::make_unique<TPixels>(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *p->PixelAt(x, y) = MakePixel(uint8_t(x * 37 + y), uint8_t(y * 53 + 7), uint8_t(x * y + 90),
                                    uint8_t((x + y) % 2 ? 255 : 128));
  return p;
}

inline bool SamePixels(const TPixels& a, const TPixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x) {
      const TBGRA p = *a.PixelAt(x, y), q = *b.PixelAt(x, y);
      if (p.R != q.R || p.G != q.G || p.B != q.B || p.A != q.A) return false;
    }
  return true;
}

// Writes Picture as a one-frame document.
inline void WritePicture(const std::string& path, const TPixels& picture) {
  TImages document(false);
  document.NewImage(0, true, true, nfBlank);
  document.CurrentFrame->Setup(const_cast<TPixels*>(&picture), 0xFFFFFF, {0, 0}, nullptr);
  document.SaveToFile(path, false);
}

class PaperTest : public dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dir = fs::temp_directory_path() / ("pictavo_paper_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    SetInputResponder([this](const std::string&, const std::string&, std::string& value) {
      Offered.push_back(value);
      if (!InputAnswer) return false;
      value = InputAnswer;
      return true;
    });
    SetMessageDlgResponder([this](const TMessageDlgRequest& request) {
      Questions.push_back(request.Text);
      return MessageAnswer;
    });
    SetFileDialogResponder([this](TOpenDialog& dialog) {
      DialogTitles.push_back(dialog.Title);
      if (FileAnswer.empty()) return false;
      dialog.FileName = FileAnswer;
      dialog.Files = {FileAnswer};
      return true;
    });
    // The program's rendered pictures, for the flat buttons.
    SavedImagesFolder = ImagesFolder;
    ImagesFolder = std::string(TestBinaryDir()) + "/Images/";
    Form = std::make_unique<TPaperPropertiesForm>(nullptr);
    SavedDefaults = {ImageDefaults.Width, ImageDefaults.Height, ImageDefaults.PaperColor,
                     ImageDefaults.PaperFileName, ImageDefaults.PaperLayout};
  }
  void TearDown() override {
    Form.reset();
    // The defaults flag changes the new-frame defaults: later tests expect the usual ones.
    ImageDefaults.Width = SavedDefaults.Width, ImageDefaults.Height = SavedDefaults.Height;
    ImageDefaults.PaperColor = SavedDefaults.PaperColor;
    ImageDefaults.PaperFileName = SavedDefaults.PaperFileName;
    ImageDefaults.PaperLayout = SavedDefaults.PaperLayout;
    ImageDefaults.SetPaperGraphic(nullptr);
    ImagesFolder = SavedImagesFolder;
    SetInputResponder({});
    SetMessageDlgResponder({});
    SetFileDialogResponder({});
    DialogTest::TearDown();
    std::error_code error;
    fs::remove_all(Dir, error);
  }
  struct TSavedDefaults {
    int32_t Width, Height;
    TColor PaperColor;
    std::string PaperFileName;
    TPaperLayout PaperLayout;
  } SavedDefaults{};
  // Both sizes given in pixels, white paper, no picture.
  void Preset(int32_t width, int32_t height) {
    Form->PaperWidth = width, Form->IsWidthSet = true, Form->IsWidthPercent = false;
    Form->PaperHeight = height, Form->IsHeightSet = true, Form->IsHeightPercent = false;
    Form->PaperColor = 0xFFFFFF;
    Form->Layout = plNone;
    Form->LayoutFileName.clear();
    Form->LayoutGraphic = nullptr;
  }
  // Focuses the box and types Text over what it holds, key by key.
  static void TypeOver(TEdit* edit, const std::string& text) {
    Focus(edit);
    edit->SelectAll();
    SendSyntheticKey(edit, VK_DELETE, "");
    for (char c : text) {
      uint16_t vk = c >= '0' && c <= '9' ? uint16_t(c) : c == '%' ? uint16_t('5') : uint16_t(c);
      SendSyntheticKey(edit, vk, std::string(1, c));
    }
  }
  // A press on a windowless control of the form.
  void Press(TControl* control) { ClickAt(Form.get(), {control->Left() + 5, control->Top() + 5}); }
  std::vector<std::string> StyleNames() const {
    std::vector<std::string> names;
    for (const TPaperStyle& s : PaperStyleList) names.push_back(s.Name);
    return names;
  }

  fs::path Dir;
  std::string SavedImagesFolder;
  std::unique_ptr<TPaperPropertiesForm> Form;
  // The scripted answers and what was asked.
  const char* InputAnswer = nullptr;
  TModalResult MessageAnswer = mrNo;
  std::string FileAnswer;
  std::vector<std::string> Offered, Questions, DialogTitles;
};

}  // namespace paper_test
