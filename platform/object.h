#pragma once
// The root of the class hierarchy, as the class library has it: virtual
// destruction, so that class tests with dynamic_cast work on every object.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};
