#include "document/formats/byte_reader.h"

#include "platform/exceptions.h"

void TByteReader::Failed() const {
  FFail(FContext);
  throw Exception(FContext);  // for a Fail that returns
}
