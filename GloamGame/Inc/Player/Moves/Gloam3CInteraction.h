// The hero's body interaction with a smart object (a door, a lever, a search): the interaction
// request (move-request entry 3) keeps what must outlive the state (the prepared action data by
// interaction name, the one in progress, the slot's ticket, where the hero stood, a checkpoint
// copy); the interaction state reserves the slot and asks for the interaction, runs a placement or
// animation child under itself, decides per interaction mode which input actions may interrupt
// it, and returns to the default state once the smart object reports its end.
#pragma once

class UGSOInteractionSlotTicket;

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Pawn/Gloam3CEvent.h"
#include "SmartObjects/GloamSmartObjectInterface.h"
#include "SmartObjects/GloamSmartObjectListeners.h"
#include "Targeting/GloamTargetingTypes.h"

class AGloamPlayerController;
class UGSOBActionComplexInteractionNodeBase;
class UGSOBehaviorExecutionStack;
class UGSOBehaviorTreeInstance;

// One prepared interaction of the object: its name and its target record.
struct FGloam3CActionEntry {
  FName Name;
  FGloam3CActionData Data;
};

// The sub-state the interaction state pushes next.
enum EGloam3CInteractionPhase : INT {
  INTERACTIONPHASE_Hold = 0,
  INTERACTIONPHASE_Locomotion = 1,
  INTERACTIONPHASE_SmartObjectDriven = 2,
  INTERACTIONPHASE_Blend = 3,
  INTERACTIONPHASE_Follow = 4,
  INTERACTIONPHASE_Placement = 5,
  INTERACTIONPHASE_None = 6,
  // The hero's movement locked to an NPC (the pickpocketing nodes fill the lock first).
  INTERACTIONPHASE_LockToNPC = 7,
};

// The move kinds the request stands for: a plain interaction, and one a player-interaction
// object runs.
inline constexpr INT GLOAM_InteractionMoveKind = 12;
inline constexpr INT GLOAM_PlayerInteractionMoveKind = 13;
// The interaction mode after a reset (no mode row matches it).
inline constexpr INT GLOAM_InteractionModeNone = 4;
// At most this many attached objects are read back with a saved interaction.
inline constexpr INT GLOAM_MaxSavedAttachedObjects = 64;

// Forwards a smart object's results to the hero's player controller, which raises the interaction
// started and completed events.
class UGloam3CInteractionListener : public UGloamSmartObjectResultListener {
  DECLARE_CLASS(UGloam3CInteractionListener, UGloamSmartObjectResultListener, 0, GloamGame)

public:
  AGloamPlayerController* mPlayer = nullptr;
  // A start (code 0, status 0) starts the hero's interaction; a failure or an end completes it.
  void NotifyResult(AActor* _SmartObject, const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result) override;
};

