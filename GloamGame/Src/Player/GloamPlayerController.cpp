/*
 * Joins the player's input to the hero pawn: each tick the action map is refreshed, its values are
 * copied into the controller's fields, and the hero's 3C component manager is ticked or sent
 * requests and events. The action request table asks back through the rule and priority methods
 * whether an action is open to the hero right now. Around that core sit shouting to nearby
 * listeners, frame stepping, and saving and restoring the player in checkpoints. The hero is
 * looked up from Pawn at each use, so the code copes with having none, and possession decides when
 * the request table names this controller.
 */
#include "GloamPlayerController.h"

#include "GloamActionFilter.h"
#include "GloamEyeModeManager.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamActionRequest.h"
#include "3C/GloamMoveState.h"
#include "GloamFocusModeComponent.h"
#include "GloamQTEManager.h"
#include "GloamUIVideoManager.h"
#include "GloamWeaponSelectorComponent.h"
#include "GloamWeaponSelectorStates.h"
#include "GloamEnvironmentProbeComponent.h"
#include "GloamHeroStates.h"
#include "GloamHeroSettings.h"
#include "GloamHurtReaction.h"
#include "GloamTakedownComponent.h"
#include "GloamTakedownStates.h"
#include "Moves/Gloam3CDrag.h"
#include "Moves/Gloam3CDash.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CInteraction.h"
#include "3C/GloamDreskHandsComponent.h"
#include "Moves/Gloam3CLadder.h"
#include "Moves/GloamCornerLock.h"
#include "Moves/Gloam3CPOIFocus.h"
#include "GloamHeroComponents.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CRopeMove.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerInput.h"

#include "GloamActionMapManager.h"
#include "GloamEngine.h"
#include "GloamInputManager.h"
#include "GloamPawnPhysics.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnPlayerInput.h"
#include "UnWorld.h"

#include "GloamAIEventStimulus.h"
#include "GloamCamera.h"
#include "GloamCheatManager.h"
#include "GloamCheatMenuBase.h"
#include "UnCommandLine.h"
#include "3C/Gloam3CRootState.h"
#include "UnClock.h"
#include "UnSkeletalMeshComponent.h"
#include "GloamAudioManager.h"
#include "GloamGameInfo.h"
#include "GloamUIComponentManager.h"
#include "UnWorldInfo.h"
#include "GloamHelpers.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamSoundPropagation.h"
#include "GloamAIManager.h"
#include "GloamCritterBase.h"
#include "GloamKynapseRoom.h"
#include "PortServices.h"
#include "UnMath.h"
#include "UnForceFeedback.h"

#include <cstddef>

// The build stops here if a change to the record moves the height. With Z 8 bytes into a vector of
// floats, Location has to start at byte 68, so a field added ahead of it breaks this.
static_assert(offsetof(FGloamPlayerCheckpointRecord, Location) + offsetof(FVector, Z) == 76,
              "the record's saved height is the float at byte 76");

// One switch for the whole process: PreBeginPlay gives its address to the cheat menu, and the
// GhostMode action rule reads it.
UBOOL GGloamGhostModeEnabled = FALSE;

IMPLEMENT_STRUCT(FGloamPlayerCheckpointRecord, GloamGame) {
  PROPERTY(Rotation);
  PROPERTY(PawnRotation);
  PROPERTY(Velocity);
  PROPERTY(Acceleration);
  PROPERTY(Health);
  PROPERTY(HealthMax);
  PROPERTY(EyeHeight);
  PROPERTY(Physics);
  PROPERTY_BOOL(bCrouched);
  PROPERTY(Location);
  PROPERTY_BOOL(bHasPawn);
}

// Properties marked transient are state of the running game that is not serialized with the
// object. Natives marked FUNC_Exec can also be entered as console commands; the others are there
// for script to call.
IMPLEMENT_CLASS(AGloamPlayerController) {
  PROPERTY(mInputManager);
  PROPERTY(mActionMapManager);
  PROPERTY(mLastObjectiveNotificationKind);
  PROPERTY(mLastObjectiveNotificationValue);
  PROPERTY(mLastObjectiveNotificationList);
  PROPERTY_INT(mControllerFlags, CPF_Transient);
  PROPERTY(GameCamera, CPF_Transient);
  PROPERTY(AuxiliaryComponent, CPF_Transient);
  PROPERTY(CameraPitchInput, CPF_Transient);
  PROPERTY(CameraYawInput, CPF_Transient);
  PROPERTY(CameraInputSize, CPF_Transient);
  PROPERTY(CameraExtraYawInput, CPF_Transient);
  PROPERTY(CameraExtraPitchInput, CPF_Transient);
  PROPERTY(CameraOffsetInput, CPF_Transient);
  PROPERTY(MoveForwardInput, CPF_Transient);
  PROPERTY(MoveStrafeInput, CPF_Transient);
  PROPERTY(MoveInputSize, CPF_Transient);
  PROPERTY(BaseTrackedPointA, CPF_Transient);
  PROPERTY(BaseTrackedPointB, CPF_Transient);
  PROPERTY(mMoveInput, CPF_Transient);
  PROPERTY(mMoveInputPrev, CPF_Transient);
  PROPERTY(RawMoveInput, CPF_Transient);
  PROPERTY(mMoveSpeedScale, CPF_Transient);
  PROPERTY(mLookRate, CPF_Transient);
  PROPERTY(mPitchStep, CPF_Transient);
  PROPERTY(mYawStep, CPF_Transient);
  PROPERTY(mRollStep, CPF_Transient);
  PROPERTY(mLookHoldTime, CPF_Transient);
  PROPERTY(mTurnHoldTime, CPF_Transient);
  PROPERTY(mLookBlend, CPF_Transient);
  PROPERTY(CheckpointSpawnLocation, CPF_Transient);
  PROPERTY(CheckpointSpawnRotation, CPF_Transient);
  PROPERTY(ControllerGuid, CPF_Transient);
  PROPERTY(FrameStepRate, CPF_Edit);
  PROPERTY_BOOL(mbPassiveRequested, CPF_Transient);
  PROPERTY(mFocusTimeDilation, CPF_Transient);
  PROPERTY_BOOL(mbFocusScreenEffect, CPF_Transient);
  PROPERTY(RequestedActions, CPF_Transient);
  INNER_STRUCT(CheckpointRecord, FGloamPlayerCheckpointRecord);
  NATIVE(PawnPhysics, FUNC_Exec);
  NATIVE(ProcessPlayerInput);
  NATIVE(OnUIChanged);
  NATIVE(ReloadIniFiles);
  NATIVE(PlayForceFeedback);
  NATIVE(PlayCameraShake);
  NATIVE(StopForceFeedback);
  NATIVE(StopCameraShake);
  NATIVE(Shout, FUNC_Exec);
  NATIVE(ToggleFrameByFrame, FUNC_Exec);
  NATIVE(UpdateFrameByFrame);
  NATIVE(PauseAudio);
  NATIVE(ExecuteLoginCommands, FUNC_Exec);
  NATIVE(DisplayControllerInputs, FUNC_Exec);
  NATIVE(ToggleProfiling, FUNC_Exec);
  NATIVE(EnableProfiling, FUNC_Exec);
  NATIVE(ClientNotifySavingCheckpoint);
  NATIVE(PrevDebugRenderGroup, FUNC_Exec);
  NATIVE(NextDebugRenderGroup, FUNC_Exec);
  NATIVE(PrevReplayFrame, FUNC_Exec);
  NATIVE(NextReplayFrame, FUNC_Exec);
  NATIVE(QuickSave, FUNC_Exec);
  NATIVE(SaveInstant, FUNC_Exec);
  NATIVE(LoadInstant, FUNC_Exec);
  NATIVE(SaveCheckpoint, FUNC_Exec);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  PROPERTY(mInteractionInputFilter, CPF_Transient);
  PROPERTY(mInteractionInputFilterMode, CPF_Transient);
}

