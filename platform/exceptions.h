#pragma once
// The program's exception hierarchy, after the class library's: every failure
// is an Exception carrying a formatted, user-readable message.
#include <new>
#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  // Reason: which check raised it, in a few words, where several checks
  // share one message (a reader's "damaged" error); tests tell them apart by it.
  Exception(std::string message, std::string reason)
      : Message(std::move(message)), Reason(std::move(reason)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
  std::string Reason;  // empty when the message says it all
};

class EAbort : public Exception {  // the silent exception: never shown
 public:
  EAbort() : Exception("Operation aborted") {}
};
class EConvertError : public Exception {
  using Exception::Exception;
};
class EOutOfMemory : public Exception {
  using Exception::Exception;
};
class EOutOfResources : public Exception {
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
  using Exception::Exception;
};
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};
class EInvalidGraphicOperation : public Exception {
  using Exception::Exception;
};
class EListError : public Exception {
  using Exception::Exception;
};
class EStreamError : public Exception {
  using Exception::Exception;
};
class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFileStreamError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFCreateError : public EFileStreamError {
  using EFileStreamError::EFileStreamError;
};
class EFOpenError : public EFileStreamError {
  using EFileStreamError::EFileStreamError;
};

// Runs a reader's work and lets only the program's own exceptions out: a
// standard-library failure inside it (no memory, a length past what a
// container holds, ...) becomes EOutOfMemory or Exception(Invalid), so that
// the caller's error handling always sees a load error.
template <typename TInvalid = Exception, typename TRead>
void GuardReader(TRead&& read, const char* invalid) {
  try {
    read();
  } catch (const Exception&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  } catch (const std::exception&) {
    throw TInvalid(invalid);
  }
}
