/*
 * Samples the colour of the working picture under the pen and hands it to the editor. Pen moves
 * and picture changes lead to Track, which stores the result in Color and HasColor and reports a
 * new one through Changed to the status text and the listeners of Changes. The end of a
 * press-and-release operation calls Apply, which sets the editor's colour and returns to the last
 * shape tool.
 */
#include "canvas/pick_color_task.h"

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/tool_cursors.h"
#include "document/document_changes.h"
#include "foundation/changes.h"
#include "foundation/color_formats.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"

namespace {

// The document changes that leave the picture under the pen as it was.
constexpr int32_t dcNotPicture = dcFrameHotSpot | dcFrameDelay | dcFramePaper | dcImageZeroAngle |
                                 dcImageIsHeading | dcImageIsLoop | dcImageFileName;

}  // namespace

TPickColorTask::TPickColorTask(const std::string& name) : TPictureTask(name) {
  Changes = std::make_unique<TChanges>(this);
  // The notifier may not exist, hence the test. The destructor must remove the handler, because it
  // is bound to this object.
  if (ColorFormatChanges)
    ColorFormatChanges->AddChangeHandler(MakeMethod(this, &TPickColorTask::ColorFormatChanged));
}

TPickColorTask::~TPickColorTask() {
  if (ColorFormatChanges)
    ColorFormatChanges->RemoveChangeHandler(MakeMethod(this, &TPickColorTask::ColorFormatChanged));
}

void TPickColorTask::ColorFormatChanged(TObject*, int32_t) {
  if (IsCurrent) StatusChanged();
}

void TPickColorTask::Changed() {
  StatusChanged();
  Changes->Changed(pcColorPicked);
}

void TPickColorTask::SetColor(TRGBA color) {
  if (HasColor && Color == color) return;
  Color = color;
  HasColor = true;
  Changed();
}

void TPickColorTask::Apply() {
  if (HasColor && Color.A != 0) {
    Editor->SetColor(Color);
    Changes->Changed(pcColorApplied);
  }
  // The tool changes even if nothing was applied, for example over a transparent pixel.
  if (IsCurrent) Area->SetTask(Area->LastShapeTask);
}

void TPickColorTask::Track() {
  const TPenSample& s = Area->Samples[3];
  // Sample coordinates have 16 fraction bits: 0x58000 (5.5) gives pixel 5. A position just left of
  // the picture stays negative and fails the range test.
  const int32_t x = s.X >> 16, y = s.Y >> 16;
  const TPixels* pixels = Area->Pixels.get();
  TRGBA c{};
  const bool picked = !pixels->GetEmpty() && x >= 0 && y >= 0 && x < pixels->Width && y < pixels->Height;
  if (picked) {
    const TBGRA* p = pixels->PixelAt(x, y);
    c = TRGBA{p->R, p->G, p->B, p->A};
    // Fully transparent pixels all take the editor's RGB, so moving between two of them does not
    // count as a new colour, whatever RGB they hold.
    if (c.A == 0) c = TRGBA{Editor->Color.R, Editor->Color.G, Editor->Color.B, 0};
  }
  // An unchanged result refreshes only the status text, which also shows the pen position; the
  // listeners of Changes are not called.
  if ((!HasColor && !picked) || (HasColor == picked && Color == c)) {
    StatusChanged();
    return;
  }
  Color = c;
  HasColor = picked;
  Changed();
}

void TPickColorTask::Activate() {
  TPictureTask::Activate();
  RegisterPickColorCursor();
  Area->SetCursor(crPickColor);
  Color = Editor->Color;
  HasColor = false;
  Track();
}

void TPickColorTask::Deactivate() {
  Area->SetCursor(crDefault);
  TPictureTask::Deactivate();
  Changed();
}

void TPickColorTask::DoBeginOperation() {
  HasColor = false;
  TPictureTask::DoBeginOperation();
}

void TPickColorTask::DoFinishOperation() {
  // The operation has to end first, because Apply may switch to another tool.
  TPictureTask::DoFinishOperation();
  Apply();
}

void TPickColorTask::PenDown() { BeginOperation(); }
void TPickColorTask::PenUp() { FinishOperation(); }

void TPickColorTask::PenMove(int32_t kind) {
  if (IsCurrent && (kind == pkMoved || kind == pkStroke)) Track();
}

void TPickColorTask::ImagesChanged(TObject* sender, int32_t flags) {
  TPictureTask::ImagesChanged(sender, flags);
  if (IsCurrent && (flags & ~dcNotPicture)) Track();
}

bool TPickColorTask::KeyCommand(int32_t, int32_t, bool isEnter, bool isEscape) {
  if (isEnter)
    Apply();
  else if (isEscape && IsCurrent)
    Area->SetTask(Area->LastDrawingTask);
  return false;
}

void TPickColorTask::GetStatusText(std::string& text) {
  const TPenSample& s = Area->Samples[3];
  const std::string where = "|" + txtXLabel + FormatInt(s.X >> 16) + "|" + txtYLabel + FormatInt(s.Y >> 16);
  if (!HasColor) {
    text = "|" + Name + "." + where;
  } else if (Color.A == 0) {
    text = "|" + Name + ": " + txtTransparentText + where;
  } else {
    // Transparency is shown as the inverse of alpha: alpha 55 gives 200.
    const THSVA hsv = RGBAToHSVA(Color);
    text = "|" + Name + ": " + txtRGBLabel + "=[" + FormatColorByte(Color.R) + "; " +
           FormatColorByte(Color.G) + "; " + FormatColorByte(Color.B) + "], " + txtHSVLabel + "=[" +
           FormatColorByte(hsv.H) + "; " + FormatColorByte(hsv.S) + "; " + FormatColorByte(hsv.V) + "], " +
           txtTransparencyLabel + "=" + FormatColorByte(uint8_t(255 - Color.A)) + "." + where;
  }
}
