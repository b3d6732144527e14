// Pawns.
#include "UnPawn.h"

#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

// The body a controller drives. Each tick PerformPhysics picks the movement for the Physics mode
// and then turns the pawn towards DesiredRotation, while TickSpecial brings the crouch state in
// line with bWantsToCrouch. Health runs from TakeDamage to Died, which tells the controller.
IMPLEMENT_CLASS(APawn) {
  PROPERTY(CylinderComponent, CPF_Edit | CPF_EditConst);
  PROPERTY(Mesh, CPF_Edit | CPF_EditConst);
  PROPERTY(Controller);
  PROPERTY(GroundSpeed, CPF_Edit);
  PROPERTY(WaterSpeed, CPF_Edit);
  PROPERTY(AirSpeed, CPF_Edit);
  PROPERTY(AccelRate, CPF_Edit);
  PROPERTY(JumpZ, CPF_Edit);
  PROPERTY(CrouchedPct, CPF_Edit);
  PROPERTY(WalkingPct, CPF_Edit);
  PROPERTY(WalkableFloorZ, CPF_Edit);
  PROPERTY(MaxStepHeight, CPF_Edit);
  PROPERTY(WalkingPhysics, CPF_Edit);
  PROPERTY(BaseEyeHeight, CPF_Edit);
  PROPERTY(EyeHeight);
  PROPERTY(OldZ, CPF_Transient);
  PROPERTY(CrouchHeight, CPF_Edit);
  PROPERTY(CrouchRadius, CPF_Edit);
  PROPERTY_BOOL(bCanCrouch, CPF_Edit);
  PROPERTY_BOOL(bWantsToCrouch);
  PROPERTY_BOOL(bIsCrouched);
  PROPERTY_BOOL(bDesiredRotationSet);
  PROPERTY_BOOL(bLockDesiredRotation);
  PROPERTY_BOOL(bUnlockWhenReached);
  PROPERTY_BOOL(bInitialized);
  PROPERTY_BOOL(bRunPhysicsWithNoController, CPF_Edit);
  PROPERTY(Health, CPF_Edit);
  PROPERTY(HealthMax, CPF_Edit);
  PROPERTY_CLASS(ControllerClass, AController, CPF_Edit);
  // Game additions.
  PROPERTY(mPawnId, CPF_Transient);
}

APawn::APawn() {
  // This one cylinder is both a listed component and the collision shape. Crouch and UnCrouch
  // resize it in place.
  CylinderComponent = CreateComponent<UCylinderComponent>(TEXT("CollisionCylinder"));
  // A person's size; crouching halves it.
  CylinderComponent->CollisionRadius = 34.f;
  // The height counts from the centre to one end, which is why Crouch lowers the centre by the
  // whole difference in height to keep the feet still.
  CylinderComponent->CollisionHeight = 78.f;
  Components.AddItem(CylinderComponent);
  CollisionComponent = CylinderComponent;
  bCollideActors = 1;
  bCollideWorld = 1;
  bBlockActors = 1;
  bProjTarget = 1;
  bCollideWhenPlacing = 1;
  bRotateToDesired = 1;
  // Pawns are not steps or floors for other pawns' movers.
  bCanStepUpOn = 0;
  RotationRate = FRotator(20000, 20000, 20000);
}

// -- Controller ---------------------------------------------------------------------------------

void APawn::PossessedBy(AController* C) { Controller = C; }

void APawn::UnPossessed() { Controller = nullptr; }

APlayerController* APawn::GetPlayerController() const { return Cast<APlayerController>(Controller); }

UBOOL APawn::IsPlayerPawn() const { return Controller && Controller->bIsPlayer; }

// -- View ---------------------------------------------------------------------------------------

FRotator APawn::GetViewRotation() const { return Controller ? Controller->Rotation : Rotation; }

// Turns at once, not at RotationRate. A locked desired rotation wins over the view.
void APawn::FaceRotation(const FRotator& NewRotation, FLOAT /*DeltaTime*/) {
  if (IsDesiredRotationLocked()) return;
  FRotator Facing = NewRotation;
  // Standing pawns stay upright whatever the view's pitch.
  if (Physics == PHYS_Walking || Physics == PHYS_Falling || Physics == PHYS_None) {
    Facing.Pitch = 0;
    Facing.Roll = 0;
  }
  if (Facing != Rotation) SetRotation(Facing);
  // The target follows the actual facing, so no turn towards an older target is left pending.
  DesiredRotation = Rotation;
}

