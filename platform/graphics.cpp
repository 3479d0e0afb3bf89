/*
 * Supplies the default assigning, file, clipboard and change behaviour of graphics. File loading
 * and saving open a stream and leave the format to the derived class's stream methods.
 */
#include "platform/graphics.h"

#include "platform/exceptions.h"
#include "platform/streams.h"

void TPersistent::Assign(TPersistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  // With no source, AssignTo gets the object itself as dest, which the default reports as "nil":
  // "Cannot assign a nil to a TGraphic".
  AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) {
  std::string from = "nil";
  if (this != dest) from = ClassName();
  throw EConvertError("Cannot assign a " + from + " to a " + (dest ? dest->ClassName() : "nil"));
}

void TGraphic::SetTransparent(bool value) {
  // Setting the same value again does not fire OnChange.
  if (value != Transparent) {
    Transparent = value;
    Changed(this);
  }
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TGraphic::LoadFromClipboardFormat(TClipboardFormat, TStream&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(TClipboardFormat&, TStream&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::Changed(TObject*) {
  if (OnChange) OnChange(this);
}
