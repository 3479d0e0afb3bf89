#pragma once
// The refinement scans of progressive JPEG files: one block's AC band at a
// time.
#include <cstdint>

#include "document/formats/jpeg_huffman.h"
#include "document/formats/jpeg_input.h"

// Refines positions Ss..Se (zig-zag) of Block (64 coefficients, row-major)
// by the scan's bits (a copy of Input's bit buffer) with point transform Al:
// a correction bit for every coefficient already non-zero and the new
// coefficients of size 1, coded by AC. EOBRun is the component's count of
// blocks still to end their band at once (the end-of-band runs).
void JPegRefineBand(int16_t* block, int32_t ss, int32_t se, int32_t al, TJPegHuffmanDecoder& ac,
                    TJPegInput& input, TJPegInput::TBits& bits, int32_t& eobRun);
// The same a position at a time: the reference of the masked form.
void JPegRefineBandPlain(int16_t* block, int32_t ss, int32_t se, int32_t al, TJPegHuffmanDecoder& ac,
                         TJPegInput& input, TJPegInput::TBits& bits, int32_t& eobRun);
// The same with bit deposits and vector steps, where the processor has
// BMI2, a population count and AVX2, and deposits at hardware speed
// (JPegHasRefineBMI2).
bool JPegHasRefineBMI2();
void JPegRefineBandBMI2(int16_t* block, int32_t ss, int32_t se, int32_t al, TJPegHuffmanDecoder& ac,
                        TJPegInput& input, TJPegInput::TBits& bits, int32_t& eobRun);
// Bit k set where the coefficient at zig-zag position k of Block (row-major)
// is not zero.
uint64_t JPegZigZagNonZero(const int16_t* block);
