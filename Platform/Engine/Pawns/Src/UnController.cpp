// Controllers.
#include "UnController.h"

#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnTick.h"
#include "UnWorld.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

IMPLEMENT_CLASS(AController) {
  PROPERTY(Pawn);
  PROPERTY(Focus);
  PROPERTY(FocalPoint);
  PROPERTY_BOOL(bIsPlayer);
  PROPERTY_BOOL(bInitialized);
  PROPERTY_BOOL(bGodMode);
  PROPERTY(StateName, CPF_Transient);
}

void AController::GotoState(FName NewState) { StateName = NewState; }

IMPLEMENT_CLASS(AAIController) {
  PROPERTY(MoveTarget);
  PROPERTY(Destination);
  PROPERTY(MoveTimer);
}

namespace {

// Per world: the controllers that joined its list, and the actors still waiting to be initialised.
struct FWorldControllers {
  TArray<AController*> List;
  std::vector<AActor*> Pending;
};

std::unordered_map<const UWorld*, FWorldControllers>& WorldControllers() {
  static std::unordered_map<const UWorld*, FWorldControllers> Map;
  return Map;
}

void ForgetActor(AActor* Actor) {
  for (auto It = WorldControllers().begin(); It != WorldControllers().end();) {
    if (AController* Controller = Cast<AController>(Actor)) It->second.List.RemoveItem(Controller);
    std::erase(It->second.Pending, Actor);
    if (It->second.List.Num() == 0 && It->second.Pending.empty()) It = WorldControllers().erase(It);
    else ++It;
  }
}

// Polls the waiting controllers of each world once a frame.
void InitializeWaitingControllers(UWorld* World, ELevelTick /*TickType*/, FLOAT /*DeltaSeconds*/, UBOOL bTickActors) {
  if (!bTickActors) return;
  auto Found = WorldControllers().find(World);
  if (Found == WorldControllers().end()) return;
  // A copy: initialisation events may spawn or destroy actors.
  const std::vector<AActor*> Waiting = Found->second.Pending;
  for (AActor* Actor : Waiting) {
    if (!AController::IsPendingInitialization(Actor)) continue;
    if (AController* Controller = Cast<AController>(Actor)) Controller->ConditionalInitialize();
    else if (APawn* Pawn = Cast<APawn>(Actor)) Pawn->ConditionalInitialize();
    // Any other actor waits for its own readiness test.
    else if (Actor->IsPendingKillActor() || Actor->IsReadyForInitialization()) AController::RemovePendingInitialization(Actor);
  }
}

void EnsureInitHook() {
  static const bool bListening = (UWorld::OnBeginTick.AddPermanent(&InitializeWaitingControllers), true);
  (void)bListening;
}

const TArray<AController*> GNoControllers;

}  // namespace

AController::AController() { bHidden = 1; }

// -- Possession ---------------------------------------------------------------------------------

void AController::Possess(APawn* InPawn, UBOOL /*bVehicleTransition*/) {
  if (!InPawn || InPawn->IsPendingKillActor() || InPawn == Pawn) return;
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
  Pawn = nullptr;
  if (Old->Controller == this) Old->UnPossessed();
  eventNotifyUnPossessed(Old);
}

void AController::PawnDied(APawn* DeadPawn) {
  if (DeadPawn && DeadPawn == Pawn) UnPossess();
}

void AController::PawnDestroyed(APawn* DestroyedPawn) {
  if (DestroyedPawn && DestroyedPawn == Pawn) UnPossess();
}

// -- Each frame ---------------------------------------------------------------------------------

void AController::UpdatePawnRotation() {
  if (!Pawn) return;
  if (Focus && !Focus->IsPendingKillActor()) FocalPoint = Focus->Location;
  else Focus = nullptr;
  const FVector Eyes = Pawn->GetPawnViewLocation();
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

UBOOL AController::ConditionalInitialize() {
  if (bInitialized) return TRUE;
  if (IsPendingKillActor() || !IsReadyForInitialization()) return FALSE;
  bInitialized = 1;
  RemovePendingInitialization(this);
  eventInitializationComplete();
  return TRUE;
}

const TArray<AController*>& AController::GetControllerList(const UWorld* World) {
  auto Found = WorldControllers().find(World);
  return Found == WorldControllers().end() ? GNoControllers : Found->second.List;
}

void AController::AddPendingInitialization(AActor* Actor) {
  UWorld* World = Actor ? Actor->GetWorld() : nullptr;
  if (!World) return;
  std::vector<AActor*>& Pending = WorldControllers()[World].Pending;
  if (std::find(Pending.begin(), Pending.end(), Actor) == Pending.end()) Pending.push_back(Actor);
  EnsureInitHook();
}

void AController::RemovePendingInitialization(AActor* Actor) {
  for (auto& Entry : WorldControllers()) std::erase(Entry.second.Pending, Actor);
}

UBOOL AController::IsPendingInitialization(const AActor* Actor) {
  for (const auto& Entry : WorldControllers()) {
    if (std::find(Entry.second.Pending.begin(), Entry.second.Pending.end(), Actor) != Entry.second.Pending.end()) {
      return TRUE;
    }
  }
  return FALSE;
}

void AController::PreBeginPlay() {
  Super::PreBeginPlay();
  if (!bInitialized) AddPendingInitialization(this);
}

void AController::PostBeginPlay() {
  Super::PostBeginPlay();
  if (UWorld* World = GetWorld()) WorldControllers()[World].List.AddUniqueItem(this);
}

void AController::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  if (Pawn && !bIsPlayer) UpdatePawnRotation();
}

void AController::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  UnPossess();
  ForgetActor(this);
}

void AController::BeginDestroy() {
  ForgetActor(this);
  Super::BeginDestroy();
}

// -- AI -----------------------------------------------------------------------------------------

UBOOL AAIController::MoveToward(AActor* Target, const FVector& Point, FLOAT InAcceptRadius) {
  if (!Pawn) return FALSE;
  MoveTarget = Target;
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
  const UBOOL bBrake = Speed > 0.f && Square(Speed) >= 2.f * Pawn->AccelRate * Max(0.f, Distance);
  Pawn->Acceleration = bBrake ? FVector() : Direction.SafeNormal() * Pawn->AccelRate;
  FocalPoint = Destination;
}

void AAIController::TickSpecial(FLOAT DeltaSeconds) {
  UpdateAI(DeltaSeconds);
  Super::TickSpecial(DeltaSeconds);
}
