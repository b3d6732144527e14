/*
 * Tells whether the camera's state machine is in the tested state; an id of 0 never matches.
 */
#include "GloamCameraAnimComponent.h"

#include "GameStateMachineBase.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamCameraAnimComponent) {}

UBOOL UGloamCameraAnimComponent::IsInTestedState() const {
  return mStateMachine && mTestedStateTypeId != 0 && mStateMachine->IsInState(mTestedStateTypeId);
}
