// Actors: placement, bases, physics modes and the engine's simple physics steps.
#include "UnActor.h"

#include "FMemStack.h"
#include "UnClass.h"
#include "UnCollisionHash.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// ----------------------------------------------------------------------------------------------
// Placement.

UBOOL AActor::SetLocation(const FVector& NewLocation) {
  // In a world FarMoveActor does the move and its result is returned; without one the location is
  // simply stored.
  if (UWorld* World = GetWorld()) return World->FarMoveActor(this, NewLocation);
  Location = NewLocation;
  return TRUE;
}

UBOOL AActor::SetRotation(const FRotator& NewRotation) {
  UWorld* World = GetWorld();
  if (!World) {
    Rotation = NewRotation;
    return TRUE;
  }
  FCheckResult Hit(1.f);
  // A turn is a move of zero length, so it goes through MoveActor like any other.
  return World->MoveActor(this, FVector(), NewRotation, 0, Hit);
}

UBOOL AActor::TeleportTo(const FVector& DestLocation, const FRotator& DestRotation, UBOOL bNoCheck) {
  UWorld* World = GetWorld();
  if (!World) {
    Location = DestLocation;
    Rotation = DestRotation;
    return TRUE;
  }
  const FRotator OldRotation = Rotation;
  // Turned first, so that what rides on it arrives turned too.
  Rotation = DestRotation;
  if (!World->FarMoveActor(this, DestLocation, FALSE, bNoCheck)) {
    // A refused move must not leave the actor with the new facing at the old place.
    Rotation = OldRotation;
    return FALSE;
  }
  // Stays set until PerformPhysics clears it at the end of a step.
  bJustTeleported = 1;
  return TRUE;
}

// Returns TRUE when something stopped the first move, even if the slide then covered the rest. A
// clear move, a missing world or an actor destroyed on the way gives FALSE.
UBOOL AActor::MoveSmooth(const FVector& Delta) {
  UWorld* World = GetWorld();
  if (!World) return FALSE;
  FCheckResult Hit(1.f);
  World->MoveActor(this, Delta, Rotation, 0, Hit);
  if (Hit.Time >= 1.f || IsPendingKillActor()) return FALSE;

  // Slide along what stopped it with what is left of the move.
  const FVector FirstNormal = Hit.Normal;
  // Hit.Time is the fraction travelled: a Delta of (100, 0, 0) stopped at 0.25 leaves (75, 0, 0).
  const FVector Rest = Delta * (1.f - Hit.Time);
  // Removes the part that runs into the wall. With that rest and a normal of (-0.6, 0.8, 0) the
  // dot product is -45, so the slide is (48, 36, 0).
  FVector Slide = Rest - FirstNormal * (Rest | FirstNormal);
  // A head-on hit leaves no slide, and a slide that does not lead forward is dropped; both end the
  // move here.
  if ((Slide | Delta) <= 0.f || Slide.IsNearlyZero()) return TRUE;
  World->MoveActor(this, Slide, Rotation, 0, Hit);
  if (Hit.Time >= 1.f || IsPendingKillActor()) return TRUE;

  // A second wall: go on along the crease of the two, when that still leads forward.
  const FVector Crease = (FirstNormal ^ Hit.Normal).SafeNormal();
  // Parallel walls have no crease to follow.
  if (Crease.IsZero()) return TRUE;
  // The rest of the slide is projected on the crease. The crease's sign does not matter, as it
  // enters the product twice.
  FVector Along = Crease * ((Slide * (1.f - Hit.Time)) | Crease);
  if ((Along | Delta) > 0.f && !Along.IsNearlyZero()) World->MoveActor(this, Along, Rotation, 0, Hit);
  return TRUE;
}

UBOOL AActor::MoveSmooth(const FVector& Delta, const FRotator& NewRotation) {
  // Turned first, because the move below is made with the current Rotation.
  if (NewRotation != Rotation) SetRotation(NewRotation);
  return MoveSmooth(Delta);
}

// ----------------------------------------------------------------------------------------------
// Bases.

UBOOL AActor::IsBasedOn(const AActor* Other) const {
  if (!Other) return FALSE;
  INT Steps = 0;
  // The step limit ends the walk even if the chain of bases were to loop.
  for (const AActor* Test = Base; Test && Steps < 1024; Test = Test->Base, ++Steps) {
    if (Test == Other) return TRUE;
  }
  return FALSE;
}

// The space relative placement is measured in: the bone's, with scale taken out, when a known bone
// is set, else the base's own, and identity without a base.
FMatrix AActor::GetBaseFrame() const {
  if (!Base) return FMatrix::Identity;
  if (BaseSkelComponent && !BaseBoneName.IsNone()) {
    const INT Bone = BaseSkelComponent->MatchRefBone(BaseBoneName);
    if (Bone != INDEX_NONE) return BaseSkelComponent->GetBoneMatrix(Bone).GetMatrixWithoutScale();
  }
  return FRotationTranslationMatrix(Base->Rotation, Base->Location);
}

