/*
 * Blends the hero in a straight line from where it stands to a target location and rotation over a
 * set time. The request on the controller carries target, duration and progress; the state records
 * the start when entered, places the hero on each update and marks itself finished at the end.
 * Locations are kept at the feet, so the collision height is taken off at the start and added back
 * when placing.
 */
#include "Moves/Gloam3CBlendedMove.h"

#include "GloamPawn_Hero.h"
#include "UnPrimitiveComponent.h"

namespace {
// Only the address matters: it identifies the request type before the static_cast below.
const BYTE GBlendedMoveTag = 0;

FLOAT FeetOffset(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->CylinderComponent ? _Hero->CylinderComponent->CollisionHeight : 0.f;
}

INT BlendAxis(INT _From, INT _To, FLOAT _Alpha) {
  // The 16-bit wrap takes the short way round: from 65000 to 500 gives 1036, not -64500.
  const INT Delta = (INT)(SWORD)((_To - _From) & 0xFFFF);
  return _From + (INT)((FLOAT)Delta * _Alpha);
}
}  // namespace

const void* FGloamBlendedMoveRequest::GetTypeTag() const { return &GBlendedMoveTag; }

void FGloamBlendedMoveRequest::Reset() {
  // Bits outside the mask survive, as do Pawn and Controller.
  StateBits &= ~BLEND_StateMask;
  Duration = 0.f;
  Elapsed = 0.f;
  TargetLocation = StartLocation = FVector();
  TargetRotation = StartRotation = FRotator();
}

FGloamBlendedMoveRequest* GetBlendedMoveRequest(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(GLOAM_BlendedMoveEntry) : nullptr;
  return Move && Move->IsType(&GBlendedMoveTag) ? static_cast<FGloamBlendedMoveRequest*>(Move) : nullptr;
}

void FGloam3CBlendedMoveState::OnEnter() {
  FGloam3CState::OnEnter();
  bFinished = FALSE;
  FGloamBlendedMoveRequest* Request = GetBlendedMoveRequest(GetContext<FGloam3CController>());
  const AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  if (!Request || !Hero) {
    bFinished = TRUE;
    return;
  }
  // The request is taken: it starts one blend.
  Request->StateBits &= ~FGloamBlendedMoveRequest::BLEND_Requested;
  Request->Elapsed = 0.f;
  Request->StartLocation = Hero->Location - FVector(0.f, 0.f, FeetOffset(Hero));
  Request->StartRotation = Hero->Rotation;
}

void FGloam3CBlendedMoveState::Update(FLOAT _DeltaTime) {
  FGloamBlendedMoveRequest* Request = GetBlendedMoveRequest(GetContext<FGloam3CController>());
  AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
  if (!Request || !Hero || bFinished) return;
  Request->Elapsed += Max(_DeltaTime, 0.f);
  // A Duration of zero or less jumps to the target on the first update; 0.1 of 0.4 seconds gives
  // 0.25.
  const FLOAT Alpha = Request->Duration > 0.f ? Min(Request->Elapsed / Request->Duration, 1.f) : 1.f;
  const FVector Feet = Request->StartLocation + (Request->TargetLocation - Request->StartLocation) * Alpha;
  Hero->SetLocation(Feet + FVector(0.f, 0.f, FeetOffset(Hero)));
  const FRotator& From = Request->StartRotation;
  const FRotator& To = Request->TargetRotation;
  Hero->SetRotation(FRotator(BlendAxis(From.Pitch, To.Pitch, Alpha), BlendAxis(From.Yaw, To.Yaw, Alpha),
                             BlendAxis(From.Roll, To.Roll, Alpha)));
  if (Request->Controller) Request->Controller->DesiredVelocity = FVector();
  if (Alpha >= 1.f) bFinished = TRUE;
}

UBOOL IsBlendedMoveStateAbove(const FGameState* _State) {
  if (!_State) return FALSE;
  const FGameStateMachine& Machine = _State->GetMachine();
  // The search starts above _State, so _State itself does not count.
  for (const FGameState* Above = Machine.GetStateAbove(_State); Above; Above = Machine.GetStateAbove(Above)) {
    if (Above->GetStateTypeId() == FGloam3CBlendedMoveState::StaticStateTypeId()) return TRUE;
  }
  return FALSE;
}
