// Where the tests find the sources' data files and the build's rendered
// pictures. Defined in one file only, so that the folders' paths reach no
// other compile and a checkout elsewhere reuses the compiler cache.
#pragma once

const char* TestSourceDir();
const char* TestBinaryDir();
