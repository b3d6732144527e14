// The cross-over: the hero steps up onto, vaults or slides over, or claws up a low obstacle the
// guidance found in front of him. It is move kind 3 and the controller's move request 12. The
// "CrossOver" action enters the prep state, which runs the composite; the composite's nested
// machine runs the main state, which plays the in and out phases (Gloam3CCrossOverPhases.h) and
// fires the level's cross-over triggers at the start and the end.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "GloamTraversalEdge.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnHook.h"
#include "UnObject.h"

class AActor;
class AGloamPawn_Hero;
class UGloamHeroSettings;

// The cross-over's tuning (world units, seconds, degrees).
class UGloam3CSettings_CrossOver : public UObject {
  DECLARE_CLASS(UGloam3CSettings_CrossOver, UObject, CLASS_Config, GloamGame)

public:
  // Depth over this picks the landing distance between the minimum and the maximum.
  FLOAT LandingTraceRatioBase = 100.f;
  // Added to twice the eye offset: how far behind the near edge the vault run aims.
  FLOAT VaultTargetOffset = 20.f;
  FLOAT ClawLandingOffset = 20.f;
  FLOAT TurnTime = 0.2f;
  FLOAT LandingDistanceMin = 50.f;
  FLOAT LandingDistanceMax = 150.f;
  FLOAT AnimRateMin = 0.75f;
  FLOAT AnimRateMax = 1.5f;
  FLOAT RushSpeed = 450.f;
  FLOAT MinSpeed = 150.f;
  // How far behind the edge the climb probes' landing lies.
  FLOAT CrossOverReach = 60.f;
  FLOAT HandSpacing = 40.f;
  // Its sine goes to the hero settings cache.
  FLOAT CachedAngle = 45.f;
  // The climbing roof entry's height window: how far above the clearance it reaches, and its base.
  FLOAT RoofHeightAdd = 50.f;
  FLOAT EntryBaseHeight = 0.f;
};

// The hero settings' cross-over tuning, else the settings asset, else the class defaults.
const UGloam3CSettings_CrossOver* GetCrossOverSettings(const UGloamHeroSettings* _HeroSettings);

enum EGloamCrossOverType : BYTE {
  CROSSOVER_None = 0,
  CROSSOVER_StepUp = 1,
  CROSSOVER_Vault = 2,
  CROSSOVER_Slide = 3,
  CROSSOVER_ClawA = 4,
  CROSSOVER_ClawB = 5,
  CROSSOVER_StepUpB = 6,
};

// An obstacle the hero can cross: its near and far edges, where it aims and how.
struct FGloamCrossOverInfo {
  FGloamTraversalEdge EdgeA;
  FGloamTraversalEdge EdgeB;
  FVector ReferencePoint;
  FVector ContactPoint;
  // Horizontal.
  FVector Direction;
  BYTE Type = CROSSOVER_None;
  FLOAT Depth = 0.f;
  DWORD bCrouchRequired : 1 = 0;
  // 0 low, 1 high.
  BYTE Height = 0;

  // A record the move can start from: a near edge from the guidance and a type.
  UBOOL IsUsable() const { return EdgeA.Element != nullptr && Type != CROSSOVER_None; }
  UBOOL IsClaw() const { return Type == CROSSOVER_ClawA || Type == CROSSOVER_ClawB; }
};

// The guidance's best cross-over for the hero this frame: the first listener that has one fills
// it and returns true.
struct FGloamCrossOverProvider {
  static TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FGloamCrossOverInfo& _OutInfo)>& Hook();
};
UBOOL GetCurrentCrossOver(const AGloamPawn_Hero* _Hero, FGloamCrossOverInfo& _OutInfo);

