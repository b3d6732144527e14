/*
 * Connects the player's input to the hero pawn and carries the player's state through checkpoints.
 * Possessing a hero registers this controller in the process-wide action request table, and
 * unpossessing or destruction takes it out again. Each tick updates the action map before the base
 * class runs, and the hero's component manager is ticked from the callback that follows input.
 * Save and load commands go to the engine, while the checkpoint record is filled and applied by a
 * matching pair of methods.
 */
#include "GloamPlayerController.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamActionRequest.h"
#include "3C/GloamMoveState.h"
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

#include <cstddef>

// Z lies 8 bytes into a vector of floats, so Location has to start at byte 68. Adding or resizing
// a field in front of it stops the build here.
static_assert(offsetof(FGloamPlayerCheckpointRecord, Location) + offsetof(FVector, Z) == 76,
              "the record's saved height is the float at byte 76");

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

IMPLEMENT_CLASS(AGloamPlayerController) {
  PROPERTY(mInputManager);
  PROPERTY(mActionMapManager);
  PROPERTY(mLastObjectiveNotificationKind);
  PROPERTY(mLastObjectiveNotificationValue);
  PROPERTY(mLastObjectiveNotificationList);
  PROPERTY_INT(mControllerFlags, CPF_Transient);
  PROPERTY(RequestedActions, CPF_Transient);
  INNER_STRUCT(CheckpointRecord, FGloamPlayerCheckpointRecord);
  // The functions marked FUNC_Exec can be typed as console commands; the two record functions
  // cannot.
  NATIVE(PawnPhysics, FUNC_Exec);
  NATIVE(QuickSave, FUNC_Exec);
  NATIVE(LoadInstant, FUNC_Exec);
  NATIVE(SaveCheckpoint, FUNC_Exec);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

void AGloamPlayerController::PawnPhysics() {
  debugf(NAME_Log, TEXT("PawnPhysics: %s"), *DescribePawnMovement(Pawn));
}

AGloamPlayerController::AGloamPlayerController() {
  // The player is in every checkpoint.
  bAlwaysRecord = 1;
  InputClass = UGloamPlayerInput::StaticClass();
}

// May run more than once, since what already exists is kept. The input manager has to come first
// because the action map manager is initialized with it.
void AGloamPlayerController::InitInputSystem() {
  Super::InitInputSystem();
  if (!mInputManager) mInputManager = GetGloamInputManager();
  if (!mActionMapManager) {
    mActionMapManager = ConstructObject<UGloamActionMapManager>(this);
    mActionMapManager->Initialize(mInputManager);
  }
}

void AGloamPlayerController::PlayerTick(FLOAT _DeltaTime) {
  // Done before the base tick, so that whatever the base tick runs already sees this frame's
  // action map.
  if (mActionMapManager) mActionMapManager->UpdateActionMap(_DeltaTime);
  Super::PlayerTick(_DeltaTime);
}

void AGloamPlayerController::Possess(APawn* _Pawn, UBOOL _bVehicleTransition) {
  Super::Possess(_Pawn, _bVehicleTransition);
  // GetHero reads Pawn, which the base call sets, so the test has to follow it. Other kinds of
  // pawn register nothing.
  if (GetHero()) InitActionRequestDelegates();
}

void AGloamPlayerController::UnPossess() {
  ReleaseActionRequestDelegates();
  Super::UnPossess();
}

void AGloamPlayerController::BeginDestroy() {
  // The table lives for the process: no entry may keep naming a controller that is gone.
  if (!IsTemplate()) ReleaseActionRequestDelegates();
  Super::BeginDestroy();
}

void AGloamPlayerController::InitActionRequestDelegates() {
  RegisterActionRequestTable(FActionRequestRegistry::Get(), this);
}

// Runs on unpossessing any pawn and again on destruction, so it has to cope with a controller that
// has no entries in the table.
void AGloamPlayerController::ReleaseActionRequestDelegates() {
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  Registry.ClearFrameLists(TRUE);
  Registry.ReleaseOwner(this);
}

void AGloamPlayerController::OnPostPlayerInputUpdate(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Hero = GetHero();
  // A dead hero's manager gets no tick from here.
  if (Hero && Hero->IsAliveAndWell() && Hero->m3CComponentManager) Hero->m3CComponentManager->Tick3C(_DeltaTime);
}

AGloamPawn_Hero* AGloamPlayerController::GetHero() const { return Cast<AGloamPawn_Hero>(Pawn); }

// Appends to _OutActions without clearing it, then lets the hero's manager answer a filter request
// over the whole list. FALSE does not mean an empty list: without a hero the requested actions
// have still been added.
UBOOL AGloamPlayerController::GatherRequestedActions(TArray<FName>& _OutActions) {
  for (const FName& Action : RequestedActions) _OutActions.AddItem(Action);
  AGloamPawn_Hero* Hero = GetHero();
  if (!Hero || !Hero->m3CComponentManager) return FALSE;
  return Hero->m3CComponentManager->HandleEvent(FGloam3CInputFilterRequest(_OutActions));
}

UBOOL AGloamPlayerController::IsActionRuleMet(EGloamActionRule _Rule, FName /*_Action*/) {
  const AGloamPawn_Hero* Hero = GetHero();
  // Without a hero neither rule is met, so ACTIONRULE_NotCrouched is not simply the opposite of
  // ACTIONRULE_Crouched.
  if (!Hero) return FALSE;
  const UBOOL bCrouched = (Hero->mHeroFlags & HEROFLAG_Crouched) != 0;
  switch (_Rule) {
    case ACTIONRULE_NotCrouched: return !bCrouched;
    case ACTIONRULE_Crouched: return bCrouched;
    default: return FALSE;
  }
}

FLOAT AGloamPlayerController::GetActionRulePriority(EGloamActionPriority /*_Priority*/, FName /*_Action*/) { return 0.f; }

UBOOL AGloamPlayerController::GetInteractionScore(FName /*_Action*/, FLOAT& _OutScore) {
  // Written even though the answer is FALSE, so a caller that reads the score regardless finds 0.
  _OutScore = 0.f;
  return FALSE;
}

FName AGloamPlayerController::GetContextualActionPrompt(FName /*_Action*/) { return NAME_None; }

// Keeps the latest notification only; each call overwrites the one before.
void AGloamPlayerController::NotifyObjectives(INT _Kind, INT _Value, const TArray<UObject*>& _List) {
  mLastObjectiveNotificationKind = _Kind;
  mLastObjectiveNotificationValue = _Value;
  mLastObjectiveNotificationList = _List;
}

// Key state is held in two places, and both are flushed so that a key does not stay down in one of
// them.
void AGloamPlayerController::FlushPlayerInput() {
  if (PlayerInput) PlayerInput->FlushPressedKeys();
  if (FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput()) Input->FlushBoundKeys();
}

// The kind makes no difference. Having no pawn does not prevent a save, but a dead one does.
UBOOL AGloamPlayerController::CanSaveKind(BYTE /*_Kind*/) { return !Pawn || Pawn->IsAliveAndWell(); }

void AGloamPlayerController::RequestCheckpoint(AActor* _At, BYTE _Kind, const FString& _Text) {
  if (GIsUnattended) {
    ClientMessage(FString(TEXT("No checkpoint support in unattended mode!")));
    return;
  }
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (!Engine) return;
  // The place saved is that of the given actor, else of the pawn, else of the controller itself.
  const AActor* At = _At ? _At : Pawn ? static_cast<AActor*>(Pawn) : this;
  Engine->SaveCheckpoint(At->Location, _Kind, _Text);
}

void AGloamPlayerController::QuickSave() { RequestCheckpoint(nullptr, SaveKind_Instant, FString()); }

void AGloamPlayerController::SaveCheckpoint() { RequestCheckpoint(nullptr, SaveKind_Checkpoint, FString()); }

void AGloamPlayerController::LoadInstant() {
  // Asks for the same kind that QuickSave writes.
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Instant);
}

