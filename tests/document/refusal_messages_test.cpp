// What opening a file the readers refuse says: a valid kind of file that is
// not read is named and said to be unsupported, never invalid; a file that is
// not of its extension's kind is said to be so; no message ends in a number
// from inside the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document_fixture.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;

namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A 2 x 2 BMP of 16-bit 5:6:5 pixels with a 124-byte header, as common
// editors write them: masks inside the header, then the pixels.
std::vector<uint8_t> Bitmap565V5() {
  std::vector<uint8_t> b = {'B', 'M'};
  const uint32_t pixelsAt = 14 + 124, size = pixelsAt + 2 * 4;
  Put32(b, size), Put32(b, 0), Put32(b, pixelsAt);
  Put32(b, 124), Put32(b, 2), Put32(b, 2), Put16(b, 1), Put16(b, 16), Put32(b, 3 /* bit fields */);
  Put32(b, 8), Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
  Put32(b, 0xF800), Put32(b, 0x07E0), Put32(b, 0x001F), Put32(b, 0);  // red, green, blue, alpha
  Put32(b, 0x73524742);                                               // "sRGB"
  b.resize(14 + 124, 0);                                              // end points, gamma, intent, profile
  for (uint16_t v : {0xF800, 0x07E0, 0x001F, 0xFFFF}) Put16(b, v);
  return b;
}

// A 2 x 2 BMP whose header claims 77 bytes, a size no BMP header has.
std::vector<uint8_t> OddHeaderBitmap() {
  std::vector<uint8_t> b = {'B', 'M'};
  Put32(b, 80), Put32(b, 0), Put32(b, 14 + 77);
  Put32(b, 77), Put32(b, 2), Put32(b, 2), Put16(b, 1), Put16(b, 24);
  b.resize(80, 0);
  return b;
}

// A 2 x 1 run-length true-colour TGA: one run of two pixels.
std::vector<uint8_t> RunLengthTga() {
  std::vector<uint8_t> t = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0};
  t.insert(t.end(), {0x81, 10, 20, 30});
  return t;
}

// An EMF header record and then a record of 3 bytes, which no record is.
std::vector<uint8_t> DamagedEmf() {
  std::vector<uint8_t> e;
  Put32(e, 1), Put32(e, 88);
  e.resize(40, 0);
  Put32(e, 0x464D4520);  // " EMF"
  e.resize(88, 0);
  Put32(e, 14), Put32(e, 3);
  return e;
}

// A 4 x 4 run-length BMP of 8 bits whose header gives its runs no bytes.
std::vector<uint8_t> RunlessBitmap() {
  std::vector<uint8_t> b = {'B', 'M'};
  Put32(b, 14 + 40 + 8 + 4), Put32(b, 0), Put32(b, 14 + 40 + 8);
  Put32(b, 40), Put32(b, 4), Put32(b, 4), Put16(b, 1), Put16(b, 8), Put32(b, 1 /* run-length */);
  Put32(b, 0 /* bytes of runs */), Put32(b, 0), Put32(b, 0), Put32(b, 2), Put32(b, 0);
  Put32(b, 0), Put32(b, 0xFFFFFF);  // black and white
  b.insert(b.end(), {2, 1, 0, 1});  // two white pixels, end of picture
  return b;
}

// An icon of one PNG entry whose header gives it a width of 2^31 - 1.
std::vector<uint8_t> HugePngIcon() {
  std::vector<uint8_t> png = {0x89, 'P',  'N',  'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0x7F,
                              0xFF, 0xFF, 0xFF, 0,   0,  0,  1,  8,  6, 0, 0, 0,  0,   0,   0,   0};
  std::vector<uint8_t> i = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
  Put32(i, uint32_t(png.size())), Put32(i, 6 + 16);
  i.insert(i.end(), png.begin(), png.end());
  return i;
}

// A WMF of its header and its end record alone: whole, but without a size.
std::vector<uint8_t> SizelessWmf() {
  std::vector<uint8_t> w;
  Put16(w, 1), Put16(w, 9), Put16(w, 0x300), Put32(w, 9 + 3), Put16(w, 0), Put32(w, 3), Put16(w, 0);
  Put32(w, 3), Put16(w, 0);
  return w;
}

