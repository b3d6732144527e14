/*
 * Runs the pawn's movement, custom actions and custom animations, one update at a time.
 * PerformPhysics ages the contact list, runs the mover, during which NotifyHitWall may record
 * contacts, and then reports the new ones, the footsteps and the smoothed speed. TickSpecial
 * advances the animation slots, fires their notifies, blends and publishes their weights, and
 * ticks the current action last. The slots are state shared by the play and stop calls, the tick
 * and the output blackboard; node requests go through the input blackboard instead. Callbacks can
 * destroy the pawn, hence the repeated pending-kill checks.
 */
#include "GloamPawn.h"

#include "GloamHurtReaction.h"

#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "Averagers.h"
#include "GloamRagdollComponent.h"
#include "GloamSurfaceTypes.h"

#include "GloamCustomAction.h"
#include "GloamInventorySystem.h"
#include "GloamHelpers.h"
#include "GloamPawnPhysics.h"
#include "GloamSmartObject.h"
#include "AnimNotifyEvents.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnScriptHandlers.h"
#include "UnPhysicsAsset.h"
#include "UnWorld.h"
#include "UnSkeletalMeshComponent.h"
#include "UnController.h"

IMPLEMENT_STRUCT(FGloamCustomAnimSlot, GloamGame) {
  PROPERTY(AnimName);
  PROPERTY(Position);
  PROPERTY(PlayLength);
  PROPERTY_INT(AnimFlags);
  PROPERTY_BOOL(bPlaying);
  PROPERTY(Weight);
}

IMPLEMENT_STRUCT(FGloamRagdollState, GloamGame) {
  PROPERTY(State);
  PROPERTY(Priority);
}

IMPLEMENT_STRUCT(FGloamPawnContact, GloamGame) {
  PROPERTY(Key);
  PROPERTY(Location);
  PROPERTY(Normal);
  PROPERTY(Age);
  PROPERTY(bTouched);
  PROPERTY(bNew);
}

IMPLEMENT_STRUCT(FGloamExtraMeshSets, GloamGame) {
  PROPERTY(Handle);
  PROPERTY(Sets);
}

IMPLEMENT_CLASS(UGloamAnimNodeCacheInterface) {}

IMPLEMENT_CLASS(AGloamPawn) {
  CONFIG(Game);
  IMPLEMENTS(IGloamSmartObjectInteractant);
  PROPERTY(mInteractingSmartObject);
  PROPERTY(mSmartObjectUse);
  PROPERTY_FORWARD(mFoleyDefinition, UGloamFoleyDefinition, CPF_Edit);
  PROPERTY(mMinMoveScale, CPF_Edit);
  PROPERTY(mMinMoveScaleAlt, CPF_Edit);
  PROPERTY(mGravityScale, CPF_Edit);
  PROPERTY_BOOL(mbUseFloorSupport, CPF_Edit);
  PROPERTY_BOOL(mbKeepVelocity, CPF_Transient);
  PROPERTY(mDesiredVelocity, CPF_Transient);
  PROPERTY(mForcedVelocity, CPF_Transient);
  PROPERTY(mMoveChannel, CPF_Edit);
  PROPERTY(mWalkingHookValue, CPF_Transient);
  PROPERTY(mSmoothedSpeed, CPF_Transient);
  PROPERTY_BOOL(mbMovedThisStep, CPF_Transient);
  PROPERTY(mCurrentCustomAction, CPF_Transient);
  PROPERTY(mCustomActionListeners, CPF_Transient);
  PROPERTY(mCustomAnimSlots, CPF_Transient);
  PROPERTY(mCustomAnimBlendInTime, CPF_Transient);
  PROPERTY(mCustomAnimBlendOutTime, CPF_Transient);
  PROPERTY(mDefaultCustomAnimBlendInTime, CPF_Edit);
  PROPERTY(mDefaultCustomAnimBlendOutTime, CPF_Edit);
  PROPERTY_BOOL(mbCustomActionOption);
  PROPERTY(mCustomActionValue);
  PROPERTY(mLyingState, CPF_Transient);
  PROPERTY(mLastFootstepKind, CPF_Transient);
  PROPERTY(mRoomType, CPF_Transient);
  PROPERTY(mCollisionAlgorithm, CPF_Edit);
  PROPERTY(mSecondaryBlock, CPF_Transient);
  PROPERTY_INT(mPawnFlags);
  PROPERTY(mCrouchLock, CPF_Transient);
  PROPERTY(mBaseTranslationOffset);
  PROPERTY(mReferenceBoneName, CPF_Edit);
  PROPERTY(mStepTranslationOffset, CPF_Transient);
  PROPERTY(mExtraTranslationOffset);
  PROPERTY(mTranslationSmoother, CPF_Edit);
  PROPERTY(mFeetOnFloorNode, CPF_Transient);
  PROPERTY(mMeshFloorOffset, CPF_Transient);
  PROPERTY(mLastFloorNormal, CPF_Transient);
  PROPERTY(mFootstepBoneNames, CPF_Edit);
  PROPERTY(mFootstepEffects, CPF_Edit);
  PROPERTY(mFootstepOverrideSurface, CPF_Edit);
  PROPERTY(mPreviousLocation, CPF_Transient);
  PROPERTY(mPreviousRoomId, CPF_Transient);
  PROPERTY(mCurrentRoomId, CPF_Transient);
  PROPERTY(mRoomLocation, CPF_Transient);
  PROPERTY(mAnimationEventListeners, CPF_Transient);
  PROPERTY(mCustomAnimNodeKeys, CPF_Edit);
  PROPERTY(mCustomAnimEndListeners, CPF_Transient);
  PROPERTY(mCustomActionTemplates, CPF_Edit);
  PROPERTY(mCustomActions, CPF_Transient);
  PROPERTY(mBaseMeshSets, CPF_Edit);
  PROPERTY(mExtraMeshSets, CPF_Transient);
  PROPERTY(mExtraMeshSetCounter, CPF_Transient);
  PROPERTY(mExtraAnimSets, CPF_Transient);
  PROPERTY(mExtraAnimSetCounter, CPF_Transient);
  PROPERTY(mAnimationHelper);
  PROPERTY(mHangFeetHeight);
  PROPERTY(mDesiredCollisionRadius);
  PROPERTY(mDesiredCollisionHeight);
  PROPERTY(mIgnoredBlockers, CPF_Transient);
  PROPERTY(mInvalidSequences, CPF_Transient);
  PROPERTY(mRagdollComponent);
  PROPERTY(mContacts, CPF_Transient);
  PROPERTY_BOOL(mbMovedByRigidBody, CPF_Transient);
  PROPERTY(mFootstepStride, CPF_Edit);
  PROPERTY(mFootstepDistance, CPF_Transient);
  PROPERTY_BOOL(mbNextFootstepLeft, CPF_Transient);
  PROPERTY(mStimulusId, CPF_Transient);
  PROPERTY(mStimulusVector, CPF_Transient);
  PROPERTY(mSkipSenseGates);
  NATIVE(OnInvalidSequence);
  NATIVE(OnCustomActionEnded);
  NATIVE(UpdateMeshesTranslationZ);
  NATIVE(SetColliding);
  NATIVE(SetCollisionAlgorithm);
  NATIVE(UpdateValuesForShowCollision);
  NATIVE(ClearDesiredVelocity);
  NATIVE(OnWithinDeathRangeOfExplosionWithSpatialization);
  NATIVE(IsSimulated);
  NATIVE(IsAuthoritative);
  NATIVE(SetRagdollState);
  NATIVE(GetRagdollState);
  NATIVE(ProcessTouch);
  NATIVE(SetBaseTranslationOffset);
  NATIVE(OnDataTrackingStartedDelegate);
  NATIVE(OnDataTrackingEndedDelegate);
  NATIVE(OnFinishAIGroup);
}

