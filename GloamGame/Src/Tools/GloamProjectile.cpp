/*
 * Carries an arrow through its life: held, launched, steered, landed and removed. Spawned puts it
 * in the Ready state, Shoot makes it fly, and a touch or a passed limit moves it to Hit or
 * Expiring, while TickSpecial acts on mState at each tick. Touch, ProcessHitWall and NotifyBump
 * pack their data into an FCheckResult and pass it through DeliverTouch to ProcessTouch, which
 * decides whether the arrow ignores the actor, passes through it or lands. Shoot has to come
 * first, as it turns collision on and sets the velocity that ProcessTouch requires. The authority
 * decides hits and expiry; ProcessRemoteHit replays a hit from a location and a normal.
 */
#include "GloamProjectile.h"

#include "Debug/GloamDebugDraw.h"
#include "GloamBurnableSMActor.h"
#include "GloamCamera.h"
#include "GloamClothActor.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamHitSensorVolume.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPCInterface.h"
#include "GloamSoundData.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnControllerPlayer.h"
#include "UnMaterial.h"
#include "UnMatrix.h"
#include "UnParticleSystemComponent.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnTrigger.h"
#include "UnVolume.h"
#include "UnWorld.h"

namespace {
// The line check that looks for a surfaced part of an NPC around a touch, and the point check a
// remote copy replays a hit with.
constexpr DWORD PROJECTILE_SurfaceProbeFlags =
    TRACE_Pawns | TRACE_Movers | TRACE_Level | TRACE_Others | TRACE_LevelGeometry | TRACE_Material | TRACE_Terrain;
constexpr DWORD PROJECTILE_RemoteHitFlags = PROJECTILE_SurfaceProbeFlags | TRACE_Volumes;
// Pins the combined values, so a change to one of the trace flags stops the build here instead of
// quietly changing what the two checks can hit.
static_assert(PROJECTILE_SurfaceProbeFlags == 0x2897 && PROJECTILE_RemoteHitFlags == 0x289F);
constexpr FLOAT PROJECTILE_SurfaceProbeReach = 50.f;
constexpr FLOAT PROJECTILE_HeldEffectOffset = 120.f;
// The held value eases toward 1 with a time constant of one 24th of a second.
constexpr FLOAT PROJECTILE_HeldValueTime = 0.041666668f;
// A full turn is 65536 rotator units, and 65536 / 360 gives this factor; 90 degrees is 16384
// units.
constexpr FLOAT PROJECTILE_DegreesToUnits = 182.04445f;
// A surface row's kind that keeps the row of an NPC's own material.
constexpr BYTE PROJECTILE_NPCOwnSurface = 16;
// The held value the mesh's material instance carries.
const TCHAR* const PROJECTILE_HeldValueParameter = TEXT("HeldValue");

// As the flight wants a direction: exactly unit length stays as it is; below 1e-8 squared, zero.
FVector ProjectileFlightDirection(const FVector& _Delta) { return _Delta.SafeNormal(1.e-8f); }

FLOAT ProjectileUnitRandom() { return (FLOAT)appRand() / (FLOAT)APP_RAND_MAX; }

// Null both for a missing material and for one whose property is of another class, so callers test
// only the result.
const UGloamPhysicalMaterialProperty* ProjectileSurfaceProperty(const UPhysicalMaterial* _Material) {
  return _Material ? Cast<UGloamPhysicalMaterialProperty>(_Material->PhysicalMaterialProperty) : nullptr;
}

UBOOL IsLiveProjectileTarget(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor(); }

// A pawn answers with its Mesh even if that is null; for another actor the first skeletal mesh
// among its components is taken.
USkeletalMeshComponent* ProjectileHomingMesh(AActor* _Actor) {
  if (!IsLiveProjectileTarget(_Actor)) return nullptr;
  if (APawn* Pawn = Cast<APawn>(_Actor)) return Pawn->Mesh;
  for (UActorComponent* Component : _Actor->Components) {
    if (auto* Mesh = Cast<USkeletalMeshComponent>(Component)) return Mesh;
  }
  return nullptr;
}

// Guards the bone lookup in GetHomingPoint: the index must lie inside the reference skeleton,
// which also rules out INDEX_NONE.
UBOOL ProjectileMeshHasBone(const USkeletalMeshComponent* _Mesh, INT _Bone) {
  return _Mesh && _Mesh->SkeletalMesh && _Bone >= 0 && _Bone < _Mesh->SkeletalMesh->RefSkeleton.Num();
}

UGloamMarksmanComponent* ProjectileMarksmanOf(AActor* _Owner) {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Owner);
  return Hero ? Hero->mMarksmanComponent : nullptr;
}

UBOOL ProjectileHeroCameraDebug() {
  UWorld* World = GWorld;
  if (!World) return FALSE;
  for (AController* Controller : World->ControllerList) {
    const APlayerController* Player = Cast<APlayerController>(Controller);
    const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
    // The first controller found with a Gloam camera decides; later ones are not looked at.
    if (Camera) return (Camera->mCameraFlags & AGloamCamera::CAMFLAG_Debug) != 0;
  }
  return FALSE;
}