class FGloamCrossOverRequest : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;

  const void* GetTypeTag() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override;
  // The hero's location when the move started.
  void SaveCheckpoint(FArchive& Ar) override;
  // Puts the hero back there; FALSE (nobody moved) for a damaged record or a place outside the
  // world.
  UBOOL LoadCheckpoint(FArchive& Ar) override;

  // The in phase's animation node for the type and height; none for other types.
  FName GetCrossOverAnimNodeName() const;
  // Sets (or clears) the two hand targets on the obstacle's edge.
  void PlaceCrossOverHands(UBOOL _bEnable);
  // The landing trace of the vault and slide exits; FALSE when no ground was found.
  UBOOL FindCrossOverLanding(FVector& _OutPoint) const;
  // The collision queries' candidate filter: a flag per candidate, 1 unless it is the hero or the
  // hero's blocking test lets it through (with no hero: 0, or 1 for the second form); the count
  // of 1 flags.
  INT FilterCandidates(AActor* const* _Actors, INT _Count, BYTE* _OutFlags) const;
  INT FilterCandidatesOrAll(AActor* const* _Actors, INT _Count, BYTE* _OutFlags) const;

  const UGloam3CSettings_CrossOver* GetSettings() const;

  FGloamCrossOverInfo Info;
  // Where the move goes on when it ends ("Rush_Hold" sets it, each frame).
  FGameStateTransition NextTransition;
  INT NextTransitionTypeId = 0;
  INT bUseAnimTiming = 0;
  FName AnimNodeName;
  FLOAT Speed = 0.f;
  INT bAbort = 0;
  INT bRush = 0;
  INT bTurnPending = 0;
  // Degrees.
  FLOAT PendingYaw = 0.f;
  INT LandingValid = 0;
  FVector LandingPoint;
  FVector SavedLocation;
  INT bWantCrouch = 0;
  // A death during a rushing slide waits for the move's end.
  INT bDeathDeferred = 0;
  // The hands' reach targets (locations and rotations) and whether they are in use.
  FVector HandTargets[2];
  FRotator HandRotations[2];
  INT bHandsPlaced = 0;
};

// The controller's cross-over request (null without one).
FGloamCrossOverRequest* GetCrossOverRequest(const FGloam3CController* _Controller);
FGloamCrossOverRequest* GetHeroCrossOverRequest(const AGloamPawn_Hero* _Hero);
// Whether "CrossOver" may start now: no busy interaction, a usable record, and the stick (or in
// the corner lock, the view) turned towards the obstacle.
UBOOL CanCrossOverNow(const AGloamPawn_Hero* _Hero);
// Puts the prep state on the routers' cross-over route.
void RegisterCrossOverRoute();

// -- The states -------------------------------------------------------------------------------

// On the controller: entered by "CrossOver"; runs the composite, then goes where the move ends.
class FGloamCrossOverPrepState : public FGloam3CState {
  DECLARE_3C_STATE(FGloamCrossOverPrepState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  // The choice "Rush_Hold" made holds for the frame it was made in only.
  void PostUpdate(FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
  FGloamCrossOverRequest* GetRequest() const { return GetCrossOverRequest(GetController()); }
};

// On the controller: the nested machine of the phases, started with the main state.
class FGloamCrossOverState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloamCrossOverState)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// The states below work on the request.
class FGloamCrossOverStateBase : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloamCrossOverRequest* GetRequest() const { return GetContext<FGloamCrossOverRequest>(); }
  AGloamPawn_Hero* GetPawn() const;
  // Replaces the state with the done state.
  void Finish() { SetPendingTransition(&ConstructGameState<FGameTerminalState>, FGameTerminalState::StaticStateTypeId()); }
  void SetAnimInt(const TCHAR* _Name, INT _Value) const;
  void SetAnimFloat(const TCHAR* _Name, FLOAT _Value) const;
};

class FGloamCrossOverMainState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverMainState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  UBOOL bStarted = FALSE;
  UBOOL bCrouched = FALSE;
};

class FGloamCrossOverInState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverInState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamCrossOverOutState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverOutState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// The states other systems test.
UBOOL IsHeroInCrossOverBodyPhase(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInCrossOverClawState(const AGloamPawn_Hero* _Hero);
