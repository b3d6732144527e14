// The player's controller and its cheat manager.
#include "UnControllerPlayer.h"

#include "UnForceFeedback.h"

#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnGameInfo.h"
#include "UnHUD.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnPlayerInput.h"
#include "UnProp.h"
#include "UnScriptHandlers.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UCheatManager) {
  NATIVE(ExecWaypointOperations, FUNC_Exec);
  NATIVE(ExecWaypointOperatorUnitTests, FUNC_Exec);
}

void UCheatManager::ExecWaypointOperations(const FString& /*Text*/) {}

void UCheatManager::ExecWaypointOperatorUnitTests(const FString& /*Text*/) {}

// SetPlayer ties the controller to a player and builds its input, camera and cheats. After that,
// TickSpecial drives PlayerTick, which turns input into rotation and pawn acceleration, while
// ConsoleCommand routes typed commands to the objects held here.
IMPLEMENT_CLASS(APlayerController) {
  CONFIG(Game);
  PROPERTY(Player);
  PROPERTY(PlayerCamera);
  PROPERTY_CLASS(CameraClass, ACamera);
  PROPERTY(PlayerInput);
  PROPERTY_CLASS(InputClass, UPlayerInput);
  PROPERTY(CheatManager);
  PROPERTY_CLASS(CheatClass, UCheatManager);
  PROPERTY(myHUD);
  PROPERTY(ForceFeedbackManager, CPF_Transient);
  PROPERTY(FOVAngle);
  PROPERTY(DefaultFOV, CPF_Config);
  PROPERTY(LookRate, CPF_Config);
  PROPERTY(MaxPitch, CPF_Config);
  PROPERTY(MinPitch, CPF_Config);
  PROPERTY(IgnoreMoveInput);
  PROPERTY(IgnoreLookInput);
  PROPERTY_BOOL(bCinematicMode);
  PROPERTY_BOOL(bCinematicModeHidesPawn);
  PROPERTY_BOOL(bIgnoreButtonInput);
  PROPERTY(VisibleLevels);
  PROPERTY(UnhandledCommands, CPF_Transient);
  PROPERTY(ClientMessages, CPF_Transient);
  // FUNC_Exec is what lets ConsoleCommand run this; functions without the flag are passed over
  // there.
  NATIVE(Pause, FUNC_Exec);
}

IMPLEMENT_CLASS(AGamePlayerController) {}

namespace {
// Enough to see what went wrong (and what the player was told) without growing for ever.
constexpr INT MaxUnhandledCommands = 32;
}  // namespace

// EnableCheats constructs the manager with the controller as its outer, which is where this link
// comes from. It is null under any other kind of outer.
APlayerController* UCheatManager::GetOuterAPlayerController() const { return Cast<APlayerController>(GetOuter()); }

// These are only defaults. Each class is checked against its base before use, since properties can
// replace it.
APlayerController::APlayerController() {
  bIsPlayer = 1;
  CameraClass = ACamera::StaticClass();
  InputClass = UPlayerInput::StaticClass();
  CheatClass = UCheatManager::StaticClass();
}

// -- Set-up -------------------------------------------------------------------------------------

void APlayerController::SetPlayer(UPlayer* InPlayer) {
  // The old player is cut loose only if it still points here; one that has moved on to another
  // controller keeps its new link.
  if (Player && Player != InPlayer && Player->Actor == this) Player->Actor = nullptr;
  Player = InPlayer;
  if (!Player) return;
  Player->Actor = this;
  InitInputSystem();
  SpawnPlayerCamera();
  // A local player's console reaches the cheats.
  if (GetLocalPlayer()) EnableCheats();
}

ULocalPlayer* APlayerController::GetLocalPlayer() const { return Cast<ULocalPlayer>(Player); }

UBOOL APlayerController::IsLocalPlayerController() const { return GetLocalPlayer() != nullptr; }

