/*
 * Carries a thrown smart object along a ballistic arc, detects what it strikes and swaps its
 * intact mesh for broken pieces. PreThrow queues its release and collision, and Throw stores the
 * launch state and sets the flag that lets PerformPhysics call StepFlight. StepFlight sweeps the
 * arc in small steps and, on a blocking hit, passes it to OnFlightImpact, which ends the flight,
 * reports the hit to both sides and calls Break. Break works once per break flag, and TickSpecial
 * detaches the pieces component when it reports that it has finished.
 */
#include "GSOBreakable.h"

#include "Broadcast/BroadcastPublisher.h"
#include "CollisionQuery.h"
#include "Data/GSOComponentDescriptor.h"
#include "FMemStack.h"
#include "GloamBreakableMeshComponent.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamNames.h"
#include "GloamPhysicsReactions.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnQuat.h"
#include "GloamCommandManager.h"
#include "UnAudioComponent.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGSOBreakable) {
  CONFIG(Engine);
  PROPERTY(mThrowLocation, CPF_Transient);
  PROPERTY(mThrowVelocity, CPF_Transient);
  PROPERTY(mThrowGravityZ, CPF_Transient);
  PROPERTY(mThrowGravityScale, CPF_Transient);
  PROPERTY(mThrowInstigator, CPF_Transient);
  PROPERTY(mFlightTime, CPF_Transient);
  PROPERTY(mFlightCarry, CPF_Transient);
  // Unlike the other properties here, the step length is not transient. StepFlight accepts zero or
  // less and then does without sub-steps.
  PROPERTY(mFlightStep);
  PROPERTY(mBreakableMesh, CPF_Transient);
  PROPERTY(mBreakableMeshDescriptorComponent, CPF_Transient);
}

namespace {

// The breakable leaves the hand that carried it.
class FGloamBreakableReleaseCommand : public TGloamCommand<FGloamBreakableReleaseCommand> {
public:
  using TGloamCommand::TGloamCommand;
  // The cast is unchecked, so this command may only be created for an actor.
  void Execute() override { static_cast<AActor*>(mObject)->SetBase(nullptr); }
};

// Carried, it let the hero through; in flight it collides again.
class FGloamBreakableCollideCommand : public TGloamCommand<FGloamBreakableCollideCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override {
    AActor* Actor = static_cast<AActor*>(mObject);
    // Only the collide flag changes. The actor's current blocking and encroacher settings are
    // passed back in, so they stay as they were.
    Actor->SetCollision(TRUE, Actor->bBlockActors, Actor->bIgnoreEncroachers);
  }
};

// The breakable-mesh descriptor of its definition; null when none.
UGSOComponentBreakableMeshDescriptor* FindBreakableMeshDescriptor(const AGloamSmartObject* _SmartObject) {
  TArray<UGSOComponentBreakableMeshDescriptor*> Descriptors;
  _SmartObject->CollectBreakableMeshDescriptors(Descriptors);
  // Only the first descriptor counts when the object has several.
  return Descriptors.Num() > 0 ? Descriptors[0] : nullptr;
}

}  // namespace

void AGSOBreakable::PreThrow() {
  // Without a command manager the release and the collision change are skipped, but the object is
  // still marked as pre-thrown.
  if (UGloamCommandManager* Commands = UGloamCommandManager::Get()) {
    Commands->AddCommand(FGloamBreakableReleaseCommand(this), 0.f);
    Commands->AddCommand(FGloamBreakableCollideCommand(this), 0.f);
  }
  mBreakableFlags |= BREAKABLE_PreThrown;
}

void AGSOBreakable::Throw(const FVector& _LaunchLocation, const FVector& _Velocity, FLOAT _GravityZ, FLOAT _GravityScale,
                          AActor* _Instigator) {
  mThrowLocation = _LaunchLocation;
  mThrowVelocity = _Velocity;
  mThrowGravityZ = _GravityZ;
  mThrowGravityScale = _GravityScale;
  mThrowInstigator = _Instigator;
  mBreakableFlags |= BREAKABLE_Thrown;
  // Both times must restart at zero, because positions are computed from the launch point. Values
  // left from an earlier throw would start the new flight partway along its arc.
  mFlightTime = 0.f;
  mFlightCarry = 0.f;
  // Its own bit: the one copied from the definition (SOF_DefinitionFlag) means something else.
  mSmartObjectFlags |= SOF_Thrown;
  Location = _LaunchLocation;
}

void AGSOBreakable::UpdateFlightCollision() {
  if (UPrimitiveComponent* Mesh = GetMainMesh()) {
    Mesh->CollideActors = TRUE;
    Mesh->BlockActors = TRUE;
  }
}

void AGSOBreakable::UpdateFlightRigidBodyCollision() {
  if (UPrimitiveComponent* Mesh = GetMainMesh()) {
    Mesh->BlockRigidBody = TRUE;
    Mesh->bNotifyRigidBodyCollision = TRUE;
  }
}