void AGloamPlayerController::PawnPhysics() {
  debugf(NAME_Log, TEXT("PawnPhysics: %s"), *DescribePawnMovement(Pawn));
}

AGloamPlayerController::AGloamPlayerController() {
  // The player is in every checkpoint.
  bAlwaysRecord = 1;
  // Other methods cast PlayerInput and CheatManager to these classes and skip their work when the
  // cast fails, so another choice here would quietly switch off action requests and hitch reports.
  InputClass = UGloamPlayerInput::StaticClass();
  CheatClass = UGloamCheatManager::StaticClass();
  // The player sees through the game's camera.
  CameraClass = AGloamCamera::StaticClass();
}

// Both objects are made or fetched only when still null, so a second call keeps the action map and
// its state. The input manager has to be set first, because the new map is initialized with it.
void AGloamPlayerController::InitInputSystem() {
  Super::InitInputSystem();
  if (!mInputManager) mInputManager = GetGloamInputManager();
  if (!mActionMapManager) {
    mActionMapManager = ConstructObject<UGloamActionMapManager>(this);
    mActionMapManager->Initialize(mInputManager);
  }
  // The focus moments' cursor follows this player's sticks.
  if (UGloamQTEManager* QTE = GetQTEManager()) QTE->RegisterActionMapManager(mActionMapManager);
}

// The order matters: the action map takes in the frame's input, ProcessPlayerInput copies the
// values out of it, and the parent's tick then runs with fields that are already up to date.
// Swapping the first two would leave the fields a frame behind.
void AGloamPlayerController::PlayerTick(FLOAT _DeltaTime) {
  if (UGloamCheatManager* Cheats = Cast<UGloamCheatManager>(CheatManager)) Cheats->CheckHitch(_DeltaTime);
  if (mActionMapManager) mActionMapManager->UpdateActionMap(_DeltaTime);
  // The script side's once-per-input-frame call.
  ProcessPlayerInput();
  Super::PlayerTick(_DeltaTime);
}

UBOOL AGloamPlayerController::Tick(FLOAT _DeltaTime, ELevelTick _TickType) {
  AGloamPawn_Hero* Hero = GetHero();
  // The hero must be the one seen last tick; otherwise the difference in location would be the
  // distance between two pawns. After a change of hero, the first tick just records where the new
  // one stands.
  if (Hero && Hero == mTrackedHero && Hero->IsInteractionBusy()) {
    // The tracked points stay put in the world: the hero's move since the last tick comes off
    // both, in the frame of its mesh.
    const FVector Moved = Hero->Location - mTrackedHeroLocation;
    // Only the direction and length of the move are transformed, not a position. A hero who moves
    // 10 units along X with an unrotated, unscaled mesh lowers the X of both points by 10. Without
    // a mesh the world move is used as it is.
    const FVector Local = Hero->Mesh ? Hero->Mesh->LocalToWorld.InverseSafe().TransformNormal(Moved) : Moved;
    BaseTrackedPointA -= Local;
    BaseTrackedPointB -= Local;
  }
  // Recorded on every tick, busy or not, so that when an interaction begins the first correction
  // covers one tick's move and not the whole way since the last interaction.
  mTrackedHero = Hero;
  if (Hero) mTrackedHeroLocation = Hero->Location;
  return Super::Tick(_DeltaTime, _TickType);
}

void AGloamPlayerController::PreBeginPlay() {
  InitialTimeStamp = -1000.0;
  UBOOL bFixed = FALSE;
  // Takes down the step in force at the start, so SavedFixedDeltaTime holds a real value before
  // frame stepping is first used. Whether the step was fixed is not kept.
  GetPortServices().GetFixedTimeStep(bFixed, SavedFixedDeltaTime);
  ControllerGuid = appCreateGuid();
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent(); Game && Game->CheatMenu) {
    // The menu gets the address of the variable and not a copy, which is why the switch is a
    // global that outlives this controller.
    Game->CheatMenu->RegisterBoolOption(TEXT("Gameplay"), TEXT("Ghost Mode Enabled"), &GGloamGhostModeEnabled, nullptr, NAME_None);
  }
  Super::PreBeginPlay();
}

// The pawn from whose view the game is taken, shared by the whole process. UpdateViewContextPawn
// sets it and BeginDestroy clears it when it names the dying controller's pawn; it is a plain
// pointer and keeps nothing alive.
APawn* GGloamViewContextPawn = nullptr;

void AGloamPlayerController::UpdateViewContextPawn() {
  APawn* Viewed = Cast<APawn>(GetViewTarget());
  // The viewed actor counts only when the flag is set and it is a pawn. Looking through a plain
  // camera actor therefore falls back to the controller's own pawn, which may be null.
  GGloamViewContextPawn = (mControllerFlags & PCFLAG_FollowViewTarget) && Viewed ? Viewed : Pawn;
}

// The parent runs first, and the view target, camera and cheat manager are read after it. A camera
// of another class leaves GameCamera null, and its users test for that.
void AGloamPlayerController::PostBeginPlay() {
  Super::PostBeginPlay();
  UpdateViewContextPawn();
  GameCamera = Cast<AGloamCamera>(PlayerCamera);
  if (UGloamEyeModeManager* EyeMode = GetEyeModeManager()) EyeMode->mController = this;
  ToggleFrameByFrame(FALSE);
  UGloamCheatManager* Cheats = Cast<UGloamCheatManager>(CheatManager);
  if (Cheats && ParseParam(appCmdLine(), TEXT("ReportHitches"))) Cheats->ReportHitches(100.f);
  FLOAT Ms = 0.f;
  // The form with a value comes second and so has the last word: -ReportHitches=50 reports with
  // 50, while a value of 0 or less falls back to 100.
  if (Cheats && Parse(appCmdLine(), TEXT("-ReportHitches="), Ms)) Cheats->ReportHitches(Ms > 0.f ? Ms : 100.f);
}

UBOOL AGloamPlayerController::IsGameCameraReady() const {
  // No camera behaviour runs yet, so a game camera of a local player is ready.
  return Cast<AGloamCamera>(PlayerCamera) && GetLocalPlayer();
}

void AGloamPlayerController::SetViewTarget(AActor* _NewViewTarget, const FViewTargetTransitionParams& _TransitionParams) {
  Super::SetViewTarget(_NewViewTarget, _TransitionParams);
  // Has to follow the parent's call, since the pawn is worked out from the view target that call
  // has just set.
  UpdateViewContextPawn();
}

// -- Input ------------------------------------------------------------------------------------

FVector2D AGloamPlayerController::GetKeyboardMoveVector() const {
  // Static, so the names are looked up in the name table once and not on each call.
  static const FName Forward(TEXT("Move_KB_Forward")), Backward(TEXT("Move_KB_Backward")),
      Left(TEXT("Move_KB_Left")), Right(TEXT("Move_KB_Right")), GhostForward(TEXT("Ghost_KB_Forward")),
      GhostBackward(TEXT("Ghost_KB_Backward")), GhostLeft(TEXT("Ghost_KB_Left")), GhostRight(TEXT("Ghost_KB_Right"));
  FVector2D Direction(0.f, 0.f);
  UGloamActionMapManager* Map = mActionMapManager;
  if (!Map) return Direction;
  // A direction counts once even when its normal and its ghost action are both held. Opposite keys
  // cancel out: forward with backward leaves Y at 0. X is right and Y is forward, each ending as
  // -1, 0 or 1.
  auto Held = [Map](const FName& _A, const FName& _B) { return Map->IsActionRequested(_A) || Map->IsActionRequested(_B); };
  if (Held(Forward, GhostForward)) Direction.Y += 1.f;
  if (Held(Backward, GhostBackward)) Direction.Y -= 1.f;
  if (Held(Right, GhostRight)) Direction.X += 1.f;
  if (Held(Left, GhostLeft)) Direction.X -= 1.f;
  return Direction;
}

