#pragma once
// What opening a metafile as a picture of its own size may take: its picture
// and the working rows of its rendering, held to the allowance of a file of
// its size, so that a few bytes declaring a huge picture are refused before
// the memory is taken.
#include <cstdint>

class TMetafile;

// The bytes rendering Metafile at its own size takes, picture and working rows.
int64_t MetafilePictureBytes(const TMetafile& metafile);
// The allowance of a metafile read from a file: tied to the bytes it holds.
int64_t MetafileAllowance(const TMetafile& metafile);
// Raises the other picture readers' refusal, saying what the picture would
// need, when that is more than Allowance.
void CheckMetafileAllowance(const TMetafile& metafile, int64_t allowance);
