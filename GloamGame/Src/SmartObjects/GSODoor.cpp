#include "GSODoor.h"

#include "GloamPawn.h"
#include "GloamSmartObjectListeners.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGSODoorPushedPawn, GloamGame) {
  PROPERTY(mPawn);
  PROPERTY_BOOL(mbOverlapping);
}

IMPLEMENT_CLASS(AGSODoor) {
  CONFIG(Engine);
  PROPERTY(mInteractant, CPF_Transient);
  PROPERTY(mCurrentGroup, CPF_Transient);
  PROPERTY(mPushedPawns, CPF_Transient);
  PROPERTY(mResultListener, CPF_Transient);
}

void AGSODoor::StartPushing() {}
void AGSODoor::StopPushing() {}
void AGSODoor::UpdatePawnPushing() {}
UBOOL AGSODoor::ChoosePushTarget(FLOAT, FName&, FName&) const { return FALSE; }
void AGSODoor::ComputePushVelocity(AGloamPawn*, FName, FName) {}
UBOOL AGSODoor::IsOpening() const { return ReadGroupBool(NAME_None); }
UBOOL AGSODoor::IsClosing() const { return ReadGroupBool(NAME_None); }
UBOOL AGSODoor::ReadGroupBool(FName) const { return FALSE; }
void AGSODoor::TickSpecial(FLOAT _DeltaSeconds) { Super::TickSpecial(_DeltaSeconds); }
void AGSODoor::SetSOTickingPolicy(UBOOL _bTickable) { Super::SetSOTickingPolicy(_bTickable); }
UBOOL AGSODoor::IsRelevantForUpdate() { return Super::IsRelevantForUpdate(); }
void AGSODoor::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
}
void AGSODoor::AddReferencedObjects(TArray<UObject*>& ObjectArray) { Super::AddReferencedObjects(ObjectArray); }
