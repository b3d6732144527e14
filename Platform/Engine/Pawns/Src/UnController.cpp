// Controllers.
#include "UnController.h"

#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnReplicationInfo.h"
#include "UnTick.h"
#include "UnWorld.h"

// Possess and UnPossess keep Pawn here in step with Controller on the pawn. Initialisation is a
// separate path: PreBeginPlay queues the controller, a hook polls it each frame, and
// NotifyActorInitialized takes it off the queue.
IMPLEMENT_CLASS(AController) {
  PROPERTY(Pawn);
  PROPERTY(Focus);
  PROPERTY(FocalPoint);
  PROPERTY_BOOL(bIsPlayer);
  PROPERTY_BOOL(bInitialized);
  PROPERTY_BOOL(bGodMode);
  PROPERTY(StateName, CPF_Transient);
  PROPERTY_FORWARD(PlayerReplicationInfo, APlayerReplicationInfo);
}

void AController::GotoState(FName NewState) { StateName = NewState; }

IMPLEMENT_CLASS(AAIController) {
  PROPERTY(MoveTarget);
  PROPERTY(Destination);
  PROPERTY(MoveTimer);
}

namespace {

// Searches the lists of all worlds rather than only the actor's own, so it does not depend on the
// actor still knowing its world.
void ForgetActor(AActor* Actor) {
  for (UWorld* World : UWorld::GetWorlds()) {
    if (AController* Controller = Cast<AController>(Actor)) World->ControllerList.RemoveItem(Controller);
    World->PendingInitializationActors.RemoveItem(Actor);
  }
}

// Polls the waiting controllers of each world once a frame.
void InitializeWaitingControllers(UWorld* World, ELevelTick /*TickType*/, FLOAT /*DeltaSeconds*/, UBOOL bTickActors) {
  if (!bTickActors || World->PendingInitializationActors.Num() == 0) return;
  // A copy: initialisation events may spawn or destroy actors.
  const TArray<AActor*> Waiting = World->PendingInitializationActors;
  for (AActor* Actor : Waiting) {
    // The copy can go stale when an earlier actor's events remove this one, so the pointer is
    // looked up in the live lists before anything is read through it.
    if (!AController::IsPendingInitialization(Actor)) continue;
    // A controller leaves the list in NotifyActorInitialized, not in this loop; until then it is
    // polled again on the next frame.
    if (AController* Controller = Cast<AController>(Actor)) Controller->ConditionalInitialize();
    else if (APawn* Pawn = Cast<APawn>(Actor)) Pawn->ConditionalInitialize();
    // Any other actor waits for its own pass.
    else if (Actor->IsPendingKillActor() || Actor->InitializeActor()) AController::RemovePendingInitialization(Actor);
  }
}

void EnsureInitHook() {
  // A static local is initialised once, so the callback is registered a single time however many
  // actors are queued.
  static const bool bListening = (UWorld::OnBeginTick.AddPermanent(&InitializeWaitingControllers), true);
  (void)bListening;
}

// GetControllerList returns a reference, so a null world needs an empty list that outlives the
// call.
const TArray<AController*> GNoControllers;

}  // namespace

AController::AController() { bHidden = 1; }

// -- Possession ---------------------------------------------------------------------------------

void AController::Possess(APawn* InPawn, UBOOL /*bVehicleTransition*/) {
  if (!InPawn || InPawn->IsPendingKillActor() || InPawn == Pawn) return;
  // UnPossess works on Pawn, so the old pawn must be let go before Pawn is overwritten.
  if (Pawn) UnPossess();
  // A pawn has one controller: the one that held it lets go.
  if (InPawn->Controller && InPawn->Controller != this) InPawn->Controller->UnPossess();
  Pawn = InPawn;
  Pawn->PossessedBy(this);
  // The controller starts out looking where its pawn faces.
  SetRotation(Pawn->Rotation);
  eventNotifyPossessed(Pawn);
}

void AController::UnPossess() {
  if (!Pawn) return;
  APawn* Old = Pawn;
  // Pawn is cleared before the old pawn and the event hear of it, so a nested UnPossess returns at
  // once instead of recursing.
  Pawn = nullptr;
  // A pawn that already names another controller keeps that link.
  if (Old->Controller == this) Old->UnPossessed();
  eventNotifyUnPossessed(Old);
}

void AController::PawnDied(APawn* DeadPawn) {
  // Word of the death of a former pawn must not release the present one.
  if (DeadPawn && DeadPawn == Pawn) UnPossess();
}

void AController::PawnDestroyed(APawn* DestroyedPawn) {
  if (DestroyedPawn && DestroyedPawn == Pawn) UnPossess();
}

// -- Each frame ---------------------------------------------------------------------------------

void AController::UpdatePawnRotation() {
  if (!Pawn) return;
  // The location is copied on each update, so when the focus goes away the controller keeps facing
  // the last place it was seen.
  if (Focus && !Focus->IsPendingKillActor()) FocalPoint = Focus->Location;
  else Focus = nullptr;
  const FVector Eyes = Pawn->GetPawnViewLocation();
  // With no focus actor, a zero focal point means there is nothing to look at and the rotation
  // stays as it is.
  if (!Focus && FocalPoint.IsZero()) return;
  const FVector ToFocus = FocalPoint - Eyes;
  if (ToFocus.IsNearlyZero()) return;
  SetRotation(ToFocus.Rotation());
  Pawn->FaceRotation(Rotation, 0.f);
}