// ----------------------------------------------------------------------------------------------
// Movement.

namespace {

// The orientation line of "SHOW ORIENTATION".
constexpr FLOAT OrientationLineLength = 120.f;
const FColor OrientationLineColor(255, 40, 176, 255);

// Root motion's moves in the engine's physics modes are not capped by the pawn's speeds.
constexpr FLOAT RootMotionMaxSpeed = 999999.f;

// The ragdoll follow's floor trace and its wall test.
constexpr DWORD RagdollFloorTraceFlags = 0xC820DE;
constexpr DWORD RagdollFollowTraceFlags = 0x2086;

// The share of the way to the present speed the smoothed speed goes each update: dt / (dt / 2 + dt).
constexpr FLOAT SpeedSmoothingShare = 2.f / 3.f;

}  // namespace

void AGloamPawn::PerformPhysics(FLOAT DeltaSeconds) {
  // Ageing comes before the moves because it clears bNew: whatever is marked new afterwards was
  // recorded in this update, so a contact is reported once.
  AgeContacts(DeltaSeconds);
  // Mode and location are read before the mover runs, since it may change both.
  const UBOOL bMover = IsPawnMoverMode(Physics);
  const FVector MovedFrom = Location;
  PerformPawnPhysics(this, DeltaSeconds);
  if (IsPendingKillActor()) return;
  if (Physics == PHYS_RigidBody) {
    FollowPhysicsRoot();
    if (IsPendingKillActor()) return;
  }
  // Contacts made by this update's moves; a listener may change the list, so it is walked in a
  // copy, made only when a contact is new (most frames none is).
  UBOOL bAnyNewContact = FALSE;
  for (const FGloamPawnContact& Contact : mContacts) bAnyNewContact |= Contact.bNew && Contact.Key;
  if (bAnyNewContact) {
    const TArray<FGloamPawnContact> Contacts = mContacts;
    for (const FGloamPawnContact& Contact : Contacts) {
      if (Contact.bNew && Contact.Key) OnContactAdded(Contact);
      if (IsPendingKillActor()) return;
    }
  }
  UpdateStrideFootsteps(MovedFrom);
  if (IsPendingKillActor()) return;
  // The engine's physics clears it for its own modes.
  if (bMover) bJustTeleported = 0;
  if (DeltaSeconds <= 0.f) return;
  // Two thirds of the way to the present speed each update.
  const FLOAT Speed = Velocity.Size();
  // The value feeds back into itself, so a single speed that is not finite would spoil it for
  // good. From 0, with a steady speed of 300, it reads 200, then about 267, then about 289,
  // whatever the frame time.
  if (appIsFinite(Speed)) mSmoothedSpeed += (Speed - mSmoothedSpeed) * SpeedSmoothingShare;
  // "SHOW ORIENTATION": where the pawn faces, for this frame.
  if (bDebugShowOrientation) {
    if (UWorld* World = GetWorld()) {
      World->DebugDraw.GetBatcher(FALSE, 0.f)
          .DrawLine(Location, Location + Rotation.Vector() * OrientationLineLength, FLinearColor(OrientationLineColor));
    }
  }
}

// Runs the engine's own physics and then, under root motion, adds a velocity step along the
// acceleration and a second move. Without a mesh, a world, root motion or a finite acceleration,
// the engine's move is the whole result.
void AGloamPawn::PerformEnginePhysics(FLOAT DeltaSeconds) {
  APawn::PerformPhysics(DeltaSeconds);
  if (IsPendingKillActor() || !Mesh) return;
  const UBOOL bRootMotion = (Mesh->RootMotionMode == RMM_Velocity || Mesh->RootMotionMode == RMM_Accel) &&
                            Mesh->PreviousRootMotionMode != RMM_Ignore;
  UWorld* World = GetWorld();
  if (!bRootMotion || !World || !appIsFinite(Acceleration)) return;
  const FLOAT SizeSquared = Acceleration.SizeSquared();
  const FVector Direction = SizeSquared == 1.f ? Acceleration : SizeSquared >= 1e-8f ? Acceleration.SafeNormal() : FVector();
  // The velocity step along the direction at full rate, without friction or braking.
  const FVector SavedAcceleration = Acceleration;
  Acceleration = Direction * AccelRate;
  APawn::CalcVelocity(DeltaSeconds, RootMotionMaxSpeed, 0.f, FALSE);
  Acceleration = SavedAcceleration;
  if (!appIsFinite(Velocity)) {
    Velocity = FVector();
    return;
  }
  FCheckResult Hit(1.f);
  World->MoveActor(this, Velocity * DeltaSeconds, Rotation, MOVE_NoFail, Hit);
}