// -- Movement -----------------------------------------------------------------------------------

FLOAT APawn::GetMaxSpeed() const {
  switch (Physics) {
    case PHYS_Walking:
      // CrouchedPct is a factor and counts only while walking: a GroundSpeed of 400 with 0.5 gives
      // 200.
      return bIsCrouched ? GroundSpeed * CrouchedPct : GroundSpeed;
    case PHYS_Swimming:
      return WaterSpeed;
    default:
      return AirSpeed;
  }
}

void APawn::SetDesiredRotation(const FRotator& NewRotation, UBOOL bLock, UBOOL bInUnlockWhenReached,
                               FLOAT InterpolationTime) {
  // A locked turn is not overridden by an ordinary one.
  if (IsDesiredRotationLocked() && !bLock) return;
  if (InterpolationTime > 0.f) {
    // Normalizing takes the short way round: yaw 60000 to 1000 is a turn of 6536, not -59000. Over
    // 2 seconds that makes a yaw rate of 3268, and each axis gets its own rate so that they arrive
    // together.
    const FRotator Delta = (NewRotation - Rotation).GetNormalized();
    RotationRate = FRotator(appTrunc(Abs((FLOAT)Delta.Pitch) / InterpolationTime),
                            appTrunc(Abs((FLOAT)Delta.Yaw) / InterpolationTime),
                            appTrunc(Abs((FLOAT)Delta.Roll) / InterpolationTime));
  }
  DesiredRotation = NewRotation;
  bDesiredRotationSet = 1;
  bLockDesiredRotation = bLock ? 1 : 0;
  bUnlockWhenReached = bInUnlockWhenReached ? 1 : 0;
}

// Clears the flags only; DesiredRotation keeps its value.
void APawn::ResetDesiredRotation() {
  bDesiredRotationSet = 0;
  bLockDesiredRotation = 0;
  bUnlockWhenReached = 0;
}

UBOOL APawn::DoJump() {
  // Only a walking pawn can jump, so a second call in the air does nothing and returns FALSE.
  if (Physics != PHYS_Walking) return FALSE;
  Velocity.Z = JumpZ;
  SetPhysics(PHYS_Falling);
  return TRUE;
}

void APawn::StartFalling() {
  SetPhysics(PHYS_Falling);
  // The event is sent only if the pawn survived the change of physics and is listening for it.
  if (!IsPendingKillActor() && IsProbing(NAME_Falling)) eventFalling();
}

// A walking pawn starts to fall here without the Falling event that StartFalling sends. In other
// modes it only lets go of its base, unless it is hard attached.
void APawn::HandleLostFloor(UPrimitiveComponent* /*FloorComponent*/) {
  if (Physics == PHYS_Walking) SetPhysics(PHYS_Falling);
  else if (Base && !bHardAttach) SetBase(nullptr, FVector(0.f, 0.f, 1.f));
}

void APawn::CheckDesiredRotation() {
  // The match has to be exact on all three axes before the lock is released.
  if (bDesiredRotationSet && bUnlockWhenReached && Rotation == DesiredRotation) ResetDesiredRotation();
}

// Turns Acceleration into a new Velocity. With no acceleration and no bBrake the velocity is kept
// as it is, and MaxSpeed is applied only while accelerating.
void APawn::CalcVelocity(FLOAT DeltaSeconds, FLOAT MaxSpeed, FLOAT Friction, UBOOL bBrake) {
  FVector Accel = Acceleration;
  if (Physics == PHYS_Walking) Accel.Z = 0.f;
  if (Accel.SizeSquared() > Square(AccelRate)) Accel = Accel.SafeNormal() * AccelRate;
  if (Accel.IsNearlyZero()) {
    if (!bBrake) return;
    // Braking: lose speed at the acceleration rate, never turning round.
    const FLOAT Speed = Velocity.Size();
    // At speed 400, AccelRate 2000 and no friction, 0.1 seconds leaves 200. After 0.25 seconds the
    // sum would be -100, and Max stops it at 0 so the pawn does not run backwards.
    const FLOAT NewSpeed = Max(0.f, Speed - (AccelRate + Friction * Speed) * DeltaSeconds);
    // Scaling keeps the direction; the test avoids a division by zero when standing still.
    Velocity = Speed > 0.f ? Velocity * (NewSpeed / Speed) : FVector();
    return;
  }
  Velocity += Accel * DeltaSeconds;
  if (Velocity.SizeSquared() > Square(MaxSpeed)) Velocity = Velocity.SafeNormal() * MaxSpeed;
}