// Gives keys the reach of a stick: the length is 1 in every direction, or 0.3 with the slow key.
// Forward and right together start as (1, 1), become about (0.707, 0.707), and about (0.212,
// 0.212) when slowed.
FVector2D AGloamPlayerController::GetKeyboardInputDirection() {
  static const FName Slow(TEXT("Move_KB_Slow"));
  FVector2D Direction = GetKeyboardMoveVector();
  const FLOAT SizeSquared = Direction.X * Direction.X + Direction.Y * Direction.Y;
  // Guards the division when no key is held or the keys cancel. The smallest real input has a
  // squared size of 1, so nothing held is lost to the threshold.
  if (SizeSquared > 1e-8f) {
    const FLOAT Scale = 1.f / appSqrt(SizeSquared);
    Direction.X *= Scale;
    Direction.Y *= Scale;
  } else {
    Direction = FVector2D(0.f, 0.f);
  }
  if (mActionMapManager && mActionMapManager->IsActionRequested(Slow)) {
    Direction.X *= 0.3f;
    Direction.Y *= 0.3f;
  }
  return Direction;
}

// The files are rebuilt before the objects reload, so that the objects read the new contents and
// not the old.
void AGloamPlayerController::ReloadIniFiles() {
  RebuildGameConfigFiles();
  ReloadAllObjectConfigs();
}

void AGloamPlayerController::ProcessPlayerInput() {
  static const FName Pitch(TEXT("Camera_Pitch")), Yaw(TEXT("Camera_Yaw")), Forward(TEXT("Move_Forward")),
      Strafe(TEXT("Move_Strafe")), NameShout(TEXT("Shout"));
  UGloamActionMapManager* Map = mActionMapManager;
  // Without a map the fields keep the values of the last call; they are not zeroed.
  if (!Map) return;
  CameraPitchInput = Map->GetAnalogAction(Pitch);
  CameraYawInput = Map->GetAnalogAction(Yaw);
  CameraInputSize = appSqrt(CameraPitchInput * CameraPitchInput + CameraYawInput * CameraYawInput);
  MoveForwardInput = Map->GetAnalogAction(Forward);
  MoveStrafeInput = Map->GetAnalogAction(Strafe);
  // The size is not clamped: two axes at full deflection give about 1.414, so a reader that needs
  // 0 to 1 has to limit it itself.
  MoveInputSize = appSqrt(MoveForwardInput * MoveForwardInput + MoveStrafeInput * MoveStrafeInput);
  // May call on every frame while the action is requested; Shout itself holds this to one a
  // second.
  if (Map->IsActionRequested(NameShout)) Shout();
}

UBOOL AGloamPlayerController::IsActionRequestAvailable(FName _Action) {
  UGloamPlayerInput* Input = Cast<UGloamPlayerInput>(PlayerInput);
  return Input && Input->IsActionRequestAvailable(_Action);
}

void AGloamPlayerController::SetActionRequestContextualAction(FName _Action, FName _Prompt) {
  FActionRequestRegistry::Get().SetActionRequestContextualAction(_Action, _Prompt);
}

// An empty key is refused without asking the registry. _OutEntry is written either way, to null on
// failure, and on success it points at the registry's own entry, which the caller does not own.
UBOOL AGloamPlayerController::FindContextualAction(FName _Key, const FActionRequestDelegate*& _OutEntry) const {
  _OutEntry = _Key.IsNone() ? nullptr : FActionRequestRegistry::Get().Find(_Key);
  return _OutEntry != nullptr;
}

// -- The hero's 3C ----------------------------------------------------------------------------

UGloam3CComponentManager* AGloamPlayerController::Get3CComponentManager() const {
  AGloamPawn_Hero* Hero = GetHero();
  return Hero ? Hero->m3CComponentManager : nullptr;
}

UBOOL AGloamPlayerController::RequestPassiveAction() {
  // Asked of controllers with no hero as well: no hero, no request.
  UGloam3CComponentManager* Manager = Get3CComponentManager();
  return Manager && Manager->Controller && Manager->RequestAction(FName(GLOAM3CMODE_Passive));
}

// The flag records a request that was accepted, so a refusal leaves it unchanged.
// RequestScriptedAction is what clears it.
void AGloamPlayerController::RequestPassiveActionAndFlag() {
  if (RequestPassiveAction()) mbPassiveRequested = TRUE;
}

void AGloamPlayerController::RequestScriptedAction() {
  if (UGloam3CComponentManager* Manager = Get3CComponentManager(); Manager && Manager->Controller) {
    Manager->RequestAction(GetScriptedActionName());
  }
  // Cleared whether or not there was a hero to ask, so the flag cannot outlast the switch back to
  // scripted action.
  mbPassiveRequested = FALSE;
}

UBOOL AGloamPlayerController::IsGuidanceAvailable() const {
  const AGloamPawn_Hero* Hero = GetHero();
  // No hero counts as available; only a hero in a custom action turns guidance off.
  return !Hero || !Hero->mCurrentCustomAction;
}

// Passes the interaction on to the 3C as an event and returns whether it was handled. FALSE also
// means there was no hero or no running 3C, so the caller cannot tell the two apart.
UBOOL AGloamPlayerController::OnInteractionStarted(const FGloamInteractionRecord& _Record) {
  UGloam3CComponentManager* Manager = Get3CComponentManager();
  if (!Manager || !Manager->Controller) return FALSE;
  FGloam3CInteractionStartedEvent Event(GetHero());
  // The record and the event are copied word by word, so both arrays must hold at least six;
  // OnInteractionCompleted has the same loop and must change along with this one.
  for (INT i = 0; i < 6; ++i) Event.mRecord[i] = _Record.Words[i];
  return Manager->HandleEvent(Event);
}

UBOOL AGloamPlayerController::OnInteractionCompleted(const FGloamInteractionRecord& _Record) {
  UGloam3CComponentManager* Manager = Get3CComponentManager();
  if (!Manager || !Manager->Controller) return FALSE;
  FGloam3CInteractionCompletedEvent Event(GetHero());
  for (INT i = 0; i < 6; ++i) Event.mRecord[i] = _Record.Words[i];
  return Manager->HandleEvent(Event);
}

// Lets go of the world before its levels change. The base is dropped ahead of the 3C checks, so a
// hero without a running 3C is also freed from an actor that may be about to disappear; the 3C is
// then told, so its moves can do the same.
void AGloamPlayerController::PreCommitMapChange() {
  AGloamPawn_Hero* Hero = GetHero();
  if (!Hero || Hero->IsPendingKill() || !Hero->IsAliveAndWell()) return;
  if (Hero->Base) Hero->SetBase(nullptr);
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  if (!Manager || !Manager->Controller) return;
  FGloam3CMapChangeEvent Event(Hero);
  Manager->HandleEventAndNotify(Event);
}

void AGloamPlayerController::PostCommitMapChange() {}