// Carries the actor along with body 0 of the physics asset: rotation from the body's X axis,
// velocity from the body, location from its origin, set onto the floor below. Without an instance
// the velocities are zeroed; without a usable root body they stay as they were.
void AGloamPawn::FollowPhysicsRoot() {
  USkeletalMeshComponent* Skeletal = Cast<USkeletalMeshComponent>(CollisionComponent);
  if (!Skeletal || IsPendingKillActor() || Physics != PHYS_RigidBody) return;
  UPhysicsAssetInstance* Instance = Skeletal->PhysicsAssetInstance;
  if (!Instance) {
    Velocity = FVector();
    AngularVelocity = FVector();
    return;
  }
  URB_BodyInstance* Root = Instance->Bodies.Num() > 0 ? Instance->Bodies[0] : nullptr;
  if (!Root || Root->BodyIndex == INDEX_NONE || !Root->HasActor()) return;
  const FMatrix Pose = Root->GetGlobalPose();
  // Only the yaw is kept, as the heading is laid flat. A body whose X axis points straight up or
  // down leaves nothing to normalise, so world X stands in.
  FVector Heading = Pose.GetAxis(0);
  Heading.Z = 0.f;
  Heading = Heading.SizeSquared() >= 1e-8f ? Heading.SafeNormal() : FVector(1.f, 0.f, 0.f);
  const FRotator NewRotation = Heading.Rotation();
  // The body's speed in its scene: the record's own copy is not kept up by the steps.
  const FVector RootVelocity = Root->GetLinearVelocity();
  if (!appIsFinite(RootVelocity) || !appIsFinite(Pose.GetOrigin())) return;
  // The velocities are taken over before the floor and wall tests, so a pawn held back by a wall
  // still carries the body's speed.
  Velocity = RootVelocity;
  AngularVelocity = appIsFinite(Root->AngularVelocity) ? Root->AngularVelocity : FVector();

  FVector Target = Pose.GetOrigin();
  UWorld* World = GetWorld();
  if (CylinderComponent && World) {
    const FLOAT Height = CylinderComponent->CollisionHeight;
    const FLOAT Radius = CylinderComponent->CollisionRadius;
    FCheckResult Hit(1.f);
    const FVector End = Target - FVector(0.f, 0.f, GetProbeDepth() + 2.f + Height);
    // SingleLineCheck returns zero on a hit. The swept box is 0.1 half-high, so its centre stops
    // 0.1 above the floor, and the subtraction takes that off again. With Height 44 and a hit at Z
    // 10.1, the target Z is 54 and the cylinder's bottom lies at 10.
    if (!World->SingleLineCheck(Hit, this, End, Target, RagdollFloorTraceFlags, FVector(Radius, Radius, 0.1f))) {
      Target = FVector(Hit.Location.X, Hit.Location.Y, Hit.Location.Z + Height - 0.1f);
    }
  }
  if (bCollideWorld && World) {
    // Not through a wall: the pawn stays where the body cannot be followed.
    FCheckResult Blocked(1.f);
    if (!World->SingleLineCheck(Blocked, this, Target, Location, RagdollFollowTraceFlags)) return;
  }
  const FVector Delta = Target - Location;
  // Moves shorter than 0.01 units with an unchanged rotation are skipped. The first skipped update
  // after a move refreshes the components, and clearing mbMovedByRigidBody keeps a resting body
  // from repeating that.
  if (Delta.SizeSquared() < 1e-4f && NewRotation == Rotation) {
    if (mbMovedByRigidBody) {
      ForceUpdateComponents();
      mbMovedByRigidBody = 0;
    }
    return;
  }
  if (!World) return;
  FCheckResult Hit(1.f);
  World->MoveActor(this, Delta, NewRotation, 0, Hit);
  mbMovedByRigidBody = 1;
}

// Keeps one record for each key. A repeated contact gets the new place, normal and age 0 but keeps
// its bNew: a key hit twice in one update still counts as new, while one held over from earlier
// updates is not reported again.
void AGloamPawn::RecordContact(UObject* _Key, const FVector& _Location, const FVector& _Normal) {
  for (FGloamPawnContact& Contact : mContacts) {
    if (Contact.Key != _Key) continue;
    Contact.Location = _Location;
    Contact.Normal = _Normal;
    Contact.Age = 0.f;
    Contact.bTouched = 1;
    return;
  }
  FGloamPawnContact Contact;
  Contact.Key = _Key;
  Contact.Location = _Location;
  Contact.Normal = _Normal;
  Contact.bTouched = 1;
  Contact.bNew = 1;
  mContacts.AddItem(Contact);
}

// A touched contact survives the pass whatever its age; an untouched one survives while its age is
// below five steps of the present length. At a steady step of 0.25, a contact refreshed at age 0
// goes through 0.25, 0.5, 0.75, 1 and 1.25 and is removed in the sixth pass, as 1.25 is not below
// 1.25.
void AGloamPawn::AgeContacts(FLOAT _DeltaSeconds) {
  for (INT Index = 0; Index < mContacts.Num();) {
    FGloamPawnContact& Contact = mContacts[Index];
    if (Contact.bTouched || 5.f * _DeltaSeconds > Contact.Age) {
      Contact.bTouched = 0;
      Contact.bNew = 0;
      Contact.Age += _DeltaSeconds;
      ++Index;
      continue;
    }
    // RemoveSwap fills the gap with the last record, so Index stays put to look at that one next.
    mContacts.RemoveSwap(Index);
  }
}