// An animated cursor of two frames: the first an empty icon directory, the
// second a directory whose one entry points past its chunk.
std::vector<uint8_t> AniWithDamagedSecondFrame() {
  const std::vector<uint8_t> empty = {0, 0, 2, 0, 0, 0};
  const std::vector<uint8_t> far = {0, 0, 2, 0, 1, 0, 16, 16, 0, 0, 1, 0, 1, 0, 0x40, 0, 0, 0, 0x16, 0, 0, 0};
  std::vector<uint8_t> list = {'f', 'r', 'a', 'm'};
  for (const auto* icon : {&empty, &far}) {
    list.insert(list.end(), {'i', 'c', 'o', 'n'});
    Put32(list, uint32_t(icon->size()));
    list.insert(list.end(), icon->begin(), icon->end());
  }
  std::vector<uint8_t> body = {'A', 'C', 'O', 'N', 'L', 'I', 'S', 'T'};
  Put32(body, uint32_t(list.size()));
  body.insert(body.end(), list.begin(), list.end());
  std::vector<uint8_t> riff = {'R', 'I', 'F', 'F'};
  Put32(riff, uint32_t(body.size()));
  riff.insert(riff.end(), body.begin(), body.end());
  return riff;
}

class RefusalMessagesTest : public DocumentTest {};

