// The File and Edit commands on the running program: their states over the
// situations that decide them, and cut, copy, paste, insert, delete and
// select all through the real clipboard, each step undone and redone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/selection_geometry.h"
#include "canvas/selection_task.h"
#include "document/document_clipboard.h"
#include "document/foreign_pictures.h"
#include "document/native_zlib.h"
#include "file_edit_fixture.h"
#include "foundation/clipboard.h"
#include "foundation/memory_streams.h"
#include "foundation/undo.h"
#include "platform/clipboard_bridge.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "shell/commands.h"
#include "tests/support/png_bytes.h"
#include "widgets/command.h"

namespace {

using file_edit_test::ProgramTest;
namespace fs = std::filesystem;

class FileEditCommandsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    C = CommandSet;
  }
  void TearDown() override {
    IsOnePicture = false;
    ProgramTest::TearDown();
  }
  // Runs Command as a context menu for Component would (nil: a short-cut).
  static void Run(TCommand* command, TComponent* component = nullptr) {
    command->SetComponent(component);
    command->Update();
    command->Execute(nullptr);
    command->SetComponent(nullptr);
  }
  static bool EnabledFor(TCommand* command, TComponent* component = nullptr) {
    command->SetComponent(component);
    command->Update();
    const bool enabled = command->Enabled();
    command->SetComponent(nullptr);
    return enabled;
  }
  static TUndoHistory* History() { return Images->CurrentImage->History.get(); }
  // Another program's picture: a PNG alone on the clipboard.
  static void PutPng(int32_t width, int32_t height) {
    TPixels picture(width, height);
    picture.Fill(TRGBA{7, 8, 9, 255});
    ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, test_support::PngFileBytes(picture)}}));
  }
  TCommands* C = nullptr;
};

TEST_F(FileEditCommandsTest, TwoPhasesCutFromThePhaseStripGoToTheClipboardAsOneImageAndComeBack) {
  Documents({4});
  Images->SetPhaseSelection({1, 2, 1});
  Run(C->EditCut, PhaseStrip);
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 31}));
  EXPECT_TRUE(Clipboard->HasFormat(ImageClipboardFormat));
  EXPECT_EQ(C->EditPasteAfter->Caption().empty(), false);
  // Undo and redo of the cut.
  History()->Undo();
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 11, 21, 31}));
  History()->Redo();
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 31}));
  // Pasted before the selected phase from the strip's menu, as one step.
  Images->SetPhaseSelection({1, 1, 1});
  Run(C->EditPasteBefore, PhaseStrip);
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 11, 21, 31}));
  EXPECT_EQ(Images->PhaseSelection, (TRangeSelection{1, 2, 2}));
  History()->Undo();
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 31}));
}

// A heading image's selection that wraps past the last phase (phases 3 and
// 0): the pasted phases go after its end, between phases 0 and 1.
TEST_F(FileEditCommandsTest, PhasesPastedAfterASelectionThatWrapsAroundTheCircle) {
  Documents({4});
  Images->SetPhaseSelection({1, 1, 1});
  Run(C->EditCopy, PhaseStrip);
  Images->CurrentImage->SetIsHeading(true);
  Images->SetPhaseSelection({3, 2, 0});
  Run(C->EditPasteAfter, PhaseStrip);
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 11, 11, 21, 31}));
  EXPECT_EQ(Images->PhaseSelection, (TRangeSelection{1, 1, 1}));
  History()->Undo();
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 11, 21, 31}));
}

TEST_F(FileEditCommandsTest, FramesCutFromTheFrameStripAndPastedAfterTheSelection) {
  Documents({1}, 4);
  TPhase* phase = Images->CurrentPhase;
  Images->SetFrameSelection({0, 3, 0});
  Run(C->EditCut, FrameStrip);
  EXPECT_EQ(Marks(phase), (std::vector<int32_t>{4}));
  EXPECT_TRUE(Clipboard->HasFormat(PhaseClipboardFormat));
  Images->SetFrameSelection({0, 1, 0});
  Run(C->EditPasteAfter, FrameStrip);
  EXPECT_EQ(Marks(phase), (std::vector<int32_t>{4, 1, 2, 3}));
  History()->Undo();
  EXPECT_EQ(Marks(phase), (std::vector<int32_t>{4}));
  History()->Undo();
  EXPECT_EQ(Marks(phase), (std::vector<int32_t>{1, 2, 3, 4}));
  History()->Redo();
  EXPECT_EQ(Marks(phase), (std::vector<int32_t>{4}));
}

