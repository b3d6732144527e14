// The game's player controller: it reads the player's sticks and movement keys each frame, owns
// the hero's action-request table, forwards the hero's per-frame 3C work to the 3C component
// manager and carries the game's hooks round checkpoints, map changes, interactions, the view
// target and the debug switches (frame stepping, shout).
#pragma once

#include "UnScript.h"

#include "3C/GloamActionRequestTable.h"
#include "UnArray.h"
#include "UnControllerPlayer.h"
#include "UnGuid.h"
#include "UnVector.h"

class UGloamActionMapManager;
class UGloamInputManager;
class UGloam3CComponentManager;
class AGloamCamera;
class USeqAct_Checkpoint;

// The view context of the post-process effects: the pawn the local player controller views (its
// own pawn, or the viewed pawn while it follows its view target). Effects bound to another context
// do not show.
extern APawn* GGloamViewContextPawn;

// Bits of AGloamPlayerController::mControllerFlags.
inline constexpr DWORD PCFLAG_FollowViewTarget = 1u << 0;
// The same bit as the level scripts' cut scenes know it: set while a cut scene holds control.
inline constexpr DWORD PCFLAG_CutScene = PCFLAG_FollowViewTarget;
// Set while the hero holds an object to throw.
inline constexpr DWORD PCFLAG_HoldingThrowable = 1u << 2;
// The look reads the ghost camera's axes.
inline constexpr DWORD PCFLAG_GhostCamera = 1u << 4;
// The first-person camera's turn condition held for its turn time.
inline constexpr DWORD PCFLAG_SustainedTurn = 1u << 6;
inline constexpr DWORD PCFLAG_CheckpointAtActor = 1u << 8;
inline constexpr DWORD PCFLAG_FrameByFrame = 1u << 12;
inline constexpr DWORD PCFLAG_FrameStepPending = 1u << 13;
// The hero's yaw correction applies to the player's turn.
inline constexpr DWORD PCFLAG_RotationUpdate = 1u << 14;
// The NPCs' vision passes over the controller's pawn.
inline constexpr DWORD PCFLAG_HiddenFromNPCVision = 1u << 25;

// The scripted action while the game gives none.
inline constexpr const TCHAR* GLOAM_ScriptedActionDefault = TEXT("Default");

// The game-wide ghost mode (the debug menu's "Ghost Mode Enabled").
extern UBOOL GGloamGhostModeEnabled;

// The six words of an interaction with a smart object, as the interaction events carry them.
struct FGloamInteractionRecord {
  DWORD Words[6] = {0, 0, 0, 0, 0, 0};
};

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
class UGloamAIEventStimulus;
class UGloamActionFilter;

// The named axes of the look and the move.
inline constexpr const TCHAR* GLOAMAXIS_CameraYaw = TEXT("Camera_Yaw");
inline constexpr const TCHAR* GLOAMAXIS_CameraPitch = TEXT("Camera_Pitch");
inline constexpr const TCHAR* GLOAMAXIS_GhostYaw = TEXT("Ghost_Yaw");
inline constexpr const TCHAR* GLOAMAXIS_GhostPitch = TEXT("Ghost_Pitch");
inline constexpr const TCHAR* GLOAMAXIS_MoveStrafe = TEXT("Move_Strafe");
inline constexpr const TCHAR* GLOAMAXIS_MoveForward = TEXT("Move_Forward");