// Sets Velocity outright from root motion or mDesiredVelocity, which is why Acceleration is zeroed
// at the end. A step of nearly zero returns first, since the root translation is divided by it: 5
// units in a step of 0.05 become 100 units a second.
void AGloamPawn::ComputeAnimatedVelocity(FLOAT _TimeStep) {
  if (Abs(_TimeStep) < 1e-8f) return;
  const UBOOL bRootMotion = Mesh && (Mesh->RootMotionMode == RMM_Velocity || Mesh->RootMotionMode == RMM_Accel) &&
                            Mesh->PreviousRootMotionMode != RMM_Ignore;
  if (bRootMotion) {
    const FVector Translation = Mesh->RootMotionTranslation;
    const FVector World = Mesh->LocalToWorld.TransformNormal(Translation) / _TimeStep;
    Velocity = appIsFinite(Translation) && appIsFinite(World) ? World : FVector();
    // The translation is used up here; left in place, it could be counted again at the next call.
    Mesh->RootMotionTranslation = FVector();
  } else {
    // A desired velocity that is not a number stops the pawn rather than reaching the mover.
    Velocity = mDesiredVelocity.IsNearlyZero() || !appIsFinite(mDesiredVelocity) ? FVector() : mDesiredVelocity;
  }
  const FVector& Forced = mForcedVelocity;
  const UBOOL bForced = (Abs(Forced.X) >= 0.0001f || Abs(Forced.Y) >= 0.0001f || Abs(Forced.Z) >= 0.0001f) &&
                        !Forced.IsNearlyZero() && appIsFinite(Forced);
  // Replaces the part of Velocity that lies along the forced velocity and leaves the sideways
  // part. With Velocity (100, 50, 0) and Forced (200, 0, 0) the quotient is 0.5, the remainder (0,
  // 50, 0) and the result (200, 50, 0). The near-zero tests above keep the divisor from being 0.
  if (bForced) Velocity = Velocity - Forced * ((Velocity | Forced) / (Forced | Forced)) + Forced;
  Acceleration = FVector();
}

FLOAT AGloamPawn::GetGravityZ() { return Super::GetGravityZ() * mGravityScale; }

// Tells the other pawn first, then runs this pawn's own reactions, and records the contact last.
// Any of those calls may destroy this pawn, and then no contact is recorded.
void AGloamPawn::NotifyHitWall(const FPawnMoveHit& _Hit, FLOAT _TimeSlice) {
  AGloamPawn* Other = Cast<AGloamPawn>(_Hit.Actor);
  if (Other && !Other->IsPendingKillActor()) Other->OnTouchedBy(this);
  if (IsPendingKillActor()) return;
  ProcessHitWall(_Hit.ToCheckResult(), _TimeSlice);
  if (IsPendingKillActor()) return;
  if (Other) OnPawnHit(_Hit, _TimeSlice);
  if (IsPendingKillActor()) return;
  const FLOAT Radius = CylinderComponent ? CylinderComponent->CollisionRadius : 0.f;
  UObject* Key = _Hit.Component ? (UObject*)_Hit.Component : (UObject*)_Hit.Actor;
  // Stepping back along the normal by the radius moves the point from the cylinder's axis to its
  // side: with normal (1, 0, 0), radius 20 and X 100, the contact lies at X 80.
  RecordContact(Key, _Hit.Location - _Hit.Normal * Radius, _Hit.Normal);
}

void AGloamPawn::WalkingHook(FLOAT _Value) {
  mWalkingHookValue = _Value;
  Super::WalkingHook(_Value);
}

// When a floor component is given, its owner replaces Base, even if that owner is no AGloamPawn
// and so nobody is told.
void AGloamPawn::HandleLostFloor(UPrimitiveComponent* _FloorComponent) {
  AGloamPawn* Other = Cast<AGloamPawn>(Base);
  if (_FloorComponent) Other = Cast<AGloamPawn>(_FloorComponent->GetOwner());
  if (Other && Other != this && !Other->IsPendingKillActor()) Other->NotifyPawnLeaving(this);
  Super::HandleLostFloor(_FloorComponent);
}

UBOOL AGloamPawn::MoveSmooth(const FVector& Delta) { return MoveSmoothWalking(this, Delta, Rotation); }

UBOOL AGloamPawn::MoveSmooth(const FVector& Delta, const FRotator& NewRotation) {
  return MoveSmoothWalking(this, Delta, NewRotation);
}

UBOOL AGloamPawn::FindFreeSpot() { return ::FindFreeSpot(this); }

void AGloamPawn::ResolveMoverOverlap() {
  if (!IsPendingKillActor()) FindFreeSpot();
}

// ----------------------------------------------------------------------------------------------
// Custom actions and custom animations.

AGloamPawn::AGloamPawn() { mCustomAnimSlots.AddZeroed(CANODE_MAX); }

// Looks for a mesh only when this pawn has none and the archetype's mesh is its own subobject. The
// match is by class and name under this pawn, and the unique add keeps a mesh already in
// Components from being listed twice.
void AGloamPawn::PostInitProperties() {
  Super::PostInitProperties();
  // References into the archetype are not copied over: the mesh is found again among its own.
  const APawn* Archetype = Cast<APawn>(GetArchetype());
  USkeletalMeshComponent* Named = Archetype && Archetype != this ? Archetype->Mesh : nullptr;
  if (Mesh || !Named || !Named->IsIn(Archetype)) return;
  Mesh = Cast<USkeletalMeshComponent>(StaticFindObjectFast(Named->GetClass(), this, Named->GetFName()));
  if (Mesh) Components.AddUniqueItem(Mesh);
}

// The first set that has the name wins, so the order of AnimSets decides between sequences of the
// same name.
UAnimSequence* AGloamPawn::FindCustomAnimSequence(FName _AnimName) const {
  if (!Mesh || _AnimName.IsNone()) return nullptr;
  for (UAnimSet* Set : Mesh->AnimSets) {
    if (UAnimSequence* Sequence = Set ? Set->FindAnimSequence(_AnimName) : nullptr) return Sequence;
  }
  return nullptr;
}

// Starts the animation in its node's slot, replacing whatever the slot held; 0 means that the node
// has no slot or the mesh's sets lack the name. Weight is left alone, so the blend goes on from
// its present value, and publishing at once shows the new name before the next tick.
INT AGloamPawn::PlayCustomAnim(const FCustomActionAnim& _Anim) {
  if (!mCustomAnimSlots.IsValidIndex(_Anim.Node)) return 0;
  const UAnimSequence* Sequence = FindCustomAnimSequence(_Anim.AnimName);
  if (!Sequence) return 0;
  FGloamCustomAnimSlot& Slot = mCustomAnimSlots[_Anim.Node];
  Slot.AnimName = _Anim.AnimName;
  Slot.Position = 0.f;
  Slot.PlayLength = Sequence->SequenceLength;
  Slot.AnimFlags = _Anim.AnimFlags;
  Slot.bPlaying = TRUE;
  PublishCustomAnimSlot(_Anim.Node);
  return 1;
}

