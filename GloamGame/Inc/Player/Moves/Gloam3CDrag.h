// Dragging a body: the hero picks up an unconscious or dead NPC, lifts it, carries it while walking
// slowly, and drops or throws it. The drag request (entry 6, move kind 11) carries the body from
// one state to the next; the top state runs on the controller, the phase state and its children on
// the request. The phase state's exit puts the body's and the hero's collision back, whatever ended
// the drag.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Pawn/Gloam3CEvent.h"
#include "UnMath.h"
#include "UnObject.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class UGloamHeroSettings;

class UGloam3CSettings_DragNPC : public UObject {
  DECLARE_CLASS(UGloam3CSettings_DragNPC, UObject, CLASS_Config, GloamGame)

public:
  // The controller's speed while carrying.
  FLOAT mDragSpeed = 120.f;
  // View pitch limits while carrying (degrees).
  FLOAT mPitchMin = -60.f;
  FLOAT mPitchMax = 60.f;
  FLOAT mForwardRate = 1.f;
  FLOAT mBackwardRate = 1.f;
  FLOAT mStrafeRate = 1.f;
  // The default move request's rotation-rate scale while carrying.
  FLOAT mTurnScale = 0.5f;
  // The snap to the body and the eye-height blend (seconds).
  FLOAT mPickUpTime = 0.5f;
  // How far from the body's pelvis the hero stands to pick it up.
  FLOAT mSnapDistance = 50.f;
  FLOAT mRotationRate = 1.f;
  // Releases: yaw offset (degrees) and impulse strength, blocked on foot, blocked in the air, and
  // into free space.
  FLOAT mDropYaw = 0.f;
  FLOAT mDropStrength = 100.f;
  FLOAT mAirDropYaw = 0.f;
  FLOAT mAirDropStrength = 50.f;
  FLOAT mThrowYaw = 0.f;
  FLOAT mThrowStrength = 400.f;
  // A hit whose normal lies within this half-angle (degrees) of the hero's facing lands on the
  // body, its damage scaled by the factor.
  FLOAT mShieldConeAngle = 45.f;
  FLOAT mShieldDamageFactor = 0.5f;
  FLOAT mEyeMargin = 10.f;
  // The hero's collision radius while dragging.
  FLOAT mCarryRadius = 40.f;
};

// The hero settings' drag tuning, else the class defaults.
const UGloam3CSettings_DragNPC* GetDragSettings(const UGloamHeroSettings* _HeroSettings);

// The NPC's takedown behaviour says the body is ready to be lifted.
class FGloamDragNpcReadyEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloamDragNpcReadyEvent, Gloam3CEvent)
  AGloamPawn_NPC* mNPC = nullptr;
};
// One of the hero's played animations ended.
class FGloamAnimEndEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloamAnimEndEvent, Gloam3CEvent)
};

class FGloamDragRequest : public FGloam3CMove {
public:
  enum : DWORD {
    DRAG_Aborted = 1u << 0,
    DRAG_SavedCollideActors = 1u << 1,
    DRAG_SavedBlockActors = 1u << 2,
    DRAG_FromTakedown = 1u << 3,
  };
  // No surface seen under the body yet.
  static constexpr BYTE NoSurface = 35;

  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override;
  static const void* StaticTypeTag();
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override;
  // Nothing is written: a load resumes carrying whatever the hero held.
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  void ClearForFrame() override;

  void SetDragTarget(AActor* _Actor);
  UBOOL CanDrag();
  // Whether the body may be dragged now; the prompt is put at its pelvis when it may.
  UBOOL UpdateDragPrompt();
  // The availability of "DragNpc": never while dragging; else the prompt's test, which also picks
  // the candidate.
  UBOOL IsDragOffered();
  const UGloam3CSettings_DragNPC* GetSettings() const;

  // The drag's end lets go of what it spawned for the hand: its primary component goes back to it
  // and the world destroys it. Nothing held: nothing happens.
  void ReleaseHeldActor();

  AGloamPawn_NPC* DragCandidate = nullptr;
  AActor* DraggedNpc = nullptr;
  // An actor the drag spawned and holds (none: null).
  AActor* HeldActor = nullptr;
  BYTE SurfaceType = NoSurface;
  DWORD DragFlags = 0;
  INT bResumeDrag = 0;
};

FGloamDragRequest* GetDragRequest(const FGloam3CController* _Controller);
// Sent by the NPC's takedown behaviour once the body can be lifted.
void NotifyNpcReady(AGloamPawn_Hero* _Hero, AGloamPawn_NPC* _NPC);
// Puts the drag state on the routers' route.
void RegisterDragRoute();

UBOOL IsHeroInDragCarryState(const AGloamPawn_Hero* _Hero);

// -- The states -------------------------------------------------------------------------------

class FGloam3CDragState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CDragState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// The states below run on the drag request.
class FGloam3CDragRequestState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloamDragRequest* GetRequest() const { return GetContext<FGloamDragRequest>(); }
  AGloamPawn_Hero* GetHero() const;
};

class FGloam3CDragPhaseState : public FGloam3CDragRequestState {
  DECLARE_3C_STATE(FGloam3CDragPhaseState)

public:
  using FGloam3CDragRequestState::FGloam3CDragRequestState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FVector BodyStartLocation;
  UBOOL bStop = FALSE;
};

class FGloam3CDragPickUpState : public FGloam3CDragRequestState {
  DECLARE_3C_STATE(FGloam3CDragPickUpState)

public:
  using FGloam3CDragRequestState::FGloam3CDragRequestState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  UBOOL bAnimEnded = FALSE;
  UBOOL bNpcReady = FALSE;
};

// The lift and the carry keep the body at the hero's eyes after each physics step.
class FGloam3CDragHoldState : public FGloam3CDragRequestState {
public:
  using FGloam3CDragRequestState::FGloam3CDragRequestState;
  virtual void PlaceDraggedBody();
};

class FGloam3CDragLiftState : public FGloam3CDragHoldState {
  DECLARE_3C_STATE(FGloam3CDragLiftState)

public:
  using FGloam3CDragHoldState::FGloam3CDragHoldState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  UBOOL bAnimEnded = FALSE;
};

class FGloam3CDragCarryState : public FGloam3CDragHoldState {
  DECLARE_3C_STATE(FGloam3CDragCarryState)

public:
  using FGloam3CDragHoldState::FGloam3CDragHoldState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  // The release "ThrowNpc" chose, taken once the hold is let go.
  FGameStateFactory ReleaseFactory = nullptr;
  void* ReleaseContext = nullptr;
  INT ReleaseTypeId = 0;
};

class FGloam3CDragResumeState : public FGloam3CDragRequestState {
  DECLARE_3C_STATE(FGloam3CDragResumeState)

public:
  using FGloam3CDragRequestState::FGloam3CDragRequestState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CBodyDropState : public FGloam3CDragRequestState {
  DECLARE_3C_STATE(FGloam3CBodyDropState)

public:
  using FGloam3CDragRequestState::FGloam3CDragRequestState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CBodyThrowState : public FGloam3CDragRequestState {
  DECLARE_3C_STATE(FGloam3CBodyThrowState)

public:
  using FGloam3CDragRequestState::FGloam3CDragRequestState;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};