// The position is computed directly from launch values, so errors don't add up over steps. With a
// launch velocity of (400, 0, 100), gravity of -200 and a time of 0.5, the offset is 200 on X and
// 50 - 25 = 25 on Z.
FVector AGSOBreakable::GetFlightPosition(FLOAT _Time) const {
  FVector Position = mThrowLocation + mThrowVelocity * _Time;
  Position.Z += 0.5f * GetThrowGravityZ() * _Time * _Time;
  return Position;
}

// -- Flight ----------------------------------------------------------------------------------------

void AGSOBreakable::PerformPhysics(FLOAT _DeltaSeconds) {
  Super::PerformPhysics(_DeltaSeconds);
  // The test comes after the parent's physics, so an object destroyed there takes no flight step.
  if (IsPendingKillActor() || !(mSmartObjectFlags & SOF_Thrown)) return;
  StepFlight(_DeltaSeconds);
}

UBOOL AGSOBreakable::SweepFlight(const FVector& _Start, const FVector& _End, const FVector& _Extent, FCheckResult& _OutHit) {
  TArray<FCollisionQueryHit> Hits;
  {
    // The mark releases the query's temporary stack memory at the end of this block. The hits live
    // in an array outside it and stay usable.
    FMemMark Mark(GetThreadMemStack());
    FCollisionQuery::GatherHits(FCollisionQuery::SweptBox(_Start, _End, _Extent, GCC_BlockingAndWorld), nullptr, Hits);
  }
  // The first hit that passes the filters wins. Distances are not compared, so the result depends
  // on the order in which the query returns its hits.
  for (const FCollisionQueryHit& Hit : Hits) {
    AActor* Owner = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    // The object would otherwise strike itself or its thrower at launch. A hit without an owner is
    // kept and can still block.
    if (Owner && (Owner == this || Owner == mThrowInstigator)) continue;
    const BYTE Surface = GetGSOSurfaceType(Hit.PhysMaterial);
    if (Surface == GSOBREAKABLE_LiquidSurfaceA || Surface == GSOBREAKABLE_LiquidSurfaceB) {
      // Liquid doesn't stop the flight. The crossing is only recorded, and a later one overwrites
      // it.
      mCrossedLiquidSurface = Surface;
      mCrossedLiquidLocation = Hit.Location;
      continue;
    }
    Hit.ToCheckResult(_OutHit);
    return TRUE;
  }
  return FALSE;
}

void AGSOBreakable::StepFlight(FLOAT _DeltaSeconds) {
  // The sweep box: the largest half-extent of the mesh bounds, on every axis.
  FVector Extent;
  if (UPrimitiveComponent* Mesh = GetMainMesh()) {
    const FVector& Box = Mesh->Bounds.BoxExtent;
    const FLOAT Half = Max(Max(Box.X, Box.Y), Box.Z);
    Extent = FVector(Half, Half, Half);
  }
  // The target is the flight time to reach by the end of this frame, including time that whole
  // steps did not cover before.
  const FLOAT Target = mFlightTime + mFlightCarry + _DeltaSeconds;
  FCheckResult Hit;
  UBOOL bBlocked = FALSE;
  // A step of 0 would never reach the target: without a positive step the frame is one sweep,
  // and a frame takes a bounded number of steps, the rest carried to the next.
  if (mFlightStep > 0.f) {
    for (INT Steps = 0; Steps < GSOBREAKABLE_MaxFlightStepsPerFrame && mFlightTime + mFlightStep <= Target; ++Steps) {
      bBlocked = SweepFlight(GetFlightPosition(mFlightTime), GetFlightPosition(mFlightTime + mFlightStep), Extent, Hit);
      mFlightTime += mFlightStep;
      if (bBlocked) break;
    }
  }
  // With a step of 0.02 and a first frame of 0.05, two steps reach 0.04 and 0.01 is carried. A
  // next frame of 0.05 then aims for 0.10. Max keeps rounding from making the carry negative.
  mFlightCarry = Max(Target - mFlightTime, 0.f);
  FVector End = GetFlightPosition(mFlightTime);
  if (!bBlocked) {
    // The leftover time is swept too, so the object is shown at the target time and nothing on
    // that stretch is missed. The next frame starts again from the last whole step.
    bBlocked = SweepFlight(End, GetFlightPosition(Target), Extent, Hit);
    End = GetFlightPosition(Target);
  }
  if (bBlocked) End = Hit.Location;

  FRotator NewRotation = Rotation;
  const FLOAT Spin = AngularVelocity.Size();
  // Without spin there is no axis, and the division would be by zero. At a spin of 2 radians per
  // second, a frame of 0.05 turns the object by 0.1 radians. Normalizing stops rounding errors
  // from building up.
  if (Spin > 0.f) {
    FQuat Turn(AngularVelocity / Spin, Spin * _DeltaSeconds);
    FQuat Turned = Turn * Rotation.Quaternion();
    Turned.Normalize();
    NewRotation = FRotator(Turned);
  }
  Location = End;
  Rotation = NewRotation;
  // The components are moved before the impact is handled, so the break happens at the contact
  // point with the new rotation.
  ForceUpdateComponents(TRUE);
  if (bBlocked) OnFlightImpact(Hit);
}