class FGloam3CInteractionRequest : public FGloam3CMove {
public:
  FGloam3CInteractionRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);

  static const void* StaticTypeTag();
  const void* GetTypeTag() const override { return StaticTypeTag(); }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override;
  void SaveCheckpoint(FArchive& Ar) override;
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  // The default state while no interaction is pending (none or "Default"), else the interaction
  // state; both on the controller.
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  void ClearForFrame() override;
  // Stores the targeting's target of that name when its smart object would give the pawn a slot
  // and names the same interaction. TRUE when something is prepared.
  UBOOL PrepareInteraction(FName _Name) override;
  // Without an inventory no throwable is selected: never, as long as one of the two throwable
  // interactions is running.
  UBOOL CanStartThrowable() const;

  // The player-interaction object is the complex interaction node that runs, handed back its
  // flow's stack and tree instance: move kind 13 with one, 12 when it goes (see
  // FGloam3CController::SetComplexInteraction).
  void SetPlayerInteraction(UGSOBActionComplexInteractionNodeBase* _Interaction, UGSOBehaviorExecutionStack* _Stack,
                            UGSOBehaviorTreeInstance* _Instance);
  // The player-interaction object while it is a live object; null otherwise.
  UGSOBActionComplexInteractionNodeBase* GetLivePlayerInteraction() const;
  // The view the player-interaction object gives each frame: it asks the node, and keeps the
  // answers in the view output below.
  void UpdateComplexView(FLOAT _DeltaTime);
  void SetPendingAction(const FGloam3CActionData& _Data, FName _Name);
  UBOOL IsPlacementPending() const { return PlacementPending != 0; }
  void ClearPlacement();

  const FGloam3CActionEntry* FindActionEntry(FName _Name) const;
  void AddActionEntry(FName _Name, const FGloam3CActionData& _Data);
  // The interaction in progress: its target, the slot and the placement forgotten.
  void ClearInteractionData();
  // The smart object of the interaction in progress, when it is live.
  IGloamSmartObjectInterface* GetCurrentSmartObject() const;
  // Builds the listener once.
  UGloam3CInteractionListener* GetResultListener();

  TArray<FGloam3CActionEntry> ActionEntries;
  FName CurrentName;
  FGloam3CActionData Current;
  FGloam3CActionData Pending;
  FName PendingName;
  UGSOInteractionSlotTicket* Ticket = nullptr;
  UGloam3CInteractionListener* ResultListener = nullptr;
  UGSOBActionComplexInteractionNodeBase* PlayerInteraction = nullptr;
  UGSOBehaviorExecutionStack* PlayerInteractionStack = nullptr;
  UGSOBehaviorTreeInstance* PlayerInteractionInstance = nullptr;
  // The player-interaction object's view output: COMPLEXVIEW_Location and COMPLEXVIEW_Rotation say which of the
  // two it gave this frame; COMPLEXVIEW_Limits that it wrote the controller's view limits.
  FVector ComplexViewLocation;
  FRotator ComplexViewRotation;
  DWORD ComplexViewFlags = 0;
  INT ApproachValue = 0;
  FVector InteractionLocation;
  FRotator InteractionRotation;
  INT Phase = INTERACTIONPHASE_None;
  QWORD CurrentActionId = 0;
  FName NextName;
  FName StartName;
  FVector SavedLocation;
  FRotator SavedRotation;
  INT Mode = GLOAM_InteractionModeNone;
  INT Restored = 0;
  INT PlacementPending = 0;
  UObject* PlacementNode = nullptr;
  INT WaitPlacement = 0;
};

// Bits of FGloam3CInteractionRequest::ComplexViewFlags.
inline constexpr DWORD COMPLEXVIEW_Location = 0x1;
inline constexpr DWORD COMPLEXVIEW_Rotation = 0x2;
inline constexpr DWORD COMPLEXVIEW_Limits = 0x4;

// The controller's interaction request (null before the move requests are built).
FGloam3CInteractionRequest* GetInteractionRequest(const FGloam3CController* _Controller);

// Lists of input names a smart object adds to what the interaction accepts: all at once, or each
// name unless it is there already.
class FGloam3CAcceptInputsEvent : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CAcceptInputsEvent, Gloam3CEvent)
  TArray<FName> mNames;
  UBOOL mbEachUnlessPresent = FALSE;
};

class FGloam3CInteractionState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CInteractionState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
  // The smart object's answer to a cancellation with that mode: accepted keeps the pending
  // transition (the interaction ends first), refused drops it.
  INT Cancel(INT _Mode, INT _bHandled);

  FGloam3CInteractionRequest* Request = nullptr;
  INT Ended = 0;
  INT Cancelling = 0;

private:
  INT OnInteractionStarted();
  INT OnInteractionEnded();
  // The input row of the interaction's mode: its handled answer, and the cancellation mode that
  // follows it in _OutMode.
  INT RouteModeInput(FName _Action, INT& _OutMode);
  // Hands the action to the player-interaction object; its answer, 0 without one.
  INT GiveToPlayerInteraction(FName _Action);
  // An event the state did not handle, offered to the player-interaction object; TRUE when it
  // took it.
  UBOOL GiveToComplexInteraction(const FGameStateEvent& _Event);
  void Transition(FGameStateFactory _Factory, INT _TypeId);
  UBOOL HasFallClearance() const;
};

// Phase 0: the hero holds still, facing where he faces.
class FGloam3CInteractionHoldState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CInteractionHoldState)

public:
  using FGloam3CState::FGloam3CState;
  void Update(FLOAT _DeltaTime) override;
};

// Phase 4: the player-interaction object drives the hero (its view location the velocity, its view
// rotation the rotation) and limits the view.
class FGloam3CInteractionFollowState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CInteractionFollowState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
};

// The interaction state in the routers' table.
void RegisterInteractionRoute();
UBOOL IsHeroInInteractionState(const AGloamPawn_Hero* _Hero);
