/*
 * Hands the stamp, selection and help texts to the shared table macro together with the names of
 * their two routines.
 */
#include "foundation/texts/txt_stampanim.h"

PICTAVO_TEXT_TABLE(PICTAVO_TXT_STAMPANIM, InitializeTxtStampAnim, FinalizeTxtStampAnim, 0x5D17, 0x3A29,
                   0x61C3)