class AGloamPlayerController : public AGamePlayerController, public IGloamActionRequestRules {
  DECLARE_CLASS(AGloamPlayerController, AGamePlayerController, CLASS_Config, GloamGame)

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
  // PCFLAG_*. Bit 0 (follow the view target) is also what the engine asks every player
  // controller before it lets the platform's system dialogs through.
  DWORD mControllerFlags = 0;
  // The game's player camera, when the player camera is one.
  AGloamCamera* GameCamera = nullptr;
  // Seconds (the engine's clock) of the last shout.
  DOUBLE LastShoutTime = -1.0e9;
  // Reset before a checkpoint loads.
  UObject* AuxiliaryComponent = nullptr;
  // The analog actions of this input frame, unchanged from the action map manager.
  FLOAT CameraPitchInput = 0.f;
  FLOAT CameraYawInput = 0.f;
  FLOAT CameraInputSize = 0.f;
  // Added to the look input by whatever steers the view for the player (0 otherwise), and the two
  // axes that turn the climbing camera's view off its orbit.
  FLOAT CameraExtraYawInput = 0.f;
  FLOAT CameraExtraPitchInput = 0.f;
  FLOAT CameraOffsetInput[2] = {0.f, 0.f};
  FLOAT MoveForwardInput = 0.f;
  FLOAT MoveStrafeInput = 0.f;
  FLOAT MoveInputSize = 0.f;
  // Whether a theft from an NPC was noticed (the NPC's pending stimulus then becomes 41, else 42).
  virtual UBOOL IsPickpocketNoticed() { return FALSE; }
  // Offsets from the hero to two points that stay put in the world, in the frame of the hero's
  // mesh; kept fixed while the hero interacts.
  FVector BaseTrackedPointA;
  FVector BaseTrackedPointB;
  // Movement input (x strafe, y forward) after filtering, the one of the frame before, and before
  // filtering.
  FVector2D mMoveInput;
  FVector2D mMoveInputPrev;
  FVector2D RawMoveInput;
  // Scale of the desired ground acceleration.
  FLOAT mMoveSpeedScale = 1.f;
  // -- The look: this frame's rates (yaw, pitch; degrees per second) and rotation steps (rotator
  // units), how long the raw look has been at least the bow's look threshold, how long the
  // first-person turn condition has held, and the look's output factor.
  FVector2D mLookRate;
  INT mPitchStep = 0;
  INT mYawStep = 0;
  INT mRollStep = 0;
  FLOAT mLookHoldTime = 0.f;
  FLOAT mTurnHoldTime = 0.f;
  FLOAT mLookBlend = 0.f;
  // Where the last checkpoint was saved, while PCFLAG_CheckpointAtActor is set.
  FVector CheckpointSpawnLocation;
  FRotator CheckpointSpawnRotation;
  FGuid ControllerGuid;
  DOUBLE InitialTimeStamp = 0.0;
  // The engine's fixed frame time from before frame stepping started.
  DOUBLE SavedFixedDeltaTime = 1.0 / 30.0;
  // Frames per second while stepping; 0: 30.
  FLOAT FrameStepRate = 0.f;
  // The passive action was requested and taken (RequestPassiveActionAndFlag).
  UBOOL mbPassiveRequested = FALSE;
  // The focus ability's time dilation (1 when none runs), and its screen effect on the HUD.
  FLOAT mFocusTimeDilation = 1.f;
  BITFIELD mbFocusScreenEffect : 1 = 0;
  // The hero and its place at the last tick, for the tracked points.
  NOT_REFLECTED AGloamPawn_Hero* mTrackedHero = nullptr;
  NOT_REFLECTED FVector mTrackedHeroLocation;

  AGloamPlayerController();
  // The level scripts load a checkpoint of the kind.
  SCRIPT_EVENT(void, LoadCheckpointExec, (BYTE Kind))
  // An external UI (the platform's overlay, a pause asked for from outside) opens or closes.
  SCRIPT_EVENT(void, OnExternalUIChanged, (UBOOL bIsOpening))
  // A pausing menu or a dialog asks for the pause (1: an unpaused world pauses), or has closed
  // (0: a paused world resumes).
  SCRIPT_NATIVE(void, OnUIChanged, (INT bPause))
  void eventOnUIChanged(INT _bPause) { OnUIChanged(_bPause); }
  // The hero's 3C controller's speed and acceleration limits, once a frame.
  SCRIPT_EVENT(void, SetMaxSpeed, (FLOAT MaxSpeed))
  SCRIPT_EVENT(void, SetMaxAccel, (FLOAT MaxAccel))
  // The hero enters or leaves ghost mode (sent on both).
  SCRIPT_EVENT(void, ToggleGhostMode, ())
  // The script's view point, asked instead of the engine's while the view follows its target.
  SCRIPT_EVENT(void, GetPlayerViewPoint, (FVector & out_Location, FRotator & out_Rotation))