void AGloamPlayerController::Shout() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game) return;
  // The engine's clock, so that a replaced clock drives it; on the engine's time base.
  const DOUBLE Now = appSeconds() + 16777216.0;
  // A shout at T bars one at T + 0.5 and allows one at T + 1.0 exactly. The time is stored before
  // the checks below, so a call that finds no hero or no sound propagation still uses up its
  // second.
  if (Now < LastShoutTime + 1.0) return;
  LastShoutTime = Now;
  UGloamSoundPropagation* Propagation = Game->SoundPropagation;
  // The game's hero comes first, and the possessed pawn is the fallback, so he can shout while the
  // controller holds another pawn.
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) Hero = GetHero();
  if (!Propagation || !Hero) return;
  const FVector From = Hero->Location;
  const FLOAT Radius = 2000.f;
  // In a room volume his voice reaches the rooms it names.
  if (ShoutIntoRoomVolume(Hero, Radius)) return;
  // Outside a room volume the sound travels by path. Each listener found gets a stimulus object of
  // its own, with strength and attenuation from its own path, so two NPCs at different distances
  // hear it differently.
  TArray<FGloamSoundPropagationResult> Results;
  Propagation->QuerySoundPropagation(AGloamPawn_NPC::StaticClass(), From, Radius, Results);
  for (const FGloamSoundPropagationResult& Result : Results) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Result.Actor);
    if (!NPC || !NPC->CanHear()) continue;
    UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
    Stimulus->InitEvent(NPC, AISTIMULUS_HeroShout, From, From, 0);
    Stimulus->mSource = Hero;
    Stimulus->mInstigator = Hero;
    Stimulus->mAttenuation = Result.Attenuation;
    // The path length is scaled by a hundredth before the loudness lookup: a path of 1500 units is
    // passed as 15. The other strength lookups scale alike and must stay in step.
    Stimulus->mStrength = NPC->GetNoiseLoudness(AISTIMULUS_HeroShout, Result.PathLength * 0.01f);
    DeliverShoutStimulus(NPC, Stimulus);
  }
  // The array is reused for the second class, so the NPCs already served are cleared out first.
  Results.Empty();
  Propagation->QuerySoundPropagation(AGloamNPCLite::StaticClass(), From, Radius, Results);
  for (const FGloamSoundPropagationResult& Result : Results) {
    AGloamNPCLite* Lite = Cast<AGloamNPCLite>(Result.Actor);
    // These listeners are tested for being alive, where the full NPCs above are tested for
    // hearing.
    if (!Lite || !Lite->IsAliveNPCLite()) continue;
    UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(Lite);
    Stimulus->InitEvent(Lite, AISTIMULUS_NPCLiteNoise, From, From, 0);
    Stimulus->mSource = Hero;
    Stimulus->mInstigator = Hero;
    Stimulus->mAttenuation = Result.Attenuation;
    Stimulus->mStrength = Lite->GetNoiseLoudness(AISTIMULUS_NPCLiteNoise, Result.PathLength * 0.01f);
    DeliverShoutStimulus(Lite, Stimulus);
  }
}

// TRUE means the shout has been dealt with, even if no one in the rooms could hear it, and Shout
// then skips its path queries. FALSE means the hero is in no live room volume. The hero must not
// be null; Shout checks that beforehand.
UBOOL AGloamPlayerController::ShoutIntoRoomVolume(AGloamPawn_Hero* _Hero, FLOAT _Radius) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* Manager = Game ? Game->AIManager : nullptr;
  const AGloamKynapseRoomVolume* Volume = Manager ? Manager->HeroRoomVolume : nullptr;
  if (!IsLiveActor(Volume)) return FALSE;
  const FVector From = _Hero->Location;
  TArray<FGloamRoomListener> Listeners;
  for (const AGloamKynapseRoom* Room : Volume->Rooms) {
    // A room that is gone is passed over and the rest still hear him. Both classes are gathered
    // into one list, which the loop below sorts out by cast.
    if (!IsLiveActor(Room)) continue;
    Manager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Listeners, From, _Radius, (INT)Room->mRoomId);
    Manager->GatherRoomActorsOfClass(AGloamCritterBase::StaticClass(), Listeners, From, _Radius, (INT)Room->mRoomId);
  }
  for (const FGloamRoomListener& Listener : Listeners) {
    if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Listener.mListener)) {
      if (!NPC->CanHear()) continue;
      UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
      Stimulus->InitEvent(NPC, AISTIMULUS_HeroShout, From, From, 0);
      Stimulus->mSource = _Hero;
      Stimulus->mInstigator = _Hero;
      Stimulus->mStrength = NPC->GetNoiseLoudness(AISTIMULUS_HeroShout, Listener.mPathValue * 0.01f);
      DeliverShoutStimulus(NPC, Stimulus);
    } else if (AGloamCritterBase* Critter = Cast<AGloamCritterBase>(Listener.mListener)) {
      // Critters skip the hearing test and the strength lookup, and react directly instead of
      // going through DeliverShoutStimulus, which handles the two NPC classes.
      UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(Critter);
      Stimulus->InitEvent(Critter, AISTIMULUS_HeroShout, From, From, 0);
      Stimulus->mSource = _Hero;
      Stimulus->mInstigator = _Hero;
      Critter->ReactToStimulus(Stimulus);
    }
  }
  return TRUE;
}

// The two classes have no shared call for this here, so the receiver is cast to each in turn; an
// actor of neither class is passed over without notice.
void AGloamPlayerController::DeliverShoutStimulus(AActor* _Receiver, UGloamAIEventStimulus* _Stimulus) {
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Receiver)) NPC->SendStimulusEvent(_Stimulus);
  else if (AGloamNPCLite* Lite = Cast<AGloamNPCLite>(_Receiver)) Lite->SendStimulusEvent(_Stimulus);
}

// -- Frame stepping ---------------------------------------------------------------------------

void AGloamPlayerController::ToggleFrameByFrame(UBOOL bOn) {
  // Read before the flag is changed, since both the saving and the restoring below depend on the
  // state before this call.
  const UBOOL bWasOn = (mControllerFlags & PCFLAG_FrameByFrame) != 0;
  if (bOn) mControllerFlags |= PCFLAG_FrameByFrame;
  else mControllerFlags &= ~PCFLAG_FrameByFrame;
  IPortServices& Port = GetPortServices();
  if (bOn) {
    // Saved only on the way in, so that switching it on twice still restores the time from before.
    if (!bWasOn) {
      UBOOL bFixed = FALSE;
      Port.GetFixedTimeStep(bFixed, SavedFixedDeltaTime);
    }
    // The step is in seconds: a rate of 25 frames gives 0.04. A rate of 0 would divide by zero, so
    // it takes about a thirtieth of a second instead.
    Port.SetFixedTimeStep(TRUE, FrameStepRate != 0.f ? 1.0 / FrameStepRate : 0.03333);
    return;
  }
  if (Port.AnyPortStateFlagSet()) return;
  // Only stepping that was on gives back the engine's time: a fixed step of the run's own (the
  // benchmark's) stays.
  if (bWasOn) Port.SetFixedTimeStep(FALSE, SavedFixedDeltaTime);
}

void AGloamPlayerController::UpdateFrameByFrame() { ConsumeFrameStep(); }

// Carries out one pending step. The flag is cleared before the command runs, so a request gives a
// single EndOfFrame even if the command leads back here.
void AGloamPlayerController::ConsumeFrameStep() {
  if (!(mControllerFlags & PCFLAG_FrameStepPending)) return;
  mControllerFlags &= ~PCFLAG_FrameStepPending;
  if (GEngine) GEngine->Exec(TEXT("EndOfFrame"), *GLog);
}

// The parent has to set Pawn first, since GetHero reads it. Only a hero brings the request table
// in; with another pawn this controller registers nothing.
void AGloamPlayerController::Possess(APawn* _Pawn, UBOOL _bVehicleTransition) {
  Super::Possess(_Pawn, _bVehicleTransition);
  if (GetHero()) OnPossessPawn(_Pawn);
}

