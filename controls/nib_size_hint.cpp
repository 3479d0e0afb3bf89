/*
 * Works out the hint text and the help topic for the nib size controls and finds the pen nib they
 * act on; it keeps no state and asks the editor afresh at each call.
 */
#include "controls/nib_size_hint.h"

#include "brushes/editor.h"
#include "brushes/file_nib.h"
#include "brushes/pen_nibs.h"
#include "foundation/error_messages.h"
#include "foundation/help.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"

std::string NibSizeHint(int32_t size) {
  const std::string n = FormatInt(size);
  const std::string s = ChooseForm(size, {txtNibSizeHintShort, txtNibSizeHintShortPlural});
  const std::string l = ChooseForm(size, {txtNibSizeHintLong, txtNibSizeHintLongPlural});
  return FormatText(s, n) + "|" + FormatText(l, n);
}

TPenNib* CurrentPenNib() {
  // The file nib's size comes from its picture: the size controls leave it alone.
  if (!Editor || dynamic_cast<TFileNib*>(Editor->Nib)) return nullptr;
  // A nib of another type makes the cast give nullptr, so callers must test the result.
  return dynamic_cast<TPenNib*>(Editor->Nib);
}

int32_t NibSizeHelpContext() { return RegisterHelpTopic("SinglePicture\\SettingANib\\index.htm"); }
