// The game pawn's own state around the engine's pawn: rooms, ragdoll, ignored blockers, its start
// and end of play, and the small natives of the script side.
#include "GloamPawn.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "GloamReachComponent.h"

#include "GloamGameplayManagers.h"
#include "GloamPawnWorldQueries.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamRagdollComponent.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Keeps a pawn in step with the systems around it. From begin play to destruction the pawn is
// registered with the game info, found through this lookup, which yields null when the actor, its
// world info or a game of this type is missing. UpdateRoom compares the room at the pawn's
// location with the stored one and lets ChangeRooms move the pawn between room lists. Tick saves
// location and floor before the engine's tick runs, and the flag raised by SetDesiredVelocity
// changes what CalcVelocity passes to the engine.
AGloamGameInfo* GetGloamGameInfo(const AActor* _Actor) {
  const AWorldInfo* Info = _Actor ? _Actor->GetWorldInfo() : nullptr;
  return Info ? Cast<AGloamGameInfo>(Info->Game) : nullptr;
}

}  // namespace

// Reads the global game info rather than an actor's world, so it can be asked without a pawn at
// hand. No game or no chase manager counts as not active.
UBOOL IsChaseModeActive() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->ChaseManager && Game->ChaseManager->IsChaseModeActive();
}

// ----------------------------------------------------------------------------------------------
// Natives.

void AGloamPawn::OnInvalidSequence(FName _SequenceName) {
  if (_SequenceName.IsNone()) return;
  mInvalidSequences.AddUniqueItem(_SequenceName);
}

void AGloamPawn::OnWithinDeathRangeOfExplosionWithSpatialization(FVector _Location) {
  UBOOL bFound = FALSE;
  FVector RoomLocation;
  // The room location is only needed to satisfy the call. The event fires even when no room is
  // found, so its receiver has to look at bFound before using the id.
  const INT RoomId = GetRoomIDAtLocation(_Location, bFound, RoomLocation);
  OnNearbyExplosion(_Location, bFound, RoomId);
}

// Authority is the highest role, so this and IsAuthoritative are exact opposites, and an
// autonomous proxy counts as simulated too.
UBOOL AGloamPawn::IsSimulated() { return Role < ROLE_Authority; }

UBOOL AGloamPawn::IsAuthoritative() { return Role == ROLE_Authority; }

void AGloamPawn::SetRagdollState(FGloamRagdollState _State) {
  if (mRagdollComponent) mRagdollComponent->SetRagdollState(_State);
}

BYTE AGloamPawn::GetRagdollState() {
  return mRagdollComponent ? mRagdollComponent->GetState() : GLOAMPAWN_NoRagdollState;
}

void AGloamPawn::OnDataTrackingStartedDelegate() {}

void AGloamPawn::OnDataTrackingEndedDelegate() {}

// Moves the actor to where the animation has left its root bone, so that the pawn carries on from
// there.
void AGloamPawn::OnFinishAIGroup() {
  const AGloamGameInfo* Game = GetGloamGameInfo(this);
  if (Game && Game->IsInCinematic()) return;
  // Without a mesh there is no root bone to follow.
  if (!Mesh || !Mesh->SkeletalMesh) return;
  // Position and facing are both read before the move, because moving the actor moves its mesh and
  // the bones with it.
  const FMatrix Root = Mesh->GetBoneMatrix(0);
  const FLOAT Height = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  // The root bone is taken as standing at the feet while Location is the cylinder's centre, hence
  // the half height on top: a root at Z 10 with a CollisionHeight of 44 puts the actor at Z 54.
  const FVector NewLocation = Root.GetOrigin() + FVector(0.f, 0.f, Height);
  const FVector Facing = Root.GetAxis(0);
  if (!appIsFinite(NewLocation.X) || !appIsFinite(NewLocation.Y) || !appIsFinite(NewLocation.Z)) return;
  if (UWorld* World = GetWorld()) {
    // The last argument turns the engine's encroachment check off, so the pawn lands on the
    // animated spot even if something is there.
    World->FarMoveActor(this, NewLocation, FALSE, TRUE);
  } else {
    Location = NewLocation;
  }
  // A degenerate root axis has no direction to turn to, so the old rotation stays.
  if (!Facing.IsNearlyZero()) Rotation = Facing.Rotation();
  if (Physics != PHYS_Walking) return;
  FVector FloorLocation;
  FCheckResult FloorHit(1.f);
  // A walking pawn that finds no floor at its new place has to fall, or it would go on walking in
  // the air.
  if (!SnapPawnToFloor(this, TRUE, &FloorLocation, &FloorHit)) SetPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
}

// ----------------------------------------------------------------------------------------------
// Rooms.

INT AGloamPawn::FindRoomId(FVector& _OutLocation) {
  UBOOL bFound = FALSE;
  return GetRoomIDAtLocation(Location, bFound, _OutLocation);
}