TEST_F(FileEditCommandsTest, CopyTakesImagesFromTheImageStripAndPhasesOrFramesOtherwise) {
  Documents({2, 1}, 2);
  Images->SetImageSelection({0, 2, 0});
  Run(C->EditCopy, ImageStrip);
  EXPECT_TRUE(Clipboard->HasFormat(ImagesClipboardFormat));
  // Two images selected decide for images even without the strip.
  Clipboard->Clear();
  Run(C->EditCopy);
  EXPECT_TRUE(Clipboard->HasFormat(ImagesClipboardFormat));
  Images->SetImageSelection({0, 1, 0});
  Images->SetPhaseSelection({0, 2, 0});
  Run(C->EditCopy);
  EXPECT_TRUE(Clipboard->HasFormat(ImageClipboardFormat));
  Images->SetPhaseSelection({1, 1, 1});
  Run(C->EditCopy);
  EXPECT_TRUE(Clipboard->HasFormat(PhaseClipboardFormat));
  // One frame copied also offers a picture to other programs.
  Images->SetFrameSelection({1, 1, 1});
  Run(C->EditCopy);
  EXPECT_TRUE(Clipboard->HasFormat(ClipboardDIBFormat));
  // Copying changes no document.
  EXPECT_FALSE(History()->CanUndo());
}

TEST_F(FileEditCommandsTest, TheImageMenuAlwaysPastesWholeImages) {
  Documents({2, 1});
  Images->SetPhaseSelection({0, 1, 0});
  Run(C->EditCopy, PhaseStrip);
  ASSERT_TRUE(Clipboard->HasFormat(ImageClipboardFormat));
  Run(C->EditPasteAfter, ImageStrip);
  ASSERT_EQ(Images->GetImageCount(), 3);
  EXPECT_EQ(PhaseMarks(Images->GetImage(1)), (std::vector<int32_t>{1}));
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{1, 1, 1}));
  // Without a component the clipboard's phases go into the current image.
  Images->SetImageSelection({2, 1, 2});
  Images->SetPhaseSelection({0, 1, 0});
  Run(C->EditPasteAfter);
  EXPECT_EQ(PhaseMarks(Images->GetImage(2)), (std::vector<int32_t>{101, 1}));
}

TEST_F(FileEditCommandsTest, APictureOfAnotherProgramReplacesTheOnlyUntouchedImage) {
  Images->DeleteImages(0, Images->GetImageCount());
  Images->NewImage(0, true, true, nfDefault);
  ASSERT_TRUE(Images->GetImage(0)->IsUntouched);
  // A PNG that cannot be read leaves the untouched image as it is.
  ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}}}));
  EXPECT_TRUE(EnabledFor(C->EditPasteAfter));
  EXPECT_THROW(Run(C->EditPasteAfter), Exception);
  ASSERT_EQ(Images->GetImageCount(), 1);
  EXPECT_TRUE(Images->GetImage(0)->IsUntouched);
  PutPng(6, 5);
  ASSERT_TRUE(HasForeignPicture());
  EXPECT_FALSE(EnabledFor(C->EditPasteBefore));
  EXPECT_FALSE(C->EditPasteBefore->Visible());
  EXPECT_TRUE(EnabledFor(C->EditPasteAfter));
  Run(C->EditPasteAfter);
  ASSERT_EQ(Images->GetImageCount(), 1);
  const TFrame* frame = Images->GetImage(0)->GetPhase(0)->GetFrame(0);
  EXPECT_EQ(frame->Picture->Width, 6);
  EXPECT_EQ(frame->Picture->Height, 5);
  EXPECT_EQ(frame->Picture->GetPixel(0, 0), (TBGRA{9, 8, 7, 255}));
  // The untouched image last in a list of two gives way at its own place.
  Documents({1});
  Images->NewImage(1, true, true, nfDefault);
  Run(C->EditPasteAfter);
  ASSERT_EQ(Images->GetImageCount(), 2);
  EXPECT_EQ(Images->GetImage(1)->GetPhase(0)->GetFrame(0)->Picture->Width, 6);
  // A touched image stays; the picture comes after it.
  Images->SetImageSelection({0, 1, 0});
  Run(C->EditPasteBefore);
  EXPECT_EQ(Images->GetImageCount(), 3);
  EXPECT_EQ(Images->ImageSelection.First, 0);
}