void APlayerController::InitInputSystem() {
  // Made before the early return below, so it exists even when the input object was there already.
  if (!ForceFeedbackManager) ForceFeedbackManager = ConstructObject<UForceFeedbackManager>(this);
  if (PlayerInput) return;
  UClass* Class =
      InputClass && InputClass->IsChildOf(UPlayerInput::StaticClass()) ? InputClass : UPlayerInput::StaticClass();
  PlayerInput = ConstructObject<UPlayerInput>(Class, this);
}

void APlayerController::SpawnPlayerCamera() {
  // An existing camera is kept, so calling SetPlayer again spawns no second one. There is no
  // fallback class: without a valid CameraClass the view comes from the pawn or the controller
  // itself.
  if (PlayerCamera || !CameraClass || !CameraClass->IsChildOf(ACamera::StaticClass())) return;
  UWorld* World = GetWorld();
  if (!World) return;
  PlayerCamera =
      Cast<ACamera>(World->SpawnActor(CameraClass, NAME_None, Location, Rotation, nullptr, TRUE, FALSE, this));
  if (PlayerCamera) PlayerCamera->InitializeFor(this);
}

void APlayerController::ClientSetHUD(UClass* NewHUDType) {
  // The old HUD goes before the new class is checked, so passing null simply removes the HUD.
  if (myHUD) {
    myHUD->Destroy();
    myHUD = nullptr;
  }
  UWorld* World = GetWorld();
  if (!World || !NewHUDType || !NewHUDType->IsChildOf(AHUD::StaticClass())) return;
  myHUD = Cast<AHUD>(World->SpawnActor(NewHUDType, NAME_None, FVector(), FRotator(), nullptr, TRUE, FALSE, this));
  if (myHUD) myHUD->PlayerOwner = this;
}

void APlayerController::EnableCheats() {
  if (CheatManager || !CheatClass || !CheatClass->IsChildOf(UCheatManager::StaticClass())) return;
  CheatManager = ConstructObject<UCheatManager>(CheatClass, this);
}

// -- Possession ---------------------------------------------------------------------------------

void APlayerController::Possess(APawn* InPawn, UBOOL bVehicleTransition) {
  Super::Possess(InPawn, bVehicleTransition);
  if (Pawn != InPawn) return;
  Pawn->Acceleration = FVector();
  SetViewTarget(Pawn);
}

void APlayerController::UnPossess() {
  // Must come before Super, which clears Pawn; otherwise the pawn would keep the acceleration of
  // the last input.
  if (Pawn) Pawn->Acceleration = FVector();
  // Remembered now because Pawn is null after Super. Without a pawn to lose, the view target is
  // left alone.
  const UBOOL bHadPawn = Pawn != nullptr;
  Super::UnPossess();
  if (bHadPawn) SetViewTarget(this);
}

// -- Each frame ---------------------------------------------------------------------------------

void APlayerController::PlayerTick(FLOAT DeltaTime) {
  // Input is processed first because PlayerMove reads the axes it leaves behind.
  if (PlayerInput) PlayerInput->PlayerInput(DeltaTime);
  PlayerMove(DeltaTime);
  OnPostPlayerInputUpdate(DeltaTime);
  if (ForceFeedbackManager) ForceFeedbackManager->Tick(DeltaTime);
}

void APlayerController::UpdateRotation(FLOAT DeltaTime) {
  // While look input is ignored the pawn is not turned from here either.
  if (!PlayerInput || IsLookInputIgnored()) return;
  FRotator NewRotation = Rotation;
  // Angles are integers with 65536 units to a full turn. An aTurn of 0.5 at a LookRate of 20000
  // over 0.02 seconds adds 200 units, about one degree.
  NewRotation.Yaw += appTrunc(PlayerInput->aTurn * LookRate * DeltaTime);
  // The pitch must be signed before it is clamped. A stored 65036 means -500, slightly down;
  // clamped as it stands it would jump to MaxPitch.
  const INT Pitch = FRotator::NormalizeAxis(NewRotation.Pitch) + appTrunc(PlayerInput->aLookUp * LookRate * DeltaTime);
  NewRotation.Pitch = Clamp(Pitch, MinPitch, MaxPitch);
  NewRotation.Roll = 0;
  NewRotation.Normalize();
  if (NewRotation != Rotation) SetRotation(NewRotation);
  if (Pawn) Pawn->FaceRotation(Rotation, DeltaTime);
}