  // The engine's player input, then the game's input manager and the player's action map manager.
  void InitInputSystem() override;
  // The actions are updated before the player input reads them.
  void PlayerTick(FLOAT _DeltaTime) override;
  UBOOL IsBlockingSystemDialogs() const override { return (mControllerFlags & PCFLAG_FollowViewTarget) != 0; }
  UBOOL Tick(FLOAT _DeltaTime, ELevelTick _TickType) override;
  void PreBeginPlay() override;
  void PostBeginPlay() override;
  FGuid* GetPersistenceGuid() override { return &ControllerGuid; }
  void SetViewTarget(AActor* _NewViewTarget, const FViewTargetTransitionParams& _TransitionParams = {}) override;
  // GGloamViewContextPawn follows the controller's pawn, or the viewed pawn while the controller
  // follows its view target.
  void UpdateViewContextPawn();

  // Taking a hero registers the action-request table for it; letting go empties this frame's
  // lists and releases the table's entries, so none calls back into a controller without a hero.
  void Possess(APawn* _Pawn, UBOOL _bVehicleTransition = FALSE) override;
  void UnPossess() override;
  void BeginDestroy() override;
  virtual void InitActionRequestDelegates();
  // Taking a hero fills the action table; letting go empties the frame's lists.
  virtual void OnPossessPawn(APawn* _Pawn);
  virtual void OnUnPossessPawn();
  void ReleaseActionRequestDelegates();
  // The hero's 3C machine runs after the player input, while the hero lives.
  void OnPostPlayerInputUpdate(FLOAT _DeltaTime) override;
  AGloamPawn_Hero* GetHero() const;
  // While the hero is valid: the melee request's combat-mode bit (MF_CombatMode) set or cleared.
  virtual void SetCombatMode(UBOOL _bOn);
  // The AI's chases switch it on while they run.
  virtual void SetChaseMode(UBOOL _bOn) { mbChaseMode = _bOn; }
  NOT_REFLECTED UBOOL mbChaseMode = FALSE;
  // The actions asked for this frame: the controller's own, then those every active 3C state
  // and pawn-side handler accepts. TRUE when a handler answered.
  UBOOL GatherRequestedActions(TArray<FName>& _OutActions);
  TArray<FName> RequestedActions;

