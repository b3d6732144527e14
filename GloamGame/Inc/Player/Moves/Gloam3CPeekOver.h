// The peek-over: at a railing or a low wall the hero leans over and looks down. The hero's tick
// looks for a spot while he is in the default state and raises "PeekOver_Enter"; the peek-over
// state runs its composite, whose nested machine on the peek-over request rises over the edge,
// holds, and sinks back when the stick leaves forward, the yaw reaches its limit or "Crouch_Enter"
// is pressed at a railing.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "BlendedValues.h"
#include "GloamTraversalEdge.h"
#include "UnObject.h"

class AGloamPawn_Hero;
class UGloamHeroSettings;

// The peek-over's tuning (angles in degrees).
class UGloam3CSettings_PeekOver : public UObject {
  DECLARE_CLASS(UGloam3CSettings_PeekOver, UObject, CLASS_Config, GloamGame)

public:
  FLOAT WallPeekDelay = 0.5f;
  // Also the blend time of the move to the peek spot.
  FLOAT RiseTime = 0.5f;
  FLOAT LowerTime = 0.4f;
  FLOAT FacingAngle = 30.f;
  // Also how far behind the edge the hero stands.
  FLOAT WallDistance = 60.f;
  FLOAT RailingDistance = 50.f;
  // Also the depth of the drop test.
  FLOAT RailingMaxHeight = 120.f;
  FLOAT RailingMinHeight = 70.f;
  FLOAT RisePitch = -30.f;
  FLOAT HoldPitchMin = -70.f;
  FLOAT HoldPitchMax = 10.f;
  // Reaching it on either side ends the peek.
  FLOAT YawRange = 45.f;
  FLOAT RailingClearance = 20.f;
  FLOAT ProbeReach = 20.f;
  FLOAT ProbeExtent = 10.f;
  BITFIELD bDisabled : 1 = 0;
};

// The hero settings' peek-over tuning, else the class defaults.
const UGloam3CSettings_PeekOver* GetPeekOverSettings(const UGloamHeroSettings* _HeroSettings);

// Entry 14 of the move requests: the spot of a peek. Not kept across checkpoints.
class FGloamPeekOverRequest : public FGloam3CMove {
public:
  enum : DWORD { PEEK_ExitRequested = 1u << 0, PEEK_Done = 1u << 1 };

  FGloamPeekOverRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);
  static const void* StaticTypeTag();
  const void* GetTypeTag() const override { return StaticTypeTag(); }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override;
  void ClearForFrame() override { ClearEdge(DetectedEdge); }

  const UGloam3CSettings_PeekOver* GetSettings() const;
  // Each tick of the hero: TRUE when a peek may start now.
  UBOOL DetectPeekOver(FLOAT _DeltaTime);
  UBOOL FindPeekOverSpot(INT& _bOutRailing, FVector& _OutLocation, FRotator& _OutRotation, FGloamTraversalEdge& _OutEdge) const;
  // Free space over the edge, and a drop beyond it.
  UBOOL TraceOverEdge(const FVector& _P, const FVector& _N, FLOAT _D, UBOOL _bRailing) const;
  UBOOL TraceDrop(const FVector& _P, const FVector& _N, FLOAT _D) const;
  // The player's stick points forward within 45 degrees.
  UBOOL IsStickForward() const;
  static void ClearEdge(FGloamTraversalEdge& _Edge);

  FLOAT PeekValue = 0.f;
  FLOAT DetectTimer = 0.f;
  FVector PeekLocation;
  FRotator PeekRotation;
  FGloamTraversalEdge DetectedEdge;
  FGloamTraversalEdge ActiveEdge;
  INT bRailing = 0;
  DWORD PeekFlags = 0;
};

FGloamPeekOverRequest* GetPeekOverRequest(const FGloam3CController* _Controller);
// Puts the peek-over state on the routers' peek-over route.
void RegisterPeekOverRoute();
// The peek-over composite is active.
UBOOL IsHeroInPeekOverState(const AGloamPawn_Hero* _Hero);

// -- The states ---------------------------------------------------------------------------------

// On the controller: the move "PeekOver_Enter" starts, with its router.
class FGloam3CPeekOverState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CPeekOverState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

class FGloam3CPeekOverCompositeState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CPeekOverCompositeState)

public:
  using FGameCompositeState::FGameCompositeState;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

class FGloam3CPeekOverSubState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloamPeekOverRequest* GetRequest() const { return GetContext<FGloamPeekOverRequest>(); }
  AGloamPawn_Hero* GetPawn() const;
  FGloam3CController* GetController() const;
  const UGloam3CSettings_PeekOver* GetSettings() const;
  void SetVariable(const TCHAR* _Name, INT _Value) const;
  void SetVariable(const TCHAR* _Name, FLOAT _Value) const;
  // The hero's yaw with the aim's yaw offset, level.
  FRotator GetLeaveRotation() const;
  template <class T> FGameStateTransition Make(UBOOL _bReplace) const {
    const QWORD Context = reinterpret_cast<QWORD>(GetRequest());
    return _bReplace ? FGameStateTransition::Replace(Gloam3CFactory<T>(), Context)
                     : FGameStateTransition::OpenChild(Gloam3CFactory<T>(), Context);
  }
};

// The peek as a whole: root of the nested machine.
class FGloam3CPeekOverEnterState : public FGloam3CPeekOverSubState {
  DECLARE_3C_STATE(FGloam3CPeekOverEnterState)

public:
  using FGloam3CPeekOverSubState::FGloam3CPeekOverSubState;
  void OnEnter() override;
  void OnExit() override;
  // Decides on the exit (before the transitions).
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

class FGloam3CPeekOverRiseState : public FGloam3CPeekOverSubState {
  DECLARE_3C_STATE(FGloam3CPeekOverRiseState)

public:
  using FGloam3CPeekOverSubState::FGloam3CPeekOverSubState;
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT StartPitch = 0;
};

class FGloam3CPeekOverHoldState : public FGloam3CPeekOverSubState {
  DECLARE_3C_STATE(FGloam3CPeekOverHoldState)

public:
  using FGloam3CPeekOverSubState::FGloam3CPeekOverSubState;
  void OnEnter() override;
};

class FGloam3CPeekOverLowerState : public FGloam3CPeekOverSubState {
  DECLARE_3C_STATE(FGloam3CPeekOverLowerState)

public:
  using FGloam3CPeekOverSubState::FGloam3CPeekOverSubState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  FBlendedRotator Facing;
};