void AGloamPlayerController::CreateCheckpointRecord(FGloamPlayerCheckpointRecord& Record) {
  Record.Rotation = Rotation;
  Record.bHasPawn = Pawn != nullptr;
  // Without a pawn only Rotation and bHasPawn are written and the other fields keep their old
  // values, so a reader has to test bHasPawn before using them.
  if (!Pawn) return;
  Record.PawnRotation = Pawn->Rotation;
  Record.Velocity = Pawn->Velocity;
  Record.Acceleration = Pawn->Acceleration;
  Record.Health = Pawn->Health;
  Record.HealthMax = Pawn->HealthMax;
  Record.EyeHeight = Pawn->EyeHeight;
  Record.Physics = (INT)Pawn->Physics;
  Record.bCrouched = Pawn->bIsCrouched ? TRUE : FALSE;
  Record.Location = Pawn->Location;
}

void AGloamPlayerController::ApplyCheckpointRecord(FGloamPlayerCheckpointRecord& Record) {
  Rotation = Record.Rotation;
  // The view rotation is restored even when there is no pawn, now or in the record.
  if (!Pawn || !Record.bHasPawn) return;
  // The record's height is a standing pawn's.
  if (Pawn->bIsCrouched) Pawn->UnCrouch();
  if (UWorld* World = Pawn->GetWorld()) World->FarMoveActor(Pawn, Record.Location, FALSE, TRUE);
  else Pawn->Location = Record.Location;
  Pawn->Rotation = Record.PawnRotation;
  Pawn->Velocity = Record.Velocity;
  Pawn->Acceleration = Record.Acceleration;
  Pawn->Health = Record.Health;
  Pawn->HealthMax = Record.HealthMax;
  // The number comes from a record, so it is checked before the cast; one out of range leaves the
  // pawn's physics as it is.
  if (Record.Physics >= 0 && Record.Physics < PHYS_MAX) Pawn->SetPhysics((EPhysics)Record.Physics);
  if (Record.bCrouched) {
    // In Unreal's pawn movement a crouched pawn that does not want to crouch stands up again, so
    // the wish is set along with the crouch.
    Pawn->bWantsToCrouch = 1;
    Pawn->Crouch();
  }
  // Comes last, so that no eye height set by UnCrouch, SetPhysics or Crouch replaces the recorded
  // one.
  Pawn->EyeHeight = Record.EyeHeight;
}
