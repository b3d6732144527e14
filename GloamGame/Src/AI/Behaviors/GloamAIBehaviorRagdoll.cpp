/*
 * Takes an NPC through a ragdoll: it pushes a ragdoll request to the pawn, gives the body its
 * first push or pins it to a surface, waits while it lies, then plays a get-up animation and
 * finishes. UpdateFSM holds the states, while OnBehaviorEnded and ChildlessStep move them on when
 * the animation child ends or is absent. Complete does not cut the sequence short before the
 * get-up; it marks the behaviour ended, and the states then wind down by themselves.
 * SetRagdollSetup has to come before Start, since entering the first state reads the request and
 * options.
 */
#include "Behaviors/GloamAIBehaviorRagdoll.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIRagDollSettings.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnQuat.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamRagdollSetup, GloamGame) {
  PROPERTY(mRequest);
  PROPERTY(mGetUpAnimID);
  PROPERTY(mRagdollAnimID);
  PROPERTY(mFinishMode);
  PROPERTY(mSpare);
  PROPERTY_INT(mOptions);
  PROPERTY(mRegionImpulse);
}

IMPLEMENT_CLASS(UGloamAIBehaviorRagdoll) {
  CONFIG(Engine);
  // Holds the running animation child, which during the ragdoll is the start animation and later
  // the get-up.
  PROPERTY(mGetUpBehavior);
  PROPERTY(mPinJoint, CPF_Transient);
  PROPERTY(mPinPoint);
  PROPERTY(mPinDirection);
  PROPERTY_INT(mRagdollFlags);
  PROPERTY(mRequest);
  PROPERTY(mGetUpAnimID);
  PROPERTY(mRagdollAnimID);
  PROPERTY(mFinishMode);
  PROPERTY_INT(mOptions);
  PROPERTY(mRegionImpulse);
  PROPERTY(mHit);
  PROPERTY(mHitImpulse);
  PROPERTY(mHitTorque);
  PROPERTY(mHitImpulseTime);
}

namespace {

// The override events that reach a ragdolled NPC and that it drops.
constexpr BYTE RagdollDroppedOverride = 71;
// The pawn's ragdoll-start flag word: a ragdoll behaviour started its ragdoll.
constexpr DWORD RagdollStartedByBehavior = 1u << 0;
// The first sequence of a get-up animation plays at once only with this flag; else it waits
// paused until the body is animated again.
constexpr DWORD GetUpPlaysAtOnce = 1u << 1;

// The pin: a check this far along the hit, a hit nearer than this share of it, the point this far
// back towards the hit, and the drive along the pin's axis.
constexpr FLOAT PinCheckLength = 250.f;
constexpr FLOAT PinMaxHitTime = 0.7f;
// A surface met 100 units along the hit puts the pin point at 95.
constexpr FLOAT PinBackOff = 5.f;
constexpr FLOAT PinDriveStiffness = 250.f;
// Twice the square root of the stiffness of 250, which is critical damping for a mass of one.
constexpr FLOAT PinDriveDamping = 31.622776f;
// The largest finite float, so in practice the drive force is not capped.
constexpr FLOAT PinDriveForceLimit = 3.4028235e38f;
// A pinned bone this slow along the pin is locked where it is.
constexpr FLOAT PinRestSpeed = 1.f;
constexpr FLOAT HitImpulseSeconds = 0.5f;

FMatrix RigidPose(const URB_BodyInstance* _Body) {
  // A missing body counts as sitting at the world origin, which makes its local frame equal the
  // world frame.
  if (!_Body) return FMatrix::Identity;
  FMatrix Pose = _Body->GetGlobalPose();
  // The pose ends up as a quaternion and an origin, which cannot carry scale.
  Pose.RemoveScaling();
  return Pose;
}

FBoneAtom ToAtom(const FMatrix& _Matrix) {
  FMatrix Rotation = _Matrix;
  // The quaternion is to be built from the rotation alone; the translation is taken from the
  // untouched input.
  Rotation.SetOrigin(FVector());
  return FBoneAtom(FQuat(Rotation), _Matrix.GetOrigin());
}

// A joint from _Other (none: the world) to _Bone at the world frame _Frame.
URB_ConstraintInstance* MakeJoint(UPhysicsAssetInstance* _Instance, URB_BodyInstance* _Other, URB_BodyInstance* _Bone,
                                  const FMatrix& _Frame) {
  // The world frame is brought into the bone's space. An unrotated bone at (100, 0, 0) and a frame
  // at (130, 0, 0) give a local origin of (30, 0, 0).
  const FBoneAtom BoneFrame = ToAtom(_Frame * RigidPose(_Bone).Inverse());
  if (!_Other) return _Instance->CreateWorldJoint(ToAtom(_Frame), _Bone, BoneFrame);
  return _Instance->CreateJoint(_Other, ToAtom(_Frame * RigidPose(_Other).Inverse()), _Bone, BoneFrame);
}

}  // namespace