// The reverse of Possess: the table entries go while Pawn is still set, and the parent then lets
// go of the pawn. It runs for pawns that are not the hero too, so the release must cope with
// nothing registered.
void AGloamPlayerController::UnPossess() {
  OnUnPossessPawn();
  Super::UnPossess();
}

void AGloamPlayerController::OnPossessPawn(APawn* /*_Pawn*/) { InitActionRequestDelegates(); }

void AGloamPlayerController::OnUnPossessPawn() { ReleaseActionRequestDelegates(); }

// Only a video that is playing and may not be interrupted refuses. With no game, UI manager or
// video manager the answer is TRUE.
UBOOL AGloamPlayerController::CanUnpauseVideo() const {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamUIVideoManager* Video =
      Game && Game->UIComponentManager ? Game->UIComponentManager->GetComponent<UGloamUIVideoManager>(GLOAMUI_VideoManager)
                                       : nullptr;
  return !(Video && Video->IsPlayingUninterruptibleVideo());
}

void AGloamPlayerController::PauseAudio() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  AWorldInfo* Info = Game && Game->GetWorld() ? Game->GetWorld()->GetWorldInfo() : nullptr;
  if (!Info || !Game->AudioManager) return;
  // One call serves both ways: TRUE while the world has a pauser, FALSE once it has none. It must
  // therefore run after the world's pauser has changed.
  Game->AudioManager->PostPauseAll(Info->Pauser != nullptr);
}

void AGloamPlayerController::ExecuteLoginCommands() {}
void AGloamPlayerController::DisplayControllerInputs() {}
void AGloamPlayerController::ToggleProfiling() {}
void AGloamPlayerController::EnableProfiling() {}
void AGloamPlayerController::ClientNotifySavingCheckpoint() {}
void AGloamPlayerController::PrevDebugRenderGroup() {}
void AGloamPlayerController::NextDebugRenderGroup() {}
void AGloamPlayerController::PrevReplayFrame() {}
void AGloamPlayerController::NextReplayFrame() {}

void AGloamPlayerController::BeginDestroy() {
  // The table lives for the process: no entry may keep naming a controller that is gone.
  if (!IsTemplate()) ReleaseActionRequestDelegates();
  // The global outlives the controller, so a pointer to this controller's pawn is dropped; one to
  // another pawn is left for whoever set it.
  if (Pawn && GGloamViewContextPawn == Pawn) GGloamViewContextPawn = nullptr;
  Super::BeginDestroy();
}

void AGloamPlayerController::InitActionRequestDelegates() {
  RegisterActionRequestTable(FActionRequestRegistry::Get(), this);
}

// Called on UnPossess and again from BeginDestroy, so it can run twice for one controller. The
// frame lists are emptied before the owner's entries are released.
void AGloamPlayerController::ReleaseActionRequestDelegates() {
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  Registry.ClearFrameLists(TRUE);
  Registry.ReleaseOwner(this);
}

// Drives the hero's moves for the frame. A hero who is dead or not well gets no tick, so his 3C
// state stands still from then on.
void AGloamPlayerController::OnPostPlayerInputUpdate(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Hero = GetHero();
  if (Hero && Hero->IsAliveAndWell() && Hero->m3CComponentManager) Hero->m3CComponentManager->Tick3C(_DeltaTime);
}

// Null both without a pawn and with a pawn of another class. Looked up anew each time, so no stale
// hero is kept after a change of pawn.
AGloamPawn_Hero* AGloamPlayerController::GetHero() const { return Cast<AGloamPawn_Hero>(Pawn); }

void AGloamPlayerController::SetCombatMode(UBOOL _bOn) {
  AGloamPawn_Hero* Hero = GetHero();
  if (!Hero || Hero->IsPendingKillActor()) return;
  FGloamMeleeMoveRequest* Melee = GetMeleeMoveRequest(Hero);
  if (!Melee) return;
  if (_bOn) {
    Melee->SetFlag(FGloamMeleeMoveRequest::MF_CombatMode);
  } else {
    Melee->ClearFlag(FGloamMeleeMoveRequest::MF_CombatMode);
  }
}

// The controller's own requests are appended; what the caller already has in the list stays. The
// list is then offered to the 3C as an input filter request. Without a hero or 3C it is still
// filled, but the result is FALSE.
UBOOL AGloamPlayerController::GatherRequestedActions(TArray<FName>& _OutActions) {
  for (const FName& Action : RequestedActions) _OutActions.AddItem(Action);
  AGloamPawn_Hero* Hero = GetHero();
  if (!Hero || !Hero->m3CComponentManager) return FALSE;
  return Hero->m3CComponentManager->HandleEvent(FGloam3CInputFilterRequest(_OutActions));
}

// Whether the hero's weapon selector has the menu state of that type open, or runs in another.
static UBOOL IsWeaponMenuOpen(const AGloamPawn_Hero* _Hero, INT _StateType) {
  const UGloamWeaponSelectorComponent* Selector = _Hero ? _Hero->mWeaponSelectorComponent : nullptr;
  return Selector && Selector->mStateMachine && Selector->mStateMachine->IsInState(_StateType);
}
// Not the opposite of IsWeaponMenuOpen: with no hero, selector or state machine both are FALSE, so
// neither the open nor the closed rule of a menu lets its action through.
static UBOOL IsWeaponMenuClosed(const AGloamPawn_Hero* _Hero, INT _StateType) {
  const UGloamWeaponSelectorComponent* Selector = _Hero ? _Hero->mWeaponSelectorComponent : nullptr;
  return Selector && Selector->mStateMachine && !Selector->mStateMachine->IsInState(_StateType);
}

