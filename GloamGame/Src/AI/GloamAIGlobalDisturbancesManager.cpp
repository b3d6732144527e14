/*
 * Holds the disturbances known across the level and the hero's movement samples; Update prunes the
 * first list, FindById searches it and Clear empties both together.
 */
#include "GloamAIGlobalDisturbancesManager.h"

#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamHeroMoveSample, GloamGame) {
  PROPERTY(mPosition);
  PROPERTY(mRoomID);
  PROPERTY(mRecordKind);
  PROPERTY(mSampleKind);
  PROPERTY_INT(mFlags);
}

IMPLEMENT_CLASS(UGloamAIGlobalDisturbancesManager) {
  CONFIG(AI);
  PROPERTY(mManager, CPF_Transient);
  PROPERTY(mDisturbances, CPF_Transient);
  PROPERTY(mHeroMoveSamples, CPF_Transient);
}

void UGloamAIGlobalDisturbancesManager::Update(FLOAT /*_DeltaSeconds*/) {
  // Disturbances that were destroyed leave the list.
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    const UObject* Disturbance = mDisturbances(Index);
    // Walking from the end keeps the indices still to be visited valid when an entry is removed.
    if (!Disturbance || Disturbance->IsPendingKill()) mDisturbances.Remove(Index);
  }
}

void UGloamAIGlobalDisturbancesManager::Clear() {
  mDisturbances.Empty();
  mHeroMoveSamples.Empty();
}

UGloamAIDisturbance* UGloamAIGlobalDisturbancesManager::FindById(INT _Id) const {
  // Should two entries share an id, the one nearer the end of the list is returned.
  for (INT Index = mDisturbances.Num() - 1; Index >= 0; --Index) {
    UGloamAIDisturbance* Disturbance = Cast<UGloamAIDisturbance>(mDisturbances(Index));
    if (Disturbance && Disturbance->Id == _Id) return Disturbance;
  }
  return nullptr;
}