// Location and Rotation must be current, as the offset is taken from them. With an unrotated base
// at (100, 0, 0) an actor at (130, 0, 0) gets a RelativeLocation of (30, 0, 0).
void AActor::UpdateRelativePlacement() {
  if (!Base) return;
  const FMatrix Frame = GetBaseFrame();
  const FMatrix ToBase = Frame.InverseSafe();
  RelativeLocation = ToBase.TransformFVector(Location);
  // Only the turn of the frame is undone here; its translation is already accounted for in
  // RelativeLocation.
  RelativeRotation = (FRotationMatrix(Rotation) * Frame.RemoveTranslation().InverseSafe()).Rotator();
}

void AActor::SetBase(AActor* NewBase, const FVector& NewFloor, UBOOL bNotifyActor, USkeletalMeshComponent* SkelComp,
                     FName AttachName) {
  // A base that rides on this actor would make a loop.
  if (NewBase == this || (NewBase && NewBase->IsBasedOn(this))) return;
  // A base being destroyed counts as none, so the actor leaves its old base rather than staying on
  // it.
  if (NewBase && NewBase->IsPendingKillActor()) NewBase = nullptr;
  Floor = NewFloor;

  // A bone or a socket of the base's mesh; an unknown one leaves the actor on the base itself.
  USkeletalMeshComponent* NewSkel = nullptr;
  FName NewBone;
  // The mesh has to belong to the new base, or the attach name is ignored.
  if (NewBase && SkelComp && !AttachName.IsNone() && SkelComp->GetOwner() == NewBase) {
    // Bones are tried first, so a bone wins over a socket of the same name.
    if (SkelComp->MatchRefBone(AttachName) != INDEX_NONE) {
      NewSkel = SkelComp;
      NewBone = AttachName;
    } else if (USkeletalMeshSocket* Socket = SkelComp->GetSocketByName(AttachName)) {
      NewSkel = SkelComp;
      // The socket is kept as its bone, so the relative placement is measured from the bone, not
      // from the socket.
      NewBone = Socket->BoneName;
    }
  }
  // Floor has been updated by now, but an unchanged base, mesh and bone send no events and keep
  // the relative placement.
  if (NewBase == Base && NewSkel == BaseSkelComponent && NewBone == BaseBoneName) return;

  // The level's geometry keeps no list of what stands on it, and is not told.
  if (AActor* OldBase = Base) {
    // Cleared before eventDetach, so script run from it finds the actor without a base.
    Base = nullptr;
    if (OldBase->Attached.RemoveItem(this) > 0) OldBase->eventDetach(this);
  }
  Base = NewBase;
  BaseSkelComponent = NewSkel;
  BaseBoneName = NewBone;
  if (Base) {
    // Measured before eventAttach, so that script sees relative values that fit the new base.
    UpdateRelativePlacement();
    if (!Base->bWorldGeometry && !Base->IsA(AWorldInfo::StaticClass())) {
      Base->Attached.AddUniqueItem(this);
      Base->eventAttach(this);
    }
  }
  if (bNotifyActor) eventBaseChange();
}

// ----------------------------------------------------------------------------------------------
// Physics.

void AActor::SetPhysics(EPhysics NewPhysics, AActor* NewFloor, const FVector& NewFloorV) {
  // Asking for the mode already set does nothing, even when a new floor is passed.
  if (NewPhysics >= PHYS_MAX || Physics == NewPhysics) return;
  Physics = NewPhysics;
  switch (Physics) {
    case PHYS_Walking:
    case PHYS_Spider:
    case PHYS_Ladder: {
      AActor* FloorActor = NewFloor;
      FVector FloorNormal = NewFloorV;
      UWorld* World = GetWorld();
      // Searched for only when the caller names no floor.
      if (!FloorActor && World) {
        // The floor just below.
        FCheckResult Hit(1.f);
        const FVector Extent = GetCylinderExtent();
        // Sweeps the actor's cylinder 8 units down from Location. The check returns FALSE when it
        // hits something.
        if (!World->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, 8.f), Location, TRACE_AllBlocking,
                                    Extent)) {
          FloorActor = Hit.Actor;
          FloorNormal = Hit.Normal;
        }
      }
      // If no floor was found this clears the base.
      SetBase(FloorActor, FloorNormal);
      break;
    }
    case PHYS_None:
    case PHYS_Rotating:
    case PHYS_Interpolating:
      // These modes keep the base they have unless a new one is given.
      if (NewFloor) SetBase(NewFloor, NewFloorV);
      break;
    default:
      // The remaining modes, such as falling and flying, leave their base unless hard attached,
      // and the floor normal goes back to straight up.
      if (Base && !bHardAttach) SetBase(nullptr, FVector(0.f, 0.f, 1.f));
      break;
  }
  // Movers are told apart by their physics.
  for (UActorComponent* Component : Components) {
    // GetTraceKind and IsEncroacher read Physics, so the primitives are refreshed after the mode
    // is stored. Entering PHYS_Interpolating, for one, turns TRACE_Others into TRACE_Movers.
    if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component)) Primitive->UpdateCollision();
  }
}