// Replication: the properties the class lists in its replication block.
const TCHAR* const PROJECTILE_ReplicatedNames[] = {TEXT("mRemoteShootSettings"), TEXT("mRemoteHitSettings")};
}  // namespace

IMPLEMENT_CLASS(UGloamProjectileSettings) {
  CONFIG(Engine);
  PROPERTY(mLifetime, CPF_Edit | CPF_Config);
  PROPERTY(mMaxDistance, CPF_Edit | CPF_Config);
  PROPERTY(mSpeed, CPF_Edit | CPF_Config);
  PROPERTY(mSecondSpeed, CPF_Edit | CPF_Config);
}

IMPLEMENT_CLASS(UGloamProjectileHitSettings) { PROPERTY(mValue, CPF_Edit); }

IMPLEMENT_STRUCT(FGloamRemoteShootSettings, GloamGame) {
  PROPERTY(mStartLocation);
  PROPERTY(mRotation);
  PROPERTY(mTarget);
}

IMPLEMENT_STRUCT(FGloamRemoteHitSettings, GloamGame) {
  PROPERTY(mLocation);
  PROPERTY(mNormal);
}

IMPLEMENT_CLASS(AGloamProjectile) {
  IMPLEMENTS(IGloamHitSourceInterface);
  CONFIG(Engine);
  PROPERTY(mLastTouchedActor, CPF_Transient);
  PROPERTY(mStartLocation, CPF_Transient);
  PROPERTY(mFlightTime, CPF_Transient);
  PROPERTY(mDrawRatio, CPF_Transient);
  PROPERTY(mHomingActor, CPF_Transient);
  PROPERTY(mHomingBone, CPF_Transient);
  PROPERTY(mHomingOffset, CPF_Transient);
  PROPERTY(mHomingPoint, CPF_Transient);
  PROPERTY_INT(mProjectileFlags, CPF_Edit);
  PROPERTY(mArrowMesh, CPF_Edit);
  PROPERTY(mArrowMeshSecondary, CPF_Edit);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mItemSettings, CPF_Edit);
  PROPERTY(mSurfaceEffects, CPF_Edit);
  PROPERTY(mHitSettings, CPF_Edit);
  PROPERTY(mHitDescription, CPF_Edit);
  PROPERTY(mAmountByDifficulty, CPF_Edit);
  PROPERTY(mNockSoundEvent, CPF_Edit);
  PROPERTY(mPawnImpactEffects, CPF_Edit);
  PROPERTY(mSpecialSurfaceImpactEffects, CPF_Edit);
  PROPERTY_INT(mImpactValue, CPF_Edit);
  // These two names must match PROJECTILE_ReplicatedNames: GetReplicatedProperties looks each one
  // up on the class and skips it with a warning if the property is not found.
  PROPERTY(mRemoteShootSettings, CPF_Net | CPF_Transient);
  PROPERTY(mRemoteHitSettings, CPF_Net | CPF_Transient);
  PROPERTY(mGuid, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mHeldEffectTemplate, CPF_Edit);
  PROPERTY(mTrailTemplate, CPF_Edit);
  PROPERTY(mHeldEffect, CPF_Transient);
  PROPERTY(mTrailEffect, CPF_Transient);
  PROPERTY(mLength, CPF_Edit);
  PROPERTY(mAttachedBone, CPF_Transient);
  PROPERTY(mAttachedLocation, CPF_Transient);
  PROPERTY(mAttachedRotation, CPF_Transient);
  PROPERTY(mProjectileType, CPF_Edit);
  NATIVE(Touch);
  NATIVE(UpdatePosition);
  NATIVE(Shoot);
  NATIVE(ProcessRemoteHit);
}

AGloamProjectile::AGloamProjectile() {
  // By default the arrow is the actor's own static mesh. mArrowMesh may also point to a component
  // held by a pawn, which Shoot then takes back.
  mArrowMesh = StaticMeshComponent;
  Physics = PHYS_Projectile;
  bCollideActors = 0;
}

// ----------------------------------------------------------------------------------------------
// Life.

void AGloamProjectile::Spawned() {
  Super::Spawned();
  // Collision stays off while the arrow is held; Shoot turns both flags on.
  bCollideActors = 0;
  bCollideWorld = 0;
  mState = PROJECTILESTATE_Ready;
  if (Role != ROLE_Authority) {
    // A copy without authority starts hidden. On the authority, an arrow owned by a hero is set up
    // to appear on other machines as a simulated proxy.
    SetHidden(TRUE);
  } else if (Cast<AGloamPawn_Hero>(Owner)) {
    RemoteRole = ROLE_SimulatedProxy;
  }
  if (mHeldEffectTemplate) {
    mHeldEffect = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), this);
    AttachComponent(mHeldEffect);
    mHeldEffect->SetTemplate(mHeldEffectTemplate);
    mHeldEffect->ActivateSystem();
    mHeldEffect->bAutoActivate = 1;
    // Moves the effect 120 units forward along its own rotation, on top of the translation it
    // already has.
    mHeldEffect->SetTranslation(mHeldEffect->Translation + mHeldEffect->Rotation.Vector() * PROJECTILE_HeldEffectOffset);
  }
}

