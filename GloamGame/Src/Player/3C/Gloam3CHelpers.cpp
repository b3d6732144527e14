/*
 * Null-tolerant free functions that walk from a 3C controller or hero to the objects hanging off
 * it: player controller, action maps, camera aim, mesh and state machine. A missing link ends the
 * walk in null, zero or FALSE, so callers can chain lookups without testing each step. The
 * overloads taking a 3C controller first resolve its hero and then defer to the hero overloads.
 * The animation setters share one mesh lookup and quietly do nothing when it fails.
 */
#include "3C/Gloam3CHelpers.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UI/GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

AGloamPawn_Hero* HeroOf(const FGloam3CController* _Controller) { return _Controller ? _Controller->Hero : nullptr; }

// A missing hero answers TRUE, so only a hero that lacks ground clearance blocks the fall.
UBOOL MayEnterFall(const FGloam3CController* _Controller) {
  const AGloamPawn_Hero* Hero = HeroOf(_Controller);
  return !Hero || Hero->HasGroundClearance();
}

AGloamPlayerController* PlayerOf(const AGloamPawn_Hero* _Hero) {
  // The cast also yields null when the hero is possessed by some other class of controller.
  return _Hero ? Cast<AGloamPlayerController>(_Hero->Controller) : nullptr;
}

AGloamPlayerController* PlayerOf(const FGloam3CController* _Controller) { return PlayerOf(HeroOf(_Controller)); }

UGloamActionMapManager* GetActionMaps(const AGloamPawn_Hero* _Hero) {
  const AGloamPlayerController* PC = PlayerOf(_Hero);
  return PC ? PC->mActionMapManager : nullptr;
}

UGloamActionMapManager* GetActionMaps(const FGloam3CController* _Controller) { return GetActionMaps(HeroOf(_Controller)); }

UGloamCameraAimComponent* GetAim(const AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->mCameraAimComponent : nullptr; }

UGloamUIContextualActionsComponent* GetContextualActions() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->UIComponentManager
             ? Game->UIComponentManager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions)
             : nullptr;
}

// Without a player input the result is 0, which a caller cannot tell from a centred stick.
FLOAT GetForwardStick(const AGloamPawn_Hero* _Hero) {
  const AGloamPlayerController* PC = PlayerOf(_Hero);
  return PC && PC->PlayerInput ? PC->PlayerInput->aForward : 0.f;
}

// Each axis is tested on its own with a strict limit: (0.00005, 0) is at rest, (0, 0.001) is not.
UBOOL IsStickAtRest(const FVector2D& _Stick) { return std::fabs(_Stick.X) < 1e-4f && std::fabs(_Stick.Y) < 1e-4f; }

USkeletalMeshComponent* MeshOf(const AActor* _Actor) {
  // Const is dropped only for the cast. The mesh comes back mutable, which lets the setters below
  // accept a const actor.
  const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor));
  return Pawn ? Pawn->Mesh : nullptr;
}

void SetAnimBool(const AActor* _Pawn, const TCHAR* _Name, UBOOL _bValue) {
  if (USkeletalMeshComponent* Mesh = MeshOf(_Pawn)) Mesh->SetAnimVariableBool(FName(_Name), _bValue);
}

void SetAnimInt(const AActor* _Pawn, const TCHAR* _Name, INT _Value) {
  if (USkeletalMeshComponent* Mesh = MeshOf(_Pawn)) Mesh->SetAnimVariableInt(FName(_Name), _Value);
}

void SetAnimFloat(const AActor* _Pawn, const TCHAR* _Name, FLOAT _Value) {
  if (USkeletalMeshComponent* Mesh = MeshOf(_Pawn)) Mesh->SetAnimVariable(FName(_Name), _Value);
}

UBOOL InHeroState(const AGloamPawn_Hero* _Hero, INT _TypeId) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(_TypeId);
}

UBOOL IsAction(FName _Action, std::initializer_list<const TCHAR*> _Names) {
  for (const TCHAR* Name : _Names) {
    if (_Action == FName(Name)) return TRUE;
  }
  return FALSE;
}

// The slot belongs to the caller and is filled on first use. Later calls ignore the text, so a
// slot must serve one name only, and the returned reference lives as long as the slot.
const FName& CachedName(const TCHAR* _Text, FName& _Slot) {
  if (_Slot.IsNone()) _Slot = FName(_Text);
  return _Slot;
}

// This is a box test, not a distance: with a tolerance of 10, an offset of (10, 10, 10) passes
// although the points are about 17.3 apart.
UBOOL IsWithin(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) <= _Tolerance && Abs(_A.Y - _B.Y) <= _Tolerance && Abs(_A.Z - _B.Z) <= _Tolerance;
}

FGameStateTransition Done() { return FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>); }
