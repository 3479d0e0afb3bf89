#include "canvas/document_container.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/file_history.h"
#include "document/native_format.h"
#include "foundation/error_messages.h"
#include "foundation/program_paths.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/undo.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"
#include "raster/raster_registration.h"
#include "widgets/file_dialogs.h"

namespace {

namespace fs = std::filesystem;

// A document to write: per image, the frame count of each phase.
using TShape = std::vector<std::vector<int32_t>>;

// Marks frame k of a written document: its top-left pixel holds k + 1.
uint32_t MarkOf(const TFrame* frame) { return frame->Picture->PixelAt(0, 0)->Value(); }

// Collects the errors the application would show.
class TErrorRecorder : public TObject {
 public:
  void Show(TObject*, const Exception& e) { Messages.push_back(e.Message); }
  std::vector<std::string> Messages;
};

// The number of open images at each announcement of the container.
class TAnnouncedCounts : public TObject {
 public:
  void Changed(TObject*, int32_t) { Counts.push_back(Images->GetImageCount()); }
  std::vector<int32_t> Counts;
};

class DocumentContainerTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeProgramPaths();
    InitializeTextTables();
    InitializeUndo();
    InitializeDIB();
    InitializePNGImage();
    InitializePixelsUnit();
    InitializeImages();
    InitializeFileHistory();
    InitializeForms();
    InitializeDocumentContainer();
    SavedDefaults = {ImageDefaults.PaperFileName, ImageDefaults.PaperLayout, ImageDefaults.Width,
                     ImageDefaults.Height};
    ImageDefaults.Width = 4;
    ImageDefaults.Height = 3;
    Application->OnException = MakeMethod(&Errors, &TErrorRecorder::Show);
    FileOpenDialog = new TFileOpenDialog(nullptr);
    FileSaveDialog = new TFileSaveDialog(nullptr);
    Dir = fs::temp_directory_path() / ("pictavo_container_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }

  void TearDown() override {
    SetFileDialogResponder({});
    SetMessageDlgResponder({});
    delete FileOpenDialog;
    delete FileSaveDialog;
    FileOpenDialog = nullptr;
    FileSaveDialog = nullptr;
    IsOnePicture = false;
    ImageDefaults.SetPaperGraphic(nullptr);
    ImageDefaults.PaperFileName = SavedDefaults.PaperFileName;
    ImageDefaults.PaperLayout = SavedDefaults.PaperLayout;
    ImageDefaults.Width = SavedDefaults.Width;
    ImageDefaults.Height = SavedDefaults.Height;
    FinalizeDocumentContainer();
    FinalizeForms();
    FinalizeFileHistory();
    FinalizeImages();
    FinalizePixelsUnit();
    FinalizePNGImage();
    FinalizeDIB();
    FinalizeUndo();
    FinalizeTextTables();
    FinalizeProgramPaths();
    fs::remove_all(Dir);
  }

  std::string PathOf(const std::string& name) const { return (Dir / name).string(); }

  // Writes a native document of the given shape; frames are marked 1, 2, ...
  // in document order.
  std::string WriteDocument(const std::string& name, const TShape& shape) {
    TImages list(false);
    uint32_t mark = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
      list.NewImage(static_cast<int32_t>(i), false, false, nfBlank);
      TImage* image = list.GetImage(static_cast<int32_t>(i));
      for (size_t p = 0; p < shape[i].size(); ++p) {
        image->InsertNewPhase(static_cast<int32_t>(p), false, nfBlank);
        TPhase* phase = image->GetPhase(static_cast<int32_t>(p));
        for (int32_t f = 0; f < shape[i][p]; ++f) {
          phase->InsertNewFrame(f, nfDefault);
          *phase->GetFrame(f)->Picture->PixelAt(0, 0) = TBGRA::FromValue(++mark);
        }
      }
    }
    list.SetImageSelection({0, static_cast<int32_t>(shape.size()), 0});
    std::string path = PathOf(name);
    list.SaveToFile(path, false);
    return path;
  }