TEST_F(FileEditCommandsTest, PasteStatesFollowTheClipboardAndTheSelection) {
  Documents({1}, 2);
  Clipboard->Clear();
  EXPECT_FALSE(EnabledFor(C->EditPasteAfter));
  EXPECT_TRUE(C->EditPasteAfter->Visible());
  Images->SetFrameSelection({0, 1, 0});
  Run(C->EditCopy, FrameStrip);
  // The clipboard's change notice refreshes both paste commands at once.
  Application->ProcessMessages();
  EXPECT_TRUE(C->EditPasteAfter->Enabled());
  EXPECT_TRUE(EnabledFor(C->EditPasteBefore, FrameStrip));
  EXPECT_TRUE(C->EditPasteBefore->Visible());
  // Busy: nothing pastes.
  Images->Changes->BeginUpdate();
  EXPECT_FALSE(EnabledFor(C->EditPasteAfter, FrameStrip));
  Images->Changes->EndUpdate();
  // One-picture mode replaces the picture and never pastes before.
  IsOnePicture = true;
  EXPECT_FALSE(EnabledFor(C->EditPasteBefore));
  EXPECT_FALSE(C->EditPasteBefore->Visible());
  Images->SetFrameSelection({1, 1, 1});
  Run(C->EditPasteAfter);
  EXPECT_EQ(Marks(Images->CurrentPhase), (std::vector<int32_t>{1, 1}));
}

TEST_F(FileEditCommandsTest, InsertCopiesTheNeighbourAndDeleteRemovesTheSelection) {
  Documents({3}, 2);
  // Frame level: the frame strip decides.
  Images->SetPhaseSelection({0, 1, 0});
  Images->SetFrameSelection({1, 1, 1});
  Run(C->EditInsertAfter, FrameStrip);
  EXPECT_EQ(Marks(Images->CurrentPhase), (std::vector<int32_t>{1, 2, 2}));
  Run(C->EditInsertBefore, FrameStrip);
  EXPECT_EQ(Marks(Images->CurrentPhase), (std::vector<int32_t>{1, 2, 2, 2}));
  History()->Undo();
  History()->Undo();
  EXPECT_EQ(Marks(Images->CurrentPhase), (std::vector<int32_t>{1, 2}));
  // Phase level, wrapping past the last phase of a heading image.
  Images->CurrentImage->SetIsHeading(true);
  Images->SetPhaseSelection({2, 2, 2});
  Run(C->EditInsertAfter, PhaseStrip);
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 2, 11, 21}));
  Images->SetPhaseSelection({1, 2, 1});
  Run(C->EditDelete, PhaseStrip);
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 21}));
  History()->Undo();
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 2, 11, 21}));
  History()->Redo();
  EXPECT_EQ(PhaseMarks(Images->CurrentImage), (std::vector<int32_t>{1, 21}));
}

TEST_F(FileEditCommandsTest, OnePictureModeRefusesToDeleteEveryFrame) {
  Documents({1}, 3);
  IsOnePicture = true;
  Images->SetFrameSelection({0, 3, 0});
  EXPECT_FALSE(EnabledFor(C->EditDelete, FrameStrip));
  Images->SetFrameSelection({0, 2, 0});
  EXPECT_TRUE(EnabledFor(C->EditDelete, FrameStrip));
  Run(C->EditDelete, FrameStrip);
  EXPECT_EQ(Marks(Images->CurrentPhase), (std::vector<int32_t>{3}));
  // Insert is hidden before and has nothing to add to a framed phase.
  EXPECT_FALSE(EnabledFor(C->EditInsertAfter));
  EXPECT_FALSE(C->EditInsertBefore->Visible());
  // "File|Close" keeps the only picture.
  EXPECT_FALSE(EnabledFor(C->FileClose));
}