INT UGloamAIBehaviorRagdoll::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  // A null event gets the same 0 as an event of another type.
  return _Event && _Event->mType == RagdollDroppedOverride ? 2 : 0;
}

void UGloamAIBehaviorRagdoll::Start() {
  ChangeStateUnlessIn(STATE_Ragdoll);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorRagdoll::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  mRequest.mDuration = -1.f;
  // Runs before the end is marked, to move a lying body on: without a child to GetUp or
  // WaitForEnd, with one by asking the child to complete.
  ChildlessStep();
  MarkEnded();
  // The body still has to leave its ragdoll, so the updates carry on. GetUp waits for ragdoll
  // state 0, and GettingUp then finds the behaviour ended and heads for Finish, by way of
  // WaitForChild if a child is still running.
  if (GetState() < STATE_GettingUp) return;
  if (mGetUpBehavior) {
    CompleteGetUpBehavior();
    GoTo(STATE_WaitForChild);
  } else {
    GoTo(STATE_Finish);
    OnCompleted(0);
  }
}

void UGloamAIBehaviorRagdoll::End() {
  // Does nothing when the Finish state has already run it.
  Finish();
  UGloamAIBehaviorFSM::End();
}

void UGloamAIBehaviorRagdoll::Abort() {
  UGloamAIBehaviorFSM::Abort();
  CompleteGetUpBehavior();
  // With the pointer gone, a late end report of that child no longer matches in OnBehaviorEnded
  // and causes no state change.
  mGetUpBehavior = nullptr;
  ReleasePinJoint();
}

void UGloamAIBehaviorRagdoll::SetRagdollSetup(const FGloamRagdollSetup& _Setup) {
  // The behaviour works on its own copy, whose duration Complete overwrites.
  mRequest = _Setup.mRequest;
  mGetUpAnimID = _Setup.mGetUpAnimID;
  mRagdollAnimID = _Setup.mRagdollAnimID;
  mFinishMode = _Setup.mFinishMode;
  mOptions = _Setup.mOptions;
  mRegionImpulse = _Setup.mRegionImpulse;
}

void UGloamAIBehaviorRagdoll::GoTo(INT _State) {
  // Asking for the current state is ignored, so its Enter step does not run a second time.
  if (GetState() != _State) ChangeState(_State, TRUE);
}

UGloamRagdollComponent* UGloamAIBehaviorRagdoll::GetRagdoll() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn ? Pawn->mRagdollComponent : nullptr;
}

UBOOL UGloamAIBehaviorRagdoll::IsWorldTornDown() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  // A missing pawn or world counts as torn down too, so callers that pass this test may use the
  // world.
  return !World || World->IsCleanedUp();
}

UGloamCustomAction* UGloamAIBehaviorRagdoll::FindAnimation(BYTE _AnimID) const {
  AGloamPawn_NPC* Pawn = GetPawn();
  // ID 0 means no animation. A table of 10 entries thus offers IDs 1 to 9.
  if (!Pawn || !_AnimID || _AnimID >= Pawn->mAnimationTable.Num()) return nullptr;
  return Pawn->mAnimationTable(_AnimID);
}

