// Holding an aware NPC back for a moment during a global alert: the delay test the investigation
// asks, the process-wide delay registry and the context of the delay machine.
#pragma once

#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamBehaviorHsmContext.h"
#include "UnArray.h"

class AGloamPawn_NPC;

struct FDelayNpcRegistry {
  // NPCs queued for the delaying action, and those whose delay machine runs (each at most once).
  TArray<AGloamPawn_NPC*> WaitingDelayNpcs;
  TArray<AGloamPawn_NPC*> DelayingNpcs;
  // World seconds of the last delay start; far enough back that the first one may start at once.
  FLOAT LastDelayStartTime = -100.f;

  static FDelayNpcRegistry& Get();
};

// Whether the NPC should be held back before it goes for the hero's location.
UBOOL ShouldDelayNpc(AGloamPawn_NPC* _Pawn, const FVector& _HeroLocation);

struct FDelayNpcHsmContext : public TBehaviorHsmContext<FDelayNpcHsmContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;

  // The point to turn to: the hero's location at the pawn's own floor height.
  FVector Target = FVector(0.f, 0.f, 0.f);
  INT bIntroDone = 0;
  // Seconds left before the behaviour completes.
  FLOAT Duration = 1.f;
  // 0 not queued, 1 queued in WaitingDelayNpcs, 2 left the queue.
  INT QueueState = 0;
  INT bOthersWaiting = 0;

  // Called by the behaviour as it deletes the context: the pawn is no longer delayed anywhere.
  void TearDown();
};

// -- The "DelayNpc HSM" ----------------------------------------------------------------------------

// Turns first, then holds toward the target (or acts, when queued) until the delay has run out.
class DelayRootState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  FDelayNpcHsmContext* Ctx() const { return static_cast<FDelayNpcHsmContext*>(GetContext()); }
};

// Faces the target for at most TurnSeconds.
class DelayTurnState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  static constexpr FLOAT TurnSeconds = 1.5f;
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  FDelayNpcHsmContext* Ctx() const { return static_cast<FDelayNpcHsmContext*>(GetContext()); }
  FLOAT TurnTimer = TurnSeconds;
};

// The queued NPC's delaying action, for at most ActSeconds.
class DelayActState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  static constexpr FLOAT ActSeconds = 1.5f;
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  FDelayNpcHsmContext* Ctx() const { return static_cast<FDelayNpcHsmContext*>(GetContext()); }
  INT bWaitAction = 1;
  FLOAT ActTimer = ActSeconds;
};

// Stays turned toward the target.
class DelayHoldState : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void OnEnter() override;
  FDelayNpcHsmContext* Ctx() const { return static_cast<FDelayNpcHsmContext*>(GetContext()); }
};

// Holds an aware NPC back for a moment: runs the "DelayNpc HSM" toward the target its starter gives.
class UGloamAIBehaviorDelayNpc : public UGloamAIBehaviorHSM {
  DECLARE_CLASS(UGloamAIBehaviorDelayNpc, UGloamAIBehaviorHSM, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED FDelayNpcHsmContext* mDelayContext = nullptr;

  void InitHSMContext(FGameStateMachine& _Machine) override;
  void DeleteHSMContext() override;
  FBehaviorHsmContext* GetBaseHSMContext() override { return mDelayContext; }
  // The hero's location, taken at the pawn's own floor height.
  void SetDelayTarget(const FVector& _HeroLocation);
};