FVector APlayerController::GetInputAcceleration() const {
  if (!PlayerInput || !Pawn) return FVector();
  // Only the yaw counts, so looking up or down neither slows the pawn nor pushes it off the ground
  // plane.
  const FRotator Yaw(0, Rotation.Yaw, 0);
  const FVector X = Yaw.Vector();
  // 16384 units are a quarter turn, which makes Y the sideways axis for strafing.
  const FVector Y = FRotator(0, Rotation.Yaw + 16384, 0).Vector();
  FVector Input = X * PlayerInput->aForward + Y * PlayerInput->aStrafe;
  // Diagonals are no faster than straight lines.
  if (Input.SizeSquared() > 1.f) Input = Input.SafeNormal();
  // Input shorter than one keeps its length: half forward gives half of AccelRate, while full
  // forward plus full strafe, length 1.41, was cut to one above.
  return Input * Pawn->AccelRate;
}

void APlayerController::PlayerMove(FLOAT DeltaTime) {
  // Turning comes first so that the acceleration below follows this frame's yaw rather than the
  // last one's.
  UpdateRotation(DeltaTime);
  if (!Pawn) return;
  // Ignored input writes zero instead of skipping the line, or the pawn would go on accelerating
  // as it did before.
  Pawn->Acceleration = IsMoveInputIgnored() ? FVector() : GetInputAcceleration();
  // While buttons are ignored the last crouch wish stays in force.
  if (PlayerInput && !bIgnoreButtonInput) Pawn->bWantsToCrouch = PlayerInput->bDuck ? 1 : 0;
}

void APlayerController::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  // InitInputSystem creates the input object from SetPlayer, so a controller that never had a
  // player skips all of this.
  if (PlayerInput) PlayerTick(DeltaSeconds);
}

// -- View ---------------------------------------------------------------------------------------

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const {
  if (PlayerCamera && !PlayerCamera->IsPendingKillActor()) {
    PlayerCamera->GetCameraViewPoint(OutLocation, OutRotation);
    return;
  }
  Super::GetPlayerViewPoint(OutLocation, OutRotation);
}

AActor* APlayerController::GetViewTarget() const {
  // The fallbacks run from camera target to pawn to the controller itself, so the result is never
  // null.
  if (PlayerCamera && PlayerCamera->GetViewTarget()) return PlayerCamera->GetViewTarget();
  return Pawn ? static_cast<AActor*>(Pawn) : const_cast<APlayerController*>(this);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget, const FViewTargetTransitionParams& TransitionParams) {
  // Without a camera the request is dropped, not stored; GetViewTarget then reports the pawn or
  // the controller.
  if (PlayerCamera) PlayerCamera->SetViewTarget(NewViewTarget, TransitionParams);
}

FLOAT APlayerController::GetFOVAngle() const { return PlayerCamera ? PlayerCamera->GetFOVAngle() : FOVAngle; }

void APlayerController::ClientPlayCameraShake(UCameraShake* Shake, FLOAT Scale) {
  if (PlayerCamera) PlayerCamera->PlayCameraShake(Shake, Scale);
}

void APlayerController::ClientStopCameraShake(UCameraShake* Shake) {
  if (PlayerCamera) PlayerCamera->StopCameraShake(Shake);
}

// -- Commands -----------------------------------------------------------------------------------

