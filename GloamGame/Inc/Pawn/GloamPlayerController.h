// The game's player controller: what the rest of the game asks of it so far.
#pragma once

#include "UnScript.h"

#include "3C/GloamActionRequestTable.h"
#include "UnArray.h"
#include "UnControllerPlayer.h"

class UGloamActionMapManager;
class UGloamInputManager;

// What a checkpoint keeps of the player: the controller's view and its pawn's state. The saved
// location's height is the float at byte 76, always for a standing pawn.
struct FGloamPlayerCheckpointRecord {
  FRotator Rotation;
  FRotator PawnRotation;
  FVector Velocity;
  FVector Acceleration;
  INT Health = 0;
  INT HealthMax = 0;
  FLOAT EyeHeight = 0.f;
  INT Physics = 0;
  UBOOL bCrouched = FALSE;
  FVector Location;
  // Whether the record was filled from a pawn (it holds nothing of a pawn otherwise).
  UBOOL bHasPawn = FALSE;
};
DECLARE_STRUCT(FGloamPlayerCheckpointRecord)

class AGloamPawn_Hero;

class AGloamPlayerController : public APlayerController, public IGloamActionRequestRules {
  DECLARE_CLASS(AGloamPlayerController, APlayerController, CLASS_Config, GloamGame)

public:
  UGloamInputManager* mInputManager = nullptr;
  // The player's actions, made with the input system and updated at the start of each player tick.
  UGloamActionMapManager* mActionMapManager = nullptr;
  // The last objective notification, for the HUD to show.
  INT mLastObjectiveNotificationKind = -1;
  INT mLastObjectiveNotificationValue = 0;
  TArray<UObject*> mLastObjectiveNotificationList;
  // When the engine object last wrote a checkpoint for this player (the engine's clock).
  NOT_REFLECTED DOUBLE mLastCheckpointSaveTime = 0.0;
  // Bit 0: the player is in something the platform's system dialogs must wait for.
  DWORD mControllerFlags = 0;

  AGloamPlayerController();
  // An external UI (the platform's overlay, a pause asked for from outside) opens or closes.
  SCRIPT_EVENT(void, OnExternalUIChanged, (UBOOL bIsOpening))
  // The hero's 3C controller's speed and acceleration limits, once a frame.
  SCRIPT_EVENT(void, SetMaxSpeed, (FLOAT MaxSpeed))
  SCRIPT_EVENT(void, SetMaxAccel, (FLOAT MaxAccel))

  // The engine's player input, then the game's input manager and the player's action map manager.
  void InitInputSystem() override;
  // The actions are updated before the player input reads them.
  void PlayerTick(FLOAT _DeltaTime) override;
  UBOOL IsBlockingSystemDialogs() const override { return (mControllerFlags & 1u) != 0; }

  // Taking a hero registers the action-request table for it; letting go empties this frame's
  // lists and releases the table's entries, so none calls back into a controller without a hero.
  void Possess(APawn* _Pawn, UBOOL _bVehicleTransition = FALSE) override;
  void UnPossess() override;
  void BeginDestroy() override;
  virtual void InitActionRequestDelegates();
  void ReleaseActionRequestDelegates();
  // The hero's 3C machine runs after the player input, while the hero lives.
  void OnPostPlayerInputUpdate(FLOAT _DeltaTime) override;
  AGloamPawn_Hero* GetHero() const;
  // The actions asked for this frame: the controller's own, then those every active 3C state
  // and pawn-side handler accepts. TRUE when a handler answered.
  UBOOL GatherRequestedActions(TArray<FName>& _OutActions);
  TArray<FName> RequestedActions;

  // -- The action-request table's rules: what the hero's side can answer so far; the moves that
  // are not built yet answer unavailable at priority 0.
  UBOOL IsActionRuleMet(EGloamActionRule _Rule, FName _Action) override;
  FLOAT GetActionRulePriority(EGloamActionPriority _Priority, FName _Action) override;
  UBOOL GetInteractionScore(FName _Action, FLOAT& _OutScore) override;
  FLOAT GetInteractionPowerExponent() override { return 1.f; }
  FName GetContextualActionPrompt(FName _Action) override;
  void HandOverLadderTarget() override {}

  // Tells the player of objectives (kind, value, the objects concerned).
  virtual void NotifyObjectives(INT _Kind, INT _Value, const TArray<UObject*>& _List);

  // Console: logs the player's pawn's place and physics mode.
  SCRIPT_NATIVE(void, PawnPhysics, ())
  // Forgets every key held: the engine's player input, then the state of every key the player
  // bound on the keyboard and mouse.
  virtual void FlushPlayerInput();

  // -- Checkpoints ------------------------------------------------------------------------------
  // The player's own say whether a save of the kind may be made now: not while its pawn is dead.
  virtual UBOOL CanSaveKind(BYTE _Kind);
  // Asks the engine object for a save of the kind at the actor's location (at the pawn's, else the
  // controller's, when null); in an unattended run the player is told there is no checkpoint.
  virtual void RequestCheckpoint(AActor* _At, BYTE _Kind, const FString& _Text);
  // The console's quick save and quick load ("quicksave", "LoadInstant").
  SCRIPT_NATIVE(void, QuickSave, ())
  SCRIPT_NATIVE(void, LoadInstant, ())
  // The console's checkpoint save ("SaveCheckpoint"): the checkpoint kind, where the pawn stands.
  SCRIPT_NATIVE(void, SaveCheckpoint, ())
  // The checkpoint record's two functions.
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamPlayerCheckpointRecord & Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FGloamPlayerCheckpointRecord & Record))
};