void AGloamProjectile::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  RemoveFromRegistry();
  // Reported here too, so that an arrow destroyed in mid-flight is also announced. One that hit or
  // expired was already reported by then, so the game info can get this call more than once for
  // the same arrow.
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) Game->NotifyProjectileStopped(this);
}

void AGloamProjectile::RemoveFromRegistry() {
  if (UWorld* World = GetWorld()) World->RemoveFromActorRegistry(this);
}

UBOOL AGloamProjectile::IsBlockedBy(const AActor* Other, const UPrimitiveComponent* Primitive) const {
  // Burnable actors never stop the arrow. ProcessTouch ignores them as well, so it flies through
  // without an impact.
  if (Other && Other->IsA(AGloamBurnableSMActor::StaticClass())) return FALSE;
  return Super::IsBlockedBy(Other, Primitive);
}

FGuid* AGloamProjectile::GetPersistenceGuid() {
  // Four zero parts mean that no guid was made yet; the first call creates one and later calls
  // return the same. The pointer leads to the member itself, so a write through it changes the
  // arrow's guid.
  if (mGuid.A == 0 && mGuid.B == 0 && mGuid.C == 0 && mGuid.D == 0) mGuid = appCreateGuid();
  return &mGuid;
}

void AGloamProjectile::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  // Reports the two actors this arrow points to but does not own, so that the garbage collector
  // knows of these references.
  if (mHomingActor) _Objects.AddItem(mHomingActor);
  if (mLastTouchedActor) _Objects.AddItem(mLastTouchedActor);
}

// ----------------------------------------------------------------------------------------------
// Launch.

void AGloamProjectile::UpdatePosition(const FVector& _Location, const FRotator& _Rotation) {
  SetLocation(_Location);
  SetRotation(_Rotation);
}

// The target gives only a direction; the arrow does not stop there. Taking the mesh back, turning
// collision on and storing the start happen before the velocity is set.
void AGloamProjectile::Shoot(const FVector& _Target, UBOOL _bSetRotation) {
  // Its speed and its expiry come from the settings: without them it stays where it is.
  if (!mSettings) {
    debugf(NAME_Warning, TEXT("%s has no projectile settings and is not launched"), *GetName());
    return;
  }
  // Lets go of whatever carried the arrow, so that it no longer moves along with it.
  SetBase(nullptr, FVector(0.f, 0.f, 1.f));
  // The mesh is reattached if another actor owns it, if it is not attached, or if it is absent
  // from this actor's component list. A pawn that holds it on its skeletal mesh has to release it
  // first.
  if (mArrowMesh && (mArrowMesh->GetOwner() != this || !mArrowMesh->IsAttached() || !Components.ContainsItem(mArrowMesh))) {
    if (APawn* Holder = Cast<APawn>(mArrowMesh->GetOwner()); Holder && Holder->Mesh) Holder->Mesh->DetachComponent(mArrowMesh);
    DetachComponent(mArrowMesh);
    AttachComponent(mArrowMesh);
  }
  bCollideActors = 1;
  bCollideWorld = 1;
  mState = PROJECTILESTATE_Flying;
  // TickSpecial measures the distance limit from this point, so it must be the place of launch and
  // not of spawning.
  mStartLocation = Location;

  // A target closer than 0.0001 units yields a zero direction and so no velocity, and ProcessTouch
  // ignores touches without velocity.
  Velocity = ProjectileFlightDirection(_Target - Location) * mSettings->mSpeed;
  if (_bSetRotation) SetRotation(Velocity.Rotation());

  if (mTrailTemplate) {
    // A second launch reuses the trail component and only restarts it with the template.
    if (!mTrailEffect) {
      mTrailEffect = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), this);
      AttachComponent(mTrailEffect);
    }
    mTrailEffect->WarmupTime = mTrailTemplate->WarmupTime;
    mTrailEffect->SetTemplate(mTrailTemplate);
    mTrailEffect->ActivateSystem();
    mTrailEffect->bAutoActivate = 1;
  }
  if (Role == ROLE_Authority) {
    mRemoteShootSettings.mStartLocation = mStartLocation;
    // Taken from the velocity and not from the actor's rotation, which callers may have set
    // themselves and which can carry a roll.
    mRemoteShootSettings.mRotation = Velocity.Rotation();
    mRemoteShootSettings.mTarget = _Target;
  }
  if (UWorld* World = GetWorld()) World->AddToActorRegistry(this);
}

void AGloamProjectile::ScaleSpeed(FLOAT _Scale) {
  if (!mSettings) return;
  // The settings object may be shared with other arrows, so the first call makes a private copy
  // with this actor as its outer and scales that. Later calls work on the same copy and add up:
  // 1.5 twice gives 2.25 times the speed. An arrow already flying straight keeps its velocity,
  // because only Shoot and the homing step set it from the speed.
  if (mSettings->GetOuter() != this) {
    mSettings = ConstructObject<UGloamProjectileSettings>(mSettings->GetClass(), this, NAME_None, RF_NoFlags, mSettings);
  }
  mSettings->mSpeed *= _Scale;
}