FLOAT AActor::GetGravityZ() {
  if (PhysicsVolume) return PhysicsVolume->GetGravityZ();
  AWorldInfo* Info = GetWorldInfo();
  // The world info does not ask itself; it, and an actor without one, uses the class default.
  return Info && Info != this ? Info->GetGravityZ() : GetDefault<AWorldInfo>()->DefaultGravityZ;
}

void AActor::PerformPhysics(FLOAT DeltaSeconds) {
  switch (Physics) {
    case PHYS_Falling:
      PhysFalling(DeltaSeconds, 0);
      break;
    case PHYS_Flying:
      PhysFlying(DeltaSeconds);
      break;
    case PHYS_Projectile:
      PhysProjectile(DeltaSeconds);
      break;
    case PHYS_Rotating:
      PhysRotating(DeltaSeconds);
      break;
    default:
      // Standing, interpolated, simulated and the game's own modes move elsewhere.
      break;
  }
  if (IsPendingKillActor()) return;
  // PHYS_Rotating has already turned the actor by RotationRate in this step.
  if (bRotateToDesired && Physics != PHYS_Rotating) PhysicsRotation(DeltaSeconds);
  // Cleared last, so the physics step above can still see that the actor was teleported.
  bJustTeleported = 0;
}

UBOOL AActor::CheckStillInWorld() {
  // Asked of every actor every frame: one that does not move is in without a look at the world.
  if (Physics == PHYS_None) return TRUE;
  const AWorldInfo* Info = GetWorldInfo();
  // An actor exactly at KillZ is still in.
  if (!Info || Location.Z >= Info->KillZ) return TRUE;
  FellOutOfWorld();
  return FALSE;
}

FLOAT AActor::GetTerminalVelocity() const { return PhysicsVolume ? PhysicsVolume->TerminalVelocity : 0.f; }

void AActor::PhysFalling(FLOAT DeltaSeconds, INT Iterations) {
  UWorld* World = GetWorld();
  if (!World || DeltaSeconds <= 0.f) return;
  Velocity += Acceleration * DeltaSeconds;
  // Velocity is updated before the move, so the move uses the new speed: from rest, a gravity of
  // -500 over 0.1 seconds gives a Velocity.Z of -50 and a drop of 5.
  Velocity.Z += GetGravityZ() * DeltaSeconds;
  const FLOAT Terminal = GetTerminalVelocity();
  // The whole vector is scaled, so the direction stays and sideways speed shrinks too: (300, 0,
  // -400) under a limit of 250 becomes (150, 0, -200). A limit of zero means none.
  if (Terminal > 0.f && Velocity.SizeSquared() > Square(Terminal)) Velocity = Velocity.SafeNormal() * Terminal;
  const FVector Move = Velocity * DeltaSeconds;
  FCheckResult Hit(1.f);
  World->MoveActor(this, Move, Rotation, 0, Hit);
  // MoveActor can run script, which may have destroyed the actor or changed its mode; either ends
  // the fall step.
  if (IsPendingKillActor() || Physics != PHYS_Falling || Hit.Time >= 1.f) return;
  if (Hit.Normal.Z >= WALKABLE_FLOOR_Z) {
    ProcessLanded(Hit.Normal, Hit.Actor, (1.f - Hit.Time) * DeltaSeconds, Iterations);
    return;
  }
  // Slide down what it struck, once.
  Velocity -= Hit.Normal * (Velocity | Hit.Normal);
  const FVector Rest = Move * (1.f - Hit.Time);
  const FVector Slide = Rest - Hit.Normal * (Rest | Hit.Normal);
  if (Slide.IsNearlyZero()) return;
  World->MoveActor(this, Slide, Rotation, 0, Hit);
  // A second steep surface is not handled in this step; the actor just goes on falling.
  if (!IsPendingKillActor() && Physics == PHYS_Falling && Hit.Time < 1.f && Hit.Normal.Z >= WALKABLE_FLOOR_Z) {
    ProcessLanded(Hit.Normal, Hit.Actor, 0.f, Iterations + 1);
  }
}

// No gravity is added, and Velocity is not reduced by what the move slides along.
void AActor::PhysFlying(FLOAT DeltaSeconds) {
  Velocity += Acceleration * DeltaSeconds;
  if (!Velocity.IsZero()) MoveSmooth(Velocity * DeltaSeconds);
}