void AGSOBreakable::OnFlightImpact(const FCheckResult& _Hit) {
  // The flight ends before anything reacts to the hit. Break can return early without clearing
  // this flag, so leaving it set would let the next physics tick continue the flight.
  mSmartObjectFlags &= ~SOF_Thrown;
  mBreakableFlags &= ~BREAKABLE_Thrown;
  // This is the slope of the arc used by GetFlightPosition. An upward launch speed of 100 under
  // gravity of -200 has become -50 after 0.75 seconds.
  const FVector FlightVelocity = mThrowVelocity + FVector(0.f, 0.f, GetThrowGravityZ() * mFlightTime);
  AActor* Other = _Hit.Actor;
  const FVector Relative = FlightVelocity - (Other ? Other->Velocity : FVector());
  const FLOAT Speed = Relative.Size();
  FGloamHitDescription Hit;
  Hit.Source = this;
  Hit.mInstigator = mThrowInstigator;
  Hit.HitLocation = _Hit.Location;
  Hit.HitNormal = -_Hit.Normal;
  Hit.HitDirection = Speed > 0.f ? Relative / Speed : FVector();
  Hit.HitComponent = _Hit.Component;
  Hit.PhysMaterial = _Hit.PhysMaterial;
  auto* Target = Other ? InterfaceCast<IGloamHitReactionSystemInterface>(Other) : nullptr;
  if (Target && _Hit.Component) {
    // The weapon and flags of its own hit source, when its definition has one.
    if (FindComponentByName(FName(NAME_HitSource))) Hit.WeaponId = FName(NAME_HitSource);
    Hit.SetHitTypes(1u << 20);
    // A target that can react takes damage from the whole relative speed: 400 gives 300.
    Hit.SetDamage(0.75f * Speed);
    Target->OnHitReceived(Hit);
  } else {
    Hit.SetHitTypes(1u << 21);
    // Otherwise only the speed into the surface counts. A relative velocity of (300, 0, -400)
    // against a floor with normal (0, 0, 1) gives 400, although the full speed is 500.
    Hit.SetDamage(Abs(Relative | _Hit.Normal));
  }
  // The object's own system receives the same hit, whichever case applied above.
  if (mSystemComponent) {
    FGloamSORequestResult Result;
    mSystemComponent->OnInteractantHitReceived(Hit, NAME_None, NAME_None, Result, FALSE);
  }
  // Its own hit broke it when its reaction settings say so; a breakable without them still
  // breaks on the impact, the pieces thrown along the flight at the first level.
  Break(_Hit, 2.f, 1.f);
}

// -- Breaking --------------------------------------------------------------------------------------

UBOOL AGSOBreakable::IsBroken() const { return mBreakableMesh && mBreakableMesh->mBreakState != BREAKABLEMESH_Idle; }

void AGSOBreakable::Break(const FCheckResult& _Hit, FLOAT _Param1, FLOAT _Param2) {
  FGloamHitDescription Hit;
  Hit.Source = _Hit.Actor;
  Hit.HitLocation = _Hit.Location;
  Hit.HitNormal = _Hit.Normal;
  // A plain check result has no travel direction, so the hit is taken to go straight into the
  // surface.
  Hit.HitDirection = -_Hit.Normal;
  Hit.HitComponent = _Hit.Component;
  Hit.PhysMaterial = _Hit.PhysMaterial;
  Break(Hit, _Param1, _Param2);
}