// Answers whether an action bound to a rule may start now, from the hero's present state. Without
// a hero each rule fails, even GhostMode, and a rule not listed in the switch fails as well. The
// action's name matters only to the rules that pass it on.
UBOOL AGloamPlayerController::IsActionRuleMet(EGloamActionRule _Rule, FName _Action) {
  const AGloamPawn_Hero* Hero = GetHero();
  if (!Hero) return FALSE;
  const UBOOL bCrouched = Hero->IsHeroCrouched();
  const UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  const FGloam3CController* C = Manager ? Manager->Controller : nullptr;
  // The hero's marksman, reactions and melee states these rules also read are not there yet:
  // none of them is busy, selected, blocking or active.
  const UBOOL bBowRule = !Hero->mCurrentCustomAction;
  switch (_Rule) {
    case ACTIONRULE_NotCrouched: return !bCrouched;
    case ACTIONRULE_Crouched: return bCrouched;
    case ACTIONRULE_Bow: return bBowRule;
    // Refused while the hold is already on, so it cannot start a second time. This rule also needs
    // a running 3C, which the plain bow rule does not.
    case ACTIONRULE_BowHold: return bBowRule && C && !C->bBowHold;
    case ACTIONRULE_AnalogToolPosition: return Hero->IsInteractionBusy();
    case ACTIONRULE_GhostMode: return GGloamGhostModeEnabled;
    case ACTIONRULE_WeaponsMenuOpen: return IsWeaponMenuOpen(Hero, FWeaponsMenuState::StaticStateTypeId());
    case ACTIONRULE_WeaponsMenuClosed: return IsWeaponMenuClosed(Hero, FWeaponsMenuState::StaticStateTypeId());
    case ACTIONRULE_QuickSelector1Open: return IsWeaponMenuOpen(Hero, FQuickSelect1State::StaticStateTypeId());
    case ACTIONRULE_QuickSelector1Closed: return IsWeaponMenuClosed(Hero, FQuickSelect1State::StaticStateTypeId());
    case ACTIONRULE_QuickSelector2Open: return IsWeaponMenuOpen(Hero, FQuickSelect2State::StaticStateTypeId());
    case ACTIONRULE_QuickSelector2Closed: return IsWeaponMenuClosed(Hero, FQuickSelect2State::StaticStateTypeId());
    case ACTIONRULE_AnyWeaponMenuOpen:
      return IsWeaponMenuOpen(Hero, FWeaponsMenuState::StaticStateTypeId()) ||
             IsWeaponMenuOpen(Hero, FQuickSelect1State::StaticStateTypeId()) ||
             IsWeaponMenuOpen(Hero, FQuickSelect2State::StaticStateTypeId());
    // The state test stands before FindLadder, so no ladder is searched for while he is already on
    // one. The top entry below follows the same order.
    case ACTIONRULE_Ladder: {
      FGloam3CLadderRequest* Ladder = GetLadderRequest(C);
      return Ladder && !IsHeroInLadderState(Hero) && Ladder->FindLadder();
    }
    case ACTIONRULE_LadderTopEntry: {
      FGloam3CLadderRequest* Ladder = GetLadderRequest(C);
      return Ladder && !IsHeroInLadderState(Hero) && Ladder->CanMountFromTop();
    }
    // Judged on the raw move input, laid flat with Z at 0. A hero without a stamina component is
    // not held back by stamina.
    case ACTIONRULE_Rush:
      // No stamina start threshold is kept yet: any stamina left starts a rush.
      return !IsRawMoveAwayFromForward(FVector(RawMoveInput.X, RawMoveInput.Y, 0.f)) && !IsHeroInRushState(Hero) &&
             (!Hero->mStaminaComponent || Hero->mStaminaComponent->GetStamina() > 0.f);
    case ACTIONRULE_InRush: return IsHeroInRushState(Hero);
    case ACTIONRULE_FocusOnPOI: {
      FGloam3CPOIMove* POI = GetPOIMove(C);
      return POI && !IsHeroInPOIFocusState(Hero) && POI->CanStart();
    }
    // The entry needs its animation set loaded and a hero who is neither in the navigation nor
    // launching into it. The input check comes last and takes the action's name, as its answer may
    // differ between actions.
    case ACTIONRULE_VNEntry:
      return FGloam3CVerticalNavigation::IsVNAnimSetLoaded() && !IsHeroInVNavState(Hero) &&
             !IsHeroInVNLaunchState(Hero) && CheckVNEntryInput(GetHero(), _Action);
    // The exit, detach, rappel, claw and ledge hop rules share this shape: the hero must be in
    // vertical navigation, and the handler for that move must be able to start.
    case ACTIONRULE_VNExit: return IsHeroInVNavState(Hero) && CanStartVNHandler(GetHero(), FGloam3CVNNodeHandler::Exit);
    case ACTIONRULE_VNDetach:
      return IsHeroInVNavState(Hero) && CanStartVNHandler(GetHero(), FGloam3CVNNodeHandler::Detach);
    case ACTIONRULE_VNRappel:
      return IsHeroInVNavState(Hero) && CanStartVNHandler(GetHero(), FGloam3CVNNodeHandler::Rappel);
    case ACTIONRULE_VNClaw: {
      const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(GetHero());
      const UGloam3CSettings_VN* VNSettings = VN ? VN->GetSettings() : nullptr;
      // Bit 2 of VNFlags forbids the claw: a value of 6 has it and refuses, a value of 5 does not.
      // Without settings nothing forbids it.
      return IsHeroInVNavState(Hero) && !(VNSettings && (VNSettings->VNFlags & 2)) &&
             CanStartVNHandler(GetHero(), FGloam3CVNNodeHandler::Claw);
    }
    case ACTIONRULE_VNLedgeHop:
      return IsHeroInVNavState(Hero) && CanStartVNHandler(GetHero(), FGloam3CVNNodeHandler::LedgeHop);
    case ACTIONRULE_MeleeBlockEnter:
    case ACTIONRULE_NoBlockingReaction: return TRUE;
    case ACTIONRULE_Takedown:
    case ACTIONRULE_TakedownOnTimer: {
      // A target to take down: the timed hold for a regular takedown, the button for the others.
      const UGloamTakedownComponent* Takedown = Hero->mTakedownComponent;
      if (!Takedown) return FALSE;
      const UBOOL bTarget = _Rule == ACTIONRULE_TakedownOnTimer ? Takedown->HasRegularTakedownTarget()
                                                                : Takedown->HasNonRegularTakedownTarget();
      // The timed and the button rule ask for different targets, so one target kind does not open
      // both actions.
      if (!bTarget) return FALSE;
      // Not while one runs, nor during a custom action (the blocking reaction is the rule above's).
      const UBOOL bBusy = Takedown->IsTakedownInProgress();
      return !bBusy && !Hero->mCurrentCustomAction;
    }
    case ACTIONRULE_Dash:
    case ACTIONRULE_Dodge: {
      // The move's own start test (the dodge's request is a dash request of its own), not in
      // the focus's second state, and a dash not while a hurt reaction plays. The rush's
      // gap-jump request is the rush move's to add.
      const FGloamDashRequest* Dash =
          C ? static_cast<const FGloamDashRequest*>(C->GetMoveRequest(_Rule == ACTIONRULE_Dash ? MOVEREQ_Dash : MOVEREQ_Dodge))
            : nullptr;
      if (!Dash || !Dash->CanDash()) return FALSE;
      if (Hero->mFocusComponent && Hero->mFocusComponent->IsInSecondFocusState()) return FALSE;
      return _Rule == ACTIONRULE_Dodge || !Hero->mHurtReactionComponent || !Hero->mHurtReactionComponent->IsHurtReactionActive();
    }
    case ACTIONRULE_CrossOver: return !IsHeroInClawClimbState(Hero) && CanCrossOverNow(Hero);
    case ACTIONRULE_RopeInput: {
      FGloam3CRopeMove* Rope = GetRopeMove(C);
      return Rope && Rope->CanUseRopeInput(_Action);
    }
    case ACTIONRULE_CornerLock: {
      // A corner the hero may peek round.
      FGloamCornerLockRequest* Corner = GetHeroCornerLockRequest(Hero);
      // The lookup may hand back a pointer into this storage, so it has to live as long as the
      // pointer is used. Here just null or not null counts.
      FGloamCornerCandidate Storage;
      return Corner && GetCornerLockCandidate(*Corner, Storage) != nullptr;
    }
    case ACTIONRULE_CornerSwitch: {
      const FGloamCornerLockRequest* Corner = GetHeroCornerLockRequest(Hero);
      return Corner && IsCornerSwitchAvailable(*Corner);
    }
    case ACTIONRULE_DragNpc: {
      FGloamDragRequest* Drag = GetDragRequest(C);
      return Drag && Drag->IsDragOffered();
    }
    case ACTIONRULE_Interact: {
      // Busy hands take nothing new, unless what holds them is the object he uses.
      const UBOOL bHandsBusy = Hero->mHandsComponent && Hero->mHandsComponent->IsAnyHandSlotInUse();
      if (bHandsBusy && !Hero->GetInteractingSmartObject()) return FALSE;
      // Reached only once the hands test has passed, so a refusal there leaves the interaction
      // request untouched.
      FGloam3CInteractionRequest* Interaction = GetInteractionRequest(C);
      return Interaction && Interaction->PrepareInteraction(_Action);
    }
    case ACTIONRULE_ThrowNpc: return IsHeroInDragCarryState(Hero);
    case ACTIONRULE_GapJump: {
      // The running search, asked directly: a running hero reaches farther to his take-off edge.
      UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero);
      return Probe && Probe->FindGapJump(TRUE) == 1;
    }
    case ACTIONRULE_JumpDown: {
      FGloamJumpDownRequest* JumpDown = GetJumpDownRequest(C);
      return JumpDown && JumpDown->CanJumpDown(_Action);
    }
    default: return FALSE;
  }
}

