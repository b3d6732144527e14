/*
 * Puts an object's properties back to the values of its class's default object, limited to those
 * declared by DeclaredFrom or a class below it.
 */
#include "UnObjectDefaults.h"

#include "UnClass.h"
#include "UnObject.h"
#include "UnProp.h"

void ResetPropertiesToDefaults(UObject* Object, const UClass* DeclaredFrom) {
  if (!Object || !DeclaredFrom) return;
  UClass* Class = Object->GetClass();
  const UObject* Defaults = Class->GetDefaultObject();
  if (!Defaults || Defaults == Object) return;
  for (const UProperty* Property : Class->GetProperties()) {
    const UClass* Owner = Property->GetOwnerClass();
    // Properties inherited from above DeclaredFrom keep their present values.
    if (!Owner || !Owner->IsChildOf(DeclaredFrom)) continue;
    Property->CopyCompleteValue(Property->ContainerPtrToValuePtr(Object), Property->ContainerPtrToValuePtr(Defaults));
  }
}