TEST_F(RefusalMessagesTest, RefusalsNameTheKindOfFile) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_refusals_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  };
  const std::string text = "simple text, not a picture\n";
  const struct {
    const char* Name;
    std::string Path;
    const char* Message;
  } cases[] = {
      {"16-bit BMP with a version 5 header", write("565.bmp", Bitmap565V5()),
       "This picture format is not supported: a BMP with a version 5 header and 16-bit masks."},
      {"the same as a DIB", write("565.dib", Bitmap565V5()),
       "This picture format is not supported: a BMP with a version 5 header and 16-bit masks."},
      {"run-length TGA", write("rle.tga", RunLengthTga()),
       "This picture format is not supported: a run-length compressed true-colour TGA picture."},
      {"TGA of a depth not read",
       write("grey.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 7}),
       "This picture format is not supported: a true-colour TGA picture with 8 bits per pixel."},
      {"TGA of no width", write("narrow.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 24, 0}),
       "The file is damaged or not in a known format: a TGA picture of 0 x 1 pixels."},
      {"a text file named .ico", write("text.ico", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not an icon or cursor file."},
      {"a text file named .tga", write("text.tga", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a TGA picture."},
      {"a text file named .bmp", write("text.bmp", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a BMP picture."},
      {"a text file named .dib", write("text.dib", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a BMP picture."},
      {"a BMP with a header of no known size", write("odd.bmp", OddHeaderBitmap()),
       "The file is damaged or not in a known format: the BMP picture is damaged."},
      {"the same as a DIB", write("odd.dib", OddHeaderBitmap()),
       "The file is damaged or not in a known format: the BMP picture is damaged."},
      {"a run-length BMP whose header gives its runs no bytes", write("runs.bmp", RunlessBitmap()),
       "The file is damaged or not in a known format: the BMP picture is damaged."},
      {"an icon whose PNG picture cannot be that wide", write("wide.ico", HugePngIcon()),
       "The file is damaged or not in a known format: an icon or cursor picture in it is damaged."},
      {"a GIF with a block of no known kind",
       write("block.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 'X'}),
       "The GIF picture is damaged: it holds a block of an unknown kind."},
      {"a GIF picture of 12-bit codes", write("codes.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0,
                                                            0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0, 12}),
       "The GIF picture is damaged: a picture is packed with codes of an unknown size."},
      {"a text file named .gif", write("text.gif", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a GIF picture."},
      {"a text file named .png", write("text.png", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a PNG picture."},
      {"a text file named .jpg", write("text.jpg", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a JPEG picture."},
      {"a text file named .emf", write("text.emf", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a WMF or EMF picture."},
      {"a text file named .wmf", write("text.wmf", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not a WMF or EMF picture."},
      {"an EMF with a record of no possible size", write("bad.emf", DamagedEmf()),
       "The file is damaged or not in a known format: the EMF picture is damaged."},
      {"a WMF that never gives its size", write("sizeless.wmf", SizelessWmf()),
       "The file is damaged or not in a known format: the metafile gives its picture no size."},
      {"a text file named .ani", write("text.ani", std::vector<uint8_t>(text.begin(), text.end())),
       "The file is damaged or not in a known format: not an animated cursor."},
      {"an animated cursor whose second frame is damaged", write("frame2.ani", AniWithDamagedSecondFrame()),
       "The file is damaged or not in a known format: frame 2 of the animated cursor is damaged."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      List->LoadFromFile(c.Path, false);
      ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.Message);
      const std::string& m = e.Message;
      EXPECT_EQ(m.find("invalid"), std::string::npos);
      EXPECT_EQ(m.find("type"), std::string::npos);
      ASSERT_GE(m.size(), 2u);
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(m[m.size() - 2]))) << "ends in a number";
    }
  }
  fs::remove_all(dir);
}

// A picture saved under another kind's name (a JPEG named "photo.png") is
// refused saying what it holds and the name it opens by; a file whose start
// tells nothing (a TGA, a sound) keeps the reader's word, and kinds read by
// one reader (ICO and CUR, the native kinds) or starting alike (a DIB named
// .bmp) open, or are refused for their damage.
TEST_F(RefusalMessagesTest, AFileNamedForAnotherKindSaysWhatItHolds) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_misnamed_" + std::to_string(getpid()));
  fs::create_directories(dir);
  List->SetImageSelection(TRangeSelection{0, 1, 0});
  for (const char* kind : {"jpg", "png", "gif", "bmp", "dib", "ico", "ani", "tga", "pvx"})
    List->SaveToFile((dir / (std::string("real.") + kind)).string(), false);
  const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::ofstream((dir / "real.wav").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
  auto held = [](const char* what, const char* notWhat, const char* extension) {
    return FormatText(txtLoadFormatError, std::string("it is ") + what + ", not " + notWhat +
                                              "; renamed to end in " + extension + " it opens");
  };
  const struct {
    const char* Real;
    const char* Named;
    std::string Message;  // empty: it opens
  } cases[] = {
      {"real.jpg", "photo.png", held("a JPEG picture", "a PNG picture", ".jpg")},
      {"real.png", "photo.jpg", held("a PNG picture", "a JPEG picture", ".png")},
      {"real.gif", "walk.bmp", held("a GIF picture", "a BMP picture", ".gif")},
      {"real.bmp", "plain.tga", held("a BMP picture", "a TGA picture", ".bmp")},
      {"real.ico", "icon.png", held("an ICO picture", "a PNG picture", ".ico")},
      {"real.ani", "walk.gif", held("an ANI picture", "a GIF picture", ".ani")},
      {"real.pvx", "work.gif", held("a PVX document", "a GIF picture", ".pvx")},
      {"real.png", "work.pvx", held("a PNG picture", "a PVX document", ".png")},
      {"real.tga", "plain.png", FormatText(txtLoadFormatError, "not a PNG picture")},
      {"real.wav", "sound.png", FormatText(txtLoadFormatError, "not a PNG picture")},
      {"real.ico", "odd.tga",
       "This picture format is not supported: a colour-mapped TGA picture with 0 bits per pixel."},
      {"real.ico", "icon.cur", ""},
      {"real.dib", "plain.bmp", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Real) + " as " + c.Named);
    const fs::path named = dir / c.Named;
    fs::copy_file(dir / c.Real, named, fs::copy_options::overwrite_existing);
    std::string message;
    try {
      List->LoadFromFile(named.string(), false);
    } catch (const Exception& e) {
      message = e.Message;
    }
    EXPECT_EQ(message, c.Message);
  }
  // A damaged document under the name of another native kind is only damaged.
  fs::copy_file(dir / "real.pvx", dir / "cut.imp");
  fs::resize_file(dir / "cut.imp", 12);
  try {
    List->LoadFromFile((dir / "cut.imp").string(), false);
    ADD_FAILURE() << "opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message.find("renamed"), std::string::npos) << e.Message;
  }
  fs::remove_all(dir);
}

// A file that stops before its picture does, and an empty file of any kind,
// are said to be that; no reader's bare stream error reaches the person, and
// an empty file never opens as a picture of no pixels.
TEST_F(RefusalMessagesTest, FilesTooShortForTheirPictureSaySo) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_short_files_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string endsEarly = FormatText(txtLoadFormatError, txtFileEndsEarly);
  const std::string empty = FormatText(txtLoadFormatError, txtFileEmpty);
  List->SetImageSelection(TRangeSelection{0, 1, 0});
  // Each kind written by our own writer, then cut to its first half, or to
  // Keep bytes when given (a BMP of its file header alone).
  const struct {
    const char* Name;
    uintmax_t Keep;
  } cuts[] = {{"cut.bmp", 0},     {"cut.dib", 0}, {"cut.tga", 0}, {"cut.gif", 0},
              {"header.bmp", 14}, {"cut.ico", 0}, {"cut.cur", 0}, {"cut.ani", 0}};
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.Name);
    const std::string path = (dir / c.Name).string();
    List->SaveToFile(path, false);
    fs::resize_file(path, c.Keep ? c.Keep : fs::file_size(path) / 2);
    const int32_t before = List->GetImageCount();
    try {
      List->LoadFromFile(path, false);
      ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, endsEarly);
    }
    EXPECT_EQ(List->GetImageCount(), before);
  }
  for (const char* name : {"e.bmp", "e.dib", "e.png", "e.jpg", "e.gif", "e.ico", "e.cur", "e.ani", "e.tga",
                           "e.pvx", "e.emf", "e.wmf"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary).flush();
    try {
      List->LoadFromFile(path, false);
      ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, empty);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