void APawn::PerformPhysics(FLOAT DeltaSeconds) {
  switch (Physics) {
    case PHYS_Walking:
      PhysWalking(DeltaSeconds);
      break;
    case PHYS_Flying:
    case PHYS_Swimming:
      CalcVelocity(DeltaSeconds, GetMaxSpeed(), 0.f);
      if (!Velocity.IsZero()) MoveSmooth(Velocity * DeltaSeconds);
      break;
    default:
      // Other modes, falling among them, are left wholly to the base class, so the turning and the
      // flag reset below are skipped for them.
      Super::PerformPhysics(DeltaSeconds);
      return;
  }
  // Moving can destroy the pawn, so this is checked before it is touched again.
  if (IsPendingKillActor()) return;
  if (bRotateToDesired) PhysicsRotation(DeltaSeconds);
  bJustTeleported = 0;
}

// One walking step: move flat, climb or slide if blocked, then settle on the floor or start to
// fall.
void APawn::PhysWalking(FLOAT DeltaSeconds) {
  UWorld* World = GetWorld();
  if (!World || DeltaSeconds <= 0.f) return;
  // Height is handled by the step and the floor check below, not by velocity.
  Velocity.Z = 0.f;
  CalcVelocity(DeltaSeconds, GetMaxSpeed(), 0.f);
  const FVector Delta = Velocity * DeltaSeconds;
  if (!Delta.IsNearlyZero()) {
    FCheckResult Hit(1.f);
    World->MoveActor(this, Delta, Rotation, 0, Hit);
    // The move may have destroyed the pawn or switched its physics; the rest is valid only for one
    // still walking.
    if (IsPendingKillActor() || Physics != PHYS_Walking) return;
    if (Hit.Time < 1.f) {
      // A step: up, on with what is left, down again; else slide along what stopped it.
      const FVector Rest = Delta * (1.f - Hit.Time);
      const FVector Before = Location;
      FCheckResult Up(1.f), On(1.f);
      // The pawn is not brought down again right here; the floor check at the end lowers it onto
      // the step.
      World->MoveActor(this, FVector(0.f, 0.f, MaxStepHeight), Rotation, 0, Up);
      World->MoveActor(this, Rest, Rotation, 0, On);
      if (IsPendingKillActor()) return;
      // Hardly any ground gained even from the raised position means a wall and not a step, so the
      // rise is undone before sliding.
      if (On.Time < 1.f && (Location - Before).Size2D() < KINDA_SMALL_NUMBER) {
        FCheckResult Back(1.f);
        World->MoveActor(this, Before - Location, Rotation, 0, Back);
        // Takes out the part of the move that goes into the surface. A rest of (7, 7, 0) against a
        // normal of (-1, 0, 0) leaves (0, 7, 0).
        const FVector Slide = Rest - Hit.Normal * (Rest | Hit.Normal);
        if (!Slide.IsNearlyZero()) MoveSmooth(FVector(Slide.X, Slide.Y, 0.f));
      }
    }
  }
  if (IsPendingKillActor() || Physics != PHYS_Walking) return;

  // Keep to the floor: down to it within a step, or fall when there is none.
  const FVector Extent = GetCylinderExtent();
  FCheckResult Floor(1.f);
  // Reaches past a full step's rise, so a pawn raised above still finds the floor it came from.
  // With a MaxStepHeight of 35 it looks 39 down.
  const FVector Down(0.f, 0.f, -(MaxStepHeight + 4.f));
  // A TRUE result means nothing was hit. A floor too steep counts as none: with WalkableFloorZ at
  // 0.7, a normal Z of 0.6 makes the pawn fall.
  if (World->SingleLineCheck(Floor, this, Location + Down, Location, TRACE_AllBlocking, Extent) ||
      Floor.Normal.Z < WalkableFloorZ) {
    StartFalling();
    return;
  }
  FCheckResult Settle(1.f);
  // Floor.Time scales the probe to the real gap: 0.1 of 39 lowers the pawn by 3.9.
  World->MoveActor(this, Down * Floor.Time, Rotation, 0, Settle);
  if (Floor.Actor != Base) SetBase(Floor.Actor, Floor.Normal);
}

