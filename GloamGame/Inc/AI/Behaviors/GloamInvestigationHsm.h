// Looking into a disturbance the NPC has noticed: the "Investigation HSM" (notice, react, recheck,
// approach, use a smart object or search the spot, then close) and the behaviour that runs it.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamBarkParams.h"
#include "GloamBehaviorHsmContext.h"
#include "UnScript.h"

class AGloamPawn_NPC;
class UGAIK_Disturbance;
class AWaypointInvestigation;
class UGloamAIBehaviorCustomAnimation;
class UGloamAIBehaviorDelayNpc;
class UGloamAIBehaviorGoto;
class UGloamAIBehaviorInteract;
class UGloamAIBehaviorPlayAnim;
class UGloamAIDisturbance;
class UGloamPawn_NPCSOSubActionListener;

// Whether a navigation path of that remaining length ends within the investigation range. The
// disturbance gives the range squared; the length is compared with the range itself.
UBOOL IsPathWithinInvestigationRange(FLOAT _RemainingPathLength);

struct FInvestigationHsmContext : public TBehaviorHsmContext<FInvestigationHsmContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;

  // Set by a state once the investigation has run its course; the root clears it on entry.
  INT bConcluded = 0;
  // End with a closing bark and action.
  INT bCloseWithBark = 0;
  INT bFlagB = 0;
  UGAIK_Disturbance* Knowledge = nullptr;
  // A delay sub-behaviour is wanted or running.
  INT bDelaying = 0;
  // Later moves of a delayed NPC use move mode 3.
  INT bWasDelayed = 0;

  UGloamAIDisturbance* GetDisturbance() const;
  // What the knowledge stands for in the world (its marker at the disturbance's place).
  AActor* GetSubject() const;
  // The knowledge's stage byte while its owner is in the knowledge's room, else 0.
  INT GetStage() const;
  UBOOL IsBoss() const;
  void SetPhase(BYTE _Phase) const;
  // The AI settings' look time for the disturbance's type (repeat-notice table once the knowledge
  // has a stage).
  FLOAT LookDuration() const;
  // Read each time: true only when the setting is on and the disturbance is of type 12.
  UBOOL ReadStopOnVisualContact() const;
  // A type-7 door disturbance is approached from its nearer opening side; else _Point is kept.
  void DoorSideFor(FVector& _Point) const;
  // The look (far) or the one-shot action (within 100 units of the spot) at the source location.
  void ReactAction(FLOAT _Duration, INT _Flag);
  // Whether the pawn does not look toward the point within its look cone.
  UBOOL IsOutsideLookCone(const FVector& _Point) const;
  // One of the pawn's sensors senses the hero.
  UBOOL SensesHero() const;
  // The investigation bark rule every state of the machine shares.
  UGloamAIBarkRequest* MakeBarkRequest(const FGloamBarkParams& _Params) const;
};

// Every state of the machine answers bark offers with the investigation's rule.
class FInvestigationState : public FBehaviorHsmState {
public:
  using FBehaviorHsmState::FBehaviorHsmState;
  UGloamAIBarkRequest* CreateBarkRequest(const FGloamBarkParams& _Params) override;
  // Its class name, for the machine's debug listing.
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  FInvestigationHsmContext* Ctx() const { return static_cast<FInvestigationHsmContext*>(GetContext()); }
};

class InvestigationRootState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  INT EvaluateStimulus(UGloamAIEventStimulus* _Stimulus) override;

private:
  void MarkDeadBodiesAround();
};

class InvestigationNoticeState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  static constexpr FLOAT SenseWindowSeconds = 5.f;
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;

  FLOAT LookTimer = 0.f;
  FLOAT SenseWindow = SenseWindowSeconds;
  INT bLookFirst = 0;
};

class InvestigationReactState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class InvestigationRecheckState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  INT OnOverrideRequest(UGloamAIEventOverride* _Request) override;

  INT bTurnFirst = 0;
};

class InvestigationDecideState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
  // TRUE when the NPC should use a smart object (the disturbance's source, or one found near it).
  UBOOL FindSmartObjectToUse() const;

  INT bWaitAction = 0;
};

class InvestigationApproachState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;

  // 0 first leg not chosen, 1 walking to the spot, 2 near it, 3 at the investigator's point.
  INT Phase = 0;
  FVector Point = FVector(0.f, 0.f, 0.f);
  INT bWatchPath = 1;
  INT NearCount = 0;
  FLOAT PathLimit = 10.f;

private:
  UBOOL IsReadyForNextLeg() const;
  FVector NextPoint();
};

class InvestigationInteractState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;

  INT bUse = 0;
};

class InvestigationSearchState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  static constexpr FLOAT SearchSeconds = 10.f;
  static constexpr FLOAT TurnSeconds = 0.75f;
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;

  INT bBarked = 0;
  FLOAT SearchTimer = SearchSeconds;
  FLOAT TurnTimer = TurnSeconds;
  FGloamBarkParams BarkParams;

private:
  UBOOL SpeakSearchBark();
  void TurnStep(FLOAT _DeltaTime);
};