// The input parameters of a console function, in order, from blank-separated words: a text
// parameter that comes last takes the rest of the line; a missing or unreadable word leaves the
// parameter at its zero value.
static void ReadConsoleParms(UFunction* Function, const TCHAR* Args, void* Data) {
  // Gathered up front because the reading loop has to know which parameter is the last.
  TArray<UProperty*> Inputs;
  for (UProperty* Parm : Function->GetProperties()) {
    // A function's property list also holds its locals, outputs and return value, and none of
    // these may use up a typed word.
    if (Parm->HasAnyPropertyFlags(CPF_Parm) && !Parm->HasAnyPropertyFlags(CPF_OutParm | CPF_ReturnParm)) {
      Inputs.AddItem(Parm);
    }
  }
  for (INT Index = 0; Index < Inputs.Num(); ++Index) {
    UProperty* Parm = Inputs[Index];
    void* Value = Parm->ContainerPtrToValuePtr(Data);
    while (*Args == ' ' || *Args == '\t') ++Args;
    // For a function with a single text parameter, the line "Say hello there" passes "hello there"
    // whole.
    if (Cast<UStrProperty>(Parm) && Index == Inputs.Num() - 1) {
      FString Rest(Args);
      Rest.TrimTrailing();
      *static_cast<FString*>(Value) = Rest;
      return;
    }
    FString Word;
    if (!ParseToken(Args, Word, FALSE)) return;
    if (Cast<UStrProperty>(Parm)) {
      *static_cast<FString*>(Value) = Word;
    } else if (Cast<UNameProperty>(Parm)) {
      // A word too long for a name is dropped rather than cut, leaving the parameter as it was.
      if (Word.LenChars() <= FName::MaxNameLength) *static_cast<FName*>(Value) = FName(*Word);
    } else if (!Parm->ImportText(*Word, Value, 0)) {
      // A failed import may have written part of the value, so it is put back to its cleared
      // state.
      Parm->ClearValue(Value);
    }
  }
}

// Constant initialisation makes the hook ready before any dynamic initialiser runs, so listeners
// can register during static start-up.
constinit TMulticastHook<bool(APlayerController*, const TCHAR*, FOutputDevice&)> APlayerController::OnPlayerExec;

FString APlayerController::ConsoleCommand(const FString& Command, UBOOL bWriteToLog) {
  const TCHAR* Str = *Command;
  FString Word;
  // Moves Str past the first word, which leaves it at the parameters. A blank line ends here
  // without reaching any handler.
  if (!ParseToken(Str, Word, FALSE)) return FString();
  FOutputDevice& Ar = *GLog;
  // Listeners come first, then the game, then the handlers below. The first two get the whole
  // command and can take it before any function is looked up.
  if (OnPlayerExec.BroadcastUntilHandled(this, *Command, Ar)) return FString();
  if (AWorldInfo* Info = GetWorldInfo(); Info && Info->Game && !Info->Game->IsPendingKill() &&
                                          Info->Game->ConsoleExec(*Command, Ar)) {
    return FString();
  }
  const FName FunctionName(*Word);
  // Only functions made for the console run from it; their parameters come from the rest of the
  // line.
  UObject* const Handlers[] = {CheatManager, PlayerInput, this, Pawn, myHUD};
  // The order decides who wins when names clash: a cheat hides a function of the same name on the
  // input, controller, pawn or HUD.
  for (UObject* Handler : Handlers) {
    if (!Handler || Handler->IsPendingKill()) continue;
    UFunction* Function = Handler->FindFunction(FunctionName);
    // A function not meant for the console does not end the search; a later handler may have one
    // that is.
    if (!Function || !Function->HasAnyFunctionFlags(FUNC_Exec)) continue;
    FScriptParms Parms(Function);
    ReadConsoleParms(Function, Str, Parms.GetData());
    Handler->ProcessEvent(Function, Parms.GetData());
    return FString();
  }
  if (bWriteToLog) debugf(TEXT("Command not recognized: %s"), *Command);
  // The oldest entry makes room: with 32 stored, the next command pushes out the first.
  if (UnhandledCommands.Num() >= MaxUnhandledCommands) UnhandledCommands.Remove(0);
  UnhandledCommands.AddItem(Command);
  return FString();
}

void APlayerController::ClientMessage(const FString& Message) {
  debugf(TEXT("%s"), *Message);
  // Shares the limit of the unhandled commands and drops the oldest message in the same way.
  if (ClientMessages.Num() >= MaxUnhandledCommands) ClientMessages.Remove(0);
  ClientMessages.AddItem(Message);
}

// -- Pause and cinematics -----------------------------------------------------------------------

