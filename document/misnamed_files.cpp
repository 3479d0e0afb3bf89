#include "document/misnamed_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "document/formats/animation_frame.h"
#include "document/picture_kinds.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

// A kind as messages name it, with its article: "a JPEG picture", "a PVX document".
std::string KindPhrase(TFileKind kind) {
  const TPictureKind& row = PictureKindOf(kind);
  const char first = row.Name[0];
  const bool vowel = first == 'A' || first == 'E' || first == 'I' || first == 'O' || first == 'U';
  return std::string(vowel ? "an " : "a ") + row.Name + (row.IsNative() ? " document" : " picture");
}

// The first extension files of Kind open by, in lower case: ".jpg".
std::string OpeningExtension(TFileKind kind) {
  for (const TFileTypeInfo& type : FileTypes)
    if (type.Kind == kind && type.CanLoad) {
      std::string e = type.Extension;
      std::transform(e.begin(), e.end(), e.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
      return e;
    }
  return "";
}

// Whether files of kinds A and B go through the same reader: they share the
// frame reader (ICO and CUR) or the document loader (the native kinds), or
// they start alike (BMP and DIB).
bool ReadAlike(TFileKind a, TFileKind b) {
  const TPictureKind& ra = PictureKindOf(a);
  const TPictureKind& rb = PictureKindOf(b);
  if (ra.ReadFrames && ra.ReadFrames == rb.ReadFrames) return true;
  if (ra.LoadAsImages && ra.LoadAsImages == rb.LoadAsImages) return true;
  return ra.Signature && rb.Signature && ra.SignatureSize == rb.SignatureSize &&
         std::memcmp(ra.Signature, rb.Signature, ra.SignatureSize) == 0;
}

}  // namespace

// A file the reader of its name's kind refused that starts as the files of
// another kind do was named for the wrong kind (a JPEG saved as
// "photo.png"): the refusal says what it holds and how it opens.
void RaiseIfNamedAsAnotherKind(const std::string& path, TFileKind named) {
  uint8_t head[12] = {};
  int32_t n = 0;
  try {
    TFileStream file(path, fmOpenRead);
    n = file.Read(head, int32_t(sizeof head));
  } catch (const Exception&) {
    return;
  }
  const TFileKind held = SniffPictureKind(head, size_t(std::max(n, 0)));
  if (held < 0 || ReadAlike(held, named)) return;
  // "RIFF" starts sounds and films too; an animated cursor's says "ACON" next.
  if (held == fkANI && (n < 12 || std::memcmp(head + 8, "ACON", 4) != 0)) return;
  // A true-colour TGA file may start as a cursor does: only a file whose
  // kind its start tells, and one listing pictures, is taken for an icon.
  if ((held == fkICO || held == fkCUR) &&
      (!PictureKindOf(named).Signature || n < 6 || (head[4] | head[5]) == 0))
    return;
  RaiseLoadFormatError(
      FormatText(FormatText(FormatText(txtNamedAsAnotherKind, KindPhrase(held)), KindPhrase(named)),
                 OpeningExtension(held)));
}
