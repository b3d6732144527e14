// The focus on a point of interest: while the player holds "FocusOnPOI_Held" the view turns to
// the level's best POI, a depth of field isolates it and the POI's level-script event hears that
// it was focused (output 0) and released (output 1). The POI composite runs the POI machine:
// root, then search (no POI) or acquire (the turn), focused, release.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "BlendedValues.h"
#include "UnSequence.h"

class AActor;
class AGloamPawn_Hero;
class UGloamPOIManager;
class UGloamPOIConfig;

// Level scripting: the hero focused the POI that owns the event (output 0) or let it go (output 1).
class UGloamSeqEvt_POIFocused : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_POIFocused, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_POIFocused();
};

class FGloam3CPOIMove : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  static const void* StaticTypeTag();
  const void* GetTypeTag() const override { return StaticTypeTag(); }
  // Not while the controller is in a cinematic.
  UBOOL CanStart() override;

  // Rotation := the flat look rotation from the pawn to Location.
  void UpdateLookRotation();
  // The camera's pitch off the pawn's goes back to the aim, which blends from it.
  void ApplyAimOffset();
  // Activates the current POI's focus events with the output (0 focused, 1 released).
  void FireFocusEvent(INT _Output);

  FVector Location;
  FRotator Rotation;
  FBlendedRotator LookBlend;
  FLOAT FocusWeight = 0.f;
  FLOAT FocusTime = 0.f;
  QWORD LastFocusFrame = 0;
  INT bDebugDraw = 0;
};

FGloam3CPOIMove* GetPOIMove(const FGloam3CController* _Controller);
void RegisterPOIFocusRoute();
// Whether the POI composite runs in the hero's machine.
UBOOL IsHeroInPOIFocusState(const AGloamPawn_Hero* _Hero);
// The depth of field's focus distance (the middle of the sorted distances) and range (half their
// spread plus the margin, at least a tenth of the distance); FALSE without distances.
UBOOL GetPOIFocusRange(TArray<FLOAT>& _Distances, FLOAT _Margin, FLOAT& _OutDistance, FLOAT& _OutRange);

// The POI's "DOFSimple" layer: Value1 and Value2 its near and far blurs, Value3 and Value4 its focus
// distance and range, Value5 its mode (2).
inline constexpr FLOAT POIDOF_Mode = 2.f;

// -- The states -------------------------------------------------------------------------------

// On the controller: runs the POI machine and turns the view.
class FGloam3CState_POIComposite : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CState_POIComposite)

public:
  using FGameCompositeState::FGameCompositeState;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// The POI states work on the POI move.
class FGloam3CPOISubState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloam3CPOIMove* GetMove() const { return GetContext<FGloam3CPOIMove>(); }
  AGloamPawn_Hero* GetPawn() const { return GetMove() ? GetMove()->Pawn : nullptr; }
  UGloamPOIManager* GetManager() const;
  const UGloamPOIConfig* GetSettings() const;
  UBOOL IsInputRequested(const TCHAR* _Action) const;
  // The pawn may focus: alive and not in a cinematic.
  UBOOL CanUsePOIFocus() const;
  // The player camera's location and rotation (the pawn's view without one).
  void GetCameraView(FVector& _OutLocation, FRotator& _OutRotation) const;
};

class FGloam3CState_POI : public FGloam3CPOISubState {
  DECLARE_3C_STATE(FGloam3CState_POI)

public:
  using FGloam3CPOISubState::FGloam3CPOISubState;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_POISearch : public FGloam3CPOISubState {
  DECLARE_3C_STATE(FGloam3CState_POISearch)

public:
  using FGloam3CPOISubState::FGloam3CPOISubState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

private:
  void LookAhead() const;
};

class FGloam3CState_POIAcquire : public FGloam3CPOISubState {
  DECLARE_3C_STATE(FGloam3CState_POIAcquire)

public:
  using FGloam3CPOISubState::FGloam3CPOISubState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_POIFocused : public FGloam3CPOISubState {
  DECLARE_3C_STATE(FGloam3CState_POIFocused)

public:
  using FGloam3CPOISubState::FGloam3CPOISubState;
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  // The zoom for the camera's distance to the POI.
  FLOAT GetFocusZoom() const;

  FLOAT FocusZoom = 0.f;
  FLOAT BaseFov = 90.f;
  FVector FocusPoint;
  const class UGloamPOIDepthOfField* DOFEffect = nullptr;
  // The depth of field's effect and layer handle; -1: none. The layer is looked up by it each
  // time, never held.
  INT DOFHandle = -1;

private:
  void WriteDepthOfField(FLOAT _Distance, FLOAT _Range);
};

class FGloam3CState_POIRelease : public FGloam3CPOISubState {
  DECLARE_3C_STATE(FGloam3CState_POIRelease)

public:
  using FGloam3CPOISubState::FGloam3CPOISubState;
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};
