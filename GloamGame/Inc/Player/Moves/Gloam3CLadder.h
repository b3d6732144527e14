// The ladder: mounted from the ground, from its top or with the claw, climbed a step at a time
// with alternating hands, slid down while "Rope_Slide" is held, carried on to the next segment the
// guidance finds, and left at the top or the bottom. The outer ladder state pushes the ladder
// composite, whose nested machine runs on the ladder request: active -> mount (or resume) -> mount
// end -> idle <-> climb -> exit -> done.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Moves/Gloam3CLadderRecord.h"
#include "UnObject.h"

class AGloamPawn_Hero;
class UGloamHeroSettings;

// The ladder's tuning (angles in degrees).
class UGloam3CSettings_Ladder : public UObject {
  DECLARE_CLASS(UGloam3CSettings_Ladder, UObject, CLASS_Config, GloamGame)

public:
  // How far in front of the ladder's line the hero hangs.
  FLOAT PlacementOffset = 35.f;
  // How close below the top (above the bottom) the hero's feet come before the end is reached.
  FLOAT TopMargin = 60.f;
  FLOAT BottomMargin = 10.f;
  FLOAT ClimbUpPitch = 20.f;
  // Also the pitch on mounting.
  FLOAT ClimbDownPitch = -30.f;
  FLOAT LadderRotationRate = 0.3f;
  FLOAT LeaveRotationRate = 0.3f;
  FLOAT ViewYawMax = 70.f;
  FLOAT ViewYawMin = -70.f;
  FLOAT ViewPitchMax = 60.f;
  FLOAT ViewPitchMin = -60.f;
  FLOAT ExitDropDepth = 100.f;
  FLOAT ExitTopForwardOffset = 20.f;
  FLOAT ExitBottomOffset = 20.f;
  // The stick's forward value must reach this to climb.
  FLOAT StickDeadZone = 0.3f;
};

// The hero settings' ladder tuning, else the class defaults.
const UGloam3CSettings_Ladder* GetLadderSettings(const UGloamHeroSettings* _HeroSettings);

// The ladder's moves, as "Ladder_iMoveState" shows them.
enum EGloamLadderMove : INT { LADDERMOVE_Up = 0, LADDERMOVE_Down = 1, LADDERMOVE_Slide = 2, LADDERMOVE_None = 3 };
// "Ladder_iState".
enum EGloamLadderState : INT { LADDERSTATE_Mounting = 0, LADDERSTATE_Idle = 1, LADDERSTATE_Climbing = 2, LADDERSTATE_Leaving = 3 };
// The move kinds of a checkpoint: on the ladder, and still deciding in the outer state.
inline constexpr INT GLOAM_LadderMoveKindOn = 9;
inline constexpr INT GLOAM_LadderMoveKindEntering = 10;

// Entry 10 of the move requests: the ladder being climbed, kept across checkpoints.
class FGloam3CLadderRequest : public FGloam3CMove {
public:
  FGloam3CLadderRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);
  static const void* StaticTypeTag();
  const void* GetTypeTag() const override { return StaticTypeTag(); }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override;
  void SaveCheckpoint(FArchive& Ar) override;
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  void ClearForFrame() override { PendingLadder.Clear(); }

  const UGloam3CSettings_Ladder* GetSettings() const;
  // Asks the guidance for a ladder; when found it becomes PendingLadder with its mount placement.
  UBOOL FindLadder();
  UBOOL CanMountFromTop() { return FindLadder() && bEntryFromTop; }
  // Where and facing which way the hero mounts the ladder; the top flag when at its top.
  void ComputeMountPlacement(const FGloamLadderRecord& _Ladder, FVector& _OutLocation, FRotator& _OutRotation,
                             UBOOL& _bOutTop) const;
  // Whether the end of the ladder lies in the move's direction (the next segment, when the guidance
  // has one, becomes CurrentLadder and the end is not reached).
  UBOOL TestEnd(INT _Move);
  // Whether something lies below the hero within DownDistance.
  UBOOL IsWayDownBlocked() const;
  // Whether the hero's cylinder fits where the move leaves the ladder.
  UBOOL IsExitFree(INT _Move) const;

  FGloamLadderRecord PendingLadder;
  FGloamLadderRecord CurrentLadder;
  FVector EntryLocation;
  FRotator EntryRotation;
  UBOOL bEntryFromTop = FALSE;
  INT AnimEnded = 0;
  INT EndReached = 0;
  INT Replace = 0;
  INT MoveState = LADDERMOVE_None;
  INT HandState = 2;
  FLOAT DownDistance = 0.f;
  FLOAT GroundEntryTime = 0.f;
  FLOAT ClawEntryTime = 0.f;
  FLOAT RoofEntryTime = 0.f;
  INT Resumed = 0;
  FVector ReferenceLocation;
  // What a checkpoint holds of the ladder: the object, and the kind and id to find it by again.
  UObject* SavedLadder = nullptr;
  BYTE SavedKind = 0;
  INT SavedId = 0;
  FVector SavedBottom;
  FVector SavedTop;
  FVector SavedNormal;
  INT SavedHandState = 2;
  FRotator SavedRotation;
};

