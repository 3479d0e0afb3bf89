// The installed form system.
#include "platform/form_system.h"

#include "platform/exceptions.h"

namespace {
// Not owned: nothing here deletes it, so the installer must keep it alive until it is replaced.
TFormSystem* Installed = nullptr;
}  // namespace

TFormSystem& FormSystem() {
  if (!Installed) throw EInvalidOperation("No form system has been started");
  return *Installed;
}

void SetFormSystem(TFormSystem* system) { Installed = system; }
