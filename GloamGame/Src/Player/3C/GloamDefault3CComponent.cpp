/*
 * Turns the player's input into a world-space move vector and a desired rotation for the hero.
 * GetMoveVector lays the view axes flat, weighs them with the stick and scales the sum by the 3C
 * controller's speed, while GetDesiredRotation adds the turn input to the pawn's yaw. IsBusy
 * answers from the state machine alone.
 */
#include "3C/GloamDefault3CComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamCameraAimComponent.h"
#include "Pawn/GloamPawnPhysics.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"

IMPLEMENT_CLASS(UGloamDefault3CComponent) { CONFIG(Engine); }

namespace {

// A rotation axis laid flat: a unit horizontal axis stays as it is, a vertical one vanishes, any
// other keeps its heading at unit length, so looking up or down never shrinks the movement.
FVector Flatten(const FVector& _Axis) {
  const FLOAT Size2D = _Axis.X * _Axis.X + _Axis.Y * _Axis.Y;
  if (Size2D == 1.f) return FVector(_Axis.X, _Axis.Y, 0.f);
  if (Size2D < 1e-8f) return FVector();
  const FLOAT Scale = 1.f / appSqrt(Size2D);
  return FVector(_Axis.X * Scale, _Axis.Y * Scale, 0.f);
}

}  // namespace

UBOOL IsHeroInFreeMoveState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CDefaultState::StaticStateTypeId());
}

// TRUE while the state machine is in FGloam3CDefaultState; a missing hero, manager or state
// machine gives FALSE.
UBOOL UGloamDefault3CComponent::IsBusy() { return IsHeroInFreeMoveState(HeroPawn); }

void UGloamDefault3CComponent::GetMoveVector(FVector& _OutVector) {
  _OutVector = FVector();
  if (!PlayerController || !HeroPawn) return;
  const FLOAT Right = PlayerController->mMoveInput.X;
  const FLOAT Forward = PlayerController->mMoveInput.Y;
  // The threshold is held against the squared stick length, which saves a root.
  if (Right * Right + Forward * Forward < GLOAM_MoveThreshold) return;
  const UGloamCameraAimComponent* Aim = HeroPawn->mCameraAimComponent;
  // Yaw comes from the aim component's desired view when there is one, pitch and roll from the
  // controller.
  const FRotator Frame(PlayerController->Rotation.Pitch,
                       Aim ? Aim->DesiredViewRotation.Yaw : PlayerController->Rotation.Yaw,
                       PlayerController->Rotation.Roll);
  const FRotationMatrix Axes(Frame);
  const FVector F = Flatten(Axes.GetAxis(0));
  const FVector S = Flatten(Axes.GetAxis(1));
  const FGloam3CController* Controller = HeroPawn->m3CComponentManager ? HeroPawn->m3CComponentManager->Controller : nullptr;
  // Without a 3C controller the speed is 0 and so is the vector.
  FLOAT Scale = Controller ? Controller->GetEffectiveMaxSpeed() : 0.f;
  if (bPawnSpeedModifierMovement) Scale *= HeroPawn->GetMaxSpeedModifier();
  _OutVector = (F * Forward + S * Right) * Scale;
}

void UGloamDefault3CComponent::GetDesiredRotation(FRotator& _OutRotation) {
  _OutRotation = HeroPawn ? HeroPawn->Rotation : FRotator();
  const UPlayerInput* Input = PlayerController ? PlayerController->PlayerInput : nullptr;
  // The cast drops the fraction: a turn of 12.7 adds 12 rotator units.
  if (Input) _OutRotation.Yaw += (INT)Input->aTurn;
}
