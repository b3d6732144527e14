// The player's controller: it turns the player's input into its pawn's acceleration and its own
// rotation (the view), owns the player's camera, HUD, input and cheat manager, and carries the
// pause, cinematic and level-visibility state of the player.
//
// Each frame (its tick): the player input rebuilds its axes (PlayerInput), PlayerMove turns the
// view (UpdateRotation) and sets the pawn's acceleration, then OnPostPlayerInputUpdate runs. The
// camera updates in its own, later tick group.
#pragma once

#include "UnCamera.h"
#include "UnController.h"
#include "UnHook.h"

class UPlayer;
class ULocalPlayer;
class UPlayerInput;
class AHUD;
class UForceFeedbackManager;

// Console cheats of a player; the engine makes one per player controller when cheats are on.
class UCheatManager : public UObject {
  DECLARE_CLASS(UCheatManager, UObject, CLASS_Transient, Engine)

public:
  APlayerController* GetOuterAPlayerController() const;

  // Game additions: the waypoint condition operators' two commands, declared for the tools; they
  // do nothing.
  SCRIPT_NATIVE(void, ExecWaypointOperations, (const FString& Text))
  SCRIPT_NATIVE(void, ExecWaypointOperatorUnitTests, (const FString& Text))
};

class APlayerController : public AController {
  DECLARE_CLASS(APlayerController, AController, CLASS_Config, Engine)

public:
  UPlayer* Player = nullptr;
  ACamera* PlayerCamera = nullptr;
  UClass* CameraClass = nullptr;
  UPlayerInput* PlayerInput = nullptr;
  UClass* InputClass = nullptr;
  UCheatManager* CheatManager = nullptr;
  UClass* CheatClass = nullptr;
  AHUD* myHUD = nullptr;
  // Plays the player's rumble (made with the controller).
  UForceFeedbackManager* ForceFeedbackManager = nullptr;
  // Field of view of the player (the camera's default).
  FLOAT FOVAngle = 90.f;
  FLOAT DefaultFOV = 90.f;
  // Rotation units per second a full turn or look input turns the view by.
  FLOAT LookRate = 32768.f;
  // Pitch limits of the view.
  INT MaxPitch = 16384;
  INT MinPitch = -16384;
  // Inputs are ignored while their counters are above zero (several systems may ask at once).
  BYTE IgnoreMoveInput = 0;
  BYTE IgnoreLookInput = 0;
  BITFIELD bCinematicMode : 1 = 0;
  BITFIELD bCinematicModeHidesPawn : 1 = 0;
  BITFIELD bIgnoreButtonInput : 1 = 0;
  // Streaming levels the player has visible, by package name.
  TArray<FName> VisibleLevels;
  // Console commands that found no handler, newest last (kept short).
  TArray<FString> UnhandledCommands;
  // Messages the player was sent (ClientMessage), newest last (kept short).
  TArray<FString> ClientMessages;

  APlayerController();

  // -- Set-up -----------------------------------------------------------------------------------
  // The player (local or not) this controller plays for; makes the input, camera and HUD.
  virtual void SetPlayer(UPlayer* InPlayer);
  ULocalPlayer* GetLocalPlayer() const;
  UBOOL IsLocalPlayerController() const;
  virtual void InitInputSystem();
  virtual void SpawnPlayerCamera();
  // A HUD of NewHUDType (replacing the one held); null keeps none.
  virtual void ClientSetHUD(UClass* NewHUDType);
  virtual void EnableCheats();

  // -- Possession -------------------------------------------------------------------------------
  void Possess(APawn* InPawn, UBOOL bVehicleTransition = FALSE) override;
  void UnPossess() override;

  // -- Each frame -------------------------------------------------------------------------------
  virtual void PlayerTick(FLOAT DeltaTime);
  // Turns the view by the look input and sets the pawn's acceleration from the move input.
  virtual void PlayerMove(FLOAT DeltaTime);
  virtual void UpdateRotation(FLOAT DeltaTime);
  // The acceleration the move input asks of the pawn (in the view's yaw frame).
  virtual FVector GetInputAcceleration() const;
  // After the input of the frame went to the pawn.
  virtual void OnPostPlayerInputUpdate(FLOAT /*DeltaTime*/) {}
  void UpdatePawnRotation() override {}
  void TickSpecial(FLOAT DeltaSeconds) override;

  // -- View -------------------------------------------------------------------------------------
  // The camera's view when there is one, else the view target's.
  void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
  virtual AActor* GetViewTarget() const;
  virtual void SetViewTarget(AActor* NewViewTarget, const FViewTargetTransitionParams& TransitionParams = {});
  virtual FLOAT GetFOVAngle() const;

  // -- Camera shakes ----------------------------------------------------------------------------
  virtual void ClientPlayCameraShake(UCameraShake* Shake, FLOAT Scale = 1.f);
  virtual void ClientStopCameraShake(UCameraShake* Shake);

  // -- Commands ---------------------------------------------------------------------------------
  // Runs a console command: first the listeners of OnPlayerExec (the viewport client's and the
  // engine's commands), then the game info's console step (AGameInfo::ConsoleExec), then a function
  // without parameters of the cheat manager, the input, this controller, its pawn or its HUD named
  // by the first word. Returns what it printed (empty).
  virtual FString ConsoleCommand(const FString& Command, UBOOL bWriteToLog = TRUE);
  // The commands a player's console line reaches before the script's exec functions: the first
  // listener that takes the command returns true.
  static TMulticastHook<bool(APlayerController* Player, const TCHAR* Cmd, FOutputDevice& Ar)> OnPlayerExec;
  // A message for the player: the console and the HUD show it (here: the log).
  virtual void ClientMessage(const FString& Message);

  // -- Pause and cinematics ---------------------------------------------------------------------
  // Asks the game to pause or resume; FALSE when it refused.
  virtual UBOOL SetPause(UBOOL bPause);
  UBOOL IsPaused() const;
  // The console's "Pause": pauses the game, or resumes it when paused.
  SCRIPT_NATIVE(void, Pause, ())
  virtual void SetCinematicMode(UBOOL bInCinematicMode, UBOOL bHidePlayer, UBOOL bAffectsHUD, UBOOL bAffectsMovement,
                                UBOOL bAffectsTurning, UBOOL bAffectsButtons);
  void SetIgnoreMoveInput(UBOOL bNewMoveInput);
  void SetIgnoreLookInput(UBOOL bNewLookInput);
  UBOOL IsMoveInputIgnored() const { return IgnoreMoveInput > 0; }
  UBOOL IsLookInputIgnored() const { return IgnoreLookInput > 0; }

  // -- Levels -----------------------------------------------------------------------------------
  // The player now sees (or no longer sees) the streaming level of that package.
  virtual void ServerUpdateLevelVisibility(FName PackageName, UBOOL bIsVisible);
  UBOOL IsLevelVisible(FName PackageName) const { return VisibleLevels.ContainsItem(PackageName); }

  void PostBeginPlay() override;
  void PostScriptDestroyed() override;

  // Game additions (GloamGame/).
  // The player is in something the platform's system dialogs must not cover.
  virtual UBOOL IsBlockingSystemDialogs() const { return FALSE; }
  // The game engine's map change: before the old map's levels leave, after the new ones came in.
  virtual void PreCommitMapChange() {}
  virtual void PostCommitMapChange() {}
};

// The player controller the game's own player controllers derive from.
class AGamePlayerController : public APlayerController {
  DECLARE_CLASS(AGamePlayerController, APlayerController, CLASS_Config, Engine)

public:
};