// The two parameters are rounded and clamped to a byte further down, so 2.6 becomes 3 and 300
// becomes 255.
void AGSOBreakable::Break(const FGloamHitDescription& _Hit, FLOAT _Param1, FLOAT _Param2) {
  if (!(mSmartObjectFlags & SOF_BreakReaction)) return;
  // Its pieces are in place: it broke already.
  if (mBreakableMesh) return;
  // A push in progress ends where it is; any other reaction is let go.
  if (mReactingComponent) {
    if (auto* Mover = Cast<UGloamPhysicsMeshMoverComponent>(mReactingComponent)) Mover->StopMove(TRUE);
    mReactingComponent = nullptr;
  }
  UGSOComponentBreakableMeshDescriptor* Descriptor = FindBreakableMeshDescriptor(this);
  // A missing descriptor or a broken mesh that isn't skeletal doesn't stop the break. It goes on
  // without a piece mesh.
  auto* Broken = Descriptor ? Cast<UGSOComponentSkeletalMeshDescriptor>(Descriptor->mBrokenMesh) : nullptr;
  UPrimitiveComponent* Intact = GetMainMesh();
  auto* Pieces = ConstructObject<UGloamBreakableMeshComponent>(this);
  AttachComponent(Pieces);
  // The pieces: a skeletal mesh whose physics asset has a body per piece.
  USkeletalMeshComponent* BrokenMesh = nullptr;
  if (Broken && Broken->mMesh) {
    BrokenMesh = ConstructObject<USkeletalMeshComponent>(this, Broken->mNameId);
    BrokenMesh->SetSkeletalMesh(Broken->mMesh);
    BrokenMesh->PhysicsAsset = Broken->mPhysicAsset;
  }
  Pieces->SetMeshes(Intact, BrokenMesh);
  // The flags must be cleared before the break is requested. The member pointer is set only
  // afterwards, so until then the cleared break flag is what turns away a nested call.
  mSmartObjectFlags &= ~(SOF_BreakReaction | SOF_PhysicsMoverReaction | SOF_MonostaticReaction | SOF_Thrown);
  // The two parameters are the throw's mode and level.
  Pieces->RequestBreak(_Hit, BYTE(Clamp(appRound(_Param1), 0, 255)), BYTE(Clamp(appRound(_Param2), 0, 255)));
  // Without pieces to show the intact mesh still goes.
  if (Pieces->mBreakState == BREAKABLEMESH_Idle && Intact) {
    Intact->SetHiddenGame(TRUE);
    Intact->SetActorCollision(FALSE, FALSE);
    // Marking the pieces as finished makes IsBroken true and lets the next TickSpecial detach the
    // component.
    Pieces->mBreakState = BREAKABLEMESH_Finished;
  }
  mBreakableMesh = Pieces;
  // The publisher is created at the first break and kept for later use.
  if (!mBreakPublisher) {
    mBreakPublisher = ConstructObject<UBroadcastPublisher>(this);
    mBreakPublisher->SetChannel(BROADCAST_BreakableBroken);
  }
  if (mBreakPublisher->IsSubscribed()) {
    // The message points at the caller's hit and at this local array. Both are valid only during
    // the publish call, so a subscriber has to copy what it wants to keep.
    const FBroadcastValue Values[2] = {FBroadcastValue::MakePointer(const_cast<FGloamHitDescription*>(&_Hit)),
                                       FBroadcastValue::MakeObject(this)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_BreakableBroken;
    Message.ValueCount = 2;
    Message.Values = Values;
    mBreakPublisher->Publish(Message);
  }
}

void AGSOBreakable::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  if (mBreakableMesh && mBreakableMesh->mBreakState == BREAKABLEMESH_Finished) {
    DetachComponent(mBreakableMesh);
    mBreakableMesh = nullptr;
  }
}

UBOOL AGSOBreakable::IsTargetableFast() { return !IsBroken() && Super::IsTargetableFast(); }

void AGSOBreakable::SetSOSkeletalMeshTickingPolicy(BYTE _Policy, FName _GroupName) {
  // The request is dropped rather than stored for later.
  if (IsBroken()) return;
  Super::SetSOSkeletalMeshTickingPolicy(_Policy, _GroupName);
}

void AGSOBreakable::OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitialized(_SmartObject);
  if (UGSOComponentBreakableMeshDescriptor* Descriptor = FindBreakableMeshDescriptor(this)) {
    // The descriptor gives only a name, so the component has to be looked up among those of this
    // object. Without a descriptor the member keeps its value.
    mBreakableMeshDescriptorComponent = FindComponentByName(Descriptor->mNameId);
  }
}

UBOOL AGSOBreakable::ShouldBeSaved() {
  if (!Super::ShouldBeSaved()) return FALSE;
  // An object that someone is interacting with is not saved, broken or not.
  if (GetCurrentInteractant()) return FALSE;
  if (!IsBroken()) return TRUE;
  for (UActorComponent* Component : Components) {
    auto* Primitive = Cast<UPrimitiveComponent>(Component);
    // A broken object is saved only while some attached, visible primitive other than the broken
    // mesh remains. If the intact mesh is hidden and only the pieces show, the answer is no.
    // IsBroken has already ensured that the pieces component exists.
    if (Primitive && Primitive != static_cast<UPrimitiveComponent*>(mBreakableMesh->mBrokenMesh) && Primitive->IsAttached() && !Primitive->HiddenGame) return TRUE;
  }
  return FALSE;
}

void AGSOBreakable::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Reporting the thrower keeps the garbage collector from freeing it while this object still
  // points to it.
  if (mThrowInstigator) ObjectArray.AddItem(mThrowInstigator);
}
