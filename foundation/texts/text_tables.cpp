/*
 * Turns scrambled text back into plain text one byte at a time, and fills or empties the program's
 * text tables in a fixed order. DecodeText is the step that DecodeTextList repeats for a whole
 * list: its Key and Sum live in the decoder and carry over from text to text, so skipping or
 * repeating a text garbles those after it. InitializeTextTables runs before the texts are read,
 * and FinalizeTextTables undoes it in the opposite order.
 */
#include "foundation/texts/text_tables.h"

#include "foundation/texts/txt_commands.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_designer.h"
#include "foundation/texts/txt_factories.h"
#include "foundation/texts/txt_file_edit.h"
#include "foundation/texts/txt_menus.h"
#include "foundation/texts/txt_paper.h"
#include "foundation/texts/txt_stampanim.h"
#include "foundation/texts/txt_view_commands.h"

void TTextDecoder::DecodeText(std::string_view scrambled, std::string& plain) {
  // Whatever plain held is overwritten. An empty text gives an empty string and leaves Key and Sum
  // as they were, so it does not disturb the texts after it. The resize may move plain's storage,
  // so scrambled must not be a view into plain.
  plain.resize(scrambled.size());
  for (size_t i = 0; i < scrambled.size(); ++i) {
    // Read as unsigned because char may be signed: a byte of 0x80 or more would otherwise enter
    // Sum as a negative number and part from the uint8_t that ScrambleTexts adds.
    uint8_t s = static_cast<uint8_t>(scrambled[i]);
    // Xor with the same key byte undoes itself, so this needs the Key that ScrambleTexts had at
    // this byte. Key may therefore move on only after this line.
    plain[i] = static_cast<char>(s ^ (Key & 0xFF));
    // The scrambled byte is added, not the plain one, just as the encoder does. Sum wraps at 65536
    // and has to be updated before Key, which takes in the new Sum.
    Sum = static_cast<uint16_t>(Sum + s);
    // The product is taken in 32 unsigned bits, where even 65535 * 65535 + 65535 fits; plain
    // uint16_t operands would be promoted to int and could overflow. The cast then keeps the low
    // 16 bits, as in ScrambleTexts.
    Key = static_cast<uint16_t>(static_cast<uint32_t>(Key) * Multiplier + Sum);
  }
}

// Must be called before a text is used, since the strings are empty until their table is decoded.
// A table built with PICTAVO_TEXT_TABLE starts a new decoder from its own start values, so its
// result does not depend on the tables filled before it, and filling it again gives the same
// texts.
void InitializeTextTables() {
  InitializeTxtConsts();
  InitializeTxtCommands();
  InitializeTxtFactories();
  InitializeTxtMenus();
  InitializeTxtDesigner();
  InitializeTxtFileEdit();
  InitializeTxtPaper();
  InitializeTxtStampAnim();
  InitializeTxtViewCommands();
}

// Runs the exact reverse of InitializeTextTables, so a table added there belongs at the mirrored
// place here. Views or character pointers taken from the texts must no longer be used after this
// call.
void FinalizeTextTables() {
  FinalizeTxtViewCommands();
  FinalizeTxtStampAnim();
  FinalizeTxtPaper();
  FinalizeTxtFileEdit();
  FinalizeTxtDesigner();
  FinalizeTxtMenus();
  FinalizeTxtFactories();
  FinalizeTxtCommands();
  FinalizeTxtConsts();
}