UBOOL UGloamAIBehaviorRagdoll::StartAnimation(BYTE _AnimID, UBOOL _bLooped, UBOOL _bPausedUnlessFlagged) {
  UGloamCustomAction* Animation = FindAnimation(_AnimID);
  if (!Animation) return FALSE;
  UGloamAIBehaviorPlayAnim* Play =
      Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (!Play) return FALSE;
  // The child is fully set up, pause included, before StartSubBehavior hands it over.
  Play->Init(mController);
  Play->mAnimation = Animation;
  Play->SetLoop(_bLooped);
  // Just the first sequence is asked. An animation without sequences does not count as playing at
  // once, so it stays paused if the caller wants that.
  const UBOOL bPlaysAtOnce = Animation->Anims.Num() > 0 && (Animation->Anims(0).AnimFlags & GetUpPlaysAtOnce);
  Play->SetPaused(_bPausedUnlessFlagged && !bPlaysAtOnce);
  if (!StartSubBehavior(Play)) return FALSE;
  // Stored after a successful start alone, so a failure leaves the member as it was.
  mGetUpBehavior = Play;
  return TRUE;
}

void UGloamAIBehaviorRagdoll::CompleteGetUpBehavior() {
  // This merely asks the child to end; the pointer stays until OnBehaviorEnded reports it or the
  // caller drops it.
  if (mGetUpBehavior && !mGetUpBehavior->IsEnded()) mGetUpBehavior->Complete(0);
}

void UGloamAIBehaviorRagdoll::PushClearedRequest() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // A copy is cleared because the Ragdoll state goes on comparing mRequest's own state with the
  // pawn's.
  FGloamRagdollRequest Cleared = mRequest;
  Cleared.mRagdollState = 0;
  Pawn->PushRagdollRequest(Cleared);
}

void UGloamAIBehaviorRagdoll::ChildlessStep() {
  switch (GetState()) {
    case STATE_Ragdoll:
    case STATE_Lying:
      // Despite the name, a child may be present. It is then asked to complete and the body parks
      // in Lying, from where OnBehaviorEnded calls this again with the child gone.
      if (!mGetUpBehavior) {
        GoTo((mOptions & RAGDOLLOPTION_GetUp) ? STATE_GetUp : STATE_WaitForEnd);
      } else {
        CompleteGetUpBehavior();
        GoTo(STATE_Lying);
      }
      break;
    case STATE_GetUp:
      // The machine stays in GetUp, whose update waits for the pawn to report ragdoll state 0.
      PushClearedRequest();
      break;
    default:
      break;
  }
}

BYTE UGloamAIBehaviorRagdoll::ChooseGetUpAnimID() const {
  // An ID from the setup wins over the body's orientation.
  if (mGetUpAnimID) return mGetUpAnimID;
  AGloamPawn_NPC* Pawn = GetPawn();
  USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr;
  const INT Bone = Mesh ? Mesh->MatchRefBone(Pawn->mBodyOrientationBone) : INDEX_NONE;
  // Without the bone the body counts as lying on its back.
  if (Bone == INDEX_NONE) return ANIM_GetUpFromBack;
  // The bone's Y axis decides: pointing up (Z of 1) means on the back, pointing down (Z of -0.2)
  // means on the front. Exactly level counts as on the back.
  return Mesh->GetBoneMatrix(Bone).GetAxis(1).Z >= 0.f ? ANIM_GetUpFromBack : ANIM_GetUpFromFront;
}