void AGloamPawn::StopCustomAnim(const FCustomActionAnim& _Anim) {
  if (!mCustomAnimSlots.IsValidIndex(_Anim.Node)) return;
  FGloamCustomAnimSlot& Slot = mCustomAnimSlots[_Anim.Node];
  // Only the name the slot holds now can stop it, so a late stop does not end a different
  // animation that has taken the slot. The name stays for the blend-out, and TickSpecial reports
  // no OnAnimEnd for a slot stopped this way.
  if (Slot.AnimName == _Anim.AnimName) Slot.bPlaying = FALSE;
}

// Null as soon as the animation stops, even while its weight still blends out. The pointer leads
// into mCustomAnimSlots, so it must not be kept across a resize of that array.
const FGloamCustomAnimSlot* AGloamPawn::GetPlayingCustomAnim(BYTE _Node, FName _AnimName) const {
  if (!mCustomAnimSlots.IsValidIndex(_Node)) return nullptr;
  const FGloamCustomAnimSlot& Slot = mCustomAnimSlots[_Node];
  return Slot.bPlaying && Slot.AnimName == _AnimName ? &Slot : nullptr;
}

void AGloamPawn::SetCustomAnimBlendTimes(FLOAT _BlendIn, FLOAT _BlendOut) {
  mCustomAnimBlendInTime = _BlendIn;
  mCustomAnimBlendOutTime = _BlendOut;
}

void AGloamPawn::SetFootIKActivation(FLOAT _Value) {
  if (Mesh) Mesh->SetAnimVariable(FName(TEXT("FootIKActivation")), _Value);
}

namespace {

// Calls the listener's function of that name, when it has one, with the action as its parameter.
void TellCustomActionListener(UObject* _Listener, FName _EventName, UGloamCustomAction* _Action) {
  UFunction* Function = _Listener && !_Listener->IsPendingKill() ? _Listener->FindFunction(_EventName) : nullptr;
  if (!Function) return;
  FScriptParms Parms(Function);
  Parms.Parm<UGloamCustomAction*>(TEXT("_Action")) = _Action;
  _Listener->ProcessEvent(Function, Parms.GetData());
}

void TellCustomActionListeners(const TArray<UObject*>& _Listeners, FName _EventName, UGloamCustomAction* _Action) {
  // A listener may add or remove listeners while it is told.
  const TArray<UObject*> Listeners = _Listeners;
  for (UObject* Listener : Listeners) TellCustomActionListener(Listener, _EventName, _Action);
}

}  // namespace

UBOOL AGloamPawn::PlayCustomAction(UGloamCustomAction* _Action, INT /*_A*/, INT /*_B*/) {
  return PlayCustomActionEntry(_Action, -1);
}

// Playing the action that is already current does not restart it, but listeners are told again
// that it started. For another action, the current one is stopped before Start is called, and the
// new one becomes current only when Start succeeds.
UBOOL AGloamPawn::PlayCustomActionEntry(UGloamCustomAction* _Action, INT _Index) {
  if (!_Action) return FALSE;
  UBOOL bStarted = TRUE;
  if (_Action != mCurrentCustomAction) {
    if (mCurrentCustomAction) mCurrentCustomAction->Stop();
    bStarted = _Action->Start(_Index);
    if (bStarted) mCurrentCustomAction = _Action;
  }
  static const FName StartedName(TEXT("OnCustomActionStarted"));
  static const FName WillNotPlayName(TEXT("OnCustomActionWillNotPlay"));
  TellCustomActionListeners(mCustomActionListeners, bStarted ? StartedName : WillNotPlayName, mCurrentCustomAction);
  return bStarted;
}

// The current action is cleared before the listeners are told, so a listener can start the next
// one without having it wiped here. Listeners hear of whichever action is passed; the return value
// says whether it was the current one.
UBOOL AGloamPawn::OnCustomActionEnded(UGloamCustomAction* _Action) {
  const UBOOL bWasCurrent = _Action && _Action == mCurrentCustomAction;
  if (bWasCurrent) mCurrentCustomAction = nullptr;
  static const FName EndedName(TEXT("OnCustomActionEnded"));
  TellCustomActionListeners(mCustomActionListeners, EndedName, _Action);
  return bWasCurrent;
}

UBOOL AGloamPawn::PlayCustomActionByKind(BYTE _Kind, INT _A, INT _B) {
  UGloamCustomAction* Action = GetCustomAction(_Kind);
  return Action ? PlayCustomAction(Action, _A, _B) : FALSE;
}

UBOOL AGloamPawn::StopCustomActionByKind(BYTE _Kind, INT _A, INT _B) {
  UGloamCustomAction* Action = GetCustomAction(_Kind);
  return Action ? StopCustomAction(Action, _A, _B) : FALSE;
}

UBOOL AGloamPawn::StopCustomAction(UGloamCustomAction* _Action, INT /*_A*/, INT /*_B*/) {
  if (!_Action || _Action != mCurrentCustomAction) return FALSE;
  _Action->Stop();
  return TRUE;
}

UBOOL AGloamPawn::StopCurrentCustomAction(INT /*_A*/, INT /*_B*/, INT /*_C*/) {
  if (!mCurrentCustomAction) return FALSE;
  mCurrentCustomAction->Stop();
  return TRUE;
}

void AGloamPawn::SetCurrentCustomAction(UGloamCustomAction* _Action) { mCurrentCustomAction = _Action; }

// Kind 0 stands for no action: CreateCustomActions fills from 1, and GetCustomActionKind answers 0
// for a null or unknown action.
UGloamCustomAction* AGloamPawn::GetCustomAction(INT _Kind) const {
  if (_Kind <= 0 || _Kind > GLOAMPAWN_MaxCustomActionKind) return nullptr;
  return mCustomActions[_Kind];
}

BYTE AGloamPawn::GetCustomActionKind(const UGloamCustomAction* _Action) const {
  if (!_Action) return 0;
  for (INT Kind = 0; Kind < GLOAMPAWN_NumCustomActionSlots; ++Kind) {
    if (mCustomActions[Kind] == _Action) return (BYTE)Kind;
  }
  return 0;
}

BYTE AGloamPawn::GetCurrentCustomActionKind() const { return GetCustomActionKind(mCurrentCustomAction); }

