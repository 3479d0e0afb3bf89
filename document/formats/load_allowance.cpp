/*
 * Turns the size of a file into a memory budget for its pictures, and words the refusal. The
 * stream constructor measures what is left to read and passes it on to the other one, which gives
 * FBudget the allowance and one of the two text functions.
 */
#include "document/formats/load_allowance.h"

#include <string>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

// Rounds up: 1 byte gives 1, 1048577 bytes give 2.
std::string Megabytes(int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

// What is left of Stream; a stream that cannot tell gets the fixed allowance.
int64_t BytesLeft(TStream& stream) {
  try {
    // Bytes before the current position do not count towards the allowance.
    return stream.GetSize() - stream.GetPosition();
  } catch (const Exception&) {
    return 0;
  }
}

}  // namespace

std::string PictureNeedsMemoryText(int64_t bytes) {
  return FormatText("The picture would need % MB of memory, more than a file of its size may take.",
                    Megabytes(bytes));
}

std::string PicturesNeedMemoryText(int64_t bytes) {
  // The built-in English stands in when txtFramesNeedMemory is empty.
  return FormatText(txtFramesNeedMemory.empty() ? "The pictures of the file would need % MB of memory "
                                                  "together, more than a file of its size may take."
                                                : txtFramesNeedMemory,
                    Megabytes(bytes));
}

void RaisePicturesNeedMemory(int64_t bytes) {
  throw Exception(PicturesNeedMemoryText(bytes), Megabytes(bytes));
}

TLoadAllowance::TLoadAllowance(int64_t fileBytes, TWords words)
    : FBudget(LoadAllowance(fileBytes),
              words == TWords::Picture ? PictureNeedsMemoryText : PicturesNeedMemoryText) {}

TLoadAllowance::TLoadAllowance(TStream& stream, TWords words) : TLoadAllowance(BytesLeft(stream), words) {}