// Ranks the corner actions against others that are open at the same time. Without a corner
// request, or for a priority not listed, it is 0.
FLOAT AGloamPlayerController::GetActionRulePriority(EGloamActionPriority _Priority, FName /*_Action*/) {
  const AGloamPawn_Hero* Hero = GetHero();
  FGloamCornerLockRequest* Corner = GetHeroCornerLockRequest(Hero);
  // Hero is read further down without a test, so a corner request must not be returned for a null
  // hero.
  if (!Corner) return 0.f;
  switch (_Priority) {
    case ACTIONPRIORITY_CornerLock: {
      FGloamCornerCandidate Storage;
      const FGloamCornerCandidate* Candidate = GetCornerLockCandidate(*Corner, Storage);
      const FLOAT Power = Hero->mHeroSettings ? Hero->mHeroSettings->mPeekPriorityExponent : 1.f;
      // Capped at 0.1: with an exponent of 2 a weight of 0.2 gives 0.04, while 0.5 gives 0.25 and
      // is cut to 0.1. Without hero settings the exponent is 1 and the weight counts as it is. The
      // switch priority below has no cap.
      return Candidate ? Min(0.1f, appPow(Candidate->Weight, Power)) : 0.f;
    }
    case ACTIONPRIORITY_CornerSwitch: return Corner->SwitchCandidate.Weight;
    default: return 0.f;
  }
}

UBOOL AGloamPlayerController::GetInteractionScore(FName /*_Action*/, FLOAT& _OutScore) {
  // Written before the refusal, so a caller that ignores the result still reads a defined score.
  _OutScore = 0.f;
  return FALSE;
}

FName AGloamPlayerController::GetContextualActionPrompt(FName /*_Action*/) { return NAME_None; }

// Only the latest notification is kept: a new one overwrites all three fields, and the list is
// copied, so the caller may change its own afterwards.
void AGloamPlayerController::NotifyObjectives(INT _Kind, INT _Value, const TArray<UObject*>& _List) {
  mLastObjectiveNotificationKind = _Kind;
  mLastObjectiveNotificationValue = _Value;
  mLastObjectiveNotificationList = _List;
}

// Keys are held in two places, the engine's player input and the PC keyboard and mouse input. Both
// are flushed, or a key held in one would stay down; either may be absent.
void AGloamPlayerController::FlushPlayerInput() {
  if (PlayerInput) PlayerInput->FlushPressedKeys();
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->FlushBoundKeys();
}

// Having no pawn does not prevent a save here, unlike CanSaveCheckpointNow, which requires a
// living hero.
UBOOL AGloamPlayerController::CanSaveKind(BYTE /*_Kind*/) { return !Pawn || Pawn->IsAliveAndWell(); }

// The first step of a save: it goes on through SaveCheckpointExec to SaveCheckpointWorker, which
// does the work. The next two take the kind before the actor, the reverse of the order here.
void AGloamPlayerController::RequestCheckpoint(AActor* _At, BYTE _Kind, const FString& _Text) {
  SaveCheckpointExec(_Kind, _At, _Text);
}

void AGloamPlayerController::OnCheckpoint(USeqAct_Checkpoint* _Action) {
  if (!_Action) return;
  // The first input saves and the second loads. If both have an impulse, the save wins and the
  // load is not looked at.
  if (_Action->InputLinks.Num() > 0 && _Action->InputLinks(0).bHasImpulse) {
    UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
    if ((_Action->mCheckpointFlags & CHECKPOINTACT_SkipWhenCheckpointHeld) && _Action->mCheckpointKind == 2 && Engine &&
        Engine->HasAnyGameFlag()) {
      // No save follows in this case, so the waiting mark is taken off; left on, it would stand
      // for a save that was not requested.
      _Action->mCheckpointFlags &= ~CHECKPOINTACT_WaitingForSave;
      return;
    }
    // The name field goes first, and the free text is used only when the name is None.
    const FString Name = _Action->mCheckpointName.IsNone() ? _Action->mCheckpointText : _Action->mCheckpointName.ToString();
    SaveCheckpointExec(_Action->mCheckpointKind, _Action->mSpawnActor, Name);
  } else if (_Action->InputLinks.Num() > 1 && _Action->InputLinks(1).bHasImpulse) {
    eventLoadCheckpointExec(_Action->mCheckpointKind);
  }
}

void AGloamPlayerController::SaveCheckpointExec(BYTE _Kind, AActor* _At, const FString& _Name) {
  SaveCheckpointWorker(_Kind, _At, _Name);
}

void AGloamPlayerController::SaveCheckpointWorker(BYTE _Kind, AActor* _At, const FString& _Name) {
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (!Engine) return;
  FVector SaveLocation;
  if (_At) {
    SaveLocation = _At->Location;
    // The flag tells whether the spawn location and rotation are to be used. The branch without an
    // actor leaves those two fields with old values and clears the flag instead, so they must not
    // be read without testing it.
    mControllerFlags |= PCFLAG_CheckpointAtActor;
    CheckpointSpawnLocation = _At->Location;
    CheckpointSpawnRotation = _At->Rotation;
  } else {
    // A controller without a pawn saves at its own location.
    SaveLocation = Pawn ? Pawn->Location : Location;
    mControllerFlags &= ~PCFLAG_CheckpointAtActor;
  }
  // Tested after the spawn fields are set, so an unattended run still updates them; it just
  // reports and writes no checkpoint.
  if (GIsUnattended) {
    ClientMessage(FString(TEXT("No checkpoint support in unattended mode!")));
    return;
  }
  Engine->SaveCheckpoint(SaveLocation, _Kind, _Name);
}

// Three conditions in turn: this side has authority, the script does not object, and a living hero
// is possessed. Script is not asked when authority is lacking.
UBOOL AGloamPlayerController::CanSaveCheckpointNow() {
  if (Role != ROLE_Authority) return FALSE;
  if (CanSaveCheckpointScript() == 0) return FALSE;
  AGloamPawn_Hero* Hero = GetHero();
  return Hero && Hero->IsAliveAndWell();
}

void AGloamPlayerController::PreLoadCheckpoint() {
  if (GameCamera) GameCamera->ResetCamera();
  if (AGloamPawn_Hero* Hero = GetHero()) Hero->PreLoadCheckpoint();
}

void AGloamPlayerController::PostLoadCheckpoint() {
  if (AGloamPawn_Hero* Hero = GetHero()) Hero->PostLoadCheckpoint();
  // These points belong to an interaction from before the load, and the speed scale may have been
  // lowered by it; kept, they would carry over into the restored game.
  BaseTrackedPointA = FVector();
  BaseTrackedPointB = FVector();
  mMoveSpeedScale = 1.f;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->CheatMenu) {
    const FCheatMenuParameter* DemoMode = Game->CheatMenu->FindParameter(TEXT("General"), TEXT("Demo Mode"));
    // BoolValue points at the menu's variable and is followed only for an entry of the bool kind
    // that has one. The present setting is handed to the game again after each load.
    if (DemoMode && DemoMode->Kind == CHEATPARAM_Bool && DemoMode->BoolValue) {
      Game->SetDemoModeActivated(*DemoMode->BoolValue);
    }
  }
}

void AGloamPlayerController::QuickSave() { RequestCheckpoint(nullptr, SaveKind_Instant, FString()); }

void AGloamPlayerController::SaveInstant() { RequestCheckpoint(nullptr, SaveKind_Instant, FString()); }

