#pragma once
// Fresh memory that a reader is about to write whole: its pages mapped in one
// call rather than one page fault per page on the first write (on a virtual
// machine each fault costs tens of microseconds, most of the time of opening
// an animation). Nothing changes where the system cannot do it.
#include <cstddef>

void PrefaultForWriting(void* memory, size_t bytes);

// The same for memory that may be mapped already (the heap's reused blocks, a
// picture written before): only the stretches with a page not yet mapped are
// asked for, since asking for pages that are there walks them all for nothing.
void PrefaultUnmappedForWriting(void* memory, size_t bytes);

// Fresh memory that is about to be read before it is written (a cleared
// picture copied whole): its pages mapped to the shared zero page in one call
// rather than one read fault per page.
void PrefaultForReading(void* memory, size_t bytes);
