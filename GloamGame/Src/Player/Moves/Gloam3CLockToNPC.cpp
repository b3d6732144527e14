#include "Moves/Gloam3CLockToNPC.h"

#include "3C/GloamLockToNPCComponent.h"
#include "UnClassBuilder.h"

FGloamLockToNPCMoveData::FGloamLockToNPCMoveData(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  mTarget.mHotspotIndex = -1;
}

const void* FGloamLockToNPCMoveData::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

void FGloamLockToNPCMoveData::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (mSettings) _Objects.AddItem(mSettings);
  mTarget.AddReferencedObjects(_Objects);
}

void FGloamLockToNPCMoveData::ResetLockData() {
  mTarget.ClearTarget();
  mLockPoint = FVector();
  mYawOffset = 0;
  mSettings = nullptr;
}

FGloamLockToNPCMoveData* GetLockToNPCMoveData(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->FindExtraMove<FGloamLockToNPCMoveData>() : nullptr;
}
