#include "GloamRestrictedClassObjectList.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamRestrictedClassObjectList) { PROPERTY(mAllowedClasses); }

UBOOL UGloamRestrictedClassObjectList::IsAllowed(const UObject* _Object) const {
  if (!_Object) return FALSE;
  if (mAllowedClasses.Num() == 0) return TRUE;
  for (UClass* Class : mAllowedClasses) {
    if (Class && _Object->IsA(Class)) return TRUE;
  }
  return FALSE;
}

void UGloamRestrictedClassObjectList::RemoveEmptyEntries() { ReferencedObjects.RemoveItem(nullptr); }