class InvestigationDelayState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class InvestigationBossArrowState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class InvestigationCloseState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FHsmTransition& _Out, FLOAT _DeltaTime) override;
};

class InvestigationFinishState : public FInvestigationState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FInvestigationState::FInvestigationState;
  void PostUpdate(FLOAT _DeltaTime) override;
};

// The full investigation of a disturbance the NPC knows of.
class UGloamAIBehaviorInvestigateDisturbance : public UGloamAIBehaviorHSM {
  DECLARE_CLASS(UGloamAIBehaviorInvestigateDisturbance, UGloamAIBehaviorHSM, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // On success the NPC knows its area cleared.
    INVESTIGATE_AreaCleared = 1u << 0,
    INVESTIGATE_CloseWithBark = 1u << 1,
    INVESTIGATE_FlagB = 1u << 2,
  };
  DWORD mFlags = 0;
  // Set by the builder before Init, cleared by Cleanup.
  UGAIK_Disturbance* mKnowledge = nullptr;
  NOT_REFLECTED FInvestigationHsmContext* mContext = nullptr;
  // Started by the machine's delay state and the boss's arrow state.
  UGloamAIBehaviorDelayNpc* mDelayBehavior = nullptr;
  UGloamAIBehavior* mBossArrowBehavior = nullptr;

  void Start() override;
  void End() override;
  void Abort() override;
  void Cleanup() override;
  void InitHSMContext(FGameStateMachine& _Machine) override;
  void DeleteHSMContext() override;
  FBehaviorHsmContext* GetBaseHSMContext() override { return mContext; }
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The machine's finishing state: an ended behaviour still succeeds but changes nothing else.
  void OnInvestigationSucceeded();
};

// Sends the NPC to an investigation waypoint, plays its investigation there, barks, and marks the
// waypoint investigated. The area-clearing behaviour and the waypoint scripts create it.
class UGloamAIBehaviorInvestigateWaypoint : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorInvestigateWaypoint, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    INVESTWP_Choose = 0,
    INVESTWP_Walk = 1,
    INVESTWP_Act = 2,
    INVESTWP_Bark = 3,
    INVESTWP_Abort = 4,
    INVESTWP_Finish = 5,
    INVESTWP_NoWaypoint = 6,
  };
  // The Goto's end reason for a destination it could not reach.
  static constexpr BYTE GotoEndUnreachable = 4;

  // Each is cleared when it ends.
  UGloamAIBehaviorGoto* mMoveBehavior = nullptr;
  UGloamAIBehaviorPlayAnim* mAnimBehavior = nullptr;
  UGloamAIBehaviorInteract* mInteractBehavior = nullptr;
  UGloamAIBehavior* mActionBehavior = nullptr;
  // Handed to the Goto; the creator sets it (3 during alerts).
  BYTE mSpeedMode = 0;
  // Set by the creator before Init.
  AWaypointInvestigation* mWaypoint = nullptr;

  void Start() override;
  void Complete(INT _Result) override;
  void Cleanup() override;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // An interruption while walking gives the waypoint up.
  void HandleInterrupt() override;

private:
  void GoTo(INT _State) { ChangeState(_State, TRUE); }
  UBOOL IsInvestigator() const;
  void StartWalk();
  void StopAnim();
  // From the first of the waypoint's play-animation actions that accepts the NPC; null when none.
  UGloamAIBehaviorCustomAnimation* CreateWaypointAnimation();
  void EnterAct();
  UBOOL EnterBark();
  void EnterFinish();
};

// The short investigation of an NPC busy in a smart object (occupying a post or sleeping): the
// smart object plays the investigation as a sub-action; the behaviour only waits for it.
class UGloamAIBehaviorInvestigateFromSO : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorInvestigateFromSO, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  enum : DWORD { INVESTSO_Done = 1u << 0 };
  // An NPC without knowledge looks this far ahead.
  static constexpr FLOAT LookAheadDistance = 200.f;

  // 1 once the smart object has accepted the "Investigate" event.
  BYTE mbInteractionStarted = 0;
  // The disturbance looked into, or none (the involvement builder's form).
  UGAIK_Disturbance* mKnowledge = nullptr;
  DWORD mFlags = 0;
  // Made once per behaviour object.
  UGloamPawn_NPCSOSubActionListener* mSubActionListener = nullptr;

  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  // Made for an NPC busy in its smart object: it must not be taken out of it to start.
  UBOOL CanStartWhileInteracting() override { return TRUE; }
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void Cleanup() override;
  // Answers another NPC's alert bark while the NPC stays in its smart object.
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  void OnRequestedActionEnded(UObject* _Request) override;
  // The smart object's sub-action ended; the wait ends on result 1 (_bSucceeded clear).
  SCRIPT_NATIVE(void, OnSOSubActionDone, (AGloamPawn_NPC * _NPC, UBOOL _bSucceeded))

  // Whether an NPC busy in its smart object can have it play the investigation.
  static UBOOL CanInvestigateFromSO(AGloamPawn_NPC* _Pawn);

private:
  void PrepareInvestigation();
  void ReleaseSubActionListener();
};