TEST_F(FileEditCommandsTest, SelectAllByLevelAndTheWholePictureIntoTheFloat) {
  Documents({2, 1, 1}, 3);
  Run(C->EditSelectAll, ImageStrip);
  EXPECT_EQ(Images->ImageSelection, (TRangeSelection{0, 3, 2}));
  EXPECT_FALSE(EnabledFor(C->EditSelectAll, ImageStrip));
  Images->SetImageSelection({0, 1, 0});
  Run(C->EditSelectAll, PhaseStrip);
  EXPECT_EQ(Images->PhaseSelection.Count, 2);
  Images->SetPhaseSelection({0, 1, 0});
  Run(C->EditSelectAll, FrameStrip);
  EXPECT_EQ(Images->FrameSelection.Count, 3);
  // From the canvas with one frame: the whole picture is lifted into the float.
  Images->SetFrameSelection({1, 1, 1});
  Run(C->EditSelectAll);
  auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask);
  ASSERT_EQ(Area->Task, SelectionTask);
  EXPECT_FALSE(selection->IsEmpty);
  EXPECT_EQ(selection->Mode, smResize);
  EXPECT_EQ(selection->Bounds, (TRect{0, 0, 4, 3}));
  // With a float shown, delete takes the float, not the frame.
  Run(C->EditDelete);
  EXPECT_EQ(Marks(Images->CurrentPhase).size(), 3u);
  EXPECT_TRUE(selection->IsEmpty);
}

TEST_F(FileEditCommandsTest, TheFloatsCopyPastesBackIntoTheSelectionTool) {
  Documents({1}, 1);
  Run(C->EditSelectAll);
  auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask);
  ASSERT_FALSE(selection->IsEmpty);
  Run(C->EditCopy);
  ASSERT_TRUE(Clipboard->HasFormat(SelectionClipboardFormat));
  Application->ProcessMessages();
  // From the canvas the selection's own format pastes into the tool, after only.
  EXPECT_TRUE(EnabledFor(C->EditPasteAfter));
  EXPECT_FALSE(EnabledFor(C->EditPasteBefore));
  EXPECT_FALSE(C->EditPasteBefore->Visible());
  Run(C->EditDelete);
  ASSERT_TRUE(selection->IsEmpty);
  Run(C->EditPasteAfter);
  EXPECT_EQ(Area->Task, SelectionTask);
  EXPECT_FALSE(selection->IsEmpty);
  EXPECT_EQ(Images->GetImageCount(), 1);
  // The frame strip's menu pastes the same clipboard as frames.
  Run(C->EditPasteAfter, FrameStrip);
  EXPECT_EQ(Images->CurrentImage->GetPhase(0)->GetFrameCount(), 2);
}

TEST_F(FileEditCommandsTest, UndoAndRedoCaptionsNameTheStep) {
  Documents({1}, 2);
  C->EditUndo->Update();
  EXPECT_FALSE(C->EditUndo->Enabled());
  const std::string bare = C->EditUndo->Caption();
  Images->SetFrameSelection({0, 1, 0});
  Run(C->EditDelete, FrameStrip);
  C->EditUndo->Update();
  EXPECT_TRUE(C->EditUndo->Enabled());
  EXPECT_NE(C->EditUndo->Caption(), bare);
  EXPECT_NE(C->EditUndo->Caption().find(History()->GetUndoName()), std::string::npos);
  EXPECT_EQ(C->EditUndo->Hint().find('&'), std::string::npos);
  Run(C->EditUndo);
  EXPECT_EQ(Marks(Images->CurrentPhase).size(), 2u);
  C->EditRedo->Update();
  EXPECT_TRUE(C->EditRedo->Enabled());
  Run(C->EditRedo);
  EXPECT_EQ(Marks(Images->CurrentPhase).size(), 1u);
  // Busy: no history.
  Images->Changes->BeginUpdate();
  C->EditUndo->Update();
  EXPECT_FALSE(C->EditUndo->Enabled());
  Images->Changes->EndUpdate();
}