void AGloamProjectile::LaunchWithRotation(const FRotator& _Rotation) {
  SetRotation(_Rotation);
  // A point one unit ahead is enough, as Shoot normalises the direction. FALSE keeps the rotation
  // just set, including its roll, which a rotation derived from the velocity would lose.
  Shoot(Location + _Rotation.Vector(), FALSE);
}

// Tilts the line to the target by a random angle inside a cone, then launches along the result. A
// cone angle of zero or less leaves the direction exact.
void AGloamProjectile::LaunchWithSpread(FLOAT _ConeAngle, const FVector& _Target) {
  FVector Direction = _Target - Location;
  if (_ConeAngle > 0.f) {
    // A horizontal axis at right angles to the direction. UnsafeNormal divides by the length
    // unchecked, so a nearly vertical shot, whose axis is close to zero, skips it.
    FVector Axis(Direction.Y, -Direction.X, 0.f);
    if (Axis.SizeSquared() > 1.e-8f) Axis = Axis.UnsafeNormal();
    const FVector Around = Direction.SafeNormal();
    // Spinning the axis around the direction picks the side to which the shot strays.
    Axis = Axis.RotateAngleAxis(appTrunc(ProjectileUnitRandom() * 360.f * PROJECTILE_DegreesToUnits), Around);
    // _ConeAngle is the full opening, so the tilt reaches at most half of it: a cone of 10 degrees
    // with a random value of 0.5 tilts by 2.5 degrees. The angle is drawn evenly, which gathers
    // shots toward the middle.
    Direction = Direction.RotateAngleAxis(appTrunc(ProjectileUnitRandom() * _ConeAngle * 0.5f * PROJECTILE_DegreesToUnits), Axis);
  }
  const FRotator Spread = Direction.Rotation();
  SetRotation(Spread);
  Shoot(Location + Spread.Vector(), FALSE);
}

// The offset is in the bone's space, so the point follows the bone as it moves and turns. On FALSE
// neither output is written.
UBOOL AGloamProjectile::GetHomingPoint(FVector& _Out, FVector* _BoneOrigin) const {
  const USkeletalMeshComponent* Mesh = ProjectileHomingMesh(mHomingActor);
  if (!ProjectileMeshHasBone(Mesh, mHomingBone)) return FALSE;
  const FMatrix Bone = Mesh->GetBoneMatrix(mHomingBone);
  _Out = Bone.TransformFVector(mHomingOffset);
  if (_BoneOrigin) *_BoneOrigin = Bone.GetOrigin();
  return TRUE;
}

void AGloamProjectile::SetHomingTarget(AActor* _Actor, INT _BoneIndex, const FVector& _Offset) {
  mHomingActor = _Actor;
  mHomingBone = _BoneIndex;
  mHomingOffset = _Offset;
  // A bone the mesh does not have (or no mesh) is nothing to home on.
  if (!GetHomingPoint(mHomingPoint)) {
    mHomingActor = nullptr;
    mHomingBone = INDEX_NONE;
  }
}

// ----------------------------------------------------------------------------------------------
// State.

void AGloamProjectile::ReportStop() {
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) Game->NotifyProjectileStopped(this);
}

void AGloamProjectile::HideMeshes() {
  if (StaticMeshComponent) StaticMeshComponent->SetHiddenGame(TRUE);
  if (mArrowMesh) mArrowMesh->SetHiddenGame(TRUE);
  if (mArrowMeshSecondary) mArrowMeshSecondary->SetHiddenGame(TRUE);
}

// Hit and Expiring both tell the game info that the flight is over. Expiring also hides the
// meshes, since the actor lives on until its trail has faded.
void AGloamProjectile::SetState(BYTE _State) {
  mState = _State;
  if (_State == PROJECTILESTATE_Hit || _State == PROJECTILESTATE_Expiring) ReportStop();
  if (_State == PROJECTILESTATE_Expiring) HideMeshes();
}

void AGloamProjectile::Expire() {
  // Stops the trail first, then leaves the actor in Expiring; TickSpecial destroys it once the
  // trail is done.
  if (mTrailEffect) mTrailEffect->DeactivateSystem();
  SetState(PROJECTILESTATE_Expiring);
}

BYTE AGloamProjectile::NotifyFlight(FLOAT _Time) {
  if (IsInFlight()) {
    if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) Game->NotifyProjectileFlight(this, _Time);
  }
  // Read after the notification, so the caller sees a state that was changed during it.
  return mState;
}

UBOOL AGloamProjectile::HasHitTypeBit(INT _Bit) const {
  // The range is tested before the shift, because shifting a 32-bit value by 32 or more is
  // undefined.
  return _Bit >= 0 && _Bit < 32 && (mHitDescription.Hits.Bits & (1u << _Bit)) != 0;
}

