/*
 * Makes a new object of a requested class if that class is SupportedClass or derives from it;
 * otherwise it returns null and logs the refusal when Warn is given.
 */
#include "UnFactory.h"

#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UFactory) { PROPERTY(SupportedClass); }

UObject* UFactory::FactoryCreateNew(UClass* Class, UObject* InParent, FName Name, EObjectFlags Flags,
                                    UObject* /*Context*/, FOutputDevice* Warn) {
  if (!Class || !SupportedClass || !Class->IsChildOf(SupportedClass)) {
    if (Warn) Warn->Logf(TEXT("%s cannot make a %s"), *GetClass()->GetName(), Class ? *Class->GetName() : TEXT("None"));
    return nullptr;
  }
  return StaticConstructObject(Class, InParent, Name, Flags, nullptr, Warn);
}
