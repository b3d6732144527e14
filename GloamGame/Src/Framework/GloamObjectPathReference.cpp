#include "GloamObjectPathReference.h"

#include "UnActor.h"
#include "UnCString.h"

FGloamObjectPathReference FGloamObjectPathReference::Of(const UObject* _Object) {
  FGloamObjectPathReference Reference;
  if (_Object) {
    Reference.mPathName = _Object->GetPathName();
    Reference.mClass = _Object->GetClass();
  }
  return Reference;
}

UObject* FGloamObjectPathReference::Resolve() const {
  if (mPathName.IsEmpty() || !mClass) return nullptr;
  UObject* Object = UObject::StaticFindObject(mClass, ANY_PACKAGE, *mPathName, TRUE);
  if (!Object || Object->IsPendingKill()) return nullptr;
  const AActor* Actor = Cast<AActor>(Object);
  return Actor && Actor->IsPendingKillActor() ? nullptr : Object;
}

bool FGloamObjectPathReference::operator==(const FGloamObjectPathReference& _Other) const {
  return mClass == _Other.mClass && mPathName.Equals(_Other.mPathName, FALSE);
}

DWORD GetTypeHash(const FGloamObjectPathReference& _Reference) {
  return appStrihash(*_Reference.mPathName) ^ (DWORD)(reinterpret_cast<UPTRINT>(_Reference.mClass) >> 4);
}
