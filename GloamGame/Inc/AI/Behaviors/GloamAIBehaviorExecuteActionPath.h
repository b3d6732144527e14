// Walks an NPC along an action path: a small machine ("Scripting Path HSM") moves it to each
// waypoint with a goto, runs the waypoint's actions there and waits while the path is suspended.
// A path may also carry waypoint dialogues, and a guard asked to give way while walking leaves
// the path with a record of where to resume.
#pragma once

#include "GameStateMachineBase.h"
#include "Behaviors/GloamAIBehaviorDialogCapable.h"
#include "GloamNPCWaypoint.h"
#include "Navigation/WaypointAction.h"
#include "UnScript.h"

class AGloamPawn_NPC;
class AWaypoint;
class UActionPathExecutionContext;
class UActionPathObject;
class UGloamAIBehaviorExecuteActionPath;
class UGloamAIEvent;
class UGloamAIEventStimulus;
class UGloamPawn_NPCAttackListener;
class UGloamFocusControl;
class UGloamPawn_NPCWaypointReachedListener;

// A move the path wants its NPC to make: the behaviour to run, or none with a status (3 ends the
// path).
struct FGloamPathMoveRequest {
  UGloamAIBehavior* mBehavior = nullptr;
  DWORD mFlags = 1;
  BYTE mStatus = 0;
};

// The machine's context, and the one event it is offered.
class FGloamScriptingPathRecord : public TGameStateEvent<FGloamScriptingPathRecord> {
public:
  UGloamAIBehaviorExecuteActionPath* mBehavior = nullptr;
  UActionPathExecutionContext* mContext = nullptr;
  // The waypoint whose actions are current, and the context's as it stood when the move was asked.
  FGloamWaypointRef mCurrentAction;
  FGloamWaypointRef mContextAction;
  TArray<FGloamPathMoveRequest> mPendingMoves;
  // The memory of the waypoint steps list, kept between two waypoints' actions.
  TArray<FWaypointActionStep> mActionStepStore;
  // The goto's points still to walk; 1 while it walks the last one.
  INT mStepsLeft = 0;
  INT mReady = 0;
  INT mHold = 0;
  BYTE mPriority = 2;
};

class UGloamAIBehaviorExecuteActionPath : public UGloamAIBehaviorDialogCapable {
  DECLARE_CLASS(UGloamAIBehaviorExecuteActionPath, UGloamAIBehaviorDialogCapable, CLASS_Config, GloamGame)

public:
  // Bits of mPathFlags.
  enum : DWORD {
    PATHFLAG_GiveWaySaved = 1u << 0,
    PATHFLAG_EndedByMoveRequest = 1u << 1,
    PATHFLAG_CompletionDeferred = 1u << 2,
    PATHFLAG_Resume = 1u << 3,
  };
  // The stimulus kind that interrupts the walk, and how far off the NPC's facing it must lie.
  enum : BYTE { InterruptingStimulusType = 55 };
  static constexpr INT InterruptingYawDelta = 910;

  // The run itself is the dialogue-capable base's mExecutionContext.
  NOT_REFLECTED FGameStateMachine* mMachine = nullptr;
  NOT_REFLECTED FGloamScriptingPathRecord* mPathRecord = nullptr;
  UActionPathObject* mActionPath = nullptr;
  UObject* mCreatorData = nullptr;
  UGloamPawn_NPCWaypointReachedListener* mWaypointReachedListener = nullptr;
  UGloamPawn_NPCAttackListener* mAttackListener = nullptr;
  UGloamAIEventStimulus* mKeptStimulus = nullptr;
  UBOOL HoldsStimulus(const UGloamAIEventStimulus* _Stimulus) const override { return _Stimulus && mKeptStimulus == _Stimulus; }
  BYTE mSavedLevel = 0;
  BYTE mSavedReason = 0;
  DWORD mPathFlags = 0;
  FString mPathName;
  UGloamFocusControl* mAnimationRequest = nullptr;

  // The duty's set-up: the path the waypoint gives, the creator's data, and Init.
  virtual void Setup(AGloamAIController* _Controller, AWaypoint* _Source, UObject* _CreatorData);

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  void Init(AGloamAIController* _Controller) override;
  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  UBOOL CanStartWhileInteracting() override { return TRUE; }
  // Whether the NPC gives way (level, reason; _Ask: a behaviour asks its sub-behaviour).
  UBOOL AllowsInterruption(INT _Level, INT _Reason, INT _Ask) override;
  void End() override;
  void Abort() override;
  void Cleanup() override;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // -- IGloamAIBehaviorListener --------------------------------------------------------------------
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // -- Its own -------------------------------------------------------------------------------------
  // The current waypoint's actions run instead of a move.
  virtual void SetReadyToExecute(AGloamPawn_NPC* _Pawn);
  virtual void AttackPathTarget();
  SCRIPT_NATIVE(void, OnWaypointReached, (AGloamPawn_NPC * _NPC, FLOAT _X, FLOAT _Y, FLOAT _Z))
  SCRIPT_NATIVE(void, OnProjectileActivated, (AGloamPawn_NPC * _NPC))

  // The context's running sub-behaviour.
  UGloamAIBehavior* GetRunningBehavior() const;
  // Writes where the path stands into the path's resume record.
  void WriteResumeRecord();

private:
  void RunIdleLook(AGloamPawn_NPC* _Pawn);
  void HandPendingMoves();
  void HandPendingEvent(AGloamPawn_NPC* _Pawn);
  // A code-2 completion while the current action's animation may not be cut: refused once.
  UBOOL IsUninterruptibleAnimationRunning(INT _Result);
  void DestroyMachine();
  // The pawn's current waypoint and direction follow the context.
  void FollowContext(AGloamPawn_NPC* _Pawn);
};

// The process-wide list of NPCs whose dialogue partner is being asked to give way.
TArray<AGloamPawn_NPC*>& GetGiveWayPartners();

// The run goes on to _Action (none: it leaves the current one); nothing when _Action is current.
void MoveToNextAction(UActionPathExecutionContext* _Context, const FGloamWaypointRef& _Action, AGloamPawn_NPC* _Pawn);

// The level one step calmer: 5 to 4, 4 to 2, 2 and 1 to 1.
INT GetCalmerMindsetLevel(INT _Level);

