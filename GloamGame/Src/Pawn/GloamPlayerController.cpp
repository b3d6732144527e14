#include "GloamPlayerController.h"

#include "GloamInputManager.h"
#include "GloamPawnPhysics.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(AGloamPlayerController) {
  PROPERTY(mInputManager);
  PROPERTY(mLastObjectiveNotificationKind);
  PROPERTY(mLastObjectiveNotificationValue);
  PROPERTY(mLastObjectiveNotificationList);
  NATIVE(PawnPhysics, FUNC_Exec);
}

void AGloamPlayerController::PawnPhysics() {
  debugf(NAME_Log, TEXT("PawnPhysics: %s"), *DescribePawnMovement(Pawn));
}

void AGloamPlayerController::NotifyObjectives(INT _Kind, INT _Value, const TArray<UObject*>& _List) {
  mLastObjectiveNotificationKind = _Kind;
  mLastObjectiveNotificationValue = _Value;
  mLastObjectiveNotificationList = _List;
}
