/*
 * Hands out two folder paths, which the build defines as string macros.
 */
#include "tests/support/test_folders.h"

const char* TestSourceDir() { return PICTAVO_SOURCE_DIR; }
const char* TestBinaryDir() { return PICTAVO_BINARY_DIR; }