TEST_F(FileEditCommandsTest, FileCommandStates) {
  Documents({1, 1});
  struct TCase {
    const char* Name;
    bool Busy, OnePicture, AllSelected;
    bool Save, Close, Print, SaveExitVisible;
  };
  const TCase cases[] = {
      {"idle", false, false, false, true, true, true, false},
      {"busy", true, false, false, false, false, false, false},
      // Two images selected leave no current image to save.
      {"one picture, all selected", false, true, true, false, false, true, false},
      {"one picture, one selected", false, true, false, true, true, true, false},
  };
  for (const TCase& c : cases) {
    IsOnePicture = c.OnePicture;
    Images->SetImageSelection(c.AllSelected ? TRangeSelection{0, 2, 0} : TRangeSelection{0, 1, 0});
    if (c.Busy) Images->Changes->BeginUpdate();
    EXPECT_EQ(EnabledFor(C->FileSave), c.Save) << c.Name;
    EXPECT_EQ(EnabledFor(C->FileSaveAs), c.Save) << c.Name;
    EXPECT_EQ(EnabledFor(C->FileClose), c.Close) << c.Name;
    EXPECT_EQ(EnabledFor(C->FilePrint), c.Print) << c.Name;
    C->FileSaveExit->Update();
    EXPECT_EQ(C->FileSaveExit->Visible(), c.SaveExitVisible) << c.Name;
    if (c.Busy) Images->Changes->EndUpdate();
  }
}

TEST_F(FileEditCommandsTest, NewInOnePictureModeReplacesEveryImage) {
  Documents({1, 1, 1});
  IsOnePicture = true;
  // Nothing is modified, so closing asks nothing.
  for (const auto& image : Images->ImageList) image->IsModified = false;
  Run(C->FileNew);
  ASSERT_EQ(Images->GetImageCount(), 1);
  EXPECT_TRUE(Images->GetImage(0)->IsUntouched);
  IsOnePicture = false;
  Run(C->FileNew);
  EXPECT_EQ(Images->GetImageCount(), 2);
  EXPECT_EQ(Images->ImageSelection.First, 1);
}

TEST_F(FileEditCommandsTest, SavingAPictureWithoutAFileAsksForOne) {
  Documents({1});
  ASSERT_TRUE(Images->CurrentImage->FileName.empty());
  const std::string name = (Dir / "saved").string();
  int asked = 0;
  auto saved = SetFileDialogResponder([&](TOpenDialog& dialog) {
    ++asked;
    dialog.FileName = name;
    return true;
  });
  Run(C->FileSave);
  EXPECT_EQ(asked, 1);
  // The dialog fits the extension to the chosen file type.
  bool written = false;
  for (const auto& entry : fs::directory_iterator(Dir)) written = written || entry.path().stem() == "saved";
  EXPECT_TRUE(written);
  // Once it has a file, saving asks no more.
  EXPECT_FALSE(Images->CurrentImage->FileName.empty());
  Run(C->FileSave);
  EXPECT_EQ(asked, 1);
  SetFileDialogResponder(saved);
}