void APawn::PhysicsRotation(FLOAT DeltaSeconds) {
  Super::PhysicsRotation(DeltaSeconds);
  // Runs after the turn, so a target reached in this tick is unlocked in this tick.
  CheckDesiredRotation();
}

void APawn::ProcessLanded(const FVector& HitNormal, AActor* HitActor, FLOAT /*RemainingTime*/, INT /*Iterations*/) {
  // Sent while the pawn is still falling, so the handler sees the speed of the impact. If the
  // handler destroys the pawn or changes its physics, the switch to walking is dropped.
  eventLanded(HitNormal, HitActor);
  if (IsPendingKillActor() || Physics != PHYS_Falling) return;
  Velocity.Z = 0.f;
  SetPhysics(PHYS_Walking, HitActor, HitNormal);
}

// -- Crouching ----------------------------------------------------------------------------------

UBOOL APawn::Crouch() {
  if (bIsCrouched || !bCanCrouch || !CylinderComponent) return FALSE;
  const FLOAT OldHeight = CylinderComponent->CollisionHeight;
  // With a standing height of 78 and a CrouchHeight of 40 this is 38: the cylinder loses 38 at
  // each end, and the centre drops by 38.
  const FLOAT HeightAdjust = OldHeight - CrouchHeight;
  // Crouching never makes the pawn taller.
  if (HeightAdjust <= 0.f) return FALSE;
  // Saved before the resize, as UnCrouch and GetStandingCylinderExtent need the standing size
  // later.
  StandingRadius = CylinderComponent->CollisionRadius;
  StandingHeight = OldHeight;
  CylinderComponent->SetCylinderSize(CrouchRadius, CrouchHeight);
  // Feet stay where they were.
  if (UWorld* World = GetWorld()) World->FarMoveActor(this, Location - FVector(0.f, 0.f, HeightAdjust), FALSE, TRUE);
  bIsCrouched = 1;
  EyeHeight = Max(0.f, EyeHeight - HeightAdjust);
  eventStartCrouch(HeightAdjust);
  return TRUE;
}

// Returns FALSE and stays crouched when there is no room to stand. CheckCrouch tries again on each
// tick while crouching is not wanted.
UBOOL APawn::UnCrouch() {
  if (!bIsCrouched || !CylinderComponent) return FALSE;
  const FLOAT HeightAdjust = StandingHeight - CylinderComponent->CollisionHeight;
  const FVector Standing = Location + FVector(0.f, 0.f, HeightAdjust);
  if (UWorld* World = GetWorld()) {
    FCheckResult Hit(1.f);
    // The room above the crouched cylinder (TRUE means clear); the floor it stands on does not count.
    const FLOAT FloorGap = Min(1.f, StandingHeight * 0.5f);
    // Raising the centre and shortening the box by the same gap keeps the top in place and lifts
    // only the bottom. At height 78 with a gap of 1, the box spans -76 to +78 around the standing
    // centre.
    if (!World->PointCheck(Hit, Standing + FVector(0.f, 0.f, FloorGap),
                           FVector(StandingRadius, StandingRadius, StandingHeight - FloorGap), TRACE_AllBlocking,
                           this)) {
      return FALSE;
    }
  }
  CylinderComponent->SetCylinderSize(StandingRadius, StandingHeight);
  if (UWorld* World = GetWorld()) World->FarMoveActor(this, Standing, FALSE, TRUE);
  bIsCrouched = 0;
  // Set afresh and not added back, because Crouch may have cut the eye height off at 0.
  EyeHeight = BaseEyeHeight;
  eventEndCrouch(HeightAdjust);
  return TRUE;
}

