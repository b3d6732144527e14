// The hero's takedown: which NPC the hero can take down from where it stands, and how; the
// hold-to-take-down gauge and the prompts; and the state machine "Takedown HSM" that runs a
// takedown, either a melee knock-out or a takedown verozada.
#pragma once

#include "GloamNames.h"

#include "3C/Gloam3CComponentManager.h"
#include "UnComponent.h"
#include "UnMath.h"

class AGloamPawn;
class AGloamPawn_Hero;
class APawn;
class FGameStateMachine;
class UGloamTakedownComponent;

enum EGloamTakedownKind : BYTE {
  TAKEDOWN_Regular = 0,
  TAKEDOWN_FromAbove = 2,
  TAKEDOWN_Special = 3,
  TAKEDOWN_Simple = 4,
  TAKEDOWN_None = 5,
};

inline constexpr const TCHAR* TAKEDOWN_StateMachineName = TEXT("Takedown HSM");
// The contextual actions of the prompt: the boss's and everybody else's.
inline constexpr EName CONTEXTUALACTION_TakedownBoss = NAME_CA_Kill_RVK;
inline constexpr EName CONTEXTUALACTION_Takedown = NAME_CA_Takedown;
// The music event a takedown plays.
inline constexpr INT TAKEDOWN_MusicEvent = 10;

// What the states of the machine share: the hero and its component, the chosen target and its
// takedown type (TAKEDOWN_None without one), and the three requests.
struct FTakedownContext {
  AGloamPawn_Hero* Hero = nullptr;
  UGloamTakedownComponent* Component = nullptr;
  AGloamPawn* Target = nullptr;
  INT Kind = TAKEDOWN_None;
  INT bRequest = 0;
  INT bTimedRequest = 0;
  INT bDrag = 0;
};
using FGloamTakedownContext = FTakedownContext;

class UGloamTakedownComponent : public UActorComponent, public IGloam3CEventHandler {
  DECLARE_CLASS(UGloamTakedownComponent, UActorComponent, 0, GloamGame)

public:
  // Tuning, from the script defaults.
  FLOAT mSearchRange = 0.f;
  FLOAT mAboveProbeHeight = 0.f;
  FLOAT mRegularRange = 0.f;
  FLOAT mRegularMinHeight = 0.f;
  FLOAT mRegularMaxHeight = 0.f;
  FLOAT mAboveRange = 0.f;
  FLOAT mAboveMinHeight = 0.f;
  FLOAT mAboveMaxHeight = 0.f;
  FLOAT mTimedHoldTime = 0.f;
  BITFIELD mbDrawDebug : 1 = 0;

  // Made at the first initialisation and kept until the component goes.
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  NOT_REFLECTED FGloamTakedownContext* mContext = nullptr;

  // -- Life ---------------------------------------------------------------------------------------
  // Once: the context and the machine, started at its root; the hero's 3C manager then hands its
  // events here.
  virtual void InitializeTakedown();
  void BeginPlay() override;
  void Tick(FLOAT _DeltaTime) override;
  // The machine stops without exit calls.
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // -- Events -------------------------------------------------------------------------------------
  // Hands the event to the machine; non-zero when a state consumed it.
  INT HandleEvent(const FGameStateEvent& _Event);
  // The hero's own events (animation notifies, interruptions) reach the machine too.
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override;
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override { return HandleEvent(_Event) != 0; }

  // -- Prompts (the player input asks) ------------------------------------------------------------
  void ShowTakedownPrompt();
  void HideTakedownPrompt(UBOOL _bAtOnce);

  // -- Queries ------------------------------------------------------------------------------------
  // Whether the candidate can be taken down from where the owner stands, and how (_OutKind is
  // written only on TRUE).
  UBOOL EvaluateTakedown(BYTE& _OutKind, AGloamPawn* _Candidate) const;
  // The target the hero can take down now and how (none and TAKEDOWN_None when there is none).
  void FindTakedownTarget(AGloamPawn*& _OutTarget, BYTE& _OutKind) const;
  // Whether a pawn of the radius would be blocked at the point (or on its way there from its feet).
  UBOOL IsPlacementBlocked(const FVector& _Point, APawn* _Pawn, FLOAT _Radius) const;
  // The candidate lives, is alive and can be taken down.
  UBOOL IsValidTarget(AGloamPawn* _Candidate) const;
  // Whether the machine is in a state of the type id.
  UBOOL IsInTakedownState(INT _StateTypeId) const;
  // A takedown runs (chosen, cinematic or simple); the timed hold runs.
  UBOOL IsTakedownInProgress() const;
  UBOOL IsTimedTakedownRunning() const;
  // A target was found, for a cinematic takedown other than the regular one, or for the regular one.
  UBOOL HasNonRegularTakedownTarget() const;
  UBOOL HasRegularTakedownTarget() const;

  // What the candidate's script answers about takedowns (none: no). The NPC side of these
  // belongs to the NPC's takedown set-up.
  virtual UBOOL CanBeTakenDown(AGloamPawn* _Candidate) const;
  virtual UBOOL IsTakedownTypeEnabled(AGloamPawn* _Candidate, BYTE _Kind) const;
  virtual UBOOL ShouldUseSimpleTakedown(AGloamPawn* _Candidate) const;
  virtual UBOOL IsTakedownConfigValid(AGloamPawn* _Candidate, BYTE _Kind) const;
  virtual void UpdateTakedownAvailableType(AGloamPawn* _Candidate) const;
  // Where a takedown from above lands on the candidate; its location by default.
  virtual FVector GetTakedownPoint(AGloamPawn* _Candidate) const;
  // Whether any of five points up the candidate's middle (its bottom to its top in quarters) lies
  // inside the local player's view; without a camera every candidate counts as shown.
  virtual UBOOL IsTargetOnScreen(AGloamPawn* _Candidate) const;
  // Whether the owner is climbing (its vertical-navigation state); no by default.
  virtual UBOOL IsOwnerInVerticalNavigation() const { return FALSE; }
  // The NPC the hero's targeting holds now (to take down or lock on to); none without one.
  virtual AGloamPawn* GetTargetedNPC() const;
  // Whether the player's action map manager holds the action locked.
  virtual UBOOL IsActionLocked(FName _Action) const;
  // Whether the hero keeps its takedowns from turning into body drags (its drag mode 0).
  virtual UBOOL IsDragForbidden() const;
  // The hero's 3C: whether its machine is in its cinematic (passive) state, and its mode.
  virtual UBOOL IsHeroInCinematicState() const;
  // TRUE when the hero's 3C took the mode.
  virtual UBOOL SetHero3CMode(FName _Mode) const;
  // The target is the boss (its class or one above it is the boss pawn's).
  virtual UBOOL IsBossTarget(AGloamPawn* _Target) const;

private:
  UBOOL IsLineClearBut(const FVector& _Start, const FVector& _End, const AActor* _Allowed) const;
};