namespace {

// Leaves the old room and enters the new one, for pawns that are listed in their rooms.
void ChangeRooms(AGloamPawn* _Pawn, INT _OldRoomId, INT _NewRoomId) {
  if (!_Pawn->TracksRooms()) return;
  if (_OldRoomId >= 0) {
    AGloamKynapseRoom* OldRoom = GetRoomByID(_OldRoomId);
    if (!OldRoom) return;
    OldRoom->RemoveContainedActor(_Pawn, FALSE);
  }
  // The room type is written only when the new room is found; otherwise the pawn keeps the type of
  // the last one.
  if (AGloamKynapseRoom* NewRoom = GetRoomByID(_NewRoomId)) {
    NewRoom->AddActor(_Pawn);
    _Pawn->mRoomType = NewRoom->mRoomType;
  }
}

UBOOL IsZeroBlock(const FGuid* _Guid) { return !_Guid || (!_Guid->A && !_Guid->B && !_Guid->C && !_Guid->D); }

}  // namespace

void AGloamPawn::UpdateRoom() {
  // A pawn listed in rooms waits until it has a persistence id that is not zero. Until then no
  // room field changes and no event fires, so a later call starts afresh.
  if (TracksRooms() && IsZeroBlock(GetPersistenceGuid())) return;
  if (mPawnFlags & GLOAMPAWN_RoomTrackingOff) {
    // The room is left once; further calls with tracking off find no current room and do nothing.
    if (mCurrentRoomId != GLOAMROOM_None) {
      ChangeRooms(this, mCurrentRoomId, GLOAMROOM_None);
      // Here the event runs while mCurrentRoomId still holds the room being left, whereas on
      // entering a room, further down, the new id is stored before the event.
      OnRoomChanged(GLOAMROOM_None);
      mCurrentRoomId = GLOAMROOM_None;
    }
    return;
  }
  // Names the room just left only until the next update, which sets it to the current room again.
  mPreviousRoomId = mCurrentRoomId;
  FVector FoundLocation;
  const INT NewRoomId = FindRoomId(FoundLocation);
  // A spot outside all rooms keeps the last room. Going from room 4 through a gap back to 4 raises
  // no event, and from 4 through a gap to 7 raises one.
  if (NewRoomId == GLOAMROOM_None) return;
  mRoomLocation = FoundLocation;
  if (NewRoomId == mPreviousRoomId) return;
  mCurrentRoomId = NewRoomId;
  ChangeRooms(this, mPreviousRoomId, NewRoomId);
  OnRoomChanged(NewRoomId);
}

void AGloamPawn::SetMeshHidden(UBOOL _bHidden) {
  if (Mesh) Mesh->SetHiddenGame(_bHidden);
}

// ----------------------------------------------------------------------------------------------
// Helpers.

FVector AGloamPawn::GetReferenceBoneLocation() const {
  if (!Mesh || Mesh->MatchRefBone(mReferenceBoneName) == INDEX_NONE) return Location;
  return Mesh->GetBoneLocation(mReferenceBoneName);
}

FVector AGloamPawn::GetFeetLocation() const { return Location - FVector(0.f, 0.f, GetCylinderExtent().Z); }

FVector AGloamPawn::GetMeshOriginLocation() const {
  return Location + FVector(0.f, 0.f, Mesh ? Mesh->Translation.Z : 0.f);
}

void AGloamPawn::AddIgnoredBlocker(AActor* _Actor) {
  if (_Actor) mIgnoredBlockers.AddUniqueItem(_Actor);
}

INT AGloamPawn::RemoveIgnoredBlocker(AActor* _Actor) {
  INT Removed = 0;
  for (INT Index = 0; Index < mIgnoredBlockers.Num();) {
    if (mIgnoredBlockers[Index] != _Actor) {
      ++Index;
      continue;
    }
    // The last entry fills the hole, so the index must stay to test it, and the list's order is
    // not kept. Removing A from A, B, A, C gives C, B and returns 2.
    mIgnoredBlockers.RemoveSwap(Index);
    ++Removed;
  }
  return Removed;
}

UAkEvent* AGloamPawn::GetDefaultFootstepSound() {
  // Each kind of pawn names its own; a pawn that does not plays no default sound.
  ReportPureVirtual(TEXT("AGloamPawn::GetDefaultFootstepSound"), PVS_Error);
  return nullptr;
}

// Belongs to the mesh's animation tree, so ask for it again after a change of mesh instead of
// keeping the pointer.
FAnimBlackboard* AGloamPawn::GetAnimationInputBlackboard() { return Mesh ? &Mesh->AnimTree.GetInputs() : nullptr; }

FAnimBlackboard* AGloamPawn::GetAnimationOutputBlackboard() { return Mesh ? &Mesh->AnimTree.GetOutputs() : nullptr; }

