// Every command of the command list run in the situations a user meets:
// nothing may crash, and a step a command adds must undo to the document
// before it and redo to the one after it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/stamp_task.h"
#include "canvas/text_task.h"
#include "document/image_defaults.h"
#include "file_edit_fixture.h"
#include "foundation/undo.h"
#include "platform/desktop_services.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/printing.h"
#include "platform/timer.h"
#include "shell/commands.h"
#include "widgets/command.h"
#include "widgets/input_form.h"

namespace {

using file_edit_test::ProgramTest;

// Ends every modal form a command opens: with Enter in its focused box
// when Accept is set (cancelled when that leaves it open), else cancelled.
class TModalCloser {
 public:
  explicit TModalCloser(bool accept) : Accept(accept) {
    Timer.SetInterval(15);
    Timer.SetOnTimer(TNotifyEvent(this, &TModalCloser::Close));
    Timer.SetEnabled(true);
  }

 private:
  void Close(TObject*) {
    for (int32_t i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* form = Screen->Forms(i);
      if (!form->IsModal()) continue;
      if (Accept && Tries++ < 3) {
        SendSyntheticKey(form->ActiveControl() ? form->ActiveControl() : form, VK_RETURN, "\r");
      } else {
        form->SetModalResult(mrCancel);
        Tries = 0;
      }
    }
  }
  const bool Accept;
  int32_t Tries = 0;
  TTimer Timer{nullptr};
};

// Every frame's size, pixels, hot spot and delay, in order.
std::string Fingerprint() {
  std::string print;
  auto add = [&](int64_t value) { print += std::to_string(value) + ","; };
  add(Images->GetImageCount());
  for (int32_t i = 0; i < Images->GetImageCount(); ++i) {
    TImage* image = Images->GetImage(i);
    add(image->GetPhaseCount());
    for (int32_t p = 0; p < image->GetPhaseCount(); ++p) {
      TPhase* phase = image->GetPhase(p);
      add(phase ? phase->GetFrameCount() : -1);
      if (!phase) continue;
      for (int32_t f = 0; f < phase->GetFrameCount(); ++f) {
        TFrame* frame = phase->GetFrame(f);
        add(frame->HotSpot.X), add(frame->HotSpot.Y), add(int64_t(double(frame->Delay) * 1000));
        const TPixels* picture = frame->Picture.get();
        if (!picture) {
          add(-1);
          continue;
        }
        add(picture->Width), add(picture->Height);
        for (int32_t y = 0; y < picture->Height; ++y)
          for (int32_t x = 0; x < picture->Width; ++x) {
            const auto pixel = picture->GetPixel(x, y);
            add((int64_t(pixel.R) << 24) | (pixel.G << 16) | (pixel.B << 8) | pixel.A);
          }
      }
    }
  }
  return print;
}

class CommandWalkTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Small new frames: the situations are made afresh for every command.
    ImageDefaults.Width = 8;
    ImageDefaults.Height = 6;
    SetMessageDlgResponder([](const TMessageDlgRequest& request) {
      return request.Buttons.Contains(mbCancel) ? mrCancel : request.Buttons.Contains(mbNo) ? mrNo : mrOk;
    });
    SetFileDialogResponder([](TOpenDialog&) { return false; });
    SetInputResponder([](const std::string&, const std::string&, std::string&) { return false; });
    SetDesktopOpener([](const std::string&) { return true; });
    SavedPrint = SetPrintDialogResponder([](TPrintChoice&) { return false; });
  }
  void TearDown() override {
    SetPrintDialogResponder(SavedPrint);
    ProgramTest::TearDown();
  }

  // Runs Command as the menu would, or the context menu of Component, when
  // it is enabled.
  static void Run(TCommand* command, TComponent* component = nullptr) {
    command->SetComponent(component);
    command->Update();
    if (command->Enabled()) command->Execute(nullptr);
    command->SetComponent(nullptr);
    Application->ProcessMessages();
  }
  bool AcceptDialogs = false;
  TComponent* Strip = nullptr;  // the strip whose context menu runs the commands

  // Runs every command in the situation Make sets up afresh for each.
  void Walk(const std::string& situation, const std::function<void()>& make) {
    static const std::set<std::string> leaving = {"File|Exit", "File|SaveExit"};
    TModalCloser closer(AcceptDialogs);
    for (int32_t i = 0; i < CommandList->Count(); ++i) {
      TCommand* command = CommandList->Items(i);
      if (leaving.count(command->Id)) continue;
      SCOPED_TRACE(situation + ": " + command->Id);
      make();
      Application->ProcessMessages();
      TUndoHistory* history = Images->CurrentImage->History.get();
      const int32_t at = history->Current();
      Run(command, Strip);
      if (Images->GetImageCount() == 0 || Images->CurrentImage->History.get() != history) continue;
      if (history->Current() <= at) continue;
      // Undone to the document as made (a pending edit the command put in
      // is a step of its own), then redone to the end.
      const std::string after = Fingerprint();
      while (history->CanUndo()) Run(CommandSet->EditUndo);
      EXPECT_TRUE(Fingerprint() == Origin) << "undo did not bring the document back";
      while (history->CanRedo()) Run(CommandSet->EditRedo);
      EXPECT_TRUE(Fingerprint() == after) << "redo did not bring the command's result back";
    }
  }

  void Animation(int32_t phases, int32_t frames, TRangeSelection phase, TRangeSelection frame) {
    Documents({phases}, frames);
    Images->SetPhaseSelection(phase);
    Images->SetFrameSelection(frame);
    Origin = Fingerprint();
  }
  // One phase of square frames of the given sides, the middle one selected.
  void Sizes(const std::vector<int32_t>& sides) {
    Documents({1}, int32_t(sides.size()));
    TPhase* phase = Images->CurrentImage->GetPhase(0);
    for (size_t f = 0; f < sides.size(); ++f) {
      TPixels picture(sides[f], sides[f]);
      picture.Fill(TRGBA{uint8_t(40 * f), 90, 20, 255});
      phase->GetFrame(int32_t(f))->Setup(&picture, 0xFFFFFF, TPoint{}, nullptr);
    }
    Images->CurrentImage->History->ClearUndo();
    const int32_t middle = int32_t(sides.size()) / 2;
    Images->SetFrameSelection({middle, 1, middle});
    Origin = Fingerprint();
  }

  std::string Origin;  // the fingerprint of the situation as made
  TPrintDialogResponder SavedPrint;
};