// Gives the standing size even while the cylinder itself is crouched.
FVector APawn::GetStandingCylinderExtent() const {
  if (bIsCrouched) return FVector(StandingRadius, StandingRadius, StandingHeight);
  return CylinderComponent ? CylinderComponent->GetExtent() : FVector();
}

// Crouching starts only while walking, but standing up is tried in any physics mode.
void APawn::CheckCrouch() {
  if (bWantsToCrouch && !bIsCrouched && Physics == PHYS_Walking) Crouch();
  else if (!bWantsToCrouch && bIsCrouched) UnCrouch();
}

// -- Health -------------------------------------------------------------------------------------

void APawn::TakeDamage(INT Damage, AController* InstigatedBy, const FVector& HitLocation, const FVector& Momentum) {
  // A pawn with no health left takes no more damage, push or events.
  if (Damage <= 0 || Health <= 0 || IsPendingKillActor()) return;
  Health -= Damage;
  // Walking has to end before the push is added, since PhysWalking sets Velocity.Z to 0 and the
  // lift would be lost.
  if (Physics == PHYS_Walking && Momentum.Z > 0.f) SetPhysics(PHYS_Falling);
  Velocity += Momentum;
  eventTakenDamage(Damage, InstigatedBy);
  // Health is read again after the event, so a handler that restores it prevents the death.
  if (Health <= 0) Died(InstigatedBy, HitLocation);
}

void APawn::Died(AController* Killer, const FVector& HitLocation) {
  if (bDying) return;
  // Set before the event and the controller call, so a handler that leads back here returns at
  // once.
  bDying = TRUE;
  // A pawn that dies with 100 health left, as by falling out of the world, ends at 0; one at -20
  // stays there.
  Health = Min(Health, 0);
  eventPawnDied(Killer, HitLocation);
  if (Controller) Controller->PawnDied(this);
}

// -- Initialisation -----------------------------------------------------------------------------

UBOOL APawn::ConditionalInitialize() { return InitializeActor(); }

void APawn::NotifyActorInitialized() {
  Super::NotifyActorInitialized();
  // The flag is set and the pending entry removed before the event, so handlers see a pawn that is
  // fully initialized.
  bInitialized = 1;
  AController::RemovePendingInitialization(this);
  eventInitializationComplete();
}

// -- Engine hooks -------------------------------------------------------------------------------

void APawn::PreBeginPlay() {
  Super::PreBeginPlay();
  // It faces the way it was placed or spawned until someone turns it.
  if (!bDesiredRotationSet) DesiredRotation = Rotation;
  // Whatever is added here must come off again: on initialization, on destruction in play, or at
  // the latest in BeginDestroy.
  if (!bInitialized) AController::AddPendingInitialization(this);
}

// A placed AI pawn gets its controller once it is in play.
void APawn::PostBeginPlay() {
  Super::PostBeginPlay();
  SpawnDefaultController();
}

void APawn::SpawnDefaultController() {
  UWorld* World = GetWorld();
  // A controller that is already there is kept, and a pawn without a ControllerClass simply stays
  // without one.
  if (Controller || !ControllerClass || !World || IsPendingKillActor()) return;
  AController* NewController = Cast<AController>(World->SpawnActor(ControllerClass, NAME_None, Location, Rotation));
  if (NewController) NewController->Possess(this);
}

void APawn::BeginDestroy() {
  // The same clean-up as in PostScriptDestroyed, repeated for a pawn that did not pass through
  // there.
  AController::RemovePendingInitialization(this);
  LeavePawnCollection();
  Super::BeginDestroy();
}

void APawn::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  CheckCrouch();
}

DWORD APawn::GetTraceKind(const UPrimitiveComponent* /*Primitive*/) const { return TRACE_Pawns; }

void APawn::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  AController::RemovePendingInitialization(this);
  LeavePawnCollection();
  // The controller may have moved on to another pawn; it is told only if it still holds this one.
  if (Controller && Controller->Pawn == this) Controller->PawnDestroyed(this);
  Controller = nullptr;
}

void APawn::FellOutOfWorld() {
  // Counts as a death without a killer.
  if (!bDying) Died(nullptr, Location);
}