void AGloamPlayerController::SaveCheckpoint() { RequestCheckpoint(nullptr, SaveKind_Checkpoint, FString()); }

void AGloamPlayerController::LoadInstant() {
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Instant);
}

// Without a pawn only the rotation and bHasPawn are written, and the other fields keep what they
// held. ApplyCheckpointRecord tests bHasPawn for that reason. A field added here needs its
// counterpart there.
void AGloamPlayerController::CreateCheckpointRecord(FGloamPlayerCheckpointRecord& Record) {
  Record.Rotation = Rotation;
  Record.bHasPawn = Pawn != nullptr;
  if (!Pawn) return;
  Record.PawnRotation = Pawn->Rotation;
  Record.Velocity = Pawn->Velocity;
  Record.Acceleration = Pawn->Acceleration;
  Record.Health = Pawn->Health;
  Record.HealthMax = Pawn->HealthMax;
  Record.EyeHeight = Pawn->EyeHeight;
  Record.Physics = (INT)Pawn->Physics;
  // The hero's own posture; the engine's crouch is not the hero's.
  const AGloamPawn_Hero* Hero = GetHero();
  Record.bCrouched = (Hero ? Hero->IsHeroCrouched() : Pawn->bIsCrouched) ? TRUE : FALSE;
  Record.Location = Pawn->Location;
}

// Restores in a fixed order: stand up, move, set the values, then crouch again if the record says
// so. Either side lacking a pawn leaves it at the controller's rotation.
void AGloamPlayerController::ApplyCheckpointRecord(FGloamPlayerCheckpointRecord& Record) {
  Rotation = Record.Rotation;
  if (!Pawn || !Record.bHasPawn) return;
  // The record's height is a standing pawn's.
  AGloamPawn_Hero* Hero = GetHero();
  if (Hero) {
    if (Hero->IsHeroCrouched()) Hero->SetCrouched(FALSE, TRUE);
  } else if (Pawn->bIsCrouched) {
    Pawn->UnCrouch();
  }
  // Going through the world keeps the engine's own records of where the actor is up to date; the
  // plain assignment is for a pawn that is in no world.
  if (UWorld* World = Pawn->GetWorld()) World->FarMoveActor(Pawn, Record.Location, FALSE, TRUE);
  else Pawn->Location = Record.Location;
  Pawn->Rotation = Record.PawnRotation;
  Pawn->Velocity = Record.Velocity;
  Pawn->Acceleration = Record.Acceleration;
  Pawn->Health = Record.Health;
  Pawn->HealthMax = Record.HealthMax;
  // The mode comes from a saved integer, so it is checked before the cast; a value outside the
  // range leaves the pawn's present mode in place.
  if (Record.Physics >= 0 && Record.Physics < PHYS_MAX) Pawn->SetPhysics((EPhysics)Record.Physics);
  if (Record.bCrouched && Hero) {
    Hero->SetCrouched(TRUE, TRUE);
  } else if (Record.bCrouched) {
    // The wish has to be set along with the crouch, because the engine's pawn movement stands a
    // crouched pawn up again when it no longer wants to crouch.
    Pawn->bWantsToCrouch = 1;
    Pawn->Crouch();
  }
  // Last, because standing up and crouching can change the eye height and would overwrite the
  // saved one.
  Pawn->EyeHeight = Record.EyeHeight;
}

void AGloamPlayerController::eventPauseVideo() {
  // The script function is called without a parameter block, which is valid only if it takes none,
  // hence the size test. If script has no such function, nothing happens.
  if (UFunction* Function = FindFunction(FName(TEXT("PauseVideo"))); Function && Function->ParmsSize == 0)
    ProcessEvent(Function, nullptr);
}

void AGloamPlayerController::OnGuidanceOverridden(UPrimitiveComponent* _Component) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Pawn);
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero);
  // Goes on only for a hero who hangs on the very component that changed; for others the new
  // guidance makes no difference.
  if (!_Component || !VN || !Probe || !IsHeroInVNavState(Hero) || VN->CurrentEdge.Element != _Component) return;
  // The point as the guidance now reads it.
  TArray<FGloamGuidancePoint> Points;
  Probe->ReadSourcePoints(_Component, VN->CurrentEdge.Kind, TRUE, FALSE, Points);
  const INT Index = VN->CurrentEdge.ElementIndex;
  // He lets go when both low bits of his point are clear: flags of 4 give 0 and detach him, flags
  // of 5 give 1 and he stays. An index no longer in the list changes nothing, so he stays then as
  // well.
  if (Points.IsValidIndex(Index) && !(Points(Index).Flags & 0x3u) && Hero->m3CComponentManager) {
    Hero->m3CComponentManager->RequestAction(FName(TEXT("VN_Detach")));
  }
}

void AGloamPlayerController::PlayForceFeedback(UForceFeedbackWaveform* Waveform, FLOAT Scale) {
  if (Waveform && ForceFeedbackManager) ForceFeedbackManager->PlayForceFeedbackWaveform(Waveform, Scale);
}

// The third parameter has no effect and keeps its place in the signature for callers.
void AGloamPlayerController::PlayCameraShake(UCameraShake* Shake, FLOAT Scale, UBOOL /*bUnused*/) {
  if (Shake) ClientPlayCameraShake(Shake, Scale);
}

// A null waveform does nothing, so it cannot be passed to mean whatever is playing.
// StopCameraShake treats a null shake the same way.
void AGloamPlayerController::StopForceFeedback(UForceFeedbackWaveform* Waveform) {
  if (Waveform && ForceFeedbackManager) ForceFeedbackManager->StopForceFeedbackWaveform(Waveform);
}

void AGloamPlayerController::StopCameraShake(UCameraShake* Shake) {
  if (Shake) ClientStopCameraShake(Shake);
}

// Lets the pawn go when the actor that holds it stops being a support. A hero hanging from it is
// asked to detach, and a pawn standing on it starts to fall; a pawn held by something else is left
// alone.
void AGloamPlayerController::ReleaseSupport(UPrimitiveComponent* _Mesh) {
  AActor* Support = _Mesh ? _Mesh->GetOwner() : nullptr;
  if (!Support || !Pawn) return;
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Pawn);
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  // Another component of the same actor counts too, as the whole actor is taken to give way. The
  // detach move then handles the rest, so the base below is not touched.
  if (VN && IsHeroInVNavState(Hero) && (VN->CurrentEdge.Element == _Mesh || VN->CurrentEdge.Owner == Support) &&
      Hero->m3CComponentManager) {
    Hero->m3CComponentManager->RequestAction(FName(TEXT("VN_Detach")));
    return;
  }
  if (Pawn->Base == Support) {
    Pawn->SetBase(nullptr);
    // Falling has to be set by hand along with the cleared base, or the pawn would stay in its
    // walking mode with nothing under it.
    Pawn->SetPhysics(PHYS_Falling);
  }
}

void AGloamPlayerController::SetInteractionInputFilter(BYTE _Mode, UGloamActionFilter* _Filter) {
  // Without a filter the mode is forced to 0, so a mode other than 0 means there is a filter to
  // apply.
  mInteractionInputFilterMode = _Filter ? _Mode : 0;
  mInteractionInputFilter = _Filter;
}

// 1 pauses, 0 resumes, and other values do nothing. SetPause is called only on a real change, so
// repeated notices from the UI do not pause or resume twice. Without a world the game counts as
// running.
void AGloamPlayerController::OnUIChanged(INT _bPause) {
  const UBOOL bPaused = GWorld && GWorld->IsPaused();
  if (_bPause == 1 && !bPaused) SetPause(TRUE);
  else if (_bPause == 0 && bPaused) SetPause(FALSE);
}