// The last of two frames of the second phase of two: the steps past the end.
TEST_F(CommandWalkTest, TheLastFrameOfAPhase) {
  Walk("last frame", [&] { Animation(2, 2, {1, 1, 1}, {1, 1, 1}); });
}

TEST_F(CommandWalkTest, SeveralFramesSelected) {
  Walk("several frames", [&] { Animation(2, 2, {0, 1, 0}, {0, 2, 1}); });
}

// The dialogs answered with Enter, the questions with Yes or OK.
TEST_F(CommandWalkTest, DialogsAccepted) {
  AcceptDialogs = true;
  SetMessageDlgResponder(
      [](const TMessageDlgRequest& request) { return request.Buttons.Contains(mbYes) ? mrYes : mrOk; });
  SetInputResponder([](const std::string&, const std::string&, std::string&) { return true; });
  Walk("accepted", [&] { Animation(2, 2, {0, 2, 1}, {0, 1, 0}); });
}

TEST_F(CommandWalkTest, AFloatLiftedAndAFloatPasted) {
  Walk("lifted", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    Run(CommandSet->EditSelectAll);
  });
  Walk("pasted", [&] {
    Animation(1, 2, {0, 1, 0}, {1, 1, 1});
    Run(CommandSet->EditSelectAll);
    Run(CommandSet->EditCopy);
    Run(CommandSet->EditPasteAfter);
  });
}

TEST_F(CommandWalkTest, TextBeingTyped) {
  Walk("text", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    Run(CommandSet->ShapeText);
    if (auto* text = dynamic_cast<TTextTask*>(TextTask)) text->SetText("Hi");
  });
}

TEST_F(CommandWalkTest, AnIconOfSeveralSizesAndOnePixel) {
  Walk("sizes", [&] { Sizes({16, 32, 48}); });
  Walk("1 x 1", [&] { Sizes({1}); });
}