// Gives this pawn its own object for each template, with the pawn as outer, so two pawns do not
// run the same action object. A kind has the same index in both arrays, and a kind without a
// template is passed over.
void AGloamPawn::CreateCustomActions() {
  for (INT Kind = 1; Kind < GLOAMPAWN_NumCustomActionSlots; ++Kind) {
    UGloamCustomAction* Template = mCustomActionTemplates[Kind];
    if (!Template) continue;
    UGloamCustomAction* Action =
        ConstructObject<UGloamCustomAction>(Template->GetClass(), this, NAME_None, RF_NoFlags, Template);
    mCustomActions[Kind] = Action;
    if (!Action) continue;
    Action->Template = Template;
    Action->SetOwner(this);
  }
}

void AGloamPawn::NotifyCurrentCustomAction(BYTE _Kind, const FAnimNotifyEventRecord& _Event) {
  if (!mCurrentCustomAction) return;
  const FName AnimName = _Event.Sequence ? _Event.Sequence->SequenceName : _Event.EventName;
  mCurrentCustomAction->OnAnimEnd(_Kind, AnimName);
}

// A listener added twice is told twice, and each removal takes away one entry, so adds and removes
// have to pair up.
void AGloamPawn::AddAnimationEventListener(UObject* _Listener) { mAnimationEventListeners.AddItem(_Listener); }

void AGloamPawn::RemoveAnimationEventListener(UObject* _Listener) {
  mAnimationEventListeners.RemoveSingleItem(_Listener);
}

void AGloamPawn::AddCustomAnimEndListener(UObject* _Listener) { mCustomAnimEndListeners.AddItem(_Listener); }

void AGloamPawn::RemoveCustomAnimEndListener(UObject* _Listener) { mCustomAnimEndListeners.RemoveSingleItem(_Listener); }

// An index out of range gives the none name, which the block lookups below treat as having no key.
FName AGloamPawn::GetCustomAnimNodeKey(INT _Kind) const {
  return _Kind >= 0 && _Kind < mCustomAnimNodeKeys.Num() ? mCustomAnimNodeKeys[_Kind] : FName();
}

namespace {

// The custom animation nodes' request block in the input blackboard, and the name the node
// publishes in the output blackboard.
constexpr INT CustomAnimRequestSize = 96;
// These are byte offsets into a block whose layout is shared with the animation node, so both
// sides have to change together. The last field, the four-byte state word at 92, ends at exactly
// 96, the size the request functions ask for.
constexpr INT RequestAnimName = 4;
constexpr INT RequestValues = 12;
constexpr INT RequestCleared = 24;
constexpr INT RequestFlags = 32;
constexpr INT RequestStopBlendOut = 36;
constexpr INT RequestModesA = 84;
constexpr INT RequestModesB = 87;
constexpr INT RequestState = 92;
constexpr INT PublishedAnimName = 16;
constexpr INT CustomAnimPublishedSize = 24;
constexpr DWORD REQFLAG_NodeFlag = 1u << 0;
constexpr DWORD REQFLAG_Pending = 1u << 1;
constexpr DWORD REQSTATE_Requested = (1u << 0) | (1u << 6);
constexpr DWORD REQSTATE_Stop = 1u << 1;
constexpr DWORD REQSTATE_ModesA = 1u << 4;
constexpr DWORD REQSTATE_ModesB = 1u << 5;
constexpr FLOAT MinStopBlendOut = 0.001f;

// Does no bounds check; the size asked of FindRequestBlock is what keeps an offset inside the
// block.
template <class T> T& At(BYTE* _Block, INT _Offset) { return *reinterpret_cast<T*>(_Block + _Offset); }

// The request block of the node kind's key; null without a key or a block of the node's size.
BYTE* FindRequestBlock(FAnimBlackboard* _Board, FName _Key, INT _Size) {
  if (!_Board || _Key.IsNone()) return nullptr;
  const INT Entry = _Board->FindEntry(GetAnimInputKey(_Key));
  if (Entry == INDEX_NONE) return nullptr;
  const FAnimBlackboardEntry& Found = _Board->GetEntry(Entry);
  if (Found.Offset == INDEX_NONE || Found.Size < _Size) return nullptr;
  return static_cast<BYTE*>(_Board->GetData(Found.Offset));
}

}  // namespace

UBOOL AGloamPawn::PlayCustomAnimNode(const FCustomActionAnim& _Request) {
  if (_Request.AnimName.IsNone()) return FALSE;
  BYTE* Block = FindRequestBlock(GetAnimationInputBlackboard(), GetCustomAnimNodeKey(_Request.Node),
                                 CustomAnimRequestSize);
  if (!Block) return FALSE;
  DWORD& Flags = At<DWORD>(Block, RequestFlags);
  DWORD& State = At<DWORD>(Block, RequestState);
  // The node flag left by an earlier request is dropped here and comes back only if this request
  // carries CUSTOMANIM_PawnFlag.
  Flags &= ~REQFLAG_NodeFlag;
  State |= REQSTATE_Requested;
  At<FLOAT>(Block, RequestValues) = _Request.Value1;
  At<FLOAT>(Block, RequestValues + 4) = _Request.Value2;
  At<FLOAT>(Block, RequestValues + 8) = _Request.Value3;
  At<FName>(Block, RequestAnimName) = _Request.AnimName;
  At<DWORD>(Block, RequestCleared) = 0;
  Flags |= REQFLAG_Pending;
  if (_Request.AnimFlags & CUSTOMANIM_PawnFlag) Flags |= REQFLAG_NodeFlag;
  // The two cases fill different bytes: a loop sets 84 to 86 to 2, a single play sets 87 to 89 to
  // 0, and the state bit raised belongs to the group written.
  if (_Request.AnimFlags & CUSTOMANIM_Loop) {
    appMemset(Block + RequestModesA, 2, 3);
    State |= REQSTATE_ModesA;
  } else {
    appMemset(Block + RequestModesB, 0, 3);
    State |= REQSTATE_ModesB;
  }
  return TRUE;
}

