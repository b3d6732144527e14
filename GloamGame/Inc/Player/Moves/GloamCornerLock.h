// The corner lock: the hero presses against the vertical edge of a wall corner, peeks round it
// with the stick, switches to the next corner and leaves. It is move kind 1 and the controller's
// move request 13; its states form a small hierarchy (outer, hold, locked, enter, idle, switch,
// exit) under the 3C machine. The corner to lock onto is proposed beforehand (the corner-lock
// provider) and kept in the request; "CornerLock_Enter" then enters the move.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "GloamTraversalEdge.h"
#include "UnSequence.h"

class AActor;
class UFloatAverager;
class UGloam3CSettings_CornerLock;
class UGloamCornerLockDepthOfField;

// A corner: its vertical edge, the edge's unit direction and the point of it the hero locks to
// (its z follows the hero's eye while locked).
struct FGloamCornerCandidate {
  FGloamTraversalEdge Edge;
  FVector EdgeDirection;
  FVector CornerPoint;
  // Carried through checkpoints with the record.
  INT Extra = 0;
  FLOAT ExtraValue = 0.f;
  DWORD bFound : 1 = 0;
  FLOAT Weight = 1.f;

  // No corner: the found bit cleared, the weight back to 1, the rest zero.
  void Empty() { *this = FGloamCornerCandidate(); }
};

// Level scripting: the hero starts (output 0) or stops (output 1) peeking from a corner.
class UGloamSeqEvt_PeekStatus : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_PeekStatus, USequenceEvent, CLASS_Config, GloamGame)

public:
  UGloamSeqEvt_PeekStatus();
  // Fires the output on every peek-status event attached to the pawn.
  static void FireAll(AActor* _Pawn, INT _Output);
};

// The corner the provider proposes for the hero now (the guidance's corner targeting answers
// through the hook): the first listener that has one fills it and returns true.
struct FGloamCornerLockProvider {
  static TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FGloamCornerCandidate& _OutCandidate)>& Hook();
};

class FGloamCornerLockRequest : public FGloam3CMove {
public:
  enum : DWORD {
    CLF_ExitRequested = 1u << 0,
    CLF_ExitFinished = 1u << 1,
    CLF_LookingAround = 1u << 2,
  };
  enum ESwitchKind : INT { SWITCH_None = 0, SWITCH_Side = 1, SWITCH_LongSide = 2, SWITCH_Forward = 3 };

  FGloamCornerLockRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);

  const void* GetTypeTag() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  // Empties the three corner records.
  void Reset() override;
  // The locked corner: its edge by owner, list and index with its points, then the record's tail.
  void SaveCheckpoint(FArchive& Ar) override;
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  // Back into the lock when the saved edge is found again; else the default state.
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  void ClearForFrame() override { Candidate.Empty(); }

  // The lengths of the enter, switch and exit animations the hero's animation nodes reference, and
  // of the variants the settings name.
  void ReadAnimLengths();
  // The lock's tuning: the settings asset, else the class defaults.
  const UGloam3CSettings_CornerLock* GetSettings() const;
  UBOOL HasFlag(DWORD _Flag) const { return (Flags & _Flag) != 0; }

  // The effect of the lock (or of looking round the corner, flag 2) on the player camera.
  void StartDepthOfField();
  void StopDepthOfField();

  FGloamCornerCandidate Candidate;
  FGloamCornerCandidate Locked;
  FGloamCornerCandidate SwitchCandidate;
  INT SwitchKind = SWITCH_None;
  FVector ToTarget;
  FVector TargetLocation;
  FLOAT MoveDuration = 0.f;
  FLOAT EnterAnimLength = 0.f;
  FLOAT SwitchAnimLength = 0.f;
  FLOAT ExitAnimLength = 0.f;
  FLOAT EnterAnimLengthVariant = 0.f;
  FLOAT SwitchAnimLengthVariant = 0.f;
  INT DofHandle = -1;
  DWORD Flags = 0;
  FName LastAction;
  UFloatAverager* PeekController = nullptr;
  // What a checkpoint held: the edge's owner, list and index and its start, end and outward vector.
  AActor* SavedSource = nullptr;
  BYTE SavedEdgeList = 0;
  INT SavedEdgeIndex = 0;
  FVector SavedEdgePoints[3];
};

// -- What the lock offers other code ----------------------------------------------------------

