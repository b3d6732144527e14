/*
 * Remembers an object by path and class instead of by pointer, and finds it again among the
 * objects in memory. Of records the two, and Resolve splits the path into names once, then walks
 * them from the outermost object inwards; nothing is loaded.
 */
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
  if (mPathNames.Num() == 0) {
    // The names along the path, as the object lookup splits it; a name never made names nothing.
    TArray<FName> Names;
    FString Part;
    for (INT i = 0; i <= mPathName.Len(); ++i) {
      // The loop runs one step past the end with a made-up separator, which flushes the last part:
      // "A.B:C" gives A, B and C.
      const TCHAR C = i < mPathName.Len() ? mPathName[i] : '.';
      if (C != '.' && C != ':') {
        Part += C;
        continue;
      }
      const FName Name(*Part, FNAME_Find);
      if (Part.IsEmpty() || Name.IsNone()) return nullptr;
      Names.AddItem(Name);
      Part.Empty();
    }
    // Stored only after a full split, so a path with a name not yet known is tried again on the
    // next call.
    mPathNames = Names;
  }
  UObject* Object = nullptr;
  if (mPathNames.Num() == 1) {
    Object = UObject::StaticFindObjectFast(mClass, nullptr, mPathNames(0), TRUE, TRUE);
  } else {
    for (INT i = 0; i < mPathNames.Num(); ++i) {
      const UBOOL bLast = i == mPathNames.Num() - 1;
      // Outer objects may be of any class; only the last must be exactly mClass.
      Object = UObject::StaticFindObjectFast(bLast ? mClass : nullptr, Object, mPathNames(i), bLast, FALSE);
      if (!Object) return nullptr;
    }
  }
  if (!Object || Object->IsPendingKill()) return nullptr;
  const AActor* Actor = Cast<AActor>(Object);
  return Actor && Actor->IsPendingKillActor() ? nullptr : Object;
}

bool FGloamObjectPathReference::operator==(const FGloamObjectPathReference& _Other) const {
  return mClass == _Other.mClass && mPathName.Equals(_Other.mPathName, FALSE);
}

DWORD GetTypeHash(const FGloamObjectPathReference& _Reference) {
  // Ignores case in the path, because references that compare equal must hash alike. The shift
  // drops pointer bits that alignment tends to leave at 0.
  return appStrihash(*_Reference.mPathName) ^ (DWORD)(reinterpret_cast<UPTRINT>(_Reference.mClass) >> 4);
}