// Unlike PlayCustomAnimNode, leaves the mode bytes and their two state bits as they are, and takes
// over the pawn flag only when the caller asks. FALSE means that nothing was written.
UBOOL AGloamPawn::WriteCustomAnimNodeRequest(const FCustomActionAnim& _Request, UBOOL _bCopyPawnFlag) {
  if (_Request.AnimName.IsNone()) return FALSE;
  // A block smaller than the request (its state word sits at +92) is not written into.
  BYTE* Block = FindRequestBlock(GetAnimationInputBlackboard(), GetCustomAnimNodeKey(_Request.Node),
                                 CustomAnimRequestSize);
  if (!Block) return FALSE;
  DWORD& Flags = At<DWORD>(Block, RequestFlags);
  Flags &= ~REQFLAG_NodeFlag;
  At<FName>(Block, RequestAnimName) = _Request.AnimName;
  At<FLOAT>(Block, RequestValues) = _Request.Value1;
  At<FLOAT>(Block, RequestValues + 4) = _Request.Value2;
  At<FLOAT>(Block, RequestValues + 8) = _Request.Value3;
  At<DWORD>(Block, RequestCleared) = 0;
  Flags |= REQFLAG_Pending;
  if (_bCopyPawnFlag && (_Request.AnimFlags & CUSTOMANIM_PawnFlag)) Flags |= REQFLAG_NodeFlag;
  At<DWORD>(Block, RequestState) |= REQSTATE_Requested;
  return TRUE;
}

void AGloamPawn::StopCustomAnimNode(const FCustomActionAnim& _Request) {
  if (_Request.AnimName.IsNone()) return;
  BYTE* Block = FindRequestBlock(GetAnimationInputBlackboard(), GetCustomAnimNodeKey(_Request.Node),
                                 CustomAnimRequestSize);
  if (!Block) return;
  At<DWORD>(Block, RequestState) |= REQSTATE_Stop;
  // The blend-out has a floor: a Value3 of 0 is written as 0.001, and 0.25 as itself. Comparing
  // this way round also turns a value that is not a number into the floor.
  At<FLOAT>(Block, RequestStopBlendOut) = _Request.Value3 >= MinStopBlendOut ? _Request.Value3 : MinStopBlendOut;
}

void AGloamPawn::PublishCustomAnimSlot(INT _Node) {
  FAnimBlackboard* Outputs = mCustomAnimSlots.IsValidIndex(_Node) ? GetAnimationOutputBlackboard() : nullptr;
  const FName Key = GetCustomAnimNodeKey(_Node);
  if (!Outputs || Key.IsNone()) return;
  // A key the tree's own node publishes at another size stays the tree's.
  BYTE* Block = Outputs->Get<BYTE>(Outputs->FindOrAdd(GetAnimInputKey(Key), CustomAnimPublishedSize, nullptr));
  if (!Block) return;
  const FGloamCustomAnimSlot& Slot = mCustomAnimSlots[_Node];
  FAnimPublishedNodeState State;
  // A slot is relevant while it plays or still has weight, and its name goes out for just as long.
  // OnAnimationEvent compares against that name, so an end event can still be matched during the
  // blend-out, but not once the weight is 0.
  State.Flags = Slot.Weight > 0.f || Slot.bPlaying ? INT(ANIMPUBLISH_Relevant) : 0;
  State.Weight = Slot.Weight;
  memcpy(Block, &State, sizeof(State));
  At<FName>(Block, PublishedAnimName) = State.Flags ? Slot.AnimName : FName();
}

// _OutWeight is written only when the result is TRUE; otherwise the caller's value stays.
UBOOL AGloamPawn::GetPublishedNodeWeight(FName _Key, FLOAT& _OutWeight) {
  const FAnimBlackboard* Outputs = _Key.IsNone() ? nullptr : GetAnimationOutputBlackboard();
  const INT Index = Outputs ? Outputs->FindEntry(GetAnimInputKey(_Key)) : INDEX_NONE;
  if (Index == INDEX_NONE) return FALSE;
  const FAnimBlackboardEntry& Entry = Outputs->GetEntry(Index);
  if (Entry.Offset == INDEX_NONE || Entry.Size < (INT)sizeof(FAnimPublishedNodeState)) return FALSE;
  _OutWeight = Outputs->Get<FAnimPublishedNodeState>(Entry.Offset)->Weight;
  return TRUE;
}

namespace {

// Calls the listener's function of that name with the parameters, when it has one.
template <class TFill> void TellListener(UObject* _Listener, FName _EventName, TFill _Fill) {
  UFunction* Function = _Listener && !_Listener->IsPendingKill() ? _Listener->FindFunction(_EventName) : nullptr;
  if (!Function) return;
  FScriptParms Parms(Function);
  _Fill(Parms);
  _Listener->ProcessEvent(Function, Parms.GetData());
}

}  // namespace

void AGloamPawn::OnAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) {
  Super::OnAnimationEvent(_Event, _Notify);
  if (UAnimNotify_OnAnimEndEvent* End = Cast<UAnimNotify_OnAnimEndEvent>(_Notify)) {
    OnCustomAnimNodeEvent(_Event, End->mNodeIndex);
    const FName AnimName = _Event.Sequence ? _Event.Sequence->SequenceName : FName();
    // An end event is credited to the first watched kind whose published name equals the
    // sequence's name; the break keeps a second kind with the same name from reporting it again.
    // An event without a sequence matches none.
    for (INT Kind = 0; Kind < CANODE_NumWatched && !IsPendingKillActor(); ++Kind) {
      BYTE* Published = FindRequestBlock(GetAnimationOutputBlackboard(), GetCustomAnimNodeKey(Kind),
                                         CustomAnimPublishedSize);
      if (!Published || AnimName.IsNone() || At<FName>(Published, PublishedAnimName) != AnimName) continue;
      NotifyCurrentCustomAction((BYTE)Kind, _Event);
      static const FName AnimEndName(TEXT("OnCustomAnimEnd"));
      const TArray<UObject*> Listeners = mCustomAnimEndListeners;
      for (UObject* Listener : Listeners) {
        TellListener(Listener, AnimEndName, [&](FScriptParms& Parms) {
          Parms.Parm<FName>(TEXT("_AnimName")) = AnimName;
          Parms.Parm<INT>(TEXT("_NodeIndex")) = End->mNodeIndex;
          Parms.Parm<INT>(TEXT("_Loops")) = End->mLoops;
        });
      }
      break;
    }
  }
  if (IsPendingKillActor()) return;
  static const FName AnimationEventName(TEXT("OnAnimationEvent"));
  const TArray<UObject*> Listeners = mAnimationEventListeners;
  for (UObject* Listener : Listeners) {
    TellListener(Listener, AnimationEventName, [&](FScriptParms& Parms) {
      Parms.Parm<FName>(TEXT("_EventName")) = _Event.EventName;
      Parms.Parm<UAnimNotify_AnimationEvent*>(TEXT("_Notify")) = _Notify;
    });
  }
}