// The corner the provider proposes while the hero is not in the lock; null otherwise or with none.
const FGloamCornerCandidate* GetCornerLockCandidate(FGloamCornerLockRequest& _Request, FGloamCornerCandidate& _Storage);
// Copies that corner into the request's candidate; FALSE when there is none.
UBOOL TakeCornerLockCandidate(FGloamCornerLockRequest& _Request);
UBOOL IsCornerSwitchAvailable(const FGloamCornerLockRequest& _Request);
// The camera's offset while peeking: the locked edge's outward vector times the side offset, less
// the wall normal times the back offset (the light sensor shifts its samples by it).
FVector GetCornerPeekCameraOffset(const FGloamCornerLockRequest& _Request);
// Whether the locked corner is on the hero's left as he faces the wall.
UBOOL GetCornerSide(const FGloamCornerLockRequest& _Request);
// The corner request of the hero's controller (null without one).
FGloamCornerLockRequest* GetHeroCornerLockRequest(const AGloamPawn_Hero* _Hero);
// Puts the corner lock's outer state on the routers' corner-lock route.
void RegisterCornerLockRoute();

// -- The states -------------------------------------------------------------------------------

// On the controller: the move kind, the accepted inputs and the moves the lock hands over to.
class FGloamCornerLockState : public FGloam3CState {
  DECLARE_3C_STATE(FGloamCornerLockState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
  FGloamCornerLockRequest* GetRequest() const;
};

// The states below work on the request.
class FGloamCornerLockStateBase : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloamCornerLockRequest* GetRequest() const { return GetContext<FGloamCornerLockRequest>(); }
};

class FGloamCornerLockHoldState : public FGloamCornerLockStateBase {
  DECLARE_3C_STATE(FGloamCornerLockHoldState)

public:
  using FGloamCornerLockStateBase::FGloamCornerLockStateBase;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  UBOOL bSavedPawnFlag = FALSE;
};

class FGloamCornerLockLockedState : public FGloamCornerLockStateBase {
  DECLARE_3C_STATE(FGloamCornerLockLockedState)

public:
  using FGloamCornerLockStateBase::FGloamCornerLockStateBase;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  UBOOL bMarkedDone = FALSE;
};

// The approach to the corner (and, as the switch state, to the next one): a blended move.
class FGloamCornerLockEnterState : public FGloamCornerLockStateBase {
  DECLARE_3C_STATE(FGloamCornerLockEnterState)

public:
  using FGloamCornerLockStateBase::FGloamCornerLockStateBase;
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  UBOOL bDepthOfFieldStarted = FALSE;
};

class FGloamCornerLockIdleState : public FGloamCornerLockStateBase {
  DECLARE_3C_STATE(FGloamCornerLockIdleState)

public:
  using FGloamCornerLockStateBase::FGloamCornerLockStateBase;
  void OnEnter() override;
  void OnExit() override;
  // The stick first, then the peek amount.
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void HandleStick();
  void UpdatePeek(FLOAT _DeltaTime);

  UBOOL bPeeking = FALSE;
  UBOOL bLooking = FALSE;
  FLOAT PeekAmount = 0.f;
  // The stick's length in the view's frame, of the last pass.
  FLOAT StickMagnitude = 0.f;
  FRotator RememberedLookOffset;
};

class FGloamCornerLockSwitchState : public FGloamCornerLockEnterState {
  DECLARE_3C_STATE(FGloamCornerLockSwitchState)

public:
  using FGloamCornerLockEnterState::FGloamCornerLockEnterState;
  void OnEnter() override;
  void Update(FLOAT /*_DeltaTime*/) override {}
};

class FGloamCornerLockExitState : public FGloamCornerLockStateBase {
  DECLARE_3C_STATE(FGloamCornerLockExitState)

public:
  using FGloamCornerLockStateBase::FGloamCornerLockStateBase;
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  FLOAT TimeLeft = 0.f;
  FVector ExitVelocity;
};

// The approach's duration for a move of the hero to the target with the given animation lengths.
FLOAT ComputeCornerApproachDuration(const FGloamCornerLockRequest& _Request, const FVector& _Target, FLOAT _Length,
                                    FLOAT _VariantLength);

// The states other systems test.
UBOOL IsHeroInCornerLockOrPeekState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInCornerLockVerticalPeekTransitionState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInCornerLockOuterState(const AGloamPawn_Hero* _Hero);
