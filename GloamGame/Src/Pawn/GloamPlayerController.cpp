#include "GloamPlayerController.h"

#include "GloamInputManager.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"

IMPLEMENT_CLASS(AGloamPlayerController) {
  PROPERTY(mInputManager);
  PROPERTY(mLastObjectiveNotificationKind);
  PROPERTY(mLastObjectiveNotificationValue);
  PROPERTY(mLastObjectiveNotificationList);
}

void AGloamPlayerController::NotifyObjectives(INT _Kind, INT _Value, const TArray<UObject*>& _List) {
  mLastObjectiveNotificationKind = _Kind;
  mLastObjectiveNotificationValue = _Value;
  mLastObjectiveNotificationList = _List;
}

void AGloamPlayerController::FlushPlayerInput() {
  if (PlayerInput) PlayerInput->FlushPressedKeys();
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->FlushBoundKeys();
}
