/*
 * Turns the command list of txt_commands.h into its string variables, their compile-time scrambled
 * copy and the pair of functions that fill and empty them.
 */
#include "foundation/texts/txt_commands.h"

// The macro walks the list three times, for the definitions, the plain texts and the variable
// addresses, so text i belongs to variable i. The last three arguments start both encoder and
// decoder. The first byte of "&File" is 0x26: xor 0x91, the low byte of 0x3C91, gives 0xB7. Sum
// becomes 0x7E05 + 0xB7 = 0x7EBC, and Key becomes the low 16 bits of 0x3C91 * 0x6F4D + 0x7EBC,
// which is 0x9559, so "F" (0x46) is scrambled with 0x59 to 0x1F.
PICTAVO_TEXT_TABLE(PICTAVO_TXT_COMMANDS, InitializeTxtCommands, FinalizeTxtCommands, 0x3C91, 0x7E05, 0x6F4D)