// Fires the notifies that lie after _From and up to _To. With the start excluded and the end
// included, adjoining steps do not fire one twice: a notify at 0.5 fires in the step from 0.25 to
// 0.5 and not in the one from 0.5 to 0.75.
void AGloamPawn::FireCustomAnimNotifies(FName _AnimName, FLOAT _From, FLOAT _To, UBOOL _bLoop) {
  const UAnimSequence* Sequence = FindCustomAnimSequence(_AnimName);
  if (!Sequence || Sequence->SequenceLength <= 0.f || _To <= _From) return;
  const FLOAT Length = Sequence->SequenceLength;
  auto Fire = [&](FLOAT _Start, FLOAT _End) -> UBOOL {
    for (const FAnimNotifyEvent& Event : Sequence->Notifies) {
      if (!Event.Notify || Event.Time <= _Start || Event.Time > _End) continue;
      FAnimNotifyEventRecord Record;
      Record.Kind = ANIMEVENT_Notify;
      Record.MeshComponent = Mesh;
      Record.Notify = Event.Notify;
      Record.EventName = Event.Comment;
      Record.Sequence = Sequence;
      Record.PreviousTime = Max(_Start, 0.f);
      Record.CurrentTime = _End;
      Event.Notify->Notify(Record);
      // FALSE ends the walk once a notify has destroyed the pawn, and also keeps the wrap-around
      // pass from running.
      if (IsPendingKillActor()) return FALSE;
    }
    return TRUE;
  };
  if (!_bLoop) {
    Fire(_From, Min(_To, Length));
    return;
  }
  // A loop's play time runs on: in sequence time, a step over the end goes on from the start, as
  // a looping sequence node fires it.
  const FLOAT From = _From - Length * (FLOAT)appFloor(_From / Length);
  // With Length 2, a step from 3.5 to 4.5 starts at 3.5 - 2 * 1 = 1.5 and ends at 2.5. The first
  // pass covers 1.5 to 2, the second the remaining 0.5 from the start of the sequence.
  const FLOAT To = From + (_To - _From);
  if (!Fire(From, Min(To, Length)) || To <= Length) return;
  // The start of -1 lets a notify at exactly 0 fire on the wrap, as the start itself is excluded;
  // the record shows it as 0.
  Fire(-1.f, To - Length * (FLOAT)appFloor(To / Length));
}

// Slots are advanced in a first pass and blended in a second, so a slot that ended, or was started
// by a callback, begins its blend in the same update.
void AGloamPawn::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  if (IsPendingKillActor()) return;
  ApplyCollisionSize();
  TickMeshTranslation(DeltaSeconds);
  for (INT Node = 0; Node < mCustomAnimSlots.Num(); ++Node) {
    FGloamCustomAnimSlot& Slot = mCustomAnimSlots[Node];
    if (!Slot.bPlaying) continue;
    const FLOAT From = Slot.Position;
    Slot.Position += DeltaSeconds;
    // The notifies of what it plays fire as it passes them; one may stop the pawn or its slot.
    FireCustomAnimNotifies(Slot.AnimName, From, Slot.Position, (Slot.AnimFlags & CUSTOMANIM_Loop) != 0);
    if (IsPendingKillActor()) return;
    if (!Slot.bPlaying) continue;
    if ((Slot.AnimFlags & CUSTOMANIM_Loop) || Slot.Position < Slot.PlayLength) continue;
    // The slot is marked as stopped before the action is told, so an animation that OnAnimEnd
    // starts in this same slot keeps playing.
    Slot.bPlaying = FALSE;
    if (Node < CANODE_NumWatched && mCurrentCustomAction) mCurrentCustomAction->OnAnimEnd((BYTE)Node, Slot.AnimName);
    if (IsPendingKillActor()) return;
  }
  for (INT Node = 0; Node < mCustomAnimSlots.Num(); ++Node) {
    FGloamCustomAnimSlot& Slot = mCustomAnimSlots[Node];
    const FLOAT Target = Slot.bPlaying ? 1.f : 0.f;
    // A weight at its target is neither changed nor published again. The clamps below reach 0 and
    // 1 exactly, and this comparison relies on that.
    if (Slot.Weight == Target) continue;
    const FLOAT BlendTime = Slot.bPlaying ? mCustomAnimBlendInTime : mCustomAnimBlendOutTime;
    // With a blend time of 0.2 and a step of 0.05 the weight moves by 0.25, so a full blend takes
    // four updates. A blend time of 0 or less jumps to the target at once.
    const FLOAT Step = BlendTime > 0.f ? DeltaSeconds / BlendTime : 1.f;
    // Clamped, so that a finished blend-out reads exactly 0.
    Slot.Weight = Slot.bPlaying ? Min(1.f, Slot.Weight + Step) : Max(0.f, Slot.Weight - Step);
    PublishCustomAnimSlot(Node);
  }
  // Comes last so that the action ticked is the one still current after the callbacks above.
  if (mCurrentCustomAction) mCurrentCustomAction->Tick(DeltaSeconds);
}

FLOAT AGloamPawn::GetMinMoveScale() const {
  const FLOAT A = mMinMoveScale < 0.f ? 0.5f : mMinMoveScale;
  const FLOAT B = mMinMoveScaleAlt < 0.f ? 0.5f : mMinMoveScaleAlt;
  return Min(A, B);
}

FVector AGloamPawn::GetStandingCollisionExtent() const { return GetStandingCylinderExtent(); }

FVector AGloamPawn::GetCrouchedCollisionExtent() const { return FVector(CrouchRadius, CrouchRadius, CrouchHeight); }

// One hook, made on the first call, serves all pawns; the pawn is passed along so that a handler
// can tell who emitted the stimulus.
TMulticastHook<void(AGloamPawn*, BYTE)>& AGloamPawn::OnStimulusEmitted() {
  static TMulticastHook<void(AGloamPawn*, BYTE)> Hook;
  return Hook;
}

void AGloamPawn::EmitStimulus(BYTE _Kind) { OnStimulusEmitted().Broadcast(this, _Kind); }