TEST_F(FileEditCommandsTest, PrintWritesOnePdfPagePerSelectedFrame) {
  Documents({1}, 3);
  Images->SetFrameSelection({0, 3, 0});
  const std::string pdf = (Dir / "frames.pdf").string();
  TPrintChoice offered;
  auto saved = SetPrintDialogResponder([&](TPrintChoice& choice) {
    offered = choice;
    choice.OutputFileName = pdf;
    return true;
  });
  std::vector<std::string> messages;
  SetMessageDlgResponder([&](const TMessageDlgRequest& request) {
    messages.push_back(request.Text);
    return mrOk;
  });
  Run(C->FilePrint, FrameStrip);
  // Without a printer the dialog offers a PDF file named after the picture.
  if (!PrinterAvailable())
    EXPECT_NE(offered.OutputFileName.find(Images->CurrentImage->Title + ".pdf"), std::string::npos)
        << offered.OutputFileName;
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  int32_t pages = 0;
  for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 3);
  // Afterwards the user is told where the pages went.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(pdf), std::string::npos) << messages[0];

  // Cancelled in the dialog: nothing printed, nothing said.
  messages.clear();
  fs::remove(pdf);
  SetPrintDialogResponder([](TPrintChoice&) { return false; });
  Run(C->FilePrint, FrameStrip);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(messages.empty());
  SetPrintDialogResponder(saved);
}

// The first colour picture of a PDF file, inflated: red, green and blue bytes
// top down; '' when there is none stored with the lossless filter.
std::string FirstPictureOf(const std::string& pdf) {
  size_t image = pdf.find("/Subtype /Image");
  for (; image != std::string::npos; image = pdf.find("/Subtype /Image", image + 1)) {
    const size_t open = pdf.rfind("<<", image), stream = pdf.find("stream", image);
    if (open == std::string::npos || stream == std::string::npos) return "";
    const std::string dictionary = pdf.substr(open, stream - open);
    if (dictionary.find("/DeviceRGB") == std::string::npos) continue;  // a mask
    if (dictionary.find("/FlateDecode") == std::string::npos) return "";
    size_t start = stream + 6;
    start += pdf.compare(start, 2, "\r\n") == 0 ? 2 : pdf[start] == '\n' ? 1 : 0;
    const size_t end = pdf.find("endstream", start);
    if (end == std::string::npos) return "";
    TMemoryStream packed;
    packed.WriteBuffer(pdf.data() + start, int32_t(end - start));
    packed.SetPosition(0);
    TZDecompressionStream inflate(packed, packed.GetSize(), 1 << 20);
    std::string data(1 << 16, '\0');
    data.resize(size_t(inflate.Read(data.data(), int32_t(data.size()))));
    return data;
  }
  return "";
}

// A float moved and not yet dropped is printed where it lies, as a save
// would write it; a print called off in the dialog leaves it floating.
TEST_F(FileEditCommandsTest, PrintShowsAFloatNotYetDroppedAndACancelLeavesItFloating) {
  Documents({1}, 1);
  Run(C->EditSelectAll);
  auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask);
  ASSERT_FALSE(selection->IsEmpty);
  selection->SetCorners(OffsetQuad(selection->Corners, 1, 1));
  ASSERT_EQ(selection->State, fsMoved);
  TFrame* frame = Images->CurrentFrame;
  const TBGRA mark = frame->Picture->GetPixel(0, 0);
  const std::string pdf = (Dir / "float.pdf").string();
  bool print = false;
  auto saved = SetPrintDialogResponder([&](TPrintChoice& choice) {
    choice.OutputFileName = pdf;
    return print;
  });
  SetMessageDlgResponder([](const TMessageDlgRequest&) { return mrOk; });

  Run(C->FilePrint);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(selection->IsFloatShown);
  EXPECT_EQ(selection->State, fsMoved);
  EXPECT_EQ(frame->Picture->GetPixel(0, 0), mark) << "the float went into the picture";

  print = true;
  Run(C->FilePrint);
  SetPrintDialogResponder(saved);
  std::ifstream in(pdf, std::ios::binary);
  const std::string picture =
      FirstPictureOf(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  ASSERT_EQ(picture.size(), size_t(4 * 3 * 3));
  // The place the float left shows the paper; the float's own pixels lie one further.
  const TColor paper = frame->PaperColor;
  EXPECT_EQ(uint8_t(picture[0]), uint8_t(paper)) << "red";
  EXPECT_EQ(uint8_t(picture[1]), uint8_t(paper >> 8)) << "green";
  EXPECT_EQ(uint8_t(picture[2]), uint8_t(paper >> 16)) << "blue";
  EXPECT_EQ(uint8_t(picture[(4 + 1) * 3]), mark.R);
}

}  // namespace