  // -- Input ------------------------------------------------------------------------------------
  // The movement keys as a direction (x right, y forward): normalised, times 0.3 while
  // "Move_KB_Slow" is held.
  virtual FVector2D GetKeyboardInputDirection();
  // The movement keys held, as they are: each component -1, 0 or +1 (x right, y forward).
  FVector2D GetKeyboardMoveVector() const;
  // Once per input frame: the camera and movement analog actions, and a shout when asked.
  SCRIPT_NATIVE(void, ProcessPlayerInput, ())
  // The game's configuration files made again from their defaults where those changed, then every
  // configured object reads its configuration again.
  SCRIPT_NATIVE(void, ReloadIniFiles, ())
  // -- Look and move ------------------------------------------------------------------------------
  // The movement input before filtering (the keys plus the stick) and after (through the hero's
  // move filter; the same without one).
  virtual void GetMoveInput(FVector2D& _OutRaw, FVector2D& _InOutFiltered, FLOAT _DeltaTime);
  // The look axes turned into this frame's steps, and the view (and the hero) turned by them;
  // nothing without a pawn or while paused for a cinematic.
  void UpdateRotation(FLOAT _DeltaTime) override;
  // The ground acceleration the hero's 3C move asks for; the pawn is given it. Returns what takes
  // the pawn's velocity there within the frame (zero for a frame of no time).
  virtual FVector UpdateGroundAcceleration(FLOAT _DeltaTime);
  // The move input into the 3C move's desired directions in the world.
  virtual void ApplyMoveInput(FLOAT _DeltaTime);
  // The frame's turn, then the move input and the ground acceleration it asks of the pawn.
  void PlayerMove(FLOAT _DeltaTime) override;
  // The look axes (x yaw, y pitch) and the rates they give (degrees per second).
  void GetLookInput(FVector2D& _OutInput, FVector2D& _OutRates, FLOAT _DeltaTime);
  // The move axes are given the scaler (a weight over time) and the stored move input is scaled by
  // its value; without one the stored move input is dropped.
  void ScaleMoveInput(class UCurve* _Scaler);
  // How high the point is above the hero's eyes; 0 without a live pawn in play.
  FLOAT GetHeightAboveEye(const FVector& _Point) const;
  // The point in the hero's frame at his head height (first) and at his location (second), each
  // turned by his mesh's yaw; FALSE, leaving both, without a live pawn in play.
  UBOOL GetCameraSpacePoints(const FVector& _Point, UBOOL _bFlag, FVector& _OutFirst, FVector& _OutSecond) const;
  // Takes the motion of the pawn's base off both points, when the base takes them.
  void RemoveBaseMotion(FVector& _A, FVector& _B, FLOAT _C) const;
  // The named axis of this frame (0 without one).
  FLOAT GetAxisValue(FName _Axis) const;
  // The world is paused for a cinematic.
  UBOOL IsPausedForCinematics() const;
  UBOOL IsActionRequestAvailable(FName _Action);
  // Changes the prompt of a registered action; nothing for another.
  void SetActionRequestContextualAction(FName _Action, FName _Prompt);
  // The entry of its contextual-action table paired with the key (first match); FALSE and null
  // when none.
  UBOOL FindContextualAction(FName _Key, const struct FActionRequestDelegate*& _OutEntry) const;

  // -- The hero's 3C ----------------------------------------------------------------------------
  // The hero's manager; null without a hero (the callers test the hero first).
  UGloam3CComponentManager* Get3CComponentManager() const;
  UBOOL RequestPassiveAction();
  void RequestPassiveActionAndFlag();
  // Back from passive: the scripted action the game gives ("Default" while none gives one), then
  // the passive flag is cleared.
  void RequestScriptedAction();
  virtual FName GetScriptedActionName() const { return FName(GLOAM_ScriptedActionDefault); }
  UBOOL IsHeroComponentBusy() const;
  UBOOL IsGuidanceAvailable() const;
  // Smart-object interactions as 3C events; TRUE when anything consumed them.
  virtual UBOOL OnInteractionStarted(const FGloamInteractionRecord& _Record);
  virtual void OnInteractionFailed(const FGloamInteractionRecord& /*_Record*/) {}
  virtual UBOOL OnInteractionCompleted(const FGloamInteractionRecord& _Record);
  // Before the map changes: the hero leaves its attachment and the 3C hears of the change.
  void PreCommitMapChange() override;
  void PostCommitMapChange() override;
  // The NPCs the hero's voice reaches hear it; at most once a second.
  SCRIPT_NATIVE(void, Shout, ())
  // Hands a shout's stimulus to its receiver (NPC or NPC-lite).
  virtual void DeliverShoutStimulus(AActor* _Receiver, UGloamAIEventStimulus* _Stimulus);
  // While the hero stands in a room volume: the NPCs and critters of its rooms hear him (TRUE).
  UBOOL ShoutIntoRoomVolume(AGloamPawn_Hero* _Hero, FLOAT _Radius);