// From the context menus of the image, phase and frame strips.
TEST_F(CommandWalkTest, FromTheStrips) {
  const std::pair<const char*, TWinControl*> strips[] = {
      {"image strip", ImageStrip}, {"phase strip", PhaseStrip}, {"frame strip", FrameStrip}};
  for (const auto& [name, strip] : strips) {
    Strip = strip;
    Walk(name, [&] { Animation(3, 2, {1, 2, 1}, {1, 1, 1}); });
  }
}

// What deleting the only frame or the only phase leaves.
TEST_F(CommandWalkTest, AnImageWithoutFramesOrPhases) {
  Walk("no frame", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    Images->CurrentPhase->DeleteFrames(0, 1);
    Images->CurrentImage->History->ClearUndo();
    Origin = Fingerprint();
  });
  Walk("no phase", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    Images->CurrentImage->DeletePhases(0, 1);
    Images->CurrentImage->History->ClearUndo();
    Origin = Fingerprint();
  });
}

// One-picture mode takes its own paths through the edit and organiser
// commands.
TEST_F(CommandWalkTest, InOnePictureMode) {
  IsOnePicture = true;
  Walk("one picture", [&] { Animation(2, 2, {1, 1, 1}, {1, 1, 1}); });
  Walk("one picture float", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    Run(CommandSet->EditSelectAll);
  });
  Walk("one picture text", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    Run(CommandSet->ShapeText);
    if (auto* text = dynamic_cast<TTextTask*>(TextTask)) text->SetText("Hi");
  });
  Strip = FrameStrip;
  Walk("one picture frame strip", [&] { Animation(1, 3, {0, 1, 0}, {1, 1, 1}); });
}

// A stamp chosen, so that the stamp commands run too, and the file dialogs
// answered with its file (or a file to save to), so that the commands that
// read or write a file run.
TEST_F(CommandWalkTest, WithAStampChosen) {
  TImages list(false);
  list.NewImage(0, true, true, nfBlank);
  TPixels stamp(5, 3);
  stamp.Fill(TRGBA{10, 200, 30, 255});
  list.CurrentFrame->Setup(&stamp, 0xFFFFFF, TPoint{}, nullptr);
  list.SetImageSelection({0, 1, 0});
  const std::string path = (Dir / "stamp.png").string();
  list.SaveToFile(path, false);
  auto* task = dynamic_cast<TStampTask*>(StampTask);
  ASSERT_NE(task, nullptr);
  auto choose = [&] { task->SetStamp(path, 1.0); };
  Animation(1, 1, {0, 1, 0}, {0, 1, 0});
  choose();
  CommandSet->StampStamp->Update();
  ASSERT_TRUE(CommandSet->StampStamp->Enabled());
  const std::string saveTo = (Dir / "saved.pvx").string();
  SetFileDialogResponder([&](TOpenDialog& dialog) {
    dialog.FileName = dialog.IsSaveDialog() ? saveTo : path;
    dialog.Files = {dialog.FileName};
    return true;
  });
  Walk("stamp", [&] {
    Animation(2, 2, {1, 1, 1}, {1, 1, 1});
    choose();
  });
  Walk("stamp 1 x 1", [&] {
    Sizes({1});
    choose();
  });
  Walk("stamp sizes", [&] {
    Sizes({16, 48});
    choose();
  });
  Walk("stamp float", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    choose();
    Run(CommandSet->EditSelectAll);
  });
  Walk("stamp several", [&] {
    Animation(1, 3, {0, 1, 0}, {0, 3, 0});
    choose();
  });
  Walk("stamp preview", [&] {
    Animation(1, 3, {0, 1, 0}, {0, 1, 0});
    choose();
    Run(CommandSet->PlayForward);
  });
  Walk("stamp no frame", [&] {
    Animation(1, 1, {0, 1, 0}, {0, 1, 0});
    Images->CurrentPhase->DeleteFrames(0, 1);
    Images->CurrentImage->History->ClearUndo();
    Origin = Fingerprint();
    choose();
  });
}

TEST_F(CommandWalkTest, WhileThePreviewPlays) {
  Walk("preview", [&] {
    Animation(1, 3, {0, 1, 0}, {0, 1, 0});
    Run(CommandSet->PlayForward);
  });
}

}  // namespace
