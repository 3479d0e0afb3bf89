#pragma once
// Saving a file so that a failure never costs the old one: the new content is
// written whole to a temporary file beside the target, flushed to the disk and
// only then renamed over the target. A failed save removes the temporary file,
// leaves the old file byte for byte and raises an error naming the file and
// the reason.
#include <cstddef>
#include <functional>
#include <string>

class TStream;

// Writes Size bytes of Data as FileName. A symbolic link is followed, so the
// file it points at is replaced and the link stays; an existing file's
// permissions carry over to the new one.
void SaveFileSafely(const std::string& fileName, const void* data, size_t size);
// The same with the content produced by Write into the temporary file's
// stream; an exception from Write aborts the save like a disk error.
void SaveFileSafely(const std::string& fileName, const std::function<void(TStream&)>& write);
