/*
 * Walks and instantiates class descriptors that are linked to their parents by address, and
 * defines those of the four base control classes.
 */
#include "platform/control_class.h"

#include <string>

#include "platform/controls.h"
#include "platform/exceptions.h"

bool TControlClass::InheritsFrom(const TControlClass* ancestor) const {
  // Starts at this class, so a class inherits from itself; TGraphicControl is compared first, then
  // TControl, then the chain ends.
  for (const TControlClass* c = this; c; c = c->FParent)
    if (c == ancestor) return true;
  return false;
}

TControl* TControlClass::Create(TComponent* owner) const {
  // A null creator marks an abstract class.
  if (!FCreator)
    throw EInvalidOperation(std::string("Cannot create a control of the abstract class ") + FName);
  return FCreator(owner);
}

constinit const TControlClass TControl::Class{"TControl", nullptr, NewControl<TControl>};
constinit const TControlClass TWinControl::Class{"TWinControl", &TControl::Class, NewControl<TWinControl>};
constinit const TControlClass TCustomControl::Class{"TCustomControl", &TWinControl::Class,
                                                    NewControl<TCustomControl>};
constinit const TControlClass TGraphicControl::Class{"TGraphicControl", &TControl::Class,
                                                     NewControl<TGraphicControl>};