  // The player camera is the game's and the controller has a local player.
  UBOOL IsGameCameraReady() const;
  // While the HUD plays a video that may not be interrupted, the game stays paused.
  UBOOL CanUnpauseVideo() const;
  // Pauses every sound while the world is paused, resumes them otherwise.
  SCRIPT_NATIVE(void, PauseAudio, ())
  // Script-callable hooks this class leaves empty.
  SCRIPT_NATIVE(void, ExecuteLoginCommands, ())
  SCRIPT_NATIVE(void, DisplayControllerInputs, ())
  SCRIPT_NATIVE(void, ToggleProfiling, ())
  SCRIPT_NATIVE(void, EnableProfiling, ())
  SCRIPT_NATIVE(void, ClientNotifySavingCheckpoint, ())
  SCRIPT_NATIVE(void, PrevDebugRenderGroup, ())
  SCRIPT_NATIVE(void, NextDebugRenderGroup, ())
  SCRIPT_NATIVE(void, PrevReplayFrame, ())
  SCRIPT_NATIVE(void, NextReplayFrame, ())

  // -- Frame stepping ---------------------------------------------------------------------------
  SCRIPT_NATIVE(void, ToggleFrameByFrame, (UBOOL bOn))
  SCRIPT_NATIVE(void, UpdateFrameByFrame, ())
  // Sends the engine "EndOfFrame" when a step is pending, and clears it.
  void ConsumeFrameStep();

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
  // A level script's checkpoint action: a save on its first input, a load on its second.
  virtual void OnCheckpoint(USeqAct_Checkpoint* _Action);
  virtual void SaveCheckpointExec(BYTE _Kind, AActor* _At, const FString& _Name);
  virtual void SaveCheckpointWorker(BYTE _Kind, AActor* _At, const FString& _Name);
  // Authority, the script side allows it and the hero lives.
  UBOOL CanSaveCheckpointNow();
  // The script side's say (not 0: a checkpoint may be saved); it allows by default.
  virtual INT CanSaveCheckpointScript() { return 1; }
  virtual void PreLoadCheckpoint();
  virtual void PostLoadCheckpoint();
  // The console's quick save and quick load ("quicksave", "LoadInstant").
  SCRIPT_NATIVE(void, QuickSave, ())
  // Saves the game at once (the custom hardest mode's failure asks for it).
  SCRIPT_NATIVE(void, SaveInstant, ())
  SCRIPT_NATIVE(void, LoadInstant, ())
  // The console's checkpoint save ("SaveCheckpoint"): the checkpoint kind, where the pawn stands.
  SCRIPT_NATIVE(void, SaveCheckpoint, ())
  // The checkpoint record's two functions.
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamPlayerCheckpointRecord & Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FGloamPlayerCheckpointRecord & Record))
  // The script event "PauseVideo" (the UI's video manager pauses through it); nothing when no
  // script implements it.
  void eventPauseVideo();

  // -- The interaction's input filter ---------------------------------------------------------------
  // Installed by a smart object's action for the interaction that runs (mode 1); null: none.
  UGloamActionFilter* mInteractionInputFilter = nullptr;
  BYTE mInteractionInputFilterMode = 0;
  virtual void SetInteractionInputFilter(BYTE _Mode, UGloamActionFilter* _Filter);
  // A mesh's guidance materials changed: a hero climbing on it lets go when his point may no
  // longer be climbed (flag bits 0 and 1 both clear).
  void OnGuidanceOverridden(class UPrimitiveComponent* _Component);

  // -- What a giving-way support asks of the player -------------------------------------------------
  // The rumble and the camera shake, called by name.
  SCRIPT_NATIVE(void, PlayForceFeedback, (class UForceFeedbackWaveform * Waveform, FLOAT Scale))
  SCRIPT_NATIVE(void, PlayCameraShake, (class UCameraShake * Shake, FLOAT Scale, UBOOL bUnused))
  SCRIPT_NATIVE(void, StopForceFeedback, (class UForceFeedbackWaveform * Waveform))
  SCRIPT_NATIVE(void, StopCameraShake, (class UCameraShake * Shake))
  // The mesh no longer holds the hero: a climb on one of its actor's edges lets go, and a pawn
  // standing on it falls.
  virtual void ReleaseSupport(class UPrimitiveComponent* _Mesh);
};
