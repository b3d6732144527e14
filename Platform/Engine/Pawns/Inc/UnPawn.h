// Pawns: the actors a controller possesses, colliding as an upright cylinder. A pawn walks, falls,
// flies and swims by its acceleration (which its controller sets), sees from its eye height,
// crouches by shrinking its cylinder, and has health.
#pragma once

#include "UnActor.h"

class AController;
class APlayerController;
class UCylinderComponent;
class UPrimitiveComponent;
class USkeletalMeshComponent;

class APawn : public AActor {
  DECLARE_CLASS(APawn, AActor, 0, Engine)

public:
  UCylinderComponent* CylinderComponent = nullptr;
  // The body it is drawn and animated as (its root motion moves the pawn); none by default.
  USkeletalMeshComponent* Mesh = nullptr;
  AController* Controller = nullptr;

  // -- Movement ---------------------------------------------------------------------------------
  // Top speeds by mode, and how fast acceleration may change the velocity.
  FLOAT GroundSpeed = 600.f;
  FLOAT WaterSpeed = 300.f;
  FLOAT AirSpeed = 600.f;
  FLOAT AccelRate = 2048.f;
  FLOAT JumpZ = 420.f;
  // Walking slows to this fraction of GroundSpeed while crouched.
  FLOAT CrouchedPct = 0.5f;
  // The fraction of GroundSpeed a slow move keeps.
  FLOAT WalkingPct = 0.5f;
  // Floors steeper than this (the normal's Z) cannot be walked on.
  FLOAT WalkableFloorZ = WALKABLE_FLOOR_Z;
  // How high a step walking climbs.
  FLOAT MaxStepHeight = 35.f;
  // The mode it walks in (and lands in).
  EPhysics WalkingPhysics = PHYS_Walking;

  // -- View -------------------------------------------------------------------------------------
  // The eyes above the location: standing, and now (crouching lowers it).
  FLOAT BaseEyeHeight = 64.f;
  FLOAT EyeHeight = 64.f;
  // The location's height before the last physics step, which eye-height smoothing follows.
  FLOAT OldZ = 0.f;

  // -- Crouching --------------------------------------------------------------------------------
  FLOAT CrouchHeight = 40.f;
  FLOAT CrouchRadius = 34.f;
  BITFIELD bCanCrouch : 1 = 1;
  BITFIELD bWantsToCrouch : 1 = 0;
  BITFIELD bIsCrouched : 1 = 0;
  // DesiredRotation is held (SetDesiredRotation with bLock) until released or reached.
  BITFIELD bDesiredRotationSet : 1 = 0;
  BITFIELD bLockDesiredRotation : 1 = 0;
  BITFIELD bUnlockWhenReached : 1 = 0;
  // Set once its readiness test passed (as controllers are).
  BITFIELD bInitialized : 1 = 0;
  // Moves on by itself while no controller has it; else it stops dead.
  BITFIELD bRunPhysicsWithNoController : 1 = 0;

  // -- Health -----------------------------------------------------------------------------------
  INT Health = 100;
  INT HealthMax = 100;

  APawn();

  // -- Controller -------------------------------------------------------------------------------
  // Called by the controller that takes this pawn (Possess), and when it lets go (UnPossess).
  virtual void PossessedBy(AController* C);
  virtual void UnPossessed();
  // The controller when it is a player's; null otherwise.
  APlayerController* GetPlayerController() const;
  UBOOL IsPlayerPawn() const;
  UBOOL IsHumanControlled() const { return GetPlayerController() != nullptr; }

  // -- View -------------------------------------------------------------------------------------
  // Where the pawn's eyes are and where they look.
  virtual FVector GetPawnViewLocation() const { return Location + FVector(0.f, 0.f, EyeHeight); }
  virtual FRotator GetViewRotation() const;
  // The controller's view becomes the pawn's facing (yaw only for walking pawns).
  virtual void FaceRotation(const FRotator& NewRotation, FLOAT DeltaTime);

  // -- Movement ---------------------------------------------------------------------------------
  // The speed the current mode allows.
  virtual FLOAT GetMaxSpeed() const;
  // Turns toward NewRotation at RotationRate. With bLock the pawn keeps turning there until
  // ResetDesiredRotation (or, with bUnlockWhenReached, until it gets there) whatever its
  // controller asks. InterpolationTime above zero sets the rate so that the turn takes that long.
  virtual void SetDesiredRotation(const FRotator& NewRotation, UBOOL bLock = FALSE, UBOOL bUnlockWhenReached = FALSE,
                                  FLOAT InterpolationTime = -1.f);
  void ResetDesiredRotation();
  UBOOL IsDesiredRotationLocked() const { return bDesiredRotationSet && bLockDesiredRotation; }
  UBOOL IsDesiredRotationInUse() const { return bDesiredRotationSet; }
  // Leaves the ground with JumpZ upwards; FALSE when not walking.
  virtual UBOOL DoJump();
  // The pawn leaves its floor: falling from now on, and the Falling event.
  virtual void StartFalling();
  // The floor it walked on (FloorComponent, when known) is gone: it falls, leaving its base.
  // The caller's step goes on, so no event is sent here.
  virtual void HandleLostFloor(UPrimitiveComponent* FloorComponent);
  // After each walking step of a mover, with how long that step counts for the pawn's floor
  // checks; the engine's own walking needs none.
  virtual void WalkingHook(FLOAT /*Value*/) {}
  // A turn locked until reached (bUnlockWhenReached) is released once the pawn faces that way.
  void CheckDesiredRotation();