void AActor::PhysProjectile(FLOAT DeltaSeconds) {
  UWorld* World = GetWorld();
  if (!World) return;
  Velocity += Acceleration * DeltaSeconds;
  if (Velocity.IsZero()) return;
  FCheckResult Hit(1.f);
  // A single move without gravity or slide; Hit is not looked at afterwards.
  World->MoveActor(this, Velocity * DeltaSeconds, Rotation, 0, Hit);
}

void AActor::PhysRotating(FLOAT DeltaSeconds) {
  const FRotator Turn = RotationRate * DeltaSeconds;
  if (!Turn.IsZero()) SetRotation(Rotation + Turn);
}

void AActor::PhysicsRotation(FLOAT DeltaSeconds) {
  if (Rotation == DesiredRotation) return;
  // Each axis turns the shorter way, by at most its rate.
  auto Step = [DeltaSeconds](INT Current, INT Desired, INT Rate) {
    // The difference wraps at a full turn of 65536 units. From 1000 to 65000 it is -1536, so at a
    // rate of 8192 over 0.1 seconds the step is limited to 819 and the result is 181.
    const INT Delta = FRotator::NormalizedAxisDelta(Desired, Current);
    const INT MaxStep = appTrunc(Abs((FLOAT)Rate) * DeltaSeconds);
    return Current + Clamp(Delta, -MaxStep, MaxStep);
  };
  const FRotator NewRotation(Step(Rotation.Pitch, DesiredRotation.Pitch, RotationRate.Pitch),
                             Step(Rotation.Yaw, DesiredRotation.Yaw, RotationRate.Yaw),
                             Step(Rotation.Roll, DesiredRotation.Roll, RotationRate.Roll));
  // Steps below one unit truncate to zero, and then no move is made.
  if (NewRotation != Rotation) SetRotation(NewRotation);
}

void AActor::ProcessHitWall(const FCheckResult& Hit, FLOAT /*TimeSlice*/) {
  if (IsProbing(NAME_HitWall)) eventHitWall(Hit.Normal, Hit.Actor, Hit.Component);
}

void AActor::ProcessLanded(const FVector& HitNormal, AActor* HitActor, FLOAT /*RemainingTime*/, INT /*Iterations*/) {
  if (IsProbing(NAME_Landed)) eventLanded(HitNormal, HitActor);
  // The landing event may have destroyed the actor or given it another mode, which then stands.
  if (IsPendingKillActor() || Physics != PHYS_Falling) return;
  // Passing the floor makes what was landed on the new base.
  SetPhysics(PHYS_None, HitActor, HitNormal);
  Velocity = FVector();
}

void AActor::NotifyBump(AActor* Other, UPrimitiveComponent* OtherComp, const FVector& HitNormal) {
  if (IsProbing(NAME_Bump)) eventBump(Other, OtherComp, HitNormal);
}

void AActor::UpdatePhysicsVolume() {
  // Volumes have no physics volume of their own, and the world info finds its default one.
  if (IsA(AVolume::StaticClass()) || IsPendingKillActor()) return;
  UWorld* World = GetWorld();
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info || Info == this) return;

  APhysicsVolume* NewVolume = nullptr;
  {
    FMemStack& Mem = GetThreadMemStack();
    FMemMark Mark(Mem);
    const FCollisionGather Gather =
        World->GetCollisionHash().GatherBox(Mem, Location, FVector(1.f, 1.f, 1.f), TRACE_PhysicsVolumes);
    for (INT i = 0; i < Gather.Num; ++i) {
      APhysicsVolume* Volume = Cast<APhysicsVolume>(Gather.Elements[i]->Actor);
      // The gathered box is only a rough choice; Encompasses decides whether the actor's location
      // is inside.
      if (!Volume || Volume->IsPendingKillActor() || !Volume->Encompasses(Location)) continue;
      // On equal priority the volume gathered first stays.
      if (!NewVolume || Volume->Priority > NewVolume->Priority) NewVolume = Volume;
    }
  }
  if (!NewVolume) NewVolume = Info->GetDefaultPhysicsVolume();
  if (NewVolume == PhysicsVolume) return;

  APhysicsVolume* OldVolume = PhysicsVolume;
  // The old volume is told while PhysicsVolume still points to it. The new one is stored before
  // the change event and told last, and each event may destroy the actor, hence the checks between
  // them.
  if (OldVolume && !OldVolume->IsPendingKillActor()) OldVolume->eventActorLeavingVolume(this);
  if (IsPendingKillActor()) return;
  PhysicsVolume = NewVolume;
  eventPhysicsVolumeChange(NewVolume);
  if (NewVolume && !IsPendingKillActor()) NewVolume->eventActorEnteredVolume(this);
}