void AController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const {
  OutLocation = Pawn ? Pawn->GetPawnViewLocation() : Location;
  OutRotation = Rotation;
}

// -- Initialisation -----------------------------------------------------------------------------

UBOOL AController::ConditionalInitialize() { return InitializeActor(); }

void AController::NotifyActorInitialized() {
  Super::NotifyActorInitialized();
  // The flag is set and the queue entry removed before the event runs, so its handlers see a
  // controller that is fully initialised.
  bInitialized = 1;
  RemovePendingInitialization(this);
  eventInitializationComplete();
}

const TArray<AController*>& AController::GetControllerList(const UWorld* World) {
  return World ? World->ControllerList : GNoControllers;
}

void AController::AddPendingInitialization(AActor* Actor) {
  UWorld* World = Actor ? Actor->GetWorld() : nullptr;
  if (!World || World->IsCleanedUp()) return;
  World->PendingInitializationActors.AddUniqueItem(Actor);
  EnsureInitHook();
}

void AController::RemovePendingInitialization(AActor* Actor) {
  for (UWorld* World : UWorld::GetWorlds()) World->PendingInitializationActors.RemoveItem(Actor);
}

UBOOL AController::IsPendingInitialization(const AActor* Actor) {
  for (const UWorld* World : UWorld::GetWorlds()) {
    // The pointer is only compared, never followed, so it may belong to an actor that is already
    // gone.
    if (World->PendingInitializationActors.ContainsItem(const_cast<AActor*>(Actor))) return TRUE;
  }
  return FALSE;
}

void AController::PreBeginPlay() {
  Super::PreBeginPlay();
  if (!bInitialized) AddPendingInitialization(this);
}

void AController::PostBeginPlay() {
  Super::PostBeginPlay();
  UWorld* World = GetWorld();
  // The matching removal is in ForgetActor; adding uniquely keeps one entry if this runs again.
  if (World && !World->IsCleanedUp()) World->ControllerList.AddUniqueItem(this);
}

void AController::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  // A player's rotation comes from input in APlayerController::UpdateRotation, so the focus steers
  // only other controllers.
  if (Pawn && !bIsPlayer) UpdatePawnRotation();
}

void AController::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  UnPossess();
  ForgetActor(this);
}

void AController::BeginDestroy() {
  // Repeats the clean-up for a controller that is collected without having gone through
  // PostScriptDestroyed.
  ForgetActor(this);
  Super::BeginDestroy();
}

// -- AI -----------------------------------------------------------------------------------------

UBOOL AAIController::MoveToward(AActor* Target, const FVector& Point, FLOAT InAcceptRadius) {
  if (!Pawn) return FALSE;
  MoveTarget = Target;
  // With a target, Point is ignored and UpdateAI refreshes this location on each tick.
  Destination = Target ? Target->Location : Point;
  AcceptRadius = Max(0.f, InAcceptRadius);
  MoveTimer = 0.f;
  bMoving = TRUE;
  return TRUE;
}

void AAIController::StopMovement() {
  bMoving = FALSE;
  MoveTarget = nullptr;
  MoveTimer = -1.f;
  if (Pawn) Pawn->Acceleration = FVector();
}

UBOOL AAIController::HasReachedDestination() const {
  if (!Pawn) return FALSE;
  const FVector Goal = MoveTarget ? MoveTarget->Location : Destination;
  // Height is left out: with a radius of 50, an offset of (30, 40, 200) measures 50 and counts as
  // reached.
  return (Goal - Pawn->Location).Size2D() <= AcceptRadius;
}

void AAIController::UpdateAI(FLOAT DeltaSeconds) {
  if (!bMoving || !Pawn) return;
  if (MoveTarget && MoveTarget->IsPendingKillActor()) {
    StopMovement();
    return;
  }
  if (MoveTarget) Destination = MoveTarget->Location;
  MoveTimer += DeltaSeconds;
  if (HasReachedDestination()) {
    // Arrived: keep the facing it came with rather than look at its own feet.
    FocalPoint = FVector();
    StopMovement();
    return;
  }
  FVector Direction = Destination - Pawn->Location;
  if (Pawn->Physics == PHYS_Walking) Direction.Z = 0.f;
  // Brake in time to stop at the destination rather than run past it.
  const FLOAT Distance = Direction.Size() - AcceptRadius * 0.5f;
  const FLOAT Speed = Pawn->Velocity.Size();
  // Stopping from speed v at deceleration a takes v²/2a. With an AccelRate of 2000 and a speed of
  // 400, braking starts at a distance of 40. The test for a speed above zero lets a pawn at rest
  // start even when Distance is zero or less.
  const UBOOL bBrake = Speed > 0.f && Square(Speed) >= 2.f * Pawn->AccelRate * Max(0.f, Distance);
  Pawn->Acceleration = bBrake ? FVector() : Direction.SafeNormal() * Pawn->AccelRate;
  FocalPoint = Destination;
}

void AAIController::TickSpecial(FLOAT DeltaSeconds) {
  // Runs before Super, whose UpdatePawnRotation then uses the focal point set in this same tick.
  UpdateAI(DeltaSeconds);
  Super::TickSpecial(DeltaSeconds);
}