  // -- Crouching --------------------------------------------------------------------------------
  // Shrinks the cylinder to the crouch size, keeping the feet where they are: StartCrouch(the
  // height lost). FALSE when it cannot crouch.
  virtual UBOOL Crouch();
  // Grows back when there is room: EndCrouch(the height gained). FALSE, staying crouched, when
  // something is in the way.
  virtual UBOOL UnCrouch();
  // Crouches or stands up as bWantsToCrouch asks (walking pawns only), once a frame.
  virtual void CheckCrouch();
  // The (radius, radius, half height) of the cylinder standing: the one before the crouch while
  // crouched; zero without a cylinder.
  FVector GetStandingCylinderExtent() const;

  // -- Health -----------------------------------------------------------------------------------
  UBOOL IsAliveAndWell() const { return Health > 0 && !IsPendingKillActor(); }
  // Takes the damage from Health; reaching zero calls Died once.
  virtual void TakeDamage(INT Damage, AController* InstigatedBy, const FVector& HitLocation, const FVector& Momentum);
  // The pawn died: the Died event, and its controller lets go of it.
  virtual void Died(AController* Killer, const FVector& HitLocation);
  // Died ran (once per pawn).
  UBOOL IsDying() const { return bDying; }
  // A pawn below the kill height dies there (once).
  void FellOutOfWorld() override;

  // -- Initialisation ---------------------------------------------------------------------------
  // Tries the initialisation pass (AActor::InitializeActor) now; TRUE when the pawn is (now)
  // initialised.
  UBOOL ConditionalInitialize();
  // Its own flag is what says it is initialised (a test or a record may set it directly).
  UBOOL IsActorInitialized() const override { return bInitialized; }
  void NotifyActorInitialized() override;

  // -- Engine hooks -----------------------------------------------------------------------------
  void PreBeginPlay() override;
  void BeginDestroy() override;
  void TickSpecial(FLOAT DeltaSeconds) override;
  void PerformPhysics(FLOAT DeltaSeconds) override;
  void ProcessLanded(const FVector& HitNormal, AActor* HitActor, FLOAT RemainingTime, INT Iterations) override;
  DWORD GetTraceKind(const UPrimitiveComponent* Primitive) const override;
  void PostScriptDestroyed() override;

  SCRIPT_EVENT(void, StartCrouch, (FLOAT HeightAdjust))
  SCRIPT_EVENT(void, EndCrouch, (FLOAT HeightAdjust))
  SCRIPT_EVENT(void, PawnDied, (AController * Killer, FVector HitLocation))
  SCRIPT_EVENT(void, TakenDamage, (INT Damage, AController* InstigatedBy))
  SCRIPT_EVENT(void, InitializationComplete, ())

  // -- Placed AI pawns --------------------------------------------------------------------------
  // The controller a placed pawn is given as it begins play when it has none (null: none).
  UClass* ControllerClass = nullptr;
  // Spawns a ControllerClass controller at the pawn and has it possess the pawn; nothing without a
  // class or with a controller already.
  virtual void SpawnDefaultController();
  void PostBeginPlay() override;

  // Game additions (Engine/).
  // Its id for the AI: drawn once, when it is made with authority, from a process-wide counter,
  // and registered with the engine's pawn collection.
  INT mPawnId = 0;
  void PostInitProperties() override;
  // Out of the engine's pawn collection (when it holds this pawn): once destroyed or collected.
  void LeavePawnCollection();

protected:
  // Walking: acceleration drives the velocity on the floor, capped at the mode's speed; no floor
  // below starts a fall.
  virtual void PhysWalking(FLOAT DeltaSeconds);
  void PhysicsRotation(FLOAT DeltaSeconds) override;
  // Velocity toward Acceleration at AccelRate, braking (with bBrake) when there is none.
  virtual void CalcVelocity(FLOAT DeltaSeconds, FLOAT MaxSpeed, FLOAT Friction, UBOOL bBrake = TRUE);

private:
  NOT_REFLECTED UBOOL bDying = FALSE;
  // The cylinder before the crouch.
  NOT_REFLECTED FLOAT StandingRadius = 0.f;
  NOT_REFLECTED FLOAT StandingHeight = 0.f;

public:
  // Game additions.
  // "SHOW ORIENTATION": the pawn's orientation is drawn.
  NOT_REFLECTED UBOOL bDebugShowOrientation = FALSE;
};