FLOAT AGloamProjectile::GetHitAmount() const {
  const INT Difficulty = GetCurrentDifficultyIndex();
  // An amount listed for the current difficulty replaces the damage of the hit description;
  // without an entry for that index the description's value holds.
  if (mAmountByDifficulty.IsValidIndex(Difficulty)) return mAmountByDifficulty(Difficulty);
  return mHitDescription.Damage;
}

// ----------------------------------------------------------------------------------------------
// Tick.

void AGloamProjectile::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  // First the step for the current state, then the material's held value, and last the limits,
  // which only the authority applies.
  switch (mState) {
    case PROJECTILESTATE_Flying:
      mFlightTime += DeltaSeconds;
      if (mHomingActor) {
        FVector Point, BoneOrigin;
        if (!GetHomingPoint(Point, &BoneOrigin)) {
          // The mesh lost the bone (or the actor went): on straight from here.
          mHomingActor = nullptr;
          break;
        }
        // Aims ahead by as much as the point moved since the last tick: from x 100 to x 110 the
        // aim is x 120.
        const FVector Aim = Point + (Point - mHomingPoint);
        mHomingPoint = Point;
        if (mProjectileFlags & PROJECTILEFLAG_DebugHoming) DrawDebugPoint(Aim, FColor(255, 0, 0), 2.f, FALSE, 0.f);
        FRotator Turned = (Aim - Location).Rotation();
        // A rotation made from a direction has no roll, so the arrow's own roll is carried over.
        Turned.Roll = Rotation.Roll;
        SetRotation(Turned);
        Velocity = ProjectileFlightDirection(Aim - Location) * GetSpeed();
        if (ProjectileHeroCameraDebug()) DrawDebugLine(BoneOrigin, Aim, FColor(255, 255, 0), FALSE, 0.f);
      }
      break;
    case PROJECTILESTATE_FlyingSecondSpeed: {
      mFlightTime += DeltaSeconds;
      FRotator Turned = Rotation;
      // Rewrites the pitch as a signed angle: 64000 units become -1536, about -8.4 degrees, which
      // is the same direction.
      const FLOAT Pitch = Clamp((FLOAT)FRotator::NormalizeAxis(Turned.Pitch) / PROJECTILE_DegreesToUnits, -180.f, 180.f);
      Turned.Pitch = appTrunc(Pitch * PROJECTILE_DegreesToUnits);
      if (Turned != Rotation) SetRotation(Turned);
      // In this state the velocity follows the nose of the arrow at the second speed, rebuilt each
      // tick.
      Velocity = Rotation.Vector() * (mSettings ? mSettings->mSecondSpeed : 0.f);
      break;
    }
    case PROJECTILESTATE_Expiring:
      // Without a trail, or once it has completed or gone inactive, the actor goes. The return
      // keeps the rest of the tick from running on a destroyed actor.
      if (!mTrailEffect || mTrailEffect->bWasCompleted || !mTrailEffect->bIsActive) {
        Destroy();
        return;
      }
      break;
    case PROJECTILESTATE_Ready:
      if (UGloamMarksmanComponent* Marksman = ProjectileMarksmanOf(Owner)) {
        if (auto* Instance = Cast<UMaterialInstanceConstant>(MaterialInstance)) {
          // While held, the material shows how far the bow is drawn.
          Instance->SetScalarParameterValue(FName(PROJECTILE_HeldValueParameter), Marksman->mDrawRatio);
        }
        if (mProjectileFlags & PROJECTILEFLAG_DebugIdle) {
          DrawDebugLine(Location, Marksman->mAimPoint, FColor(0, 255, 0), FALSE, 0.f);
          DrawDebugSphere(Marksman->mAimPoint, 5.f, 8, FColor(0, 255, 0), FALSE, 0.f);
        }
      }
      break;
    default:
      break;
  }
  if (mState != PROJECTILESTATE_Ready) {
    if (auto* Instance = Cast<UMaterialInstanceConstant>(MaterialInstance)) {
      FLOAT Value = 0.f;
      const FName Parameter(PROJECTILE_HeldValueParameter);
      Instance->GetScalarParameterValue(Parameter, Value);
      // Closes part of the gap to 1, starting from what the draw left. A tick of 1/24 second
      // closes half of it, so 0.2 becomes 0.6; the fraction stays below 1, so even a long tick
      // cannot overshoot.
      Value += DeltaSeconds / (DeltaSeconds + PROJECTILE_HeldValueTime) * (1.f - Value);
      Instance->SetScalarParameterValue(Parameter, Value);
    }
  }
  // A kept arrow has no time or distance limit, and an expiring one must not expire again.
  if (Role != ROLE_Authority || mState == PROJECTILESTATE_Kept || mState == PROJECTILESTATE_Expiring) return;
  // A projectile whose settings went cannot know its limits: one in flight ends here.
  if (!mSettings) {
    if (IsInFlight()) Expire();
    return;
  }
  // An arrow still in the Ready state is exempt, as its start location is set only at launch.
  const UBOOL bFar = !(mProjectileFlags & PROJECTILEFLAG_NoDistanceExpiry) && mState != PROJECTILESTATE_Ready &&
                     FDist(Location, mStartLocation) >= mSettings->mMaxDistance;
  // mFlightTime grows only in the two flying states, so time spent in the bow does not count
  // toward the lifetime.
  if (mFlightTime >= mSettings->mLifetime || bFar) Expire();
}

