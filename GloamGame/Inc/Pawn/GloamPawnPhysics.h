// The game's own mover for its pawns (AGloamPawn and below): walking, falling, flying, driven,
// push-through and waiting for streaming. The velocity of a step comes from the pawn's velocity
// hook; the mover sweeps the pawn through the collision it can reach in the step (a pawn collision
// cache, built once per step), then commits the result to the pawn with the engine's notifications.
//
// Every call builds a move context on the stack and keeps its temporary arrays on the calling
// thread's memory stack (a mark per call); nothing is kept between calls but what the pawn holds.
// Game thread only.
#pragma once

#include "GloamPawnCollisionCache.h"
#include "UnRotator.h"
#include "UnString.h"

class AGloamPawn;
class AGloamPawn_Hero;
struct FGloamSupportProbe;

// Move-context flags.
inline constexpr DWORD PMF_CollideActors = 0x1;
inline constexpr DWORD PMF_CollideWorld = 0x2;
inline constexpr DWORD PMF_OnFloor = 0x8;           // the floor hit is valid
inline constexpr DWORD PMF_FloorChanged = 0x10;     // the commit updates the base and physics mode
inline constexpr DWORD PMF_WaitDone = 0x20;         // the wait step may end
inline constexpr DWORD PMF_SnapToFloor = 0x40;      // snap to the floor when the wait step ends
inline constexpr DWORD PMF_RootMotion = 0x80;       // root motion drives the velocity
inline constexpr DWORD PMF_RootMotionVelocity = 0x100;
inline constexpr DWORD PMF_RootMotionAccel = 0x200;
inline constexpr DWORD PMF_RootMotionRotation = 0x400;
inline constexpr DWORD PMF_Stuck = 0x800;           // a sweep started inside geometry
inline constexpr DWORD PMF_MoveSmooth = 0x1000;
inline constexpr DWORD PMF_Hero = 0x2000;
inline constexpr DWORD PMF_FloorSupport = 0x4000;   // the pawn uses floor-support logic
inline constexpr DWORD PMF_NoSupportProbes = 0x8000;
inline constexpr DWORD PMF_SteppedUp = 0x10000;      // a walking step climbed a step

// The mover's constants.
inline constexpr FLOAT PAWNMOVE_NegligibleComponent = 0.0001f;
inline constexpr FLOAT PAWNMOVE_NormalizeFloor = 1e-8f;
inline constexpr FLOAT PAWNMOVE_Skin = 0.1f;
inline constexpr FLOAT PAWNMOVE_DestinationNudge = 0.1f;
inline constexpr INT PAWNMOVE_DestinationTries = 5;
inline constexpr FLOAT PAWNMOVE_SweptBoxMargin = 10.f;
inline constexpr FLOAT PAWNMOVE_CeilingZ = -0.99f;
inline constexpr FLOAT PAWNMOVE_FlatFloorZ = 0.9999f;
inline constexpr FLOAT PAWNMOVE_MaxStepDown = 20.f;
inline constexpr INT PAWNMOVE_MaxBlockingHits = 4;
inline constexpr INT PAWNMOVE_MaxTouches = 24;

// One hit, as the steps keep them.
struct FPawnMoveHit {
  // Carried over from the check result.
  AActor* Actor = nullptr;
  // The swept box's centre at contact.
  FVector Location;
  FVector Normal;
  // Fraction of the sweep; 0 when it started inside geometry.
  FLOAT Time = 1.f;
  UPrimitiveComponent* Component = nullptr;
  UPhysicalMaterial* PhysMaterial = nullptr;
  FName BoneName;
  // The cache's record of what was hit; null for hits found outside a cache.
  FPawnCollisionShape* Shape = nullptr;

  FPawnMoveHit() = default;
  explicit FPawnMoveHit(const FCheckResult& Hit);
  // Back to a check result, for the engine's notifications.
  FCheckResult ToCheckResult() const;
  UBOOL CanStepUpOn() const { return !Shape || Shape->CanStepUpOn(); }
  // A hit without a record, or without an actor, may serve as a floor.
  UBOOL CanBeFloor() const { return !Shape || !Actor || Shape->CanBeFloor(); }
};

struct FPawnMoveContext {
  AGloamPawn* Pawn = nullptr;
  // The mode being simulated; the mode taken on landing; the hero's requested mode.
  INT Mode = 0;
  BYTE LandingMode = 0;
  INT RequestedMode = 16;
  FLOAT TimeStep = 1.f / 30.f;
  FVector StartLocation;
  FRotator StartRotation;
  FVector Location;
  FRotator Rotation;
  FVector StepVelocity;
  // (radius, radius, half height) of the collision cylinder.
  FVector Extent;
  FPawnMoveHit FloorHit;
  FPawnMoveHit StuckHit;
  FPawnCollisionCache Cache;
  FPawnMoveHit BlockingHits[PAWNMOVE_MaxBlockingHits];
  INT NumBlockingHits = 0;
  FPawnMoveHit Touches[PAWNMOVE_MaxTouches];
  INT NumTouches = 0;
  FLOAT WalkableFloorZ = 0.7f;
  FLOAT StepUpHeight = 0.f;
  FLOAT StepDownHeight = 0.f;
  FLOAT MinMove = 0.f;
  FLOAT GravityZ = 0.f;
  FLOAT TimeScale = 1.f;
  BYTE Channel = COLLISIONCHANNEL_None;
  // The hero's floor support.
  const FGloamSupportProbe* SupportProbes = nullptr;
  INT NumSupportProbes = 0;
  FLOAT SupportGraceTime = 0.f;
  FLOAT MinSupportWeight = 0.f;
  FLOAT UnsupportedTime = 0.f;
  DWORD Flags = 0;

