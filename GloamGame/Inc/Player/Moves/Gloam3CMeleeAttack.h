// The melee attack: one composite state of the hero's 3C machine whose nested machine runs the
// swings (side swings, combos, the charged swing), the lunge and face-target turn toward the target
// while a swing starts, and the recoil after an impact. Animation notifies drive the swings; hits
// are found by sweeping the blackjack's tip between the hit-frame notifies.
#pragma once

#include "3C/GloamMoveState.h"
#include "BlendedValues.h"
#include "UnCollision.h"

class AGloamPawn_Hero;
class FGloam3CController;
class FGloamMeleeMoveRequest;
class UGloam3CSettings_MeleeCombat;

// Puts the attack on the default state's route (done when the melee request is built).
void RegisterMeleeAttackRoute();

// Raised when actors are removed from the world: states holding hits on them let them go.
class FGloam3CActorCleanupEvent : public TGameStateEvent<FGloam3CActorCleanupEvent> {};

// The hit kind of a swing's delivered hit.
inline constexpr DWORD GLOAM_MeleeHitKind = 2438;
// What the hero's hit-notification component is sent when an attack ends.
inline constexpr DWORD GLOAM_MeleeAttackEndNotification = 0x2020011;
// The AI stimulus of a swing made in combat.
inline constexpr BYTE GLOAM_MeleeSwingStimulus = 18;
// The lunge's speed limit (units per second).
inline constexpr FLOAT GLOAM_MeleeLungeMaxSpeed = 5000.f;

// Whether a hit on the hero now ends the attack: the hurt reaction runs with a reaction record.
UBOOL HitInterruptsMelee(const AGloamPawn_Hero* _Hero);

// -- The states ---------------------------------------------------------------------------------

// On the controller.
class FGloam3CMeleeAttackState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CMeleeAttackState)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// The nested states work on the melee request.
class FGloam3CMeleeState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloamMeleeMoveRequest* GetRequest() const { return GetContext<FGloamMeleeMoveRequest>(); }
  AGloamPawn_Hero* GetHero() const;
  const UGloam3CSettings_MeleeCombat* GetSettings() const;

protected:
  // Replaced by the engine's done state.
  void EndState();
};

// The nested root: picks the first swing.
class FGloam3CMeleeStartState : public FGloam3CMeleeState {
  DECLARE_3C_STATE(FGloam3CMeleeStartState)

public:
  using FGloam3CMeleeState::FGloam3CMeleeState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// One swing, side or combo, with the hit detection.
class FGloam3CMeleeSwingState : public FGloam3CMeleeState {
  DECLARE_3C_STATE(FGloam3CMeleeSwingState)

public:
  enum : DWORD { SWING_LinkHandled = 0x1, SWING_LungeRequested = 0x2 };

  using FGloam3CMeleeState::FGloam3CMeleeState;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // Before the transitions: the hit detection; after them: the tip's position for the next pass.
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;

  // Starts a swing: its attack type and animation variables, the cleared swing flags and the
  // target selection.
  void ChooseAttack(UBOOL _bAlternate);
  void DetectHit();
  void ClearCandidateHit();

  FVector LastTipLocation;
  FCheckResult CandidateHit;
  FLOAT CandidateScore = -1.f;
  DWORD SwingFlags = 0;

private:
  void ResolveHit();
  void PlayHitEffects(AActor* _Actor);
};

// After an impact: the swing stops, the freeze frame or the hit colour plays.
class FGloam3CMeleeRecoilState : public FGloam3CMeleeState {
  DECLARE_3C_STATE(FGloam3CMeleeRecoilState)

public:
  using FGloam3CMeleeState::FGloam3CMeleeState;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ComboBuffered = 0;
};

// Holding a charged swing.
class FGloam3CMeleeChargeState : public FGloam3CMeleeState {
  DECLARE_3C_STATE(FGloam3CMeleeChargeState)

public:
  using FGloam3CMeleeState::FGloam3CMeleeState;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

// The released charged swing.
class FGloam3CMeleeChargeReleaseState : public FGloam3CMeleeState {
  DECLARE_3C_STATE(FGloam3CMeleeChargeReleaseState)

public:
  using FGloam3CMeleeState::FGloam3CMeleeState;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
};

// Above a swing: moves and turns the hero toward the target.
class FGloam3CMeleeLungeState : public FGloam3CMeleeState {
  DECLARE_3C_STATE(FGloam3CMeleeLungeState)

public:
  using FGloam3CMeleeState::FGloam3CMeleeState;
  void OnEnter() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FBlendedVector Location;
  FBlendedRotator Facing;
  // What is left of each blend, so that a retarget keeps the blend's end time.
  FLOAT LocationTimeLeft = 0.f;
  FLOAT FacingTimeLeft = 0.f;
};

// Above the lunge: turns the view onto the target bone.
class FGloam3CMeleeFaceTargetState : public FGloam3CMeleeState {
  DECLARE_3C_STATE(FGloam3CMeleeFaceTargetState)

public:
  using FGloam3CMeleeState::FGloam3CMeleeState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  UBOOL bOverridePushed = FALSE;
};
