// Staggering the reactions of NPCs that investigate the same thing: the delay test the
// investigation asks, the process-wide delay registry and the "DelayNpc HSM" with its context. One
// NPC at a time holds the acting turn and looks toward the target; the others turn toward it and
// wait for the turn or for their delay to run out.
#pragma once

#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamBehaviorHsmContext.h"
#include "UnArray.h"

class AGloamPawn_NPC;

struct FDelayNpcRegistry {
  // The NPC holding the acting turn, while it acts (at most one); and every NPC inside a delay.
  // Each pawn at most once; a removal moves the last entry into its place.
  TArray<AGloamPawn_NPC*> WaitingDelayNpcs;
  TArray<AGloamPawn_NPC*> DelayingNpcs;
  // World seconds of the last delay start; far enough back that the first one may start at once.
  FLOAT LastDelayStartTime = -100.f;

  static FDelayNpcRegistry& Get();
  // Pawns being destroyed leave both lists: read only after this, so that a pawn gone without
  // leaving its delay never holds the turn. Also run before every collection.
  void DropGonePawns();
  // A new map starts with nobody delayed.
  void Reset() { *this = FDelayNpcRegistry(); }
  static void Remove(TArray<AGloamPawn_NPC*>& _List, AGloamPawn_NPC* _Pawn);
};
// Empties the registry when a world is cleaned up and prunes it before each collection; once.
void RegisterDelayNpcRegistryHooks();

// Whether the NPC should be held back before it goes for the hero's location.
UBOOL ShouldDelayNpc(AGloamPawn_NPC* _Pawn, const FVector& _HeroLocation);

struct FDelayNpcHsmContext : public TBehaviorHsmContext<FDelayNpcHsmContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;

  // QueueState: not holding the turn yet, holding it (listed in WaitingDelayNpcs), done with it.
  enum : INT { QUEUE_None = 0, QUEUE_Acting = 1, QUEUE_Left = 2 };

  // Where the NPC turns and looks: written by the behaviour that starts the delay.
  FVector Target = FVector(0.f, 0.f, 0.f);
  // Set once the turn toward the target is over.
  INT bIntroDone = 0;
  // Seconds left; counted down every frame of the root state.
  FLOAT Duration = 1.f;
  INT QueueState = QUEUE_None;
  // Another NPC held the turn during a frame of this delay.
  INT bOthersWaiting = 0;

  // Called by the behaviour as it deletes the context: the pawn is no longer delayed anywhere.
  void TearDown();
};

// -- The "DelayNpc HSM" ----------------------------------------------------------------------------

// Turns first, then waits toward the target (or acts, holding the turn) until the delay has run out.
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

// Orients the NPC toward the target for at most TurnSeconds.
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

// The NPC holding the turn looks toward the target, for at most ActSeconds.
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
  // The hero's location in the plane, at the height of the NPC's head.
  void SetDelayTarget(const FVector& _HeroLocation);
};
