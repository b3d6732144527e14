// Puts a focus mode component's machine into or out of its focus (region 0) or second focus
// (region 1) state, starting the machine first when its owner never began play.
#pragma once

#include "GameStateMachineBase.h"
#include "GloamFocusContext.h"
#include "GloamFocusModeComponent.h"

inline void SetFocusState(UGloamFocusModeComponent* _Focus, INT _Region, UBOOL _bOn) {
  if (!_Focus->mStateMachine) _Focus->BeginPlay();
  _Focus->DispatchFocusEvent(FGloamFocusRequestEvent(_Region, _bOn));
  _Focus->mStateMachine->Tick(0.f);
}
