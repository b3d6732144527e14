/*
 * Registers the cache's fields with the class system. Reset blanks cached entries in place,
 * keeping their count, and resets the pending list.
 */
#include "GloamActionPathManager.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamActionPathEntry, GloamGame) {
  PROPERTY(mActor);
  PROPERTY(mDestination);
  PROPERTY(mPoints);
}

IMPLEMENT_CLASS(UGloamActionPathManager) {
  PROPERTY(mCachedPaths, CPF_Transient);
  PROPERTY(mPendingPaths, CPF_Transient);
}

void UGloamActionPathManager::Reset() {
  for (FGloamActionPathEntry& Entry : mCachedPaths) Entry = FGloamActionPathEntry();
  mPendingPaths.Reset();
}
