/*
 * Gives combat roles a shared base: a state machine whose states run child behaviors held in
 * slots, plus tests for position, facing and attack readiness. UpdateFSM offers a state to
 * UpdateRoleState first and lets the parent FSM take what that declines. Starting a child writes
 * it into a slot and OnBehaviorEnded empties that slot again, so an empty slot is how a state
 * learns that its child is done. Readiness adds up on the pawn until IsReadyToAttack finds it at
 * the attack interval.
 */
#include "Behaviors/GloamAIBehaviorGenericRole.h"

#include "Behaviors/GloamAIBehaviorClearLTP.h"
#include "GloamAIController.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericRole) { CONFIG(Engine); }

void UGloamAIBehaviorGenericRole::Complete(INT _Result) {
  if (!IsEnded()) {
    TArray<UGloamAIBehavior**> Slots;
    GetChildSlots(Slots);
    CompleteWithSubBehaviors(_Result, Slots.GetData(), Slots.Num(), nullptr);
  }
  ChangeState(GetFinalState(), TRUE);
}

void UGloamAIBehaviorGenericRole::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  if (!_Behavior) return;
  TArray<UGloamAIBehavior**> Slots;
  GetChildSlots(Slots);
  for (UGloamAIBehavior** Slot : Slots) {
    if (*Slot == _Behavior) *Slot = nullptr;
  }
}

UBOOL UGloamAIBehaviorGenericRole::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (IsBehaviorControllerGone(mController)) return FALSE;
  // While the machine waits for a sub-behavior the role is not asked, and the parent FSM handles
  // that state alone.
  if (_State != WaitForSubBehavior && UpdateRoleState(_Kind, _State, _DeltaTime)) return TRUE;
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}

// No pawn or no resolvable location counts as being in place: FALSE is a reason to walk, and there
// would be nowhere to walk to.
UBOOL UGloamAIBehaviorGenericRole::IsAtFightPosition() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return TRUE;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  FVector Position;
  if (!Pawn->ResolveTargetLocation(Game ? Game->HeroPositionManager : nullptr, Position)) return TRUE;
  const FVector Offset = Position - Pawn->Location;
  const FLOAT Height = Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 0.f;
  return Offset.SizeSquared2D() <= FightPositionRadius * FightPositionRadius &&
         Abs(Offset.Z) <= FightPositionHeightFactor * Height;
}

UBOOL UGloamAIBehaviorGenericRole::IsFacingTarget() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Target) return FALSE;
  FVector ToTarget = Target->Location - Pawn->Location;
  ToTarget.Z = 0.f;
  // Height is dropped before normalizing, so a target on a ledge is judged by its bearing. A
  // target straight above gives a zero vector and a dot product of 0.
  ToTarget = ToTarget.SafeNormal(1e-8f);
  return (ToTarget | Pawn->Rotation.Vector()) >= FacingDotMin;
}

void UGloamAIBehaviorGenericRole::GatherAttackReadiness(FLOAT _DeltaTime, DWORD _BlockingBit) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const FGloamNPCCombatProfile* Settings = Pawn ? Pawn->GetCombatSettings() : nullptr;
  if (!Settings || (Pawn->mFightFlags & _BlockingBit)) return;
  FLOAT Gain = _DeltaTime;
  // The hero's slowed moments do not slow the guards' resolve. A world stopped dead (dilation 0)
  // is left undivided rather than made infinite.
  if (IsHeroInSpecialState(Cast<AGloamPawn_Hero>(Pawn->GetCombatTarget()))) {
    const AWorldInfo* Info = Pawn->GetWorldInfo();
    if (Info && Info->TimeDilation > 0.f) Gain /= Info->TimeDilation;
  }
  // At a dilation of 0.5 a frame of 0.02 has become 0.04 by now. The rate is drawn anew on each
  // call, so guards with equal settings drift apart.
  Gain *= appFRandRange(Settings->mReadinessMin, Settings->mReadinessMax);
  const UGloamAISchmittTrigger* Exhausted = Pawn->mExhaustedMoodTrigger;
  const UGloamAISchmittTrigger* Offensive = Pawn->mOffensiveMoodTrigger;
  // Exhaustion is tested first, so with both triggers on the offensive factor is not applied.
  if (Exhausted && Exhausted->mbOn) Gain *= Settings->mExhaustedReadinessFactor;
  else if (Offensive && Offensive->mbOn) Gain *= Settings->mOffensiveReadinessFactor;
  const UGloamAISchmittTrigger* Defensive = Pawn->mDefensiveMoodTrigger;
  if (!(Defensive && Defensive->mbOn) || (Settings->mFlags & FGloamNPCCombatProfile::COMBATSETTING_AttackWhileDefensive))
    Pawn->mAttackReadiness += Gain;
}

UBOOL UGloamAIBehaviorGenericRole::IsReadyToAttack(UBOOL _bRanged) const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->mAttackReadiness >= Pawn->GetAttackInterval(_bRanged);
}

UGloamAIBehavior* UGloamAIBehaviorGenericRole::MakeRoleChild(UClass* _Class, UGloamAIBehavior*& _Slot) {
  if (!_Class) return nullptr;
  UGloamAIBehavior* Child = MakePooledBehavior(_Class);
  // The slot is filled before Init and launch, so a child that ends early can still be found and
  // cleared by OnBehaviorEnded. A null class leaves the slot as it was.
  _Slot = Child;
  if (Child) Child->Init(mController);
  return Child;
}

UBOOL UGloamAIBehaviorGenericRole::LaunchRoleChild(UGloamAIBehavior* _Child) {
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  return _Child && Manager && Manager->StartChildBehavior(this, _Child);
}

UGloamAIBehavior* UGloamAIBehaviorGenericRole::StartRoleChild(UClass* _Class, UGloamAIBehavior*& _Slot) {
  UGloamAIBehavior* Child = MakeRoleChild(_Class, _Slot);
  if (Child) LaunchRoleChild(Child);
  return Child;
}

void UGloamAIBehaviorGenericRole::CompleteChild(UGloamAIBehavior*& _Slot) {
  if (!_Slot) return;
  _Slot->Complete(0);
  if (_Slot->IsSucceeded()) _Slot = nullptr;
}

void UGloamAIBehaviorGenericRole::JoinHeroPositioning() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamASGPManager* Hero = Game ? Game->HeroPositionManager : nullptr;
  if (Pawn->mPositionManager && Pawn->mPositionManager != Hero) Pawn->mPositionManager->RemoveNPC(Pawn);
  // After a switch of managers the pawn joins only if RemoveNPC has emptied its manager pointer.
  // One already with the hero's manager is left alone.
  if (!Pawn->mPositionManager && Hero) {
    SetPositionKind(Pawn, 3);
    Hero->AddNPC(Pawn);
  }
}