// The controller's ladder request (null without one).
FGloam3CLadderRequest* GetLadderRequest(const FGloam3CController* _Controller);
FGloam3CLadderRequest* GetHeroLadderRequest(const AGloamPawn_Hero* _Hero);
// Puts the outer ladder state on the routers' ladder route.
void RegisterLadderRoute();
// The hero's machine has the outer ladder state active.
UBOOL IsHeroInLadderOuterState(const AGloamPawn_Hero* _Hero);

// -- The states ---------------------------------------------------------------------------------

// On the controller: entered on "Ladder" and "LadderTopEntry"; runs the composite.
class FGloam3CLadderState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CLadderState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

class FGloam3CLadderCompositeState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CLadderCompositeState)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// What the nested states share: the request, the hero, the settings and the animation variables.
class FGloam3CLadderSubState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloam3CLadderRequest* GetRequest() const { return GetContext<FGloam3CLadderRequest>(); }
  AGloamPawn_Hero* GetPawn() const;
  FGloam3CController* GetController() const;
  const UGloam3CSettings_Ladder* GetSettings() const;
  void SetVariable(const TCHAR* _Name, INT _Value) const;
  void SetRootMotionMode(INT _Mode) const;
  // The view held to one pitch, the yaw to none, with the rotation mode.
  void SetLadderViewLimit(FLOAT _PitchDegrees, INT _RotationMode) const;
  // The stick's choice of move (LADDERMOVE_None below the dead zone or with the way down blocked).
  INT ChooseStickMove() const;
  // EndReached for the move, and Replace when that swapped the current segment.
  void UpdateEnd(INT _Move);
  // Puts the hero back on the ladder's line when Replace is set.
  void ApplyReplace();
  template <class T> void Replace(FGameStateTransition& _Out) const {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<T>(), reinterpret_cast<QWORD>(GetRequest()));
  }
  template <class T> void Push(FGameStateTransition& _Out) const {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<T>(), reinterpret_cast<QWORD>(GetRequest()));
  }
};

// Root of the nested machine.
class FGloam3CLadderActiveState : public FGloam3CLadderSubState {
  DECLARE_3C_STATE(FGloam3CLadderActiveState)

public:
  using FGloam3CLadderSubState::FGloam3CLadderSubState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CLadderResumeState : public FGloam3CLadderSubState {
  DECLARE_3C_STATE(FGloam3CLadderResumeState)

public:
  using FGloam3CLadderSubState::FGloam3CLadderSubState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// Mount from the ground or the roof; the claw mount differs only in its blend time.
class FGloam3CLadderMountState : public FGloam3CLadderSubState {
  DECLARE_3C_STATE(FGloam3CLadderMountState)

public:
  using FGloam3CLadderSubState::FGloam3CLadderSubState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

protected:
  void EnterMount(FLOAT _BlendTime);
};

class FGloam3CLadderClawMountState : public FGloam3CLadderMountState {
  DECLARE_3C_STATE(FGloam3CLadderClawMountState)

public:
  using FGloam3CLadderMountState::FGloam3CLadderMountState;
  void OnEnter() override;
};

class FGloam3CLadderMountEndState : public FGloam3CLadderSubState {
  DECLARE_3C_STATE(FGloam3CLadderMountEndState)

public:
  using FGloam3CLadderSubState::FGloam3CLadderSubState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CLadderIdleState : public FGloam3CLadderSubState {
  DECLARE_3C_STATE(FGloam3CLadderIdleState)

public:
  using FGloam3CLadderSubState::FGloam3CLadderSubState;
  void OnEnter() override;
  // Chooses the move (before the transitions).
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT /*_DeltaTime*/) override { ApplyReplace(); }
};

class FGloam3CLadderClimbState : public FGloam3CLadderSubState {
  DECLARE_3C_STATE(FGloam3CLadderClimbState)

public:
  using FGloam3CLadderSubState::FGloam3CLadderSubState;
  void OnEnter() override;
  void OnExit() override;
  // At the end of each step: the next move.
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT /*_DeltaTime*/) override { ApplyReplace(); }
};

class FGloam3CLadderExitState : public FGloam3CLadderSubState {
  DECLARE_3C_STATE(FGloam3CLadderExitState)

public:
  using FGloam3CLadderSubState::FGloam3CLadderSubState;
  UBOOL IsDone() const override;
  void OnEnter() override;
  void OnExit() override;
};