// ----------------------------------------------------------------------------------------------
// Touches.

void AGloamProjectile::DeliverTouch(AActor* _Other, UPrimitiveComponent* _OtherComp, const FCheckResult& _Hit) {
  if (Role != ROLE_Authority) return;
  // mCurrentHitInfo points to a hit owned by the caller. Putting the previous pointer back keeps
  // an outer touch intact if another one is delivered inside it, and leaves no pointer to a hit
  // that has gone out of scope.
  const FCheckResult* Previous = mCurrentHitInfo;
  mCurrentHitInfo = &_Hit;
  ProcessTouch(_Other, _OtherComp, &_Hit, _Hit.Location, _Hit.Normal);
  mCurrentHitInfo = Previous;
}

// This call brings no physical material, so it is asked from the touched component; the surface
// effects are looked up by it.
void AGloamProjectile::Touch(AActor* _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal) {
  FCheckResult Hit(0.f);
  Hit.Actor = _Other;
  Hit.Component = _OtherComp;
  Hit.Location = _HitLocation;
  Hit.Normal = _HitNormal;
  if (_OtherComp) Hit.PhysMaterial = _OtherComp->GetHitPhysMaterial(Hit);
  DeliverTouch(_Other, _OtherComp, Hit);
}

void AGloamProjectile::ProcessHitWall(const FCheckResult& Hit, FLOAT TimeSlice) {
  Super::ProcessHitWall(Hit, TimeSlice);
  // The base class may destroy the arrow while handling the wall, so this is tested after that
  // call.
  if (!IsPendingKillActor()) DeliverTouch(Hit.Actor, Hit.Component, Hit);
}

void AGloamProjectile::NotifyBump(AActor* Other, UPrimitiveComponent* OtherComp, const FVector& HitNormal) {
  Super::NotifyBump(Other, OtherComp, HitNormal);
  if (IsPendingKillActor()) return;
  FCheckResult Hit(0.f);
  Hit.Actor = Other;
  Hit.Component = OtherComp;
  // A bump carries no hit point; the arrow's own location stands in for it.
  Hit.Location = Location;
  Hit.Normal = HitNormal;
  if (OtherComp) Hit.PhysMaterial = OtherComp->GetHitPhysMaterial(Hit);
  DeliverTouch(Other, OtherComp, Hit);
}

