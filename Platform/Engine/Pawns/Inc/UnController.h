// Controllers: the actors that decide for a pawn (the player's input, an AI) and possess it.
//
// A new controller (and a new pawn) waits to be initialised: once a frame, until its initialisation
// pass (AActor::InitializeActor) succeeds, after which it is marked initialised and hears
// InitializationComplete. Controllers that begin play through the engine's default are listed
// in their world's controller list (GetControllerList).
#pragma once

#include "UnActor.h"

class APawn;
class APlayerReplicationInfo;
class UPhysicalMaterial;
class UPrimitiveComponent;

class AController : public AActor {
  DECLARE_CLASS(AController, AActor, 0, Engine)

public:
  APawn* Pawn = nullptr;
  // What it looks at: the actor, else the point.
  AActor* Focus = nullptr;
  FVector FocalPoint;
  // Controls a player (a person, or a bot standing in for one).
  BITFIELD bIsPlayer : 1 = 0;
  // Set once its readiness test passed.
  BITFIELD bInitialized : 1 = 0;
  BITFIELD bGodMode : 1 = 0;
  // The script state it is in (None: the class's own code, no state).
  FName StateName;
  // Its player's name, team and bot flag; none for a controller that plays no one.
  APlayerReplicationInfo* PlayerReplicationInfo = nullptr;

  AController();

  // -- Script states ----------------------------------------------------------------------------
  // Enters the named state; the state's own code is the script's, so only its name is kept here.
  virtual void GotoState(FName NewState);
  FName GetStateName() const { return StateName; }
  UBOOL IsInState(FName State) const { return StateName == State; }

  // -- Possession -------------------------------------------------------------------------------
  // Takes the pawn, letting go of the pawn held before and taking the pawn from its controller.
  virtual void Possess(APawn* InPawn, UBOOL bVehicleTransition = FALSE);
  virtual void UnPossess();
  // Its pawn died (the pawn's Died): it lets go of it.
  virtual void PawnDied(APawn* DeadPawn);
  // Its pawn is being destroyed.
  virtual void PawnDestroyed(APawn* DestroyedPawn);

  // -- Each frame -------------------------------------------------------------------------------
  // Turns the controller toward its focus and has the pawn face that way.
  virtual void UpdatePawnRotation();
  // Where it sees from: its pawn's eyes, else itself.
  virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

  // -- Initialisation ---------------------------------------------------------------------------
  // Tries the initialisation pass (AActor::InitializeActor) now; TRUE when the controller is
  // (now) initialised.
  UBOOL ConditionalInitialize();
  // Its own flag is what says it is initialised (a test or a record may set it directly).
  UBOOL IsActorInitialized() const override { return bInitialized; }
  void NotifyActorInitialized() override;
  // The controllers of a world that began play through AController::PostBeginPlay, in that order.
  static const TArray<AController*>& GetControllerList(const UWorld* World);
  // The actors whose readiness test the world asks once a frame: controllers and pawns, which are
  // then initialised, and any other actor listed here, which leaves the list once ready.
  static void AddPendingInitialization(AActor* Actor);
  static void RemovePendingInitialization(AActor* Actor);
  static UBOOL IsPendingInitialization(const AActor* Actor);

  void PreBeginPlay() override;
  void PostBeginPlay() override;
  void TickSpecial(FLOAT DeltaSeconds) override;
  void PostScriptDestroyed() override;
  void BeginDestroy() override;

  SCRIPT_EVENT(void, InitializationComplete, ())
  SCRIPT_EVENT(void, NotifyPossessed, (APawn * NewPawn))
  SCRIPT_EVENT(void, NotifyUnPossessed, (APawn * OldPawn))
  // It rides on a pawn that turned: NewRotation is where the turn takes it; the handler sets the
  // controller's rotation.
  SCRIPT_EVENT(void, UpdatePawnRotation, (FRotator NewRotation))
  // Its pawn landed on FloorActor (through FloorComponent, a surface of PhysMaterial), its feet at
  // FootLocation. TRUE when the controller dealt with it; else the pawn hears Landed.
  SCRIPT_EVENT(UBOOL, NotifyLanded,
               (FVector HitNormal, AActor* FloorActor, UPhysicalMaterial* PhysMaterial,
                UPrimitiveComponent* FloorComponent, FVector FootLocation))
};

// The controller of computer-driven pawns. The AI decides elsewhere (the game's AI classes
// override these hooks); the engine keeps where it is heading.
class AAIController : public AController {
  DECLARE_CLASS(AAIController, AController, 0, Engine)

public:
  // Where it is going: the actor, else the point.
  AActor* MoveTarget = nullptr;
  FVector Destination;
  // Seconds it has been trying to reach the destination.
  FLOAT MoveTimer = -1.f;

  // Heads for the actor (or the point when Target is null) at the pawn's speed: sets the pawn's
  // acceleration each frame until it is within AcceptRadius. FALSE without a pawn.
  virtual UBOOL MoveToward(AActor* Target, const FVector& Point = FVector(), FLOAT AcceptRadius = 16.f);
  virtual void StopMovement();
  // Whether the current move has arrived.
  UBOOL HasReachedDestination() const;

  // The per-frame decision before the pawn moves; the default heads for the move target.
  virtual void UpdateAI(FLOAT DeltaSeconds);

  void TickSpecial(FLOAT DeltaSeconds) override;

private:
  NOT_REFLECTED FLOAT AcceptRadius = 16.f;
  NOT_REFLECTED UBOOL bMoving = FALSE;
};