void UGloamAIBehaviorRagdoll::Finish() {
  // Both the Finish state and End come here; the flag lets the request be ended just once.
  if (mRagdollFlags & RAGDOLLFLAG_Finished) return;
  CompleteGetUpBehavior();
  mGetUpBehavior = nullptr;
  ReleasePinJoint();
  if (UGloamRagdollComponent* Ragdoll = GetRagdoll()) {
    Ragdoll->mbFinished = TRUE;
    switch (mFinishMode) {
      case FINISH_ClearLayer:
        Ragdoll->ClearRagdollRequest(mRequest.mLayer);
        break;
      case FINISH_LeaveRequest:
        break;
      default: {
        FGloamRagdollRequest Empty;
        Empty.mLayer = mRequest.mLayer;
        // The pawn needs no check, since a ragdoll component was found through it. The empty
        // request replaces this behaviour's one on its own layer.
        GetPawn()->PushRagdollRequest(Empty);
        break;
      }
    }
  }
  mRagdollFlags |= RAGDOLLFLAG_Finished;
}

void UGloamAIBehaviorRagdoll::ReleasePinJoint() {
  URB_ConstraintInstance* Joint = mPinJoint;
  // Forgotten first, so none of the paths below leaves a pointer to a released joint.
  mPinJoint = nullptr;
  // While the world goes, its scene takes the joints with it.
  if (!Joint || IsWorldTornDown()) return;
  if (UGloamRagdollComponent* Ragdoll = GetRagdoll()) {
    if (UPhysicsAssetInstance* Instance = Ragdoll->GetPhysicsAssetInstance()) {
      Instance->ReleaseJoint(Joint);
      return;
    }
  }
  // Without an asset instance to release it, the joint is shut down here and unrooted, so that
  // garbage collection can take it.
  Joint->TermConstraint();
  Joint->RemoveFromRoot();
}

// -- The start's pushes -----------------------------------------------------------------------------

UBOOL UGloamAIBehaviorRagdoll::TryPin() {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamRagdollComponent* Ragdoll = GetRagdoll();
  if (!Pawn || !Ragdoll || IsWorldTornDown()) return FALSE;
  const FVector Start = mHit.HitLocation;
  const FVector End = Start + mHit.HitDirection * PinCheckLength;
  FCheckResult Hit(1.f);
  // SingleLineCheck returns TRUE when nothing was hit, and there is then no surface to pin to.
  if (Pawn->GetWorld()->SingleLineCheck(Hit, Pawn, End, Start, TRACE_World)) return FALSE;
  // For a unit hit direction, a surface 100 units away has time 0.4 and is taken; one at 180 units
  // has 0.72 and is refused.
  if (Hit.Time >= PinMaxHitTime) return FALSE;
  URB_BodyInstance* Bone = Ragdoll->FindBoneBody(mHit.BoneName);
  UPhysicsAssetInstance* Instance = Ragdoll->GetPhysicsAssetInstance();
  if (!Bone || !Instance) return FALSE;
  URB_BodyInstance* Other = Hit.Component ? Hit.Component->BodyInstance : nullptr;
  // A body that does not move by simulation is treated as part of the world.
  if (Other && !Other->IsRigidDynamic()) Other = nullptr;

  const FVector PinPoint = Hit.Location - mHit.HitDirection * PinBackOff;
  // The frame's X axis runs along the hit, which makes JOINTAXIS_X the travel along the pin and
  // the twist a spin about it.
  FMatrix Frame = FRotationMatrix(mHit.HitDirection.Rotation());
  Frame.SetOrigin(PinPoint);
  URB_ConstraintInstance* Joint = MakeJoint(Instance, Other, Bone, Frame);
  if (!Joint) return FALSE;
  // Sideways travel and swing are locked, which leaves the bone sliding along the pin and spinning
  // about it.
  for (EJointAxis Axis : {JOINTAXIS_Y, JOINTAXIS_Z, JOINTAXIS_Swing1, JOINTAXIS_Swing2}) Joint->SetMotion(Axis, JOINTMOTION_Locked);
  Joint->SetMotion(JOINTAXIS_X, JOINTMOTION_Free);
  Joint->SetMotion(JOINTAXIS_Twist, JOINTMOTION_Free);
  FJointDrive Drive;
  Drive.Stiffness = PinDriveStiffness;
  Drive.Damping = PinDriveDamping;
  Drive.ForceLimit = PinDriveForceLimit;
  Drive.bAcceleration = FALSE;
  Joint->SetDrive(JOINTDRIVE_X, Drive);

  mPinJoint = Joint;
  mPinPoint = PinPoint;
  mPinDirection = mHit.HitDirection;
  // The lock bit of an earlier pin has to go, or UpdatePin would leave the new joint unchecked.
  mRagdollFlags = (mRagdollFlags & ~RAGDOLLFLAG_PinLocked) | RAGDOLLFLAG_PinJustCreated;
  return TRUE;
}