  std::string WriteText(const std::string& name, const std::string& content) {
    std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // The recent files, newest first.
  std::vector<std::string> History() const {
    return std::vector<std::string>(FileHistory->Items.begin(),
                                    FileHistory->Items.begin() + FileHistory->Count);
  }

  // Image I, modified by a hot-spot change of its first frame.
  void Modify(int32_t i) {
    Images->GetImage(i)->GetPhase(0)->GetFrame(0)->SetHotSpot({3, 2});
    ASSERT_TRUE(Images->GetImage(i)->IsModified);
  }

  // The defaults a test changes, put back after it (the paper graphic is freed instead).
  struct {
    std::string PaperFileName;
    TPaperLayout PaperLayout = plNone;
    int32_t Width = 0, Height = 0;
  } SavedDefaults;
  TErrorRecorder Errors;
  fs::path Dir;
};

TEST_F(DocumentContainerTest, NormalOpenReplacesTheUntouchedImageAndStopsAtTheFirstFailure) {
  const std::string two = WriteDocument("two.pvx", {{1}, {2}});
  const std::string one = WriteDocument("one.pvx", {{1}});
  const std::string later = WriteDocument("later.pvx", {{3}});
  const std::string bad = WriteText("notes.txt", "not a picture");

  // The empty start image makes way before the first file is read, so a
  // failing file leaves nothing open.
  Images->NewImage(0, true, true, nfDefault);
  OpenImages(bad);
  EXPECT_EQ(Images->GetImageCount(), 0);
  EXPECT_EQ(Errors.Messages.size(), 1u);
  EXPECT_TRUE(History().empty());

  // A file that is not there is said to be so once, not named twice.
  Images->NewImage(0, true, true, nfDefault);
  OpenImages(PathOf("gone.pvx"));
  ASSERT_EQ(Errors.Messages.size(), 2u);
  EXPECT_EQ(Errors.Messages[1], "Cannot open \"" + PathOf("gone.pvx") + "\": No such file or directory.");
  Errors.Messages.pop_back();

  Images->NewImage(0, true, true, nfDefault);
  OpenImages(two);
  ASSERT_EQ(Images->GetImageCount(), 2);
  EXPECT_EQ(MarkOf(Images->GetImage(0)->GetPhase(0)->GetFrame(0)), 1u);
  EXPECT_EQ(Images->GetImage(1)->FileName, two);
  EXPECT_EQ(Images->ImageSelection.First, 0);
  EXPECT_EQ(Images->ImageSelection.Count, 2);
  EXPECT_EQ(History(), std::vector<std::string>{two});

  // From the dialog: the failing second file is shown, not listed, and ends the list.
  bool multiSelect = false;
  SetFileDialogResponder([&](TOpenDialog& d) {
    multiSelect = d.Options.Contains(ofAllowMultiSelect);
    d.Files = {one, bad, later};
    return true;
  });
  OpenImages("");
  EXPECT_TRUE(multiSelect);
  EXPECT_EQ(Images->GetImageCount(), 3);
  EXPECT_EQ(Errors.Messages.size(), 2u);
  EXPECT_EQ(History(), (std::vector<std::string>{one, two}));
  EXPECT_EQ(FileOpenDialog->InitialDir, FileSaveDialog->InitialDir);
  EXPECT_EQ(FileOpenDialog->InitialDir, AddTrailingBackslash(Dir.string()));
}

// Save As offers a picture opened from a picture file in that file's type:
// keeping the offered name writes that kind of file again, not a document
// beside it. A name without a known type leaves the type last chosen.
TEST_F(DocumentContainerTest, SaveAsOffersTheTypeOfThePictureFile) {
  FileSaveDialog->Filter = "Document|*.pvx|Bitmap|*.bmp;*.dib|PNG|*.png|";
  const std::string png = WriteDocument("drawn.png", {{1}});
  const std::string dib = WriteDocument("drawn.dib", {{1}});
  struct TCase {
    std::string File;
    int32_t Offered;
    const char* Signature;
  };
  for (const TCase& c : {TCase{png, 3, "\x89PNG"}, TCase{dib, 2, "BM"}}) {
    SCOPED_TRACE(c.File);
    FileSaveDialog->FilterIndex = 1;
    OpenImages(c.File);
    int32_t offered = 0;
    SetFileDialogResponder([&](TOpenDialog& d) {
      offered = d.FilterIndex;
      return true;
    });
    ASSERT_TRUE(SaveImagesAs());
    EXPECT_EQ(offered, c.Offered);
    EXPECT_EQ(FileSaveDialog->FileName, c.File);
    std::ifstream in(c.File, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head.compare(0, std::strlen(c.Signature), c.Signature), 0);
    EXPECT_FALSE(fs::exists(PathOf("drawn.pvx")));
    CloseImages(true);
  }
  // An untitled picture: the type chosen before stays.
  Images->NewImage(0, true, true, nfDefault);
  FileSaveDialog->FilterIndex = 2;
  int32_t offered = 0;
  SetFileDialogResponder([&](TOpenDialog& d) {
    offered = d.FilterIndex;
    return false;
  });
  EXPECT_FALSE(SaveImagesAs());
  EXPECT_EQ(offered, 2);
  EXPECT_TRUE(Errors.Messages.empty());
}

// A picture opened from a kind the dialog has no type for (one never
// written, a .dib, an older document) is not offered under its file's name,
// which the dialog would ask about replacing before another file was
// written: it is offered in the type chosen last when that type holds it
// all, else as a document. Keeping the offered name writes it.
TEST_F(DocumentContainerTest, SaveAsOffersANameItWritesForAKindTheDialogHasNoTypeFor) {
  FileSaveDialog->Filter = "Document|*.pvx|Bitmap|*.bmp|PNG|*.png|";
  struct TCase {
    const char* Written;  // the file as written
    const char* Opened;   // the name it is opened by
    int32_t Frames;
    const char* Offered;
    int32_t Type;
  };
  const TCase cases[] = {
      {"old.pvx", "old.imp", 1, "old.png", 3},
      {"old.pvx", "old.imp", 2, "old.pvx", 1},
      {"old.dib", "old.dib", 1, "old.png", 3},
      {"old.qvf", "old.qvf", 2, "old.pvx", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Opened) + ", " + std::to_string(c.Frames) + " frames");
    const std::string old = PathOf(c.Opened);
    fs::rename(WriteDocument(c.Written, {{c.Frames}}), old);
    const uintmax_t oldSize = fs::file_size(old);
    OpenImages(old);
    FileSaveDialog->FilterIndex = 3;
    std::string offered;
    int32_t type = 0;
    SetFileDialogResponder([&](TOpenDialog& d) {
      offered = d.FileName;
      type = d.FilterIndex;
      return true;
    });
    ASSERT_TRUE(SaveImagesAs());
    EXPECT_EQ(offered, PathOf(c.Offered));
    EXPECT_EQ(type, c.Type);
    EXPECT_TRUE(fs::exists(PathOf(c.Offered)));
    EXPECT_EQ(fs::file_size(old), oldSize);
    EXPECT_EQ(Images->CurrentImage->FileName, PathOf(c.Offered));
    CloseImages(true);
    fs::remove(PathOf(c.Offered));
    fs::remove(old);
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

// Save As starts in the folder of the picture's own file, not in the folder
// last opened from; once a picture is saved, both dialogs start where it went.
// A cancelled Save As leaves them where they were.
TEST_F(DocumentContainerTest, SaveAsStartsInThePicturesOwnFolder) {
  for (const char* folder : {"drawn", "opened", "saved"}) fs::create_directories(Dir / folder);
  const std::string drawn = WriteDocument("drawn/cat.png", {{1}});
  const std::string other = WriteDocument("opened/dog.png", {{1}});
  OpenImages(drawn);
  OpenImages(other);
  const std::string opened = AddTrailingBackslash((Dir / "opened").string());
  ASSERT_EQ(FileSaveDialog->InitialDir, opened);
  Images->SetImageSelection({0, 1, 0});
  ASSERT_EQ(Images->CurrentImage->FileName, drawn);

  std::string startedIn;
  SetFileDialogResponder([&](TOpenDialog& d) {
    startedIn = d.InitialDir;
    return false;
  });
  EXPECT_FALSE(SaveImagesAs());
  EXPECT_EQ(startedIn, AddTrailingBackslash((Dir / "drawn").string()));
  EXPECT_EQ(FileSaveDialog->InitialDir, opened);

  const std::string copy = PathOf("saved/copy.png");
  SetFileDialogResponder([&](TOpenDialog& d) {
    d.FileName = copy;
    return true;
  });
  ASSERT_TRUE(SaveImagesAs());
  EXPECT_TRUE(fs::exists(copy));
  const std::string saved = AddTrailingBackslash((Dir / "saved").string());
  EXPECT_EQ(FileSaveDialog->InitialDir, saved);
  EXPECT_EQ(FileOpenDialog->InitialDir, saved);

  // A new picture has no folder of its own: it is offered the last one.
  Images->NewImage(0, true, true, nfDefault);
  SetFileDialogResponder([&](TOpenDialog& d) {
    startedIn = d.InitialDir;
    return false;
  });
  EXPECT_FALSE(SaveImagesAs());
  EXPECT_EQ(startedIn, saved);

  // In one-picture mode a shortened picture's name is a title around the
  // path, not a folder to start in.
  IsOnePicture = true;
  const std::string frames = WriteDocument("drawn/frames.pvx", {{2}});
  OpenImages(frames);
  ASSERT_NE(Images->CurrentImage->FileName, frames);
  EXPECT_FALSE(SaveImagesAs());
  EXPECT_EQ(startedIn, AddTrailingBackslash((Dir / "drawn").string()));
  EXPECT_TRUE(Errors.Messages.empty());
}

// The screen hears of an open once the file is in, never of the empty
// container between dropping the old picture and reading the new one, which
// a long load would show with its progress dialog up.
TEST_F(DocumentContainerTest, AnOpenAnnouncesOnlyThePictureItOpened) {
  const std::string one = WriteDocument("one.pvx", {{1}});
  TAnnouncedCounts announced;
  const TChangeEvent handler = MakeMethod(&announced, &TAnnouncedCounts::Changed);
  Images->Changes->AddChangeHandler(handler);
  for (const bool onePicture : {false, true}) {
    SCOPED_TRACE(onePicture ? "one-picture mode" : "normal mode");
    IsOnePicture = onePicture;
    Images->DeleteImages(0, Images->GetImageCount());
    Images->NewImage(0, true, true, nfDefault);
    announced.Counts.clear();
    OpenImages(one);
    ASSERT_EQ(Images->GetImageCount(), 1);
    EXPECT_EQ(MarkOf(Images->GetImage(0)->GetPhase(0)->GetFrame(0)), 1u);
    EXPECT_FALSE(announced.Counts.empty());
    for (const int32_t count : announced.Counts) EXPECT_EQ(count, 1);
  }
  Images->Changes->RemoveChangeHandler(handler);
  EXPECT_TRUE(Errors.Messages.empty());
}

// A file cut short opens with what could be read, and the user is told it is
// damaged; a whole file opens without a word.
TEST_F(DocumentContainerTest, FilesCutShortOpenWithTheDamageWarning) {
  TImages source(false);
  source.NewImage(0, true, true, nfBlank);
  std::unique_ptr<TPixels> picture(new TPixels(64, 48));
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      *picture->PixelAt(x, y) = TBGRA{uint8_t(x * 37 ^ y * 11), uint8_t(y * 5), 90, 255};
  source.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(picture.get(), 0xFFFFFF, TPoint{0, 0}, nullptr);
  source.SetImageSelection(TRangeSelection{0, 1, 0});
  auto cut = [&](const char* name, size_t keepPercent, size_t dropTail) {
    const std::string path = PathOf(name);
    source.SaveToFile(path, false);
    const size_t size = size_t(fs::file_size(path));
    fs::resize_file(path, keepPercent < 100 ? size * keepPercent / 100 : size - dropTail);
    return path;
  };
  struct Case {
    const char* Name;
    std::string Path;
    bool Damaged;
  };
  const Case cases[] = {
      {"JPEG cut inside its scan", cut("cut.jpg", 75, 0), true},
      {"PNG without its end chunk", cut("no_end.png", 100, 12), true},
      {"PNG cut inside its image data", cut("half.png", 60, 0), true},
      {"whole PNG", cut("whole.png", 100, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Images->DeleteImages(0, Images->GetImageCount());
    std::vector<TMessageDlgRequest> shown;
    SetMessageDlgResponder([&](const TMessageDlgRequest& r) {
      shown.push_back(r);
      return mrOk;
    });
    OpenImages(c.Path);
    ASSERT_EQ(Images->GetImageCount(), 1);
    EXPECT_EQ(Images->GetImage(0)->GetPhase(0)->GetFrame(0)->Picture->Width, 64);
    if (!c.Damaged) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Type, mtWarning);
    EXPECT_NE(shown[0].Text.find(c.Path), std::string::npos) << shown[0].Text;
    EXPECT_NE(shown[0].Text.find("cut short"), std::string::npos) << shown[0].Text;
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(DocumentContainerTest, NothingOpensWhileTheDocumentsAreUpdating) {
  const std::string one = WriteDocument("one.pvx", {{1}});
  bool asked = false;
  SetFileDialogResponder([&](TOpenDialog&) { return asked = true; });
  Images->Changes->BeginUpdate();
  OpenImages(one);
  OpenImages("");
  Images->Changes->EndUpdate();
  EXPECT_EQ(Images->GetImageCount(), 0);
  EXPECT_FALSE(asked);
}

TEST_F(DocumentContainerTest, OnePictureModeKeepsOnlyTheFirstFrameOfTheFirstFramedPhase) {
  struct Case {
    const char* name;
    TShape shape;
    uint32_t mark;  // the mark of the frame that stays
  } cases[] = {
      {"second_phase.pvx", {{0, 3, 1}}, 1},
      {"third_image.pvx", {{0}, {0, 0}, {0, 2, 1}}, 1},
      {"later_images.pvx", {{1, 1}, {2}}, 1},
  };
  IsOnePicture = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteDocument(c.name, c.shape);
    Images->DeleteImages(0, Images->GetImageCount());
    // The image opened before is modified: the answer discards it.
    Images->NewImage(0, true, true, nfDefault);
    Modify(0);
    int asked = 0;
    SetMessageDlgResponder([&](const TMessageDlgRequest&) {
      ++asked;
      return mrNo;
    });
    bool multiSelect = true;
    SetFileDialogResponder([&](TOpenDialog& d) {
      multiSelect = d.Options.Contains(ofAllowMultiSelect);
      d.Files = {path, PathOf("ignored.pvx")};
      return true;
    });
    OpenImages("");
    EXPECT_FALSE(multiSelect);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(Images->GetImageCount(), 1);
    TImage* image = Images->GetImage(0);
    ASSERT_EQ(image->GetPhaseCount(), 1);
    ASSERT_EQ(image->GetPhase(0)->GetFrameCount(), 1);
    EXPECT_EQ(MarkOf(image->GetPhase(0)->GetFrame(0)), c.mark);
    ASSERT_NE(image->History, nullptr);
    EXPECT_FALSE(image->History->CanUndo());
    EXPECT_TRUE(image->IsModified);  // the reduction dropped something
    EXPECT_EQ(image->FileName, FormatText(txtOnePictureTitle, path));
    EXPECT_EQ(History().front(), path);
    EXPECT_TRUE(Errors.Messages.empty());
  }
}

TEST_F(DocumentContainerTest, OnePictureModeWithoutAnyFrameLeavesANewImageAndRaises) {
  const std::string empty = WriteDocument("empty.pvx", {{0, 0}, {}});
  const std::string single = WriteDocument("single.pvx", {{1}});
  IsOnePicture = true;
  OpenImages(single);
  ASSERT_EQ(Images->GetImageCount(), 1);
  EXPECT_FALSE(Images->GetImage(0)->IsModified);
  EXPECT_EQ(Images->GetImage(0)->FileName, single);  // nothing dropped: the plain name

  EXPECT_THROW(OpenImages(empty), Exception);
  ASSERT_EQ(Images->GetImageCount(), 1);
  TImage* image = Images->GetImage(0);
  EXPECT_TRUE(image->FileName.empty());
  EXPECT_FALSE(image->IsModified);
  EXPECT_TRUE(image->IsUntouched);
  EXPECT_EQ(image->Title.rfind(txtUntitled, 0), 0u);
  EXPECT_EQ(image->GetPhaseCount(), 1);
  EXPECT_EQ(image->GetPhase(0)->GetFrameCount(), 1);
  EXPECT_EQ(History(), std::vector<std::string>{single});

  // A file that cannot be read resets the container the same way, shown, not raised.
  OpenImages(WriteText("broken.pvx", "QVF06 but nothing more"));
  EXPECT_EQ(Images->GetImageCount(), 1);
  EXPECT_EQ(Errors.Messages.size(), 1u);
}

TEST_F(DocumentContainerTest, ClosingOffersEveryModifiedImageForSaving) {
  const std::string file = WriteDocument("doc.pvx", {{1}});
  struct Case {
    const char* name;
    TModalResult answer;
    bool saveDialogAnswers;  // for the untitled image
    bool closed;
    bool fileSaved;
  } cases[] = {
      {"cancel", mrCancel, false, false, false},
      {"discard", mrNo, false, true, false},
      {"save", mrYes, true, true, true},
      {"save dialog cancelled", mrYes, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDocument("doc.pvx", {{1}});
    Images->DeleteImages(0, Images->GetImageCount());
    OpenImages(file);
    Images->NewImage(1, true, true, nfDefault);  // untitled
    Images->NewImage(2, true, true, nfDefault);  // untouched: never asked about
    Modify(0);
    Modify(1);
    std::vector<std::string> asked;
    SetMessageDlgResponder([&](const TMessageDlgRequest& r) {
      asked.push_back(r.Text);
      EXPECT_EQ(r.Buttons, mbYesNoCancel);
      return c.answer;
    });
    const std::string savedAs = PathOf("untitled.pvx");
    fs::remove(savedAs);
    SetFileDialogResponder([&](TOpenDialog& d) {
      EXPECT_TRUE(d.IsSaveDialog());
      d.FileName = savedAs;
      return c.saveDialogAnswers;
    });
    const TRangeSelection before = Images->ImageSelection;
    ASSERT_EQ(before.Current, 2);
    EXPECT_EQ(CloseImages(true), c.closed);
    EXPECT_EQ(Images->GetImageCount(), c.closed ? 0 : 3);
    if (!c.closed) {
      // Called off, the close leaves the user where they were, not on the picture asked about.
      EXPECT_EQ(Images->ImageSelection.First, before.First);
      EXPECT_EQ(Images->ImageSelection.Count, before.Count);
      EXPECT_EQ(Images->ImageSelection.Current, before.Current);
    }
    const size_t expectedQuestions = c.answer == mrCancel ? 1 : 2;
    ASSERT_EQ(asked.size(), expectedQuestions);
    EXPECT_NE(asked[0].find("\"doc\""), std::string::npos);

    TImages reread(false);
    reread.LoadFromFile(file, false);
    EXPECT_EQ(reread.GetImage(0)->GetPhase(0)->GetFrame(0)->HotSpot == TPoint({3, 2}), c.fileSaved);
    EXPECT_EQ(fs::exists(savedAs), c.saveDialogAnswers);
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

// A picture opened from a PNG that has grown a second frame is never saved
// over with one of them: Save asks where the whole goes, offering a document
// beside the PNG, and saving it there on closing closes it. A PNG chosen
// anyway is an export, which leaves the picture open with its changes.
TEST_F(DocumentContainerTest, SavingNeverLeavesFramesBehindInAPictureFile) {
  const std::string png = WriteDocument("cat.png", {{1}});
  const uintmax_t pngSize = fs::file_size(png);
  auto openWithTwoFrames = [&] {
    Images->DeleteImages(0, Images->GetImageCount());
    OpenImages(png);
    Images->CurrentImage->GetPhase(0)->InsertNewFrame(1, nfDefault);
    ASSERT_TRUE(Images->CurrentImage->IsModified);
  };
  openWithTwoFrames();
  std::string offered;
  SetFileDialogResponder([&](TOpenDialog& d) {
    offered = d.FileName;
    return false;
  });
  EXPECT_FALSE(SaveImages());
  EXPECT_EQ(offered, PathOf("cat.pvx"));
  EXPECT_EQ(fs::file_size(png), pngSize);

  // Closing: Save, then the document offered.
  SetMessageDlgResponder([](const TMessageDlgRequest&) { return mrYes; });
  SetFileDialogResponder([&](TOpenDialog&) { return true; });
  EXPECT_TRUE(CloseImages(true));
  EXPECT_EQ(Images->GetImageCount(), 0);
  TImages reread(false);
  reread.LoadFromFile(PathOf("cat.pvx"), false);
  EXPECT_EQ(reread.GetImage(0)->GetPhase(0)->GetFrameCount(), 2);

  // Closing: Save, then a PNG chosen over the offered document. The user is
  // told that only the current frame goes into it and may still cancel,
  // which writes nothing; saved, the picture keeps its name and changes.
  openWithTwoFrames();
  const std::string copy = PathOf("copy.png");
  SetFileDialogResponder([&](TOpenDialog& d) {
    d.FileName = copy;
    return true;
  });
  std::vector<std::string> told;
  TModalResult partAnswer = mrCancel;
  SetMessageDlgResponder([&](const TMessageDlgRequest& r) -> TModalResult {
    if (r.Buttons.Contains(mbYes)) return mrYes;  // the closing question
    told.push_back(r.Text);
    return partAnswer;
  });
  EXPECT_FALSE(CloseImages(true));
  EXPECT_FALSE(fs::exists(copy));
  partAnswer = mrOk;
  EXPECT_FALSE(CloseImages(true));
  EXPECT_TRUE(fs::exists(copy));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find("\"copy.png\""), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("current frame"), std::string::npos) << told[0];
  ASSERT_EQ(Images->GetImageCount(), 1);
  EXPECT_EQ(Images->GetImage(0)->GetPhase(0)->GetFrameCount(), 2);
  EXPECT_TRUE(Images->GetImage(0)->IsModified);
  EXPECT_EQ(Images->GetImage(0)->Title, "cat.png");

  // A new picture of two frames is offered as a document even when a PNG
  // was chosen last; one of a single frame keeps the PNG.
  FileSaveDialog->Filter = "Document|*.pvx|Bitmap|*.bmp;*.dib|PNG|*.png|";
  int32_t type = 0;
  SetFileDialogResponder([&](TOpenDialog& d) {
    type = d.FilterIndex;
    return false;
  });
  for (const int32_t frames : {2, 1}) {
    Images->DeleteImages(0, Images->GetImageCount());
    Images->NewImage(0, true, true, nfDefault);
    if (frames == 2) Images->CurrentImage->GetPhase(0)->InsertNewFrame(1, nfDefault);
    FileSaveDialog->FilterIndex = 3;
    EXPECT_FALSE(SaveImagesAs());
    EXPECT_EQ(type, frames == 2 ? 1 : 3) << frames << " frames";
  }
  // A picture of one frame goes into a PNG without a word.
  SetFileDialogResponder([&](TOpenDialog& d) {
    d.FileName = PathOf("one.png");
    return true;
  });
  EXPECT_TRUE(SaveImagesAs());
  EXPECT_TRUE(fs::exists(PathOf("one.png")));
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(Errors.Messages.empty());
}

// A saved file that holds the whole picture, a picture file as well as a
// document, is one of the recent files; a picture file that took only the
// current frame of several is an export and is not.
TEST_F(DocumentContainerTest, SavedFilesHoldingTheWholePictureAreRecentFiles) {
  SetMessageDlgResponder([](const TMessageDlgRequest&) { return mrOk; });
  std::string name;
  SetFileDialogResponder([&](TOpenDialog& d) {
    d.FileName = name;
    return true;
  });
  struct TCase {
    const char* File;
    int32_t Frames;
    bool Listed;
  };
  for (const TCase& c : {TCase{"one.png", 1, true}, TCase{"walk.ani", 3, true}, TCase{"part.png", 2, false},
                         TCase{"both.pvx", 2, true}}) {
    SCOPED_TRACE(c.File);
    Images->DeleteImages(0, Images->GetImageCount());
    Images->NewImage(0, true, true, nfDefault);
    for (int32_t f = 1; f < c.Frames; ++f) Images->CurrentImage->GetPhase(0)->InsertNewFrame(f, nfDefault);
    const std::vector<std::string> before = History();
    name = PathOf(c.File);
    SaveImagesAs();
    ASSERT_TRUE(fs::exists(name));
    if (c.Listed) {
      ASSERT_FALSE(History().empty());
      EXPECT_EQ(History().front(), name);
    } else {
      EXPECT_EQ(History(), before);
    }
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

// Closing a document of two images from a kind never written, with a PNG
// chosen last: its Save offers a document for both, not a PNG that would
// take one of them and stop the close without a word. A PNG chosen anyway
// is an export the user is told of, which renames neither image.
TEST_F(DocumentContainerTest, ClosingADocumentOfSeveralImagesOffersADocumentForThemAll) {
  const std::string old = PathOf("two.imp");
  fs::rename(WriteDocument("two.pvx", {{1}, {1}}), old);
  auto openModified = [&] {
    Images->DeleteImages(0, Images->GetImageCount());
    OpenImages(old);
    ASSERT_EQ(Images->GetImageCount(), 2);
    Modify(0);
    Modify(1);
    FileSaveDialog->FilterIndex = 3;
  };
  FileSaveDialog->Filter = "Document|*.pvx|Bitmap|*.bmp|PNG|*.png|";
  std::vector<std::string> told;
  TModalResult partAnswer = mrCancel;
  SetMessageDlgResponder([&](const TMessageDlgRequest& r) -> TModalResult {
    if (r.Buttons.Contains(mbYes)) return mrYes;  // the closing question
    told.push_back(r.Text);
    return partAnswer;
  });
  std::string offered, chosen;
  SetFileDialogResponder([&](TOpenDialog& d) {
    offered = d.FileName;
    if (!chosen.empty()) d.FileName = chosen;
    return true;
  });
  openModified();
  EXPECT_TRUE(CloseImages(true));
  EXPECT_EQ(offered, PathOf("two.pvx"));
  TImages reread(false);
  reread.LoadFromFile(PathOf("two.pvx"), false);
  EXPECT_EQ(reread.GetImageCount(), 2);
  EXPECT_TRUE(told.empty());

  openModified();
  chosen = PathOf("one.png");
  EXPECT_FALSE(CloseImages(true));
  EXPECT_FALSE(fs::exists(chosen));
  partAnswer = mrOk;
  EXPECT_FALSE(CloseImages(true));
  EXPECT_TRUE(fs::exists(chosen));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find("selected pictures"), std::string::npos) << told[0];
  ASSERT_EQ(Images->GetImageCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Images->GetImage(i)->FileName, old);
    EXPECT_TRUE(Images->GetImage(i)->IsModified);
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

// a.pvx and A.pvx are two files here: neither image is numbered as a second
// copy of the other, and closing saves each into its own file.
TEST_F(DocumentContainerTest, FileNamesThatDifferOnlyInCaseAreTwoFiles) {
  const std::string lower = WriteDocument("a.pvx", {{1}}), upper = WriteDocument("A.pvx", {{1}});
  Images->DeleteImages(0, Images->GetImageCount());
  OpenImages(lower);
  OpenImages(upper);
  ASSERT_EQ(Images->GetImageCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Images->GetImage(i)->DuplicateNumber, 0) << i;
    Modify(i);
  }
  SetMessageDlgResponder([](const TMessageDlgRequest&) { return mrYes; });
  int32_t dialogs = 0;
  SetFileDialogResponder([&](TOpenDialog&) { return ++dialogs, false; });
  EXPECT_TRUE(CloseImages(true));
  EXPECT_EQ(dialogs, 0);
  for (const std::string& file : {lower, upper}) {
    TImages reread(false);
    reread.LoadFromFile(file, false);
    EXPECT_EQ(reread.GetImageCount(), 1) << file;
  }
  EXPECT_TRUE(Errors.Messages.empty());
}

// A picture file opened twice gives two versions of one picture, not one
// document of two: closing saves each one asked about into the file, the
// last answered last, and closes without a Save As dialog.
TEST_F(DocumentContainerTest, APictureOpenedTwiceIsSavedVersionByVersionOnClosing) {
  const std::string png = WriteDocument("cat.png", {{1}});
  OpenImages(png);
  OpenImages(png);
  ASSERT_EQ(Images->GetImageCount(), 2);
  Modify(0);
  Images->GetImage(1)->GetPhase(0)->GetFrame(0)->Picture->PixelAt(0, 0)->A = 77;
  Modify(1);
  int32_t asked = 0;
  SetMessageDlgResponder([&](const TMessageDlgRequest&) {
    ++asked;
    return mrYes;
  });
  bool dialog = false;
  SetFileDialogResponder([&](TOpenDialog&) {
    dialog = true;
    return false;
  });
  EXPECT_TRUE(CloseImages(true));
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(Images->GetImageCount(), 0);
  TImages reread(false);
  reread.LoadFromFile(png, false);
  EXPECT_EQ(reread.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture->PixelAt(0, 0)->A, 77);
  EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(DocumentContainerTest, EachCloseQuestionNamesThePictureItIsAbout) {
  Images->DeleteImages(0, Images->GetImageCount());
  for (int32_t i = 0; i < 3; ++i) {
    Images->NewImage(i, true, true, nfDefault);
    Modify(i);
  }
  Images->RenumberTitles(std::string());
  // Don't save the first, save the second, don't save the third.
  const TModalResult answers[] = {mrNo, mrYes, mrNo};
  std::vector<std::string> asked;
  std::vector<std::string> shown;
  SetMessageDlgResponder([&](const TMessageDlgRequest& r) {
    asked.push_back(r.Text);
    shown.push_back(Images->CurrentImage ? Images->CurrentImage->Title : std::string());
    return asked.size() <= 3 ? answers[asked.size() - 1] : mrCancel;
  });
  std::vector<std::string> offeredNames;
  SetFileDialogResponder([&](TOpenDialog& d) {
    offeredNames.push_back(d.FileName);
    d.FileName = PathOf("second.pvx");
    return true;
  });
  EXPECT_TRUE(CloseImages(true));
  ASSERT_EQ(asked.size(), 3u);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NE(asked[size_t(i)].find("\"Untitled " + std::to_string(i + 1) + "\""), std::string::npos)
        << asked[size_t(i)];
  EXPECT_EQ(shown, (std::vector<std::string>{"Untitled 1", "Untitled 2", "Untitled 3"}));
  EXPECT_EQ(offeredNames, std::vector<std::string>{"Untitled 2"});
  EXPECT_TRUE(fs::exists(PathOf("second.pvx")));
  EXPECT_EQ(Images->GetImageCount(), 0);

  // Cancelled after a save, the window stays with the untitled ones numbered without a gap.
  for (int32_t i = 0; i < 3; ++i) {
    Images->NewImage(i, true, true, nfDefault);
    Modify(i);
  }
  Images->RenumberTitles(std::string());
  asked.clear();
  SetMessageDlgResponder([&](const TMessageDlgRequest& r) {
    asked.push_back(r.Text);
    return asked.size() == 1 ? mrYes : mrCancel;
  });
  SetFileDialogResponder([&](TOpenDialog& d) {
    d.FileName = PathOf("first.pvx");
    return true;
  });
  EXPECT_FALSE(CloseImages(true));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("\"Untitled 2\""), std::string::npos) << asked[1];
  EXPECT_EQ(Images->GetImage(1)->Title, "Untitled 1");
  EXPECT_EQ(Images->GetImage(2)->Title, "Untitled 2");
}

TEST_F(DocumentContainerTest, ExternalSaveWritesThePictureBackInTheFilesFormat) {
  // The caller's file is a native stream whatever its name.
  const std::string handed = PathOf("handed.tmp");
  fs::rename(WriteDocument("source.pvx", {{2}}), handed);
  ExternalImage.FileName = handed;
  ExternalImage.Title = "From caller";
  OpenExternalImage();
  ASSERT_EQ(Images->GetImageCount(), 1);
  EXPECT_FALSE(ExternalImage.IsModified);
  EXPECT_EQ(Images->GetImage(0)->FileName, "From caller");
  Modify(0);
  ExternalImage.IsModified = true;

  ASSERT_TRUE(SaveExternalImage());
  EXPECT_FALSE(ExternalImage.IsModified);
  EXPECT_FALSE(Images->GetImage(0)->IsModified);
  {
    TImages reread(false);
    TFileStream stream(handed, fmOpenRead);
    TLoadOptions options;
    InitLoadOptions(options);
    reread.LoadFromStream(stream, options);
    ASSERT_EQ(reread.GetImageCount(), 1);
    EXPECT_EQ(reread.GetImage(0)->GetPhase(0)->GetFrameCount(), 2);
    EXPECT_EQ(reread.GetImage(0)->GetPhase(0)->GetFrame(0)->HotSpot, TPoint({3, 2}));
  }

  // A picture file goes back as that kind of picture.
  ExternalImage.FileName = PathOf("handed.png");
  ASSERT_TRUE(SaveExternalImage());
  std::ifstream png(ExternalImage.FileName, std::ios::binary);
  std::string signature(4, '\0');
  png.read(signature.data(), 4);
  EXPECT_EQ(signature, "\x89PNG");

  // A file that cannot be written is a failure, shown, with the old file kept.
  const auto before = fs::file_size(handed);
  ExternalImage.FileName = PathOf("missing/folder/handed.tmp");
  ExternalImage.IsModified = true;
  EXPECT_FALSE(SaveExternalImage());
  EXPECT_TRUE(ExternalImage.IsModified);
  EXPECT_EQ(Errors.Messages.size(), 1u);
  EXPECT_EQ(fs::file_size(handed), before);
}

TEST_F(DocumentContainerTest, SetPaperLoadsOnlyAnExistingFileForALayout) {
  TPixels picture(5, 4);
  picture.Fill(MakeRGBA(90, 140, 200, 255));
  TPNGImage png;
  AssignPixelsToPNG(picture, png);
  const std::string path = PathOf("paper.png");
  {
    TFileStream out(path, fmCreate);
    png.SaveToStream(out);
  }
  SetPaper(path, plCenter);
  ASSERT_NE(ImageDefaults.PaperGraphic, nullptr);
  EXPECT_EQ(ImageDefaults.PaperGraphic->GetWidth(), 5);
  SetPaper(path, plNone);
  EXPECT_EQ(ImageDefaults.PaperGraphic, nullptr);
  EXPECT_EQ(ImageDefaults.PaperFileName, path);
  SetPaper(PathOf("absent.png"), plTile);
  EXPECT_EQ(ImageDefaults.PaperGraphic, nullptr);
  EXPECT_EQ(ImageDefaults.PaperLayout, plTile);
}

}  // namespace
