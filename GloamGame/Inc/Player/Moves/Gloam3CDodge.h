// The dodge: a dash in which the hero keeps facing an opponent, may be invulnerable for a window
// of its animation, and ends in a recovery that can chain into a melee attack. Two composites
// run it (one for the combat stance), each with the dash state and the dodge request nested.
#pragma once

#include "3C/Gloam3CDefaultState.h"
#include "Moves/Gloam3CDash.h"

class AActor;
class AGloamPawn_Hero;

// The dodge's tuning: the dash's, and the targeting settings that pick the NPC to face.
class UGloam3CSettings_Dodge : public UGloam3CSettings_Dash {
  DECLARE_CLASS(UGloam3CSettings_Dodge, UGloam3CSettings_Dash, CLASS_Config, GloamGame)

public:
  UObject* mDodgeTargetSelection = nullptr;
  // Hits are evaded during the dodge (the hero's hit handling asks).
  BITFIELD mbGrantsEvasion : 1 = 0;
};

// Entry 8: a dash request that also faces a target. The stick's release does not end it.
class FGloamDodgeRequest : public FGloamDashRequest {
public:
  FGloamDodgeRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller) : FGloamDashRequest(_Pawn, _Controller) {
    DashFlags &= ~DASHREQ_StopOnStickRelease;
  }
  const void* GetTypeTag() const override { return StaticDodgeTag(); }
  UBOOL IsType(const void* _Tag) const override { return _Tag == StaticDodgeTag() || FGloamDashRequest::IsType(_Tag); }
  static const void* StaticDodgeTag() {
    static const BYTE Tag = 0;
    return &Tag;
  }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override { DodgeTarget = nullptr; }
  // The hero settings' dodge settings.
  const UGloam3CSettings_Dash* GetDashSettings() const override;
  FLOAT GetStaminaCost() const override;

  AActor* DodgeTarget = nullptr;
  FBlendedRotator DodgeFacing;
  INT bInvulnerable = 0;
};

// Composite A: the dodge outside the combat stance.
class FGloam3CDodgeCompositeState : public FGloam3CDashCompositeState {
  DECLARE_3C_STATE(FGloam3CDodgeCompositeState)

public:
  using FGloam3CDashCompositeState::FGloam3CDashCompositeState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  INT OnLandedEvent(const FGameStateEvent& /*_Event*/) override { return 0; }
  void* GetDashRequest() const override;

  FGloamDodgeRequest* GetDodgeRequest() const { return static_cast<FGloamDodgeRequest*>(GetDashRequest()); }
};

// Composite B: the dodge in the combat stance, which it keeps.
class FGloam3CDodgeStanceCompositeState : public FGloam3CDodgeCompositeState {
  DECLARE_3C_STATE(FGloam3CDodgeStanceCompositeState)

public:
  using FGloam3CDodgeCompositeState::FGloam3CDodgeCompositeState;
  void OnEnter() override;
};

// After the dash: the recovery animation, left at its end or for a melee attack.
class FGloam3CDodgeRecoveryState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CDodgeRecoveryState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// Puts the two dodge composites on the routers' routes.
void RegisterDodgeRoutes();

// Either dodge composite is active (A first).
UBOOL IsHeroInDodgeCompositeState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInDodgeRecoveryState(const AGloamPawn_Hero* _Hero);
// A dodge runs with its invulnerability window open.
UBOOL IsHeroDodgeInvulnerable(const AGloamPawn_Hero* _Hero);
// The dodge settings while a dodge runs; null otherwise.
const UGloam3CSettings_Dodge* GetHeroActiveDodgeSettings(const AGloamPawn_Hero* _Hero);