void UGloamAIBehaviorRagdoll::StartHitImpulse() {
  UGloamRagdollComponent* Ragdoll = GetRagdoll();
  if (!(mRagdollFlags & RAGDOLLFLAG_TimedImpulse)) {
    // Without the timed flag the hit is applied once, and UpdateHitImpulse has nothing to do.
    if (Ragdoll) Ragdoll->ApplyHit(mHit);
    return;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  FGloamRagdollRegionSettings Region;
  UGloamAIRagDollSettings* Settings = Pawn ? Pawn->GetRagdollSettings() : nullptr;
  // The region of the struck bone selects the scales; without settings the defaults of the struct
  // apply.
  if (Settings) Region = Settings->mRegions[UGloamAIRagDollSettings::GetBoneRegion(mHit.BoneName)];
  const FVector ToHit = Pawn ? (mHit.HitLocation - Pawn->Location).SafeNormal2D() : FVector();
  const FVector Along = mHit.HitDirection.SafeNormal2D();
  // A hit along (1, 0, 0) with an impulse scale of 500 and an up impulse of 200 gives (500, 0,
  // 200).
  mHitImpulse = mHit.HitDirection * Region.mImpulseScale + FVector(0.f, 0.f, 1.f) * Region.mUpImpulse;
  // The flat cross product of the offset and the hit direction. A hit on the line through the
  // pawn's centre gives no spin, while an offset of (0, 1) hit along (1, 0) gives -1 times the
  // spin scale.
  mHitTorque = FVector(0.f, 0.f, (ToHit.X * Along.Y - ToHit.Y * Along.X) * Region.mSpinScale);
  mHitImpulseTime = HitImpulseSeconds;
}

void UGloamAIBehaviorRagdoll::ApplyRegionImpulse() {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamRagdollComponent* Ragdoll = GetRagdoll();
  UGloamAIRagDollSettings* Settings = Pawn ? Pawn->GetRagdollSettings() : nullptr;
  if (!Ragdoll || !Settings) return;
  TArray<FName> Bones;
  for (INT Region = 0; Region < GLOAMRAGDOLL_NumRegions; ++Region) {
    if (!(Settings->mRegions[Region].mRegionFlags & UGloamAIRagDollSettings::REGIONFLAG_SharesImpulse)) continue;
    FName RegionBones[2];
    const INT Count = UGloamAIRagDollSettings::GetRegionBones(Region, RegionBones);
    for (INT Index = 0; Index < Count; ++Index) Bones.AddItem(RegionBones[Index]);
  }
  // Also keeps the division below from dividing by zero.
  if (Bones.Num() == 0) return;
  // The impulse is a total shared equally: 600 over three bones gives 200 to each.
  const FVector Share = mRegionImpulse / (FLOAT)Bones.Num();
  USkeletalMeshComponent* Mesh = Pawn->Mesh;
  for (const FName& Bone : Bones) {
    const FVector Location = Mesh ? Mesh->GetBoneLocation(Bone) : Pawn->Location;
    Ragdoll->AddForceAtBone(Bone, Location, Share);
  }
}

void UGloamAIBehaviorRagdoll::UpdateHitImpulse(FLOAT _DeltaTime) {
  if (!(mRagdollFlags & RAGDOLLFLAG_TimedImpulse)) return;
  mHitImpulseTime -= _DeltaTime;
  // The update that runs out the time still pushes once below. Steps of 0.2 s take 0.5 to 0.3, 0.1
  // and then below zero, which makes three pushes.
  if (mHitImpulseTime < 0.f) {
    mHitImpulseTime = 0.f;
    mRagdollFlags &= ~RAGDOLLFLAG_TimedImpulse;
  }
  if (UGloamRagdollComponent* Ragdoll = GetRagdoll()) {
    Ragdoll->AddForceAtBone(mHit.BoneName, mHit.HitLocation, mHitImpulse);
    Ragdoll->AddTorqueToBone(FName(TEXT("Bone-Pelvis")), mHitTorque);
  }
}

void UGloamAIBehaviorRagdoll::UpdatePin() {
  if (!mPinJoint) {
    mRagdollFlags &= ~RAGDOLLFLAG_PinJustCreated;
    return;
  }
  // The first update after pinning only lets the bone move; the check starts at the next.
  if (mRagdollFlags & RAGDOLLFLAG_PinJustCreated) {
    mRagdollFlags &= ~RAGDOLLFLAG_PinJustCreated;
    return;
  }
  if ((mRagdollFlags & RAGDOLLFLAG_PinLocked) || IsWorldTornDown()) return;
  // Both bodies are read now, because the old joint is released before the new one is made.
  URB_BodyInstance* Bone = mPinJoint->Body2;
  URB_BodyInstance* Other = mPinJoint->bToWorld ? nullptr : mPinJoint->Body1;
  // Just the speed along the pin counts: a velocity of (0.5, 30, 0) on a pin along X is slow
  // enough to lock.
  if (!Bone || Abs(Bone->GetLinearVelocity() | mPinDirection) > PinRestSpeed) return;
  UGloamRagdollComponent* Ragdoll = GetRagdoll();
  UPhysicsAssetInstance* Instance = Ragdoll ? Ragdoll->GetPhysicsAssetInstance() : nullptr;
  // Tested before the release, so the existing pin is kept when no new joint could be made.
  if (!Instance) return;
  ReleasePinJoint();
  // Held where it lies now: only the twist stays free.
  URB_ConstraintInstance* Joint = MakeJoint(Instance, Other, Bone, RigidPose(Bone));
  for (EJointAxis Axis : {JOINTAXIS_X, JOINTAXIS_Y, JOINTAXIS_Z, JOINTAXIS_Swing1, JOINTAXIS_Swing2})
    Joint->SetMotion(Axis, JOINTMOTION_Locked);
  Joint->SetMotion(JOINTAXIS_Twist, JOINTMOTION_Free);
  mPinJoint = Joint;
  mRagdollFlags |= RAGDOLLFLAG_PinLocked;
}

// -- The machine ------------------------------------------------------------------------------------

UBOOL UGloamAIBehaviorRagdoll::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const BYTE RagdollState = Pawn ? Pawn->GetRagdollState() : GLOAMPAWN_NoRagdollState;
  switch (_State) {
    case STATE_Ragdoll:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) {
          Pawn->StopNavigationBots();
          Pawn->mRagdollStartFlags |= RagdollStartedByBehavior;
        }
        // A request for state 1 plays no start animation, nor does an ID without a table entry.
        if (mRequest.mRagdollState != 1 && FindAnimation(mRagdollAnimID))
          StartAnimation(mRagdollAnimID, (mOptions & RAGDOLLOPTION_LoopStartAnim) != 0, FALSE);
        if (Pawn) Pawn->PushRagdollRequest(mRequest);
        // A successful pin takes the place of the impulses below.
        if ((mRagdollFlags & RAGDOLLFLAG_TryPin) && TryPin()) return TRUE;
        if (mRagdollFlags & RAGDOLLFLAG_HitImpulse) StartHitImpulse();
        else if (mOptions & RAGDOLLOPTION_RegionImpulse) ApplyRegionImpulse();
        else mRagdollFlags &= ~RAGDOLLFLAG_TimedImpulse;
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        UpdatePin();
        UpdateHitImpulse(_DeltaTime);
        // The ragdoll is over once the pawn reports a state other than the requested one, for
        // example 0 after a request for 2. A request for state 0 is not compared.
        if (mRequest.mRagdollState != 0 && mRequest.mRagdollState != RagdollState) GoTo(STATE_Finish);
        return TRUE;
      }
      return FALSE;
    case STATE_Lying:
      if (_Kind == GloamFSMCall_Update) {
        if (!mGetUpBehavior) ChildlessStep();
        return TRUE;
      }
      return _Kind == GloamFSMCall_Enter;
    case STATE_GetUp:
      if (_Kind == GloamFSMCall_Enter) {
        // The start animation is still running. Once it ends, OnBehaviorEnded steps from Lying
        // back to GetUp, this time without a child.
        if (mGetUpBehavior) {
          CompleteGetUpBehavior();
          GoTo(STATE_Lying);
          return TRUE;
        }
        StartAnimation(ChooseGetUpAnimID(), FALSE, TRUE);
        if (Pawn && Pawn->GetWorld()) Pawn->GetWorld()->FarMoveActor(Pawn, Pawn->Location);
        PushClearedRequest();
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        // At once, not through the wait state: the paused get-up animation plays on in state 3.
        if (RagdollState == 0) ChangeState(STATE_GettingUp, FALSE);
        return TRUE;
      }
      return FALSE;
    case STATE_GettingUp:
      if (_Kind == GloamFSMCall_Enter && !IsEnded()) {
        // If no child is left from GetUp, a new get-up animation starts unpaused.
        if (mGetUpBehavior) mGetUpBehavior->SetPaused(FALSE);
        else StartAnimation(ChooseGetUpAnimID(), FALSE, FALSE);
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Enter || _Kind == GloamFSMCall_Update) {
        if (!IsEnded()) return TRUE;
        if (mGetUpBehavior) {
          // A child that has ended but is not yet reported needs nothing here, since
          // OnBehaviorEnded leads on to Finish.
          if (!mGetUpBehavior->IsEnded()) {
            CompleteGetUpBehavior();
            GoTo(STATE_WaitForChild);
          }
        } else {
          GoTo(STATE_Finish);
        }
        return TRUE;
      }
      return FALSE;
    case STATE_WaitForEnd:
      if (_Kind == GloamFSMCall_Update) {
        // Without the get-up option the body lies here until Complete marks the behaviour ended.
        if (IsEnded()) GoTo(STATE_Finish);
        return TRUE;
      }
      return _Kind == GloamFSMCall_Enter;
    case STATE_WaitForChild:
      // Has no way out of its own; the child's end report moves the machine to Finish.
      return _Kind == GloamFSMCall_Enter || _Kind == GloamFSMCall_Update;
    case STATE_Finish:
      if (_Kind == GloamFSMCall_Enter) {
        // The pin and the request are dealt with before completion is reported.
        Finish();
        OnCompleted(0);
        return TRUE;
      }
      return _Kind == GloamFSMCall_Update;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

void UGloamAIBehaviorRagdoll::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  if (!_Behavior || _Behavior != mGetUpBehavior) return;
  // Cleared before the switch, because ChildlessStep decides by this pointer.
  mGetUpBehavior = nullptr;
  switch (GetState()) {
    case STATE_Ragdoll:
      // The start animation ran out while the body was still in its ragdoll state, which ends the
      // behaviour without a get-up.
      GoTo(STATE_Finish);
      break;
    case STATE_Lying:
      ChildlessStep();
      break;
    case STATE_GettingUp:
    case STATE_WaitForChild:
      GoTo(STATE_Finish);
      break;
    default:
      break;
  }
  if (mController) mController->RequestExtraUpdatePass();
}