// Filters out what the arrow ignores, picks the effect row for the surface, then either hands the
// hit to the actor or plays the impact itself. Only the paths that reach the end stop the arrow;
// an early return leaves its velocity as it was.
void AGloamProjectile::ProcessTouch(AActor* _Other, UPrimitiveComponent* _OtherComp, const FCheckResult* _HitInfo,
                                    const FVector& _HitLocation, const FVector& _HitNormal) {
  // A landed arrow has zero velocity, so this also drops further touches after the first landing.
  if (IsPendingKillActor() || Velocity.IsZero() || !_Other) return;
  // It leaves from inside its shooter (the bow's hand, an archer's): the shooter is never struck.
  if (_Other == Owner || _Other == Instigator) return;
  // Stored before the filters below, so it can name a trigger or a volume that is then ignored.
  mLastTouchedActor = _Other;

  const UBOOL bSensor = _Other->IsA(AGloamHitSensorVolume::StaticClass());
  // Volumes are passed through, except for hit sensors, which want to know of the hit.
  if (_Other->IsA(AVolume::StaticClass()) && !bSensor) return;
  if (_Other->IsA(ATrigger::StaticClass()) || _Other->IsA(AGloamProjectile::StaticClass()) ||
      _Other->IsA(AGloamBurnableSMActor::StaticClass())) {
    return;
  }
  const UBOOL bCloth = _Other->IsA(AGloamClothActor::StaticClass());
  // Sensors and cloth do not stop the arrow, so they leave no hit to replicate.
  if (!bSensor && !bCloth) {
    mRemoteHitSettings.mLocation = _HitLocation;
    mRemoteHitSettings.mNormal = _HitNormal;
  }

  // Copies that the surface probe below may replace together. Within this function Location means
  // the hit point and hides the actor's own.
  FVector Location = _HitLocation;
  FVector Normal = _HitNormal;
  UPrimitiveComponent* Component = _OtherComp;
  FName Bone = _HitInfo ? _HitInfo->BoneName : NAME_None;
  // The hit being delivered has first say on the material; the argument serves when that one is
  // absent or has none.
  UPhysicalMaterial* Material = mCurrentHitInfo && mCurrentHitInfo->PhysMaterial ? mCurrentHitInfo->PhysMaterial
                                : _HitInfo                                        ? _HitInfo->PhysMaterial
                                                                                  : nullptr;
  FSurfaceEffectRow Row;
  GetSurfaceTypeEntry(Material, mSurfaceEffects, Row);
  if ((mProjectileFlags & PROJECTILEFLAG_SilentSurface) && Row.SoundEvent) Row.ResolvedValue = 0.f;

  AGloamPawn_NPCInterface* NPC = Cast<AGloamPawn_NPCInterface>(_Other);
  const UGloamPhysicalMaterialProperty* Property = nullptr;
  // Heroes and NPCs use the pawn row in place of the surface's own, and homing ends. An NPC whose
  // row is of the kind for its own material keeps that row.
  if ((NPC && Row.ResolvedSurfaceType != PROJECTILE_NPCOwnSurface) || _Other->IsA(AGloamPawn_Hero::StaticClass())) {
    Row = mPawnImpactEffects;
    mHomingActor = nullptr;
    Property = ProjectileSurfaceProperty(Material);
    if (NPC && (!Property || Property->mImpactKind == 0)) {
      // A part without a game surface (cloth, gear): the shot looks for a surfaced part of the
      // same body around the touch along its flight.
      const FVector Along = Velocity.SafeNormal();
      FCheckResult Probe(1.f);
      UWorld* World = GetWorld();
      // SingleLineCheck returns zero when it hits something, hence the negation. The probe runs 50
      // units to both sides of the touch: at x 200, flying along x, from 150 to 250. A hit on
      // another actor does not count.
      if (World && !World->SingleLineCheck(Probe, this, _HitLocation - Along * PROJECTILE_SurfaceProbeReach,
                                           _HitLocation + Along * PROJECTILE_SurfaceProbeReach, PROJECTILE_SurfaceProbeFlags,
                                           FVector(4.f, 4.f, 4.f)) &&
          Probe.Actor == _Other && Probe.PhysMaterial) {
        Material = Probe.PhysMaterial;
        Location = Probe.Location;
        Normal = Probe.Normal;
        Component = Probe.Component;
        Bone = Probe.BoneName;
        Property = ProjectileSurfaceProperty(Material);
      }
      // Still no game surface: the touch is dropped and the arrow flies on.
      if (!Property || Property->mImpactKind == 0) return;
    }
  } else {
    Property = ProjectileSurfaceProperty(Material);
  }
  // Comes last so that a special surface wins over both the surface's row and the pawn row.
  if (Property && IsSpecialSurfaceKind(Property->mImpactKind)) Row = mSpecialSurfaceImpactEffects;

  auto* SoundData = ConstructObject<UGloamSoundDataArrow>(UGloamSoundDataArrow::StaticClass(), this);
  SoundData->mItemName = mItemSettings ? mItemSettings->GetFName() : NAME_None;

  // An actor with the reaction interface receives the full description and deals with the hit
  // itself; for others the arrow plays its impact.
  if (IGloamHitReactionSystemInterface* Reaction = InterfaceCast<IGloamHitReactionSystemInterface>(_Other)) {
    // A sensor or a cloth takes the hit and the arrow flies on: it neither lands nor reports a stop.
    if (!bSensor && !bCloth) {
      // Set before OnHitReceived, so a state the receiver chooses, such as Kept, is not
      // overwritten and still holds at the end.
      mState = PROJECTILESTATE_Hit;
      ReportStop();
    }
    FGloamHitDescription Hit;
    Hit.Source = this;
    Hit.mInstigator = Instigator;
    Hit.WeaponId = SoundData->mItemName;
    Hit.HitTypeSource = mHitDescription;
    Hit.PhysMaterial = Material;
    Hit.HitComponent = Component;
    Hit.HitLocation = Location;
    Hit.HitNormal = Normal;
    Hit.BoneName = Bone;
    Hit.HitDirection = Rotation.Vector();
    Hit.Impulse = mHitSettings ? mHitSettings->mValue : 0.f;
    Hit.ImpactEffects = mSurfaceEffects;
    Hit.SurfaceEntry = Row;
    Hit.SoundData = SoundData;
    Hit.mImpactValue = mImpactValue;
    Reaction->OnHitReceived(Hit);
    // The receiver may have destroyed the arrow, after which nothing below may touch it.
    if (bSensor || IsPendingKillActor()) return;
    // The cloth billowed; it still shows the impact.
    if (bCloth) {
      PlayImpactEffect(Location, Rotation, Row, SoundData, _Other, Material, Normal, mCurrentHitInfo);
      return;
    }
  } else {
    if (bSensor) return;
    // Cloth shows the impact and lets the arrow through still flying.
    if (bCloth) {
      PlayImpactEffect(Location, Rotation, Row, SoundData, _Other, Material, Normal, mCurrentHitInfo);
      return;
    }
    ProcessImpact(Location, Rotation, Row, SoundData, _Other, Component, Material, Normal, mCurrentHitInfo);
    if (IsPendingKillActor()) return;
  }
  if (bCloth) return;
  // From here the arrow has landed. Zero velocity stops it, and it leaves the registry that Shoot
  // entered it in.
  Velocity = FVector();
  RemoveFromRegistry();
  if (mTrailEffect) mTrailEffect->DeactivateSystem();
  // A kept arrow stays visible in the world; any other is hidden and goes once its trail ends.
  if (mState != PROJECTILESTATE_Kept) SetState(PROJECTILESTATE_Expiring);
}