  UBOOL HasFlag(DWORD Flag) const { return (Flags & Flag) != 0; }
  UBOOL IsOnFloor() const { return HasFlag(PMF_OnFloor); }
  UBOOL IsStuck() const { return HasFlag(PMF_Stuck); }
  UBOOL IsWalkable(const FVector& Normal) const { return Normal.Z >= WalkableFloorZ; }
  AGloamPawn_Hero* GetHero() const;
  // Appends to the blocking hits; recordings past the fourth are dropped.
  void AddBlockingHit(const FPawnMoveHit& Hit);
  void AddTouch(const FPawnMoveHit& Hit);
};

// -- Move context and primitives ----------------------------------------------------------------

void InitPawnMoveContext(FPawnMoveContext& Context, AGloamPawn* Pawn);
// Root-motion flags from the pawn mesh's settings.
void UpdateRootMotionFlags(FPawnMoveContext& Context);
// Floor seeding: a pawn on a base counts as on its floor.
void SeedFloorFromBase(FPawnMoveContext& Context);
// The step's collision cache for a swept box given by its corners (relative to nothing: world).
void BuildStepCollisionCache(FPawnMoveContext& Context, const FBox& SweptBox);
void UpdateStepRotation(FPawnMoveContext& Context);
// Sweeps by Delta; TRUE when something was hit (Hit). Delta keeps the distance not moved.
UBOOL SweepMove(FPawnMoveContext& Context, FVector& Delta, FPawnMoveHit& Hit);
// The destination Location + Move, nudged out of overlaps at most Tries times; FALSE when none is
// free. Move is the nudged move on success.
UBOOL ResolveDestinationOverlap(FPawnMoveContext& Context, FVector& Move, FLOAT Nudge, INT Tries);
UBOOL SlideAlongWalls(FPawnMoveContext& Context, FVector& Delta, FPawnMoveHit& Hit, UBOOL bHit);
UBOOL StepUp(FPawnMoveContext& Context, FVector& Delta);
// The best (most floor-like) of the slide's blocking hits; FALSE when neither sweep hit.
UBOOL SlideAlongSlope(FPawnMoveContext& Context, FVector& Delta, const FPawnMoveHit& SlopeHit, FPawnMoveHit& BestHit);
UBOOL StepDownToFloor(FPawnMoveContext& Context, const FVector& Direction);
void GatherTouches(FPawnMoveContext& Context);
// FALSE when what rides on the pawn could not follow; the pawn is then where it was.
UBOOL CommitMove(FPawnMoveContext& Context);
void NotifyBlockingHits(FPawnMoveContext& Context);
void NotifyTouches(FPawnMoveContext& Context);
// Moves a pawn that stands inside geometry out of it; TRUE when it was moved to a free spot.
UBOOL FindFreeSpot(AGloamPawn* Pawn);

// -- Swept boxes --------------------------------------------------------------------------------

FBox GetWalkingSweptBox(const FPawnMoveContext& Context, const FVector& Delta);
FBox GetFallingSweptBox(const FPawnMoveContext& Context, const FVector& Delta);
FBox GetFlyingSweptBox(const FPawnMoveContext& Context, const FVector& Delta, UBOOL bFlying);

// -- Movement modes -----------------------------------------------------------------------------

// One frame of movement for the pawn (its physics virtual calls it).
void PerformPawnPhysics(AGloamPawn* Pawn, FLOAT DeltaSeconds);
// One walking move by a world-space delta toward a rotation; TRUE when the pawn did not move.
UBOOL MoveSmoothWalking(AGloamPawn* Pawn, const FVector& Delta, const FRotator& NewRotation);
// Whether the mover runs the mode (else the engine's pawn physics does).
UBOOL IsPawnMoverMode(INT Mode);

// The steps, for the entry and for tests.
void WalkStep(FPawnMoveContext& Context);
UBOOL CheckFloorSupport(FPawnMoveContext& Context, UBOOL bProbe, UBOOL& bOutProbed);
UBOOL PushOffLedge(FPawnMoveContext& Context, UBOOL bProbed);
// TRUE on a landing.
UBOOL FallStep(FPawnMoveContext& Context);
void WalkingStep(FPawnMoveContext& Context);
// TRUE on a landing, with LandingHit.
UBOOL FallingStep(FPawnMoveContext& Context, FPawnMoveHit& LandingHit);
void FlyingStep(FPawnMoveContext& Context);
void DrivenStep(FPawnMoveContext& Context);
void PushThroughStep(FPawnMoveContext& Context);
void WaitStep(FPawnMoveContext& Context);
// The wait step of a hero not in the world yet, outside its physics (at begin play and before each
// frame's physics): once its levels are in, it takes its requested mode and is placed.
void RunHeroWaitStep(AGloamPawn_Hero* Hero);

// Game-wide: while on, the hero's default locomotion scales its movement by the hero's speed modifier.
extern UBOOL bPawnSpeedModifierMovement;

// "<pawn>: <physics mode> at (x, y, z)", for the log and the debug command.
FString DescribePawnMovement(const APawn* Pawn);