UBOOL APlayerController::SetPause(UBOOL bPause) {
  AWorldInfo* Info = GetWorldInfo();
  if (!Info) return FALSE;
  AGameInfo* Game = Info->Game;
  if (bPause) {
    // A game may refuse the pause and records the pauser itself; without one the controller is
    // recorded directly.
    if (Game) return Game->SetPause(this);
    Info->Pauser = this;
    return TRUE;
  }
  if (Game) Game->ClearPause();
  else Info->Pauser = nullptr;
  return TRUE;
}

void APlayerController::Pause() { SetPause(!IsPaused()); }

UBOOL APlayerController::IsPaused() const {
  const AWorldInfo* Info = GetWorldInfo();
  return Info && Info->Pauser != nullptr;
}

void APlayerController::SetIgnoreMoveInput(UBOOL bNewMoveInput) {
  // A counter, not a flag, so that several callers can block input independently: after two blocks
  // and one release it is still 1 and input stays off. It stops at 255, since a byte would wrap to
  // 0 and let input through.
  if (bNewMoveInput) IgnoreMoveInput = (BYTE)Min(255, IgnoreMoveInput + 1);
  else if (IgnoreMoveInput > 0) --IgnoreMoveInput;
}

void APlayerController::SetIgnoreLookInput(UBOOL bNewLookInput) {
  // Counts like the move counter, and never drops below zero on a surplus release.
  if (bNewLookInput) IgnoreLookInput = (BYTE)Min(255, IgnoreLookInput + 1);
  else if (IgnoreLookInput > 0) --IgnoreLookInput;
}

void APlayerController::SetCinematicMode(UBOOL bInCinematicMode, UBOOL bHidePlayer, UBOOL bAffectsHUD,
                                         UBOOL bAffectsMovement, UBOOL bAffectsTurning, UBOOL bAffectsButtons) {
  // Read before the overwrite, because the counters below depend on whether the mode changes.
  const UBOOL bWasCinematic = bCinematicMode;
  bCinematicMode = bInCinematicMode ? 1 : 0;
  if (bAffectsHUD && myHUD) myHUD->bShowHUD = bCinematicMode ? 0 : 1;
  // The second condition lets the call that ends the mode show the pawn again even if it does not
  // pass bHidePlayer.
  if (Pawn && (bHidePlayer || bCinematicModeHidesPawn)) {
    Pawn->SetHidden(bCinematicMode);
    bCinematicModeHidesPawn = bCinematicMode && bHidePlayer ? 1 : 0;
  }
  // Counted: only a change of mode moves the counters, so repeated calls do not pile up.
  if (bWasCinematic != (UBOOL)bCinematicMode) {
    if (bAffectsMovement) SetIgnoreMoveInput(bCinematicMode);
    if (bAffectsTurning) SetIgnoreLookInput(bCinematicMode);
  }
  if (bAffectsButtons) bIgnoreButtonInput = bCinematicMode;
}

// -- Levels -------------------------------------------------------------------------------------

void APlayerController::ServerUpdateLevelVisibility(FName PackageName, UBOOL bIsVisible) {
  if (PackageName.IsNone()) return;
  if (bIsVisible) VisibleLevels.AddUniqueItem(PackageName);
  else VisibleLevels.RemoveItem(PackageName);
}

void APlayerController::PostBeginPlay() {
  Super::PostBeginPlay();
  // The player's input reaches its pawn before the pawns of the group move.
  SetTickPriority(TRUE);
}

void APlayerController::PostScriptDestroyed() {
  // The HUD and camera go before Super, which unpossesses the pawn; with PlayerCamera null, the
  // change of view target that follows does nothing.
  if (myHUD) {
    myHUD->Destroy();
    myHUD = nullptr;
  }
  if (PlayerCamera) {
    PlayerCamera->Destroy();
    PlayerCamera = nullptr;
  }
  // A player already handed to another controller keeps its link.
  if (Player && Player->Actor == this) Player->Actor = nullptr;
  // A player who leaves frees its place in the game.
  if (AWorldInfo* Info = GetWorldInfo()) {
    if (Info->Game && !Info->Game->IsPendingKillActor()) Info->Game->Logout(this);
  }
  Super::PostScriptDestroyed();
}
