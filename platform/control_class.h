#pragma once
// The class of a control as a value, standing in for the class library's
// metaclasses: a stable name (the one messages show), the parent class for
// "inherits from" tests, and a creator that makes a control of the class
// with an owner. Every class that a factory may create declares one:
//
//   class TGadget : public TControl {
//    public:
//     static const TControlClass Class;   // in the header
//   };
//   constinit const TControlClass TGadget::Class{"TGadget", &TControl::Class, NewControl<TGadget>};
//
// The values are constant-initialised, so no start-up order is involved.
class TComponent;
class TControl;

class TControlClass {
 public:
  using TCreator = TControl* (*)(TComponent* owner);

  // A class without creator is abstract: Create refuses it.
  constexpr TControlClass(const char* name, const TControlClass* parent, TCreator creator)
      : FName(name), FParent(parent), FCreator(creator) {}
  TControlClass(const TControlClass&) = delete;
  TControlClass& operator=(const TControlClass&) = delete;

  const char* ClassName() const { return FName; }
  const TControlClass* ClassParent() const { return FParent; }
  bool IsAbstract() const { return FCreator == nullptr; }
  // True when this class is Ancestor or descends from it; false for nil.
  bool InheritsFrom(const TControlClass* ancestor) const;
  // A new control of this class owned by Owner (nil: none). Raises
  // EInvalidOperation for an abstract class.
  TControl* Create(TComponent* owner) const;

 private:
  const char* FName;
  const TControlClass* FParent;
  TCreator FCreator;
};

// The creator of a concrete class T.
template <class T>
TControl* NewControl(TComponent* owner) {
  return new T(owner);
}