// ----------------------------------------------------------------------------------------------
// Engine operations.

UBOOL AGloamPawn::IgnoreBlockingBy(const AActor* _Other) const {
  for (const AActor* Blocker : mIgnoredBlockers) {
    // Null entries are skipped, so a null _Other cannot match one and goes on to the engine's
    // answer.
    if (Blocker && Blocker == _Other) return TRUE;
  }
  return Super::IgnoreBlockingBy(_Other);
}

UBOOL AGloamPawn::Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) {
  // Must come before the base tick, which can move the pawn and change its floor.
  mPreviousLocation = Location;
  mLastFloorNormal = Floor;
  return Super::Tick(_DeltaSeconds, _TickType);
}

UBOOL AGloamPawn::IsHero() const { return IsA(AGloamPawn_Hero::StaticClass()); }

void AGloamPawn::PostBeginPlay() {
  Super::PostBeginPlay();
  // The base call can already destroy the pawn, and a dying pawn must not be registered.
  if (IsPendingKillActor()) return;
  if (AGloamGameInfo* Game = GetGloamGameInfo(this)) Game->RegisterPawn(this);
  if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(this)) Probe->ApplyModeSettings(0);
  CreateCustomActions();
  CacheAnimNodes();
}

void AGloamPawn::CacheAnimNodes() {
  HandAnimNodesTo(mAnimationHelper);
  if (!Mesh) return;
  for (UActorComponent* Component : Components) {
    if (UGloamReachComponent* Reach = Cast<UGloamReachComponent>(Component)) Reach->CacheAnimNodesFromMesh(Mesh);
  }
}

// A receiver that is null or lacks the interface is passed over silently, so helpers need not
// support node caching.
void AGloamPawn::HandAnimNodesTo(UObject* _Receiver) {
  if (!Mesh || !_Receiver) return;
  if (IGloamAnimNodeCache* Cache = InterfaceCast<IGloamAnimNodeCache>(_Receiver)) Cache->CacheAnimNodes(Mesh);
}

void AGloamPawn::PossessedBy(AController* _Controller) {
  Super::PossessedBy(_Controller);
  AGloamGameInfo* Game = GetGloamGameInfo(this);
  if (Game && Cast<APlayerController>(_Controller)) Game->RegisterPlayerController(_Controller);
}

void AGloamPawn::PostScriptDestroyed() {
  if (AGloamGameInfo* Game = GetGloamGameInfo(this)) {
    // Undoes the registrations of PostBeginPlay and PossessedBy, before the base class does its
    // own part of the teardown.
    Game->UnregisterPawn(this);
    if (Cast<APlayerController>(Controller)) Game->UnregisterPlayerController(Controller);
  }
  Super::PostScriptDestroyed();
}

FGuid* AGloamPawn::GetSecondaryBlock() {
  // Cleared first, so that the block of a former controller does not linger once there is none.
  mSecondaryBlock = FGuid();
  if (Controller) {
    if (const FGuid* Block = Controller->GetSecondaryBlock()) {
      mSecondaryBlock = *Block;
      // One added to the first part keeps the pawn's block apart from its controller's yet
      // derivable from it: A of 7 becomes 8, and B, C and D stay. The caller gets a pointer to the
      // member, which the next call rewrites.
      mSecondaryBlock.A += 1;
    }
  }
  return &mSecondaryBlock;
}

// ----------------------------------------------------------------------------------------------
// Movement requests.

void AGloamPawn::SetDesiredVelocity(const FVector& _Velocity) {
  // The flag, not the value, marks a request as active, so a desired velocity of zero still
  // differs from having none.
  mPawnFlags |= GLOAMPAWN_DesiredVelocityActive;
  mDesiredVelocity = _Velocity;
}

void AGloamPawn::ClearDesiredVelocity() {
  mPawnFlags &= ~GLOAMPAWN_DesiredVelocityActive;
  mDesiredVelocity = FVector();
}

void AGloamPawn::CalcVelocity(FLOAT _DeltaSeconds, FLOAT _MaxSpeed, FLOAT _Friction, UBOOL _bBrake) {
  if (mPawnFlags & GLOAMPAWN_DesiredVelocityActive) {
    // With a request active the engine gets neither friction nor braking, which would otherwise
    // wear the velocity down.
    _Friction = 0.f;
    _bBrake = FALSE;
  }
  Super::CalcVelocity(_DeltaSeconds, _MaxSpeed, _Friction, _bBrake);
}

void AGloamPawn::ProcessTouch(AActor* _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation,
                              FVector _HitNormal) {
  // Two components of one actor are recorded as separate contacts; the actor is the key only when
  // no component is given.
  UObject* Key = _OtherComp ? (UObject*)_OtherComp : (UObject*)_Other;
  if (Key) RecordContact(Key, _HitLocation, _HitNormal);
}