void AGloamProjectile::ProcessImpact(const FVector& _HitLocation, const FRotator& _Rotation, const FSurfaceEffectRow& _Row,
                                     UObject* _SoundData, AActor* _HitActor, UPrimitiveComponent* /*_HitComponent*/,
                                     UPhysicalMaterial* _Material, const FVector& _HitNormal, const FCheckResult* _HitInfo) {
  // The state changes before the effects play, so whatever they call already sees the arrow as
  // landed.
  SetState(PROJECTILESTATE_Hit);
  PlayImpactEffect(_HitLocation, _Rotation, _Row, _SoundData, _HitActor, _Material, _HitNormal, _HitInfo);
}

void AGloamProjectile::PlayImpactEffect(const FVector& _HitLocation, const FRotator& _Rotation, const FSurfaceEffectRow& _Row,
                                        UObject* _SoundData, AActor* _HitActor, UPhysicalMaterial* _Material,
                                        const FVector& _HitNormal, const FCheckResult* _HitInfo) {
  FSurfaceDependentEffectArgs Args;
  Args.Table = mSurfaceEffects;
  Args.Location = _HitLocation;
  Args.SecondLocation = _HitLocation;
  Args.Rotation = _Rotation;
  Args.Normal = _HitNormal;
  Args.Direction = _Rotation.Vector();
  // The arrow itself is the instigator of the effect, and the struck actor its owner.
  Args.Instigator = this;
  Args.Owner = _HitActor;
  Args.Surface = _Material;
  Args.Name = _HitInfo ? _HitInfo->BoneName : NAME_None;
  Args.Object = _SoundData;
  PlaySurfaceDependentEvent(Args, _Row);
}

// Finds actor and surface again by testing a small box at the given point, then plays the impact.
// No hit description is sent, so the struck actor's reaction is not triggered from here.
void AGloamProjectile::ProcessRemoteHit(const FVector& _HitLocation, const FVector& _HitNormal) {
  UWorld* World = GetWorld();
  FCheckResult Hit(1.f);
  // PointCheck, like the line check, returns zero on a hit.
  if (World && !World->PointCheck(Hit, _HitLocation, FVector(1.f, 1.f, 1.f), PROJECTILE_RemoteHitFlags, this)) {
    mLastTouchedActor = Hit.Actor;
    FSurfaceEffectRow Row;
    GetSurfaceTypeEntry(Hit.PhysMaterial, mSurfaceEffects, Row);
    if ((mProjectileFlags & PROJECTILEFLAG_SilentSurface) && Row.SoundEvent) Row.ResolvedValue = 0.f;
    ProcessImpact(Hit.Location, Rotation, Row, nullptr, Hit.Actor, Hit.Component, Hit.PhysMaterial, Hit.Normal, &Hit);
    return;
  }
  // Nothing found at that point: the state still becomes Hit, with an empty row and no actor or
  // material.
  ProcessImpact(_HitLocation, Rotation, FSurfaceEffectRow(), nullptr, nullptr, nullptr, nullptr, _HitNormal, nullptr);
}

// ----------------------------------------------------------------------------------------------
// Replication.

void AGloamProjectile::GetReplicatedProperties(const FGloamRemoteShootSettings* _LastShoot,
                                               const FGloamRemoteHitSettings* _LastHit, UBOOL _bFullSend,
                                               TArray<FName>& _Out) const {
  // Only the authority sends; other copies add nothing to the list.
  if (Role != ROLE_Authority) return;
  UClass* Class = GetClass();
  auto List = [&](const TCHAR* _Name, UBOOL _bChanged) {
    // A full send lists a property even when it is unchanged.
    if (!_bChanged && !_bFullSend) return;
    const FName Name(_Name);
    if (!Class->FindPropertyByName(Name)) {
      debugf(NAME_Warning, TEXT("Attempt to replicate property '%s.%s' in C++ but class '%s' is not a child of '%s'"),
             *AGloamProjectile::StaticClass()->GetName(), _Name, *Class->GetName(), *AGloamProjectile::StaticClass()->GetName());
      return;
    }
    UBOOL bListed = FALSE;
    // The name must also be in the replicated list; a property that merely exists on the class is
    // refused with a warning.
    for (const TCHAR* Replicated : PROJECTILE_ReplicatedNames) bListed |= Name == FName(Replicated);
    if (!bListed) {
      debugf(NAME_Warning, TEXT("Attempt to replicate property '%s' in C++ that is not in the script replication block for the class"),
             _Name);
      return;
    }
    _Out.AddItem(Name);
  };
  // A null last value counts as changed, so a property without one is listed. Index 0 is the shot
  // and index 1 the hit, so the order of the name array matters here.
  List(PROJECTILE_ReplicatedNames[0], !_LastShoot || !(*_LastShoot == mRemoteShootSettings));
  List(PROJECTILE_ReplicatedNames[1], !_LastHit || !(*_LastHit == mRemoteHitSettings));
}
