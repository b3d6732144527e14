/*
 * Drives a skeletal mesh's physics bodies from a stack of named states, whose top entry decides
 * which bodies are absent, fixed, simulated or limp and how far physics replaces the animation. A
 * push or a pop of the top starts a transition; Tick advances its weight, BlendStep moves joints
 * and drives along, and FinishBlend settles them. Body records are indexed by bone, and the joint
 * arrays run parallel to each other, so RebuildBodies remakes them together. The component
 * replaces the stack when its mesh, asset or instance changes, and each frame runs Tick,
 * SyncBodies and then BlendPhysicsBones.
 */
#include "ZudidStack.h"

#include <cfloat>
#include <cmath>

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_ENUM(EZudidBodyMode, Engine, "OBM_NoBody", "OBM_Fixed", "OBM_Simulated", "OBM_Limp", "OBM_MAX")

IMPLEMENT_STRUCT(FZudidJointParams, Engine) {
  PROPERTY(LinearExtent);
  PROPERTY(LinearStiffness);
  PROPERTY(Swing1Angle);
  PROPERTY(Swing1Stiffness);
  PROPERTY(Swing2Angle);
  PROPERTY(Swing2Stiffness);
  PROPERTY(TwistLower);
  PROPERTY(TwistLowerStiffness);
  PROPERTY(TwistUpper);
  PROPERTY(TwistUpperStiffness);
  PROPERTY_INT(Motion);
}

IMPLEMENT_STRUCT(FZudidDrivePair, Engine) {
  PROPERTY(Stiffness);
  PROPERTY(Damping);
}

IMPLEMENT_STRUCT(FZudidBodyOverride, Engine) {
  PROPERTY(BodyName);
  PROPERTY(BodyMode);
  PROPERTY(PhysicsWeight);
  PROPERTY(Drive);
}

IMPLEMENT_CLASS(UZudidState) {
  PROPERTY(StateName, CPF_Edit);
  PROPERTY(DefaultPhysicsWeight, CPF_Edit);
  PROPERTY(DefaultBodyMode, CPF_Edit);
  PROPERTY(DefaultDrive, CPF_Edit);
  PROPERTY(BlendInTime, CPF_Edit);
  PROPERTY(BlendOutTime, CPF_Edit);
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(BodyOverrides, CPF_Edit);
  PROPERTY(TeleportDistance, CPF_Edit);
  PROPERTY(TeleportAngle, CPF_Edit);
  PROPERTY_INT(StateFlags, CPF_Edit);
  PROPERTY(OverridePhysicsAsset, CPF_Edit);
}

IMPLEMENT_STRUCT(FZudidStackEntry, Engine) {
  PROPERTY(StateName);
  PROPERTY(State);
  PROPERTY(ElapsedTime);
  PROPERTY(Duration);
  PROPERTY(BlendTime);
}

IMPLEMENT_CLASS(UZudidStack) {
  PROPERTY_BOOL(bStackEnabled);
  PROPERTY(States, CPF_Transient);
  PROPERTY(Entries, CPF_Transient);
  PROPERTY(Owner, CPF_Transient);
  PROPERTY(CachedMesh, CPF_Transient);
  PROPERTY(CachedPhysicsAsset, CPF_Transient);
  PROPERTY(CachedPhysicsAssetInstance, CPF_Transient);
  PROPERTY(BlendWeight, CPF_Transient);
  PROPERTY_INT(StateFlags, CPF_Transient);
  PROPERTY(FixedCount, CPF_Transient);
  PROPERTY(LimpCount, CPF_Transient);
}

namespace {

constexpr FLOAT DegToRad = 0.017453292f;
constexpr FLOAT MinLimitAngle = 0.08726646f;  // 5 degrees
// In physics units, because LinearExtent has already been through U2PScale.
constexpr FLOAT MinLinearExtent = 0.1f;
constexpr FLOAT SlerpStiffnessScale = 1000.f;
// Damping grows by the root of the stiffness scale, which keeps the damping ratio of the pair.
// Stiffness 1 with damping 2 is critical for a unit mass; scaled, it becomes 1000 with 63.25,
// which is again twice the root of 1000.
constexpr FLOAT SlerpDampingScale = 31.622776f;  // sqrt(1000)
constexpr FLOAT LinearDriveStiffness = 5e7f;
// Twice the root of LinearDriveStiffness, critical damping for a unit mass; the two constants must
// change together.
constexpr FLOAT LinearDriveDamping = 14142.136f;  // sqrt(2e8)

// A limited axis with size zero has no room to move, so it counts as locked rather than limited.
BYTE LinearMotion(const FLinearDOFSetup& Axis) {
  if (!Axis.bLimited) return JOINTMOTION_Free;
  return Axis.LimitSize != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
}

// Packs four bits per axis, axis 0 lowest: motions 1 and 2 on the first two axes give 0x21. A
// 32-bit word has room for eight axes.
DWORD PackMotion(const BYTE (&Motions)[JOINTAXIS_MAX]) {
  DWORD Word = 0;
  for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis) Word |= (DWORD)(Motions[Axis] & 0xF) << (Axis * 4);
  return Word;
}

FLOAT Lerp(FLOAT A, FLOAT B, FLOAT Alpha) { return A + (B - A) * Alpha; }

// The scale has to go before the conversion, since a scaled matrix does not give a proper rotation
// quaternion.
FQuat RotationOf(const FMatrix& M) { return FQuat(M.GetMatrixWithoutScale()).GetNormalized(); }

}  // namespace

// -- States ---------------------------------------------------------------------------------------

const FZudidBodyOverride* UZudidState::FindOverride(FName BodyName) const {
  // The first match wins, so a second override for the same body has no effect. Null tells the
  // getters below to use the state's defaults.
  for (const FZudidBodyOverride& Override : BodyOverrides) {
    if (Override.BodyName == BodyName) return &Override;
  }
  return nullptr;
}

BYTE UZudidState::GetBodyMode(FName BodyName) const {
  const FZudidBodyOverride* Override = FindOverride(BodyName);
  return Override ? Override->BodyMode : DefaultBodyMode;
}

FZudidDrivePair UZudidState::GetDrive(FName BodyName) const {
  const FZudidBodyOverride* Override = FindOverride(BodyName);
  return Override ? Override->Drive : DefaultDrive;
}

// The result stays within 0 and 1 because BlendPhysicsBones interpolates with it, and a larger
// weight would carry the bone past the physics pose. A weight of 1.5 comes back as 1.
FLOAT UZudidState::GetPhysicsWeight(FName BodyName) const {
  const FZudidBodyOverride* Override = FindOverride(BodyName);
  const FLOAT Weight = Override ? Override->PhysicsWeight : DefaultPhysicsWeight;
  if (!(Weight > 0.f)) return 0.f;  // negative and not-a-number
  return Weight > 1.f ? 1.f : Weight;
}

// -- Joint records --------------------------------------------------------------------------------

FZudidJointParams UZudidStack::BuildJointParamsFromSetup(const URB_ConstraintSetup& Setup) {
  // Converts the asset's lengths to physics units and its degrees to radians, the units
  // ReadJointParamsFromJoint finds on a live joint. Records from either source can therefore be
  // the two ends of one blend.
  FZudidJointParams Params;
  BYTE Motions[JOINTAXIS_MAX] = {};
  const FLinearDOFSetup* Linear[3] = {&Setup.LinearXSetup, &Setup.LinearYSetup, &Setup.LinearZSetup};
  FLOAT Extent = 0.f;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    Motions[Axis] = LinearMotion(*Linear[Axis]);
    // The three axes share one extent, the largest of the limited ones. X limited to 4, Y limited
    // to 10 and Z free give 10; a negative size counts as 0.
    if (Linear[Axis]->bLimited) Extent = Max(Extent, Max(Linear[Axis]->LimitSize, 0.f));
  }
  Params.LinearExtent = Extent * U2PScale;
  Params.LinearStiffness = Setup.LinearLimitStiffness;
  if (Setup.bSwingLimited) {
    // A swing or twist limit of zero degrees locks the axis, the same rule LinearMotion applies to
    // lengths.
    Motions[JOINTAXIS_Swing1] = Setup.Swing1LimitAngle != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
    Motions[JOINTAXIS_Swing2] = Setup.Swing2LimitAngle != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
  } else {
    Motions[JOINTAXIS_Swing1] = Motions[JOINTAXIS_Swing2] = JOINTMOTION_Free;
  }
  Params.Swing1Angle = Setup.Swing1LimitAngle * DegToRad;
  Params.Swing2Angle = Setup.Swing2LimitAngle * DegToRad;
  Params.Swing1Stiffness = Params.Swing2Stiffness = Setup.SwingLimitStiffness;
  if (Setup.bTwistLimited) {
    Motions[JOINTAXIS_Twist] = Setup.TwistLimitAngle != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
  } else {
    Motions[JOINTAXIS_Twist] = JOINTMOTION_Free;
  }
  Params.TwistUpper = Setup.TwistLimitAngle * DegToRad;
  // The asset holds one twist angle, used on both sides of zero: 30 degrees becomes about -0.5236
  // to 0.5236 radians.
  Params.TwistLower = -Params.TwistUpper;
  Params.TwistLowerStiffness = Params.TwistUpperStiffness = Setup.TwistLimitStiffness;
  Params.Motion = PackMotion(Motions);
  return Params;
}

// No conversion is needed here. Swing Y fills Swing1 and swing Z fills Swing2, the same pairing
// ApplyJointParams uses on the way back, and the joint's one swing and one twist stiffness are
// each copied to both of their fields.
FZudidJointParams UZudidStack::ReadJointParamsFromJoint(const URB_ConstraintInstance& Joint) {
  FZudidJointParams Params;
  Params.LinearExtent = Joint.LinearLimit;
  Params.LinearStiffness = Joint.LinearLimitStiffness;
  Params.Swing1Angle = Joint.SwingYAngle;
  Params.Swing2Angle = Joint.SwingZAngle;
  Params.Swing1Stiffness = Params.Swing2Stiffness = Joint.SwingStiffness;
  Params.TwistLower = Joint.TwistLower;
  Params.TwistUpper = Joint.TwistUpper;
  Params.TwistLowerStiffness = Params.TwistUpperStiffness = Joint.TwistStiffness;
  Params.Motion = PackMotion(Joint.Motions);
  return Params;
}

// Motions are set on each axis, but a limit is written only when it is large enough; a smaller one
// leaves the joint's present limit in place. Limit damping is twice the root of the stiffness, so
// stiffness 100 gets damping 20.
void UZudidStack::ApplyJointParams(const FZudidJointParams& Params, URB_ConstraintInstance& Joint) {
  for (INT Axis = JOINTAXIS_X; Axis <= JOINTAXIS_Z; ++Axis) {
    Joint.SetMotion((EJointAxis)Axis, (EJointMotion)Params.GetMotion(Axis));
  }
  if (Params.LinearExtent >= MinLinearExtent) {
    Joint.SetLinearLimit(Params.LinearExtent, Params.LinearStiffness, 2.f * appSqrt(Params.LinearStiffness));
  }
  Joint.SetMotion(JOINTAXIS_Swing1, (EJointMotion)Params.GetMotion(JOINTAXIS_Swing1));
  Joint.SetMotion(JOINTAXIS_Swing2, (EJointMotion)Params.GetMotion(JOINTAXIS_Swing2));
  // The joint takes both swing angles in one call, so the pair is written when either reaches five
  // degrees and the other keeps the joint's present value. With Swing1 at 0.5 and Swing2 at 0.02,
  // Y becomes 0.5 and Z stays at SwingZAngle. The upper clamp keeps the angle just under pi.
  if (Params.Swing1Angle >= MinLimitAngle || Params.Swing2Angle >= MinLimitAngle) {
    const FLOAT Y = Params.Swing1Angle >= MinLimitAngle ? Clamp(Params.Swing1Angle, 0.0001f, 3.1414928f) : Joint.SwingYAngle;
    const FLOAT Z = Params.Swing2Angle >= MinLimitAngle ? Clamp(Params.Swing2Angle, 0.0001f, 3.1414928f) : Joint.SwingZAngle;
    Joint.SetSwingLimit(Y, Z, Params.Swing1Stiffness, 2.f * appSqrt(Params.Swing1Stiffness));
  }
  Joint.SetMotion(JOINTAXIS_Twist, (EJointMotion)Params.GetMotion(JOINTAXIS_Twist));
  if (Params.TwistUpper >= MinLimitAngle) {
    Joint.SetTwistLimit(-Params.TwistUpper, Params.TwistUpper, Params.TwistUpperStiffness,
                        2.f * appSqrt(Params.TwistUpperStiffness));
  }
}

// The pair sets only the rotational drive. The three linear drives get fixed, very stiff values
// that hold the body at its joint, and they are set even when the pair is all zero.
void UZudidStack::ApplyDrivePair(const FZudidDrivePair& Pair, URB_ConstraintInstance& Joint) {
  FJointDrive Slerp;
  Slerp.Stiffness = Pair.Stiffness * SlerpStiffnessScale;
  Slerp.Damping = Pair.Damping * SlerpDampingScale;
  Slerp.ForceLimit = FLT_MAX;
  Joint.SetDrive(JOINTDRIVE_Slerp, Slerp);
  FJointDrive Linear;
  Linear.Stiffness = LinearDriveStiffness;
  Linear.Damping = LinearDriveDamping;
  Linear.ForceLimit = FLT_MAX;
  for (INT Kind = JOINTDRIVE_X; Kind <= JOINTDRIVE_Z; ++Kind) Joint.SetDrive((EJointDriveKind)Kind, Linear);
}

void UZudidStack::ClearDrives(URB_ConstraintInstance& Joint) {
  for (INT Kind = 0; Kind < JOINTDRIVE_MAX; ++Kind) Joint.SetDrive((EJointDriveKind)Kind, FJointDrive());
}

// -- The stack ------------------------------------------------------------------------------------

UZudidStack::UZudidStack() {
  if (bStackEnabled) StateFlags |= ZUDIDSTACK_Enabled;
}

FName UZudidStack::GetTopStateName() const { return Entries.Num() ? Entries.Last().StateName : FName(); }

UZudidState* UZudidStack::FindState(FName StateName) const {
  for (UZudidState* State : States) {
    if (State && State->StateName == StateName) return State;
  }
  return nullptr;
}

FZudidBodyRecord* UZudidStack::FindBody(FName BodyName) {
  for (FZudidBodyRecord& Record : Bodies) {
    if (Record.BodyName == BodyName) return &Record;
  }
  return nullptr;
}

// The conditions the rest of the stack relies on. SpaceBases must not be empty because
// ComputeRootTransform reads bone 0 without a check.
UBOOL UZudidStack::IsReady() const {
  return Owner && Owner->SkeletalMesh && Owner->PhysicsAsset && Owner->PhysicsAssetInstance &&
         Owner->SpaceBases.Num() > 0 && Owner->IsAttached() && Owner->bPhysicsSceneLinked;
}

// Call only when the owner is ready. SyncBodies compares successive results to notice a jump of
// the root.
void UZudidStack::ComputeRootTransform() {
  const FMatrix Root = Owner->SpaceBases[0] * Owner->LocalToWorld;
  RootTransform = FBoneAtom(RotationOf(Root), Root.GetOrigin(), Root.GetMaximumAxisScale());
}

// Multiplies the component's scale by its actor's, axis by axis: a component scaled by 2 on an
// actor scaled by 1.5 gives 3. Without an actor the component's scale stands alone.
FVector UZudidStack::OwnerTotalScale() const {
  FVector Scale = Owner->Scale3D * Owner->Scale;
  if (const AActor* Actor = Owner->GetOwner()) Scale = Scale * Actor->DrawScale3D * Actor->DrawScale;
  return Scale;
}

FMatrix UZudidStack::BoneWorldTransform(INT BoneIndex) const {
  return Owner->SpaceBases.IsValidIndex(BoneIndex) ? Owner->SpaceBases[BoneIndex] * Owner->LocalToWorld
                                                   : Owner->LocalToWorld;
}

// A state already on the stack is returned as it is: it does not move to the top and its time does
// not restart. The pointer leads into Entries, so it must not be kept past the next push or pop.
const FZudidStackEntry* UZudidStack::PushZudidState(FName StateName, FLOAT BlendTime, FLOAT Duration) {
  for (const FZudidStackEntry& Entry : Entries) {
    if (Entry.StateName == StateName) return &Entry;
  }
  UZudidState* State = FindState(StateName);
  return State ? PushState(State, BlendTime, Duration) : nullptr;
}

FZudidStackEntry* UZudidStack::PushState(UZudidState* State, FLOAT BlendTime, FLOAT Duration) {
  if (!IsActive() || !State) return nullptr;
  for (const FZudidStackEntry& Entry : Entries) {
    if (Entry.State && Entry.State->StateName == State->StateName) return nullptr;
  }
  // Completes a running blend first, so that each body's StartMode and each joint's current values
  // are settled before the new transition starts from them.
  if (IsBlending()) FinishBlend();
  UZudidState* Previous = GetTopState();
  FZudidStackEntry Entry;
  Entry.StateName = State->StateName;
  Entry.State = State;
  // A negative argument means the state's own value, and a duration that is still zero or less
  // means no expiry. Pushing with -1 a state whose Duration is 0 stores FLT_MAX.
  Entry.Duration = Duration < 0.f ? State->Duration : Duration;
  if (Entry.Duration <= 0.f) Entry.Duration = FLT_MAX;
  Entry.BlendTime = BlendTime < 0.f ? State->BlendInTime : BlendTime;
  Entries.AddItem(Entry);
  // The flag must be right before BeginTransition runs, because that finishes the transition on
  // the spot when the flag is clear.
  if (Entry.BlendTime > 0.f) {
    StateFlags |= ZUDIDSTACK_Blending;
  } else {
    StateFlags &= ~ZUDIDSTACK_Blending;
  }
  BeginTransition(Previous, State);
  return &Entries.Last();
}

UBOOL UZudidStack::PopZudidState(FName StateName, FLOAT BlendTime) {
  if (!IsActive()) return FALSE;
  INT Found = INDEX_NONE;
  for (INT i = Entries.Num() - 1; i >= 0; --i) {
    if (Entries[i].StateName == StateName) {
      Found = i;
      break;
    }
  }
  if (Found == INDEX_NONE) return FALSE;
  // An entry under the top has no say in the present bodies, so it is removed without a transition
  // or a call to OnLeft.
  if (Found != Entries.Num() - 1) {
    Entries.Remove(Found);
    return TRUE;
  }
  if (IsBlending()) FinishBlend();
  UZudidState* Popped = Entries[Found].State;
  // The entry goes first, so that the transition and its blend see the state below as the top.
  Entries.Remove(Found);
  if (FZudidStackEntry* Below = GetTopEntry()) {
    // The uncovered state's clock restarts so that the blend weight begins at zero. Its duration
    // is measured on the same clock and so runs again in full: a 5 second state uncovered after 3
    // seconds lasts another 5.
    Below->ElapsedTime = 0.f;
    // A negative time takes the blend-out time of the state that was popped, not the blend-in time
    // of the one below.
    Below->BlendTime = BlendTime < 0.f ? (Popped ? Popped->BlendOutTime : 0.f) : BlendTime;
    if (Below->BlendTime > 0.f) {
      StateFlags |= ZUDIDSTACK_Blending;
    } else {
      StateFlags &= ~ZUDIDSTACK_Blending;
    }
    BeginTransition(Popped, Below->State);
  } else {
    // With no state left there is no entry to time a blend, so the transition to no bodies
    // finishes at once.
    StateFlags &= ~ZUDIDSTACK_Blending;
    BeginTransition(Popped, nullptr);
  }
  return TRUE;
}

// The cached pointers are what the component later compares with its own to tell whether the stack
// is out of date. Without bReset the body records still refer to the former instance, so the
// caller must run RebuildBodies itself, as SetPhysicsAssetInstance does.
void UZudidStack::SetOwner(USkeletalMeshComponent* NewOwner, UBOOL bReset) {
  Owner = NewOwner;
  CachedMesh = Owner ? Owner->SkeletalMesh : nullptr;
  CachedPhysicsAsset = Owner ? Owner->PhysicsAsset : nullptr;
  CachedPhysicsAssetInstance = Owner ? Owner->PhysicsAssetInstance : nullptr;
  StateFlags |= ZUDIDSTACK_Bound;
  if (IsReady()) {
    StateFlags |= ZUDIDSTACK_Initialized;
  } else {
    StateFlags &= ~ZUDIDSTACK_Initialized;
  }
  if (IsActive()) ComputeRootTransform();
  if (bReset) Reset();
}

// Drops the entries without calling OnLeft and takes the state list from the mesh. It has to run
// before the first push, since FindState searches that list.
void UZudidStack::Reset() {
  if (!IsActive()) return;
  States = CachedMesh->ZudidStates;
  Entries.Empty();
  StateFlags &= ~ZUDIDSTACK_Blending;
  RebuildBodies();
}

// Lets go of the owner and the records but ends no body or joint and calls no OnLeft. It must
// stand being called twice, because ReleaseZudidStack runs it and BeginDestroy runs it again.
void UZudidStack::Release() {
  Owner = nullptr;
  CachedMesh = nullptr;
  CachedPhysicsAsset = nullptr;
  CachedPhysicsAssetInstance = nullptr;
  Entries.Empty();
  Bodies.Empty();
  ActiveBodies.Empty();
  JointSetups.Empty();
  JointInstances.Empty();
  JointNeighbours.Empty();
  FromParams.Empty();
  ToParams.Empty();
  CurrentParams.Empty();
  FromDrives.Empty();
  ToDrives.Empty();
  CurrentDrives.Empty();
  StateFlags &= ~(ZUDIDSTACK_Initialized | ZUDIDSTACK_Bound);
  FixedCount = LimpCount = 0;
}

void UZudidStack::BeginDestroy() {
  Release();
  Super::BeginDestroy();
}

void UZudidStack::Tick(FLOAT DeltaSeconds) {
  const UBOOL bWasReady = (StateFlags & ZUDIDSTACK_Initialized) != 0;
  if (IsReady()) {
    StateFlags |= ZUDIDSTACK_Initialized;
  } else {
    StateFlags &= ~ZUDIDSTACK_Initialized;
  }
  if (!IsActive()) return;
  // On becoming ready, also after a spell of not being ready, the records are built anew, since
  // bodies or joints may have changed meanwhile.
  if (!bWasReady) RebuildBodies();
  // Every entry's duration runs, not only the top's.
  for (INT i = Entries.Num() - 1; i >= 0; --i) {
    // A pop calls OnLeft and OnEntered, which may shorten the stack further, so the index is
    // checked again on each pass.
    if (i >= Entries.Num()) continue;
    FZudidStackEntry& Entry = Entries[i];
    Entry.ElapsedTime += DeltaSeconds;
    // When the top expires, the entry below is visited next and its restarted clock gets this
    // frame's time straight away. With a frame of 0.1 and a blend-out of 0.5 seconds, the weight
    // is already 0.2 in this Tick.
    if (Entry.ElapsedTime >= Entry.Duration) PopZudidState(Entry.StateName, -1.f);
  }
  // The weight is the part of the blend time that has passed: 0.05 of 0.2 seconds gives 0.25. An
  // empty stack or a zero blend time leaves it at 1, and a negative blend time reaches 1 after a
  // single frame.
  FLOAT Weight = 1.f;
  if (const FZudidStackEntry* Top = GetTopEntry()) {
    if (Top->BlendTime > 0.f) {
      Weight = Top->ElapsedTime / Top->BlendTime;
    } else if (Top->BlendTime < 0.f && DeltaSeconds > 0.f) {
      Weight = Top->ElapsedTime / DeltaSeconds;
    }
    Weight = Min(Weight, 1.f);
    if (Top->State && (Top->State->StateFlags & ZUDIDSTATE_ClearRigidBodySetUp)) {
      Owner->SkelPhysicsFlags &= ~USkeletalMeshComponent::SKELFLAG_RigidBodySetUp;
    }
  }
  BlendWeight = Weight;
  if (IsBlending()) {
    // A full weight goes to FinishBlend instead of one more step, because that copies the exact
    // targets and runs the finish handlers.
    if (Weight < 1.f) {
      BlendStep(Weight);
    } else {
      FinishBlend();
    }
  }
}

// -- Bodies ---------------------------------------------------------------------------------------

void UZudidStack::RebuildBodies() {
  // Makes one record per bone, bodies or not, so a record's index is its bone index. ActiveBodies
  // lists the bones that have a body. The joints of a body lie side by side: two joints on the
  // first body and one on the next take slots 0 to 1 and slot 2.
  if (!IsActive()) return;
  FixedCount = LimpCount = 0;
  ActiveBodies.Empty();
  Bodies.Empty();
  const TArray<FMeshBone>& Bones = CachedMesh->RefSkeleton;
  UPhysicsAsset* Asset = CachedPhysicsAsset;
  UPhysicsAssetInstance* Instance = CachedPhysicsAssetInstance;
  TArray<URB_ConstraintSetup*> Setups;
  TArray<URB_ConstraintInstance*> Joints;
  for (INT i = 0; i < Bones.Num(); ++i) {
    FZudidBodyRecord Record;
    Record.BodyName = Bones[i].Name;
    Record.ParentIndex = Bones[i].ParentIndex;
    const INT BodyIndex = Asset->FindBodyIndex(Bones[i].Name);
    if (BodyIndex != INDEX_NONE && Instance->Bodies.IsValidIndex(BodyIndex) && Instance->Bodies[BodyIndex]) {
      Record.BodySetup = Asset->BodySetup[BodyIndex];
      Record.BodyInstance = Instance->Bodies[BodyIndex];
      Record.FirstJoint = Setups.Num();
      for (INT c = 0; c < Asset->ConstraintSetup.Num(); ++c) {
        URB_ConstraintSetup* Setup = Asset->ConstraintSetup[c];
        // A joint belongs to the body of its first bone; the second bone becomes the neighbour. A
        // null instance is still added below, so that the joint arrays keep the same indices.
        if (!Setup || Setup->ConstraintBone1 != Record.BodyName || !Instance->Constraints.IsValidIndex(c)) continue;
        Setups.AddItem(Setup);
        Joints.AddItem(Instance->Constraints[c]);
      }
      Record.JointCount = Setups.Num() - Record.FirstJoint;
      Record.StartMode = Record.TargetMode = Record.CurrentMode = OBM_Fixed;
      Record.Flags = ZUDIDBODY_Fixed;
      ActiveBodies.AddItem(i);
    }
    Bodies.AddItem(Record);
  }
  // Bodies are created before the joint loop below, because InitConstraint is given both bodies of
  // a joint.
  for (INT i : ActiveBodies) {
    FZudidBodyRecord& Record = Bodies[i];
    if (!Record.BodyInstance->HasActor()) {
      Record.BodyInstance->InitBody(Record.BodySetup, BoneWorldTransform(i), OwnerTotalScale(), TRUE);
    }
  }
  JointSetups = Setups;
  JointInstances = Joints;
  const INT NumJoints = Setups.Num();
  JointNeighbours.Empty(NumJoints);
  FromParams.Empty(NumJoints);
  ToParams.Empty(NumJoints);
  CurrentParams.Empty(NumJoints);
  FromDrives.Empty(NumJoints);
  ToDrives.Empty(NumJoints);
  CurrentDrives.Empty(NumJoints);
  for (INT j = 0; j < NumJoints; ++j) {
    INT Neighbour = INDEX_NONE;
    // The neighbour must have a body of its own. Otherwise the index stays INDEX_NONE and no joint
    // is created for this slot.
    for (INT b = 0; b < Bodies.Num(); ++b) {
      if (Bodies[b].BodyName == Setups[j]->ConstraintBone2 && Bodies[b].BodyInstance) Neighbour = b;
    }
    JointNeighbours.AddItem(Neighbour);
    URB_ConstraintInstance* Joint = Joints[j];
    if (Neighbour != INDEX_NONE && Joint && !Joint->HasJoint()) {
      const FZudidBodyRecord* Owning = nullptr;
      for (INT i : ActiveBodies) {
        if (j >= Bodies[i].FirstJoint && j < Bodies[i].FirstJoint + Bodies[i].JointCount) Owning = &Bodies[i];
      }
      if (Owning) Joint->InitConstraint(Owning->BodyInstance, Bodies[Neighbour].BodyInstance, Setups[j]);
    }
    // Both ends of the blend start from the live joint's values, so blending before any retarget
    // changes nothing.
    const FZudidJointParams Live = Joint ? ReadJointParamsFromJoint(*Joint) : FZudidJointParams();
    FromParams.AddItem(Live);
    ToParams.AddItem(Live);
    CurrentParams.AddItem(Live);
    FromDrives.AddItem(FZudidDrivePair());
    ToDrives.AddItem(FZudidDrivePair());
    CurrentDrives.AddItem(FZudidDrivePair());
  }
  for (INT i : ActiveBodies) {
    // Climbs the skeleton to the closest ancestor that owns a joint to this bone. SyncBodies uses
    // it to give a limp body its drive pose; a body with none found gets no pose.
    for (INT Ancestor = Bodies[i].ParentIndex; Ancestor != INDEX_NONE; Ancestor = Bodies[Ancestor].ParentIndex) {
      const FZudidBodyRecord& Candidate = Bodies[Ancestor];
      UBOOL bJointToMe = FALSE;
      for (INT j = Candidate.FirstJoint; j < Candidate.FirstJoint + Candidate.JointCount; ++j) {
        if (JointNeighbours[j] == i) bJointToMe = TRUE;
      }
      if (bJointToMe) {
        Bodies[i].NearestAncestor = Ancestor;
        break;
      }
    }
  }
  Recount();
}

// Looks only at joints this body owns, not at those where it is the neighbour. It reads
// CurrentMode, so the answer depends on which bodies a transition has already handled.
UBOOL UZudidStack::HasSimulatedNeighbour(const FZudidBodyRecord& Record) const {
  for (INT j = Record.FirstJoint; j < Record.FirstJoint + Record.JointCount; ++j) {
    const INT Neighbour = JointNeighbours[j];
    if (Neighbour == INDEX_NONE) continue;
    const BYTE Mode = Bodies[Neighbour].CurrentMode;
    if (Mode == OBM_Simulated || Mode == OBM_Limp) return TRUE;
  }
  return FALSE;
}

void UZudidStack::CreateBody(FZudidBodyRecord& Record, UBOOL bFixed) {
  // The bone index comes from the record's address, so Record must be an element of Bodies and not
  // a copy.
  const INT BoneIndex = (INT)(&Record - Bodies.GetData());
  if (!Record.BodyInstance->HasActor()) {
    Record.BodyInstance->InitBody(Record.BodySetup, BoneWorldTransform(BoneIndex), OwnerTotalScale(), bFixed);
  } else {
    Record.BodyInstance->SetFixed(bFixed);
  }
}

// Ends the actor only. The joints this body owns are ended by the ApplyJoints call that follows
// and finds no actor.
void UZudidStack::DestroyBody(FZudidBodyRecord& Record) {
  Record.BodyInstance->TermBody();
  Record.CurrentMode = OBM_NoBody;
  Record.Flags = 0;
}

void UZudidStack::FixBody(FZudidBodyRecord& Record, UBOOL bFixed) { Record.BodyInstance->SetFixed(bFixed); }

// Does the part of a mode change that can happen at once and leaves the rest to RunFinishHandler.
// A simulated body bound for OBM_NoBody is fixed now and removed at the end, while a limp body
// bound for OBM_NoBody or OBM_Fixed stays limp until then so that its drive can fade.
void UZudidStack::RunStartHandler(FZudidBodyRecord& Record) {
  const BYTE From = Record.CurrentMode, To = Record.TargetMode;
  auto SetFixedFlags = [&Record] { Record.Flags = ZUDIDBODY_Fixed; };
  auto SetSimulatedFlags = [&Record] { Record.Flags = ZUDIDBODY_Simulated; };
  switch (From) {
    case OBM_NoBody:
      if (To == OBM_NoBody) {
        // A neighbour that is simulated needs this body as the other end of its joint.
        if (!HasSimulatedNeighbour(Record)) return;
        CreateBody(Record, TRUE);
        Record.CurrentMode = OBM_Fixed;
        SetFixedFlags();
      } else if (To == OBM_Fixed) {
        CreateBody(Record, TRUE);
        Record.CurrentMode = OBM_Fixed;
        SetFixedFlags();
      } else if (To == OBM_Simulated || To == OBM_Limp) {
        CreateBody(Record, FALSE);
        Record.CurrentMode = To;
        SetSimulatedFlags();
      }
      return;
    case OBM_Fixed:
      if (To == OBM_NoBody) {
        if (!HasSimulatedNeighbour(Record)) DestroyBody(Record);
      } else if (To == OBM_Simulated || To == OBM_Limp) {
        FixBody(Record, FALSE);
        Record.CurrentMode = To;
        SetSimulatedFlags();
      }
      return;
    case OBM_Simulated:
      if (To == OBM_NoBody || To == OBM_Fixed) {
        // The actor stops simulating at once, but the simulated flag lets BlendPhysicsBones go on
        // fading the bone from the body's pose. Without the fixed flag, SyncBodies does not yet
        // move the body to the animation either.
        FixBody(Record, TRUE);
        Record.CurrentMode = OBM_Fixed;
        // Counted as simulated until the blend finishes.
        SetSimulatedFlags();
      } else if (To == OBM_Limp) {
        Record.CurrentMode = OBM_Limp;
        SetSimulatedFlags();
      }
      return;
    case OBM_Limp:
      if (To == OBM_Simulated) {
        Record.CurrentMode = OBM_Simulated;
        SetSimulatedFlags();
      }
      return;
    default:
      return;
  }
}

// Decides by StartMode, since the start handler may already have changed CurrentMode: a simulated
// body on its way to OBM_NoBody is OBM_Fixed by now. A body wanted gone is kept as a fixed anchor
// while a neighbour simulates.
void UZudidStack::RunFinishHandler(FZudidBodyRecord& Record) {
  const BYTE From = Record.StartMode, To = Record.TargetMode;
  if (To == OBM_NoBody && (From == OBM_Fixed || From == OBM_Simulated)) {
    if (!HasSimulatedNeighbour(Record)) {
      // The start handler may already have destroyed a body that began fixed; the test avoids
      // ending it a second time.
      if (Record.BodyInstance->HasActor() || Record.CurrentMode != OBM_NoBody) DestroyBody(Record);
    } else if (Record.CurrentMode == OBM_Fixed) {
      Record.Flags = ZUDIDBODY_Fixed;
    }
  } else if (From == OBM_Simulated && To == OBM_Fixed) {
    Record.Flags = ZUDIDBODY_Fixed;
  } else if (From == OBM_Limp && To == OBM_NoBody) {
    // The start handler left this body limp, so it has to be fixed here before it can serve as an
    // anchor.
    if (HasSimulatedNeighbour(Record)) {
      FixBody(Record, TRUE);
      Record.CurrentMode = OBM_Fixed;
      Record.Flags = ZUDIDBODY_Fixed;
    } else {
      DestroyBody(Record);
    }
  } else if (From == OBM_Limp && To == OBM_Fixed) {
    FixBody(Record, TRUE);
    Record.CurrentMode = OBM_Fixed;
    Record.Flags = ZUDIDBODY_Fixed;
  }
}

// The counters say whether the per-frame synchronisation has bodies to move; they are taken from
// the records so that no sequence of transitions lets them drift from what the bodies are.
void UZudidStack::Recount() {
  FixedCount = LimpCount = 0;
  for (INT i : ActiveBodies) {
    if (Bodies[i].Flags & ZUDIDBODY_Fixed) ++FixedCount;
    if (Bodies[i].CurrentMode == OBM_Limp) ++LimpCount;
  }
}

// -- Transitions ----------------------------------------------------------------------------------

FZudidJointParams UZudidStack::TargetParams(INT Joint, const UZudidState* State, UBOOL bFromSetup) const {
  // Looks first for a joint of the same name in the state's override asset, then, with bFromSetup,
  // in the mesh's own setup, and otherwise reads the live joint. The last case needs a joint
  // instance that is not null.
  const URB_ConstraintSetup* Setup = JointSetups[Joint];
  if (State && State->OverridePhysicsAsset && Setup) {
    const INT Override = State->OverridePhysicsAsset->FindConstraintIndex(Setup->JointName);
    if (Override != INDEX_NONE && State->OverridePhysicsAsset->ConstraintSetup[Override]) {
      return BuildJointParamsFromSetup(*State->OverridePhysicsAsset->ConstraintSetup[Override]);
    }
  }
  if (bFromSetup && Setup) return BuildJointParamsFromSetup(*Setup);
  return ReadJointParamsFromJoint(*JointInstances[Joint]);
}

// Brings a body's joints into line with the actors that now exist: ends them when the body is
// gone, creates those that are missing and pushes the current values to the others. With bRetarget
// it also sets new blend ends; BlendStep and FinishBlend pass FALSE to keep those they have.
void UZudidStack::ApplyJoints(INT RecordIndex, UBOOL bRetarget, const UZudidState* State) {
  FZudidBodyRecord& Record = Bodies[RecordIndex];
  for (INT j = Record.FirstJoint; j < Record.FirstJoint + Record.JointCount; ++j) {
    URB_ConstraintInstance* Joint = JointInstances[j];
    if (!Joint) continue;
    if (!Record.BodyInstance->HasActor()) {
      if (Joint->HasJoint()) Joint->TermConstraint();
      continue;
    }
    const INT NeighbourIndex = JointNeighbours[j];
    if (NeighbourIndex == INDEX_NONE || !Bodies[NeighbourIndex].BodyInstance->HasActor()) return;
    const FZudidBodyRecord& Neighbour = Bodies[NeighbourIndex];
    if (Joint->HasJoint()) {
      if (bRetarget) {
        FZudidJointParams Target = TargetParams(j, State, TRUE);
        // A joint to a limp neighbour gets ZUDID_AllFree as its motion, leaving the drive set in
        // ApplyDrives to steer the body.
        if (Neighbour.CurrentMode == OBM_Limp) Target.Motion = ZUDID_AllFree;
        // Starts from the values in force now rather than the former target, so the joint does not
        // jump when a transition begins.
        FromParams[j] = CurrentParams[j];
        ToParams[j] = Target;
      }
      ApplyJointParams(CurrentParams[j], *Joint);
    } else {
      Joint->InitConstraint(Record.BodyInstance, Neighbour.BodyInstance, JointSetups[j]);
      const INT BodyA = CachedPhysicsAsset->FindBodyIndex(Record.BodyName);
      const INT BodyB = CachedPhysicsAsset->FindBodyIndex(Neighbour.BodyName);
      if (CachedPhysicsAssetInstance->IsCollisionDisabled(BodyA, BodyB)) Joint->SetCollisionDisabled(TRUE);
      // InitConstraint has just set the joint up, so without an override the target is read back
      // from it. All three records get that target, because a new joint has no former values to
      // blend from.
      FZudidJointParams Target = TargetParams(j, State, FALSE);
      if (Neighbour.CurrentMode == OBM_Limp) Target.Motion = ZUDID_AllFree;
      FromParams[j] = ToParams[j] = CurrentParams[j] = Target;
    }
  }
}

// Drives act only on joints whose neighbour is limp; on others a drive left over from a limp phase
// is cleared. ApplyJoints must run first, as a joint that does not exist yet is skipped.
void UZudidStack::ApplyDrives(INT RecordIndex, UBOOL bRetarget, const UZudidState* State) {
  const FZudidBodyRecord& Record = Bodies[RecordIndex];
  for (INT j = Record.FirstJoint; j < Record.FirstJoint + Record.JointCount; ++j) {
    URB_ConstraintInstance* Joint = JointInstances[j];
    const INT NeighbourIndex = JointNeighbours[j];
    if (!Joint || !Joint->HasJoint() || NeighbourIndex == INDEX_NONE) continue;
    const FZudidBodyRecord& Neighbour = Bodies[NeighbourIndex];
    const FJointDrive& Slerp = Joint->Drives[JOINTDRIVE_Slerp];
    const UBOOL bSlerpZero = Slerp.Stiffness == 0.f && Slerp.Damping == 0.f;
    if (Neighbour.CurrentMode == OBM_Limp) {
      // With no state left the limp body is on its way out: its drive fades to none.
      const FZudidDrivePair Target = State ? State->GetDrive(Neighbour.BodyName) : FZudidDrivePair();
      // A rotational drive at zero is one that has not started, so it takes its target at once and
      // the body is held from the first frame. A drive already working fades from its present
      // strength.
      if (bSlerpZero) {
        FromDrives[j] = ToDrives[j] = CurrentDrives[j] = Target;
      } else if (bRetarget) {
        FromDrives[j] = CurrentDrives[j];
        ToDrives[j] = Target;
      }
      ApplyDrivePair(CurrentDrives[j], *Joint);
    } else if (!bSlerpZero) {
      ClearDrives(*Joint);
    }
  }
}

// Expects the stack entries and the blending flag to be up to date. For each body the mode change
// comes first, then joints, which need the actors, and then drives, which need the joints.
void UZudidStack::BeginTransition(UZudidState* OldState, UZudidState* NewState) {
  // Walks from the last bone to the first, so a neighbour further down the skeleton already has
  // its new mode when HasSimulatedNeighbour asks about it for the joint's owner.
  for (INT k = ActiveBodies.Num() - 1; k >= 0; --k) {
    const INT i = ActiveBodies[k];
    FZudidBodyRecord& Record = Bodies[i];
    // The physics weight also fades from where it stands, so a transition that cuts another short
    // causes no jump.
    Record.StartPhysicsWeight = Record.PhysicsWeight;
    Record.TargetMode = NewState ? NewState->GetBodyMode(Record.BodyName) : (BYTE)OBM_NoBody;
    RunStartHandler(Record);
    ApplyJoints(i, TRUE, NewState);
    if (Record.BodyInstance->HasActor()) Record.BodyInstance->WakeUp();
    ApplyDrives(i, TRUE, NewState);
  }
  Recount();
  // The callbacks come after each body has its new mode and the counters are fresh, so they find
  // the transition already applied.
  if (OldState) OldState->OnLeft(this);
  if (NewState) NewState->OnEntered(this);
  if (!IsBlending()) FinishBlend();
}

// Recomputes the current values from the fixed ends on each call, so no error builds up from frame
// to frame. A swing angle going from 0.2 to 0.6 is 0.3 at weight 0.25.
void UZudidStack::BlendStep(FLOAT Weight) {
  const UZudidState* Top = GetTopState();
  for (INT k = ActiveBodies.Num() - 1; k >= 0; --k) {
    const INT i = ActiveBodies[k];
    const FZudidBodyRecord& Record = Bodies[i];
    for (INT j = Record.FirstJoint; j < Record.FirstJoint + Record.JointCount; ++j) {
      const FZudidJointParams& From = FromParams[j];
      const FZudidJointParams& To = ToParams[j];
      FZudidJointParams& Current = CurrentParams[j];
      Current.LinearExtent = Lerp(From.LinearExtent, To.LinearExtent, Weight);
      Current.LinearStiffness = Lerp(From.LinearStiffness, To.LinearStiffness, Weight);
      Current.Swing1Angle = Lerp(From.Swing1Angle, To.Swing1Angle, Weight);
      Current.Swing1Stiffness = Lerp(From.Swing1Stiffness, To.Swing1Stiffness, Weight);
      Current.Swing2Angle = Lerp(From.Swing2Angle, To.Swing2Angle, Weight);
      Current.Swing2Stiffness = Lerp(From.Swing2Stiffness, To.Swing2Stiffness, Weight);
      Current.TwistLower = Lerp(From.TwistLower, To.TwistLower, Weight);
      Current.TwistLowerStiffness = Lerp(From.TwistLowerStiffness, To.TwistLowerStiffness, Weight);
      Current.TwistUpper = Lerp(From.TwistUpper, To.TwistUpper, Weight);
      Current.TwistUpperStiffness = Lerp(From.TwistUpperStiffness, To.TwistUpperStiffness, Weight);
      // The packed motions are choices, not amounts, so they cannot be interpolated; the target's
      // apply from the first step.
      Current.Motion = To.Motion;
      CurrentDrives[j].Stiffness = Lerp(FromDrives[j].Stiffness, ToDrives[j].Stiffness, Weight);
      CurrentDrives[j].Damping = Lerp(FromDrives[j].Damping, ToDrives[j].Damping, Weight);
    }
    ApplyJoints(i, FALSE, Top);
    ApplyDrives(i, FALSE, Top);
  }
}

// Also called to cut a blend short before another push or pop. The targets are copied into the
// current records before ApplyJoints and ApplyDrives, since those push the current records to the
// joints.
void UZudidStack::FinishBlend() {
  StateFlags &= ~ZUDIDSTACK_Blending;
  const UZudidState* Top = GetTopState();
  for (INT k = ActiveBodies.Num() - 1; k >= 0; --k) {
    const INT i = ActiveBodies[k];
    FZudidBodyRecord& Record = Bodies[i];
    RunFinishHandler(Record);
    for (INT j = Record.FirstJoint; j < Record.FirstJoint + Record.JointCount; ++j) {
      CurrentParams[j] = ToParams[j];
      CurrentDrives[j] = ToDrives[j];
    }
    ApplyJoints(i, FALSE, Top);
    if (Record.BodyInstance->HasActor()) Record.BodyInstance->WakeUp();
    ApplyDrives(i, FALSE, Top);
    // BeginTransition does not set StartMode, so this line is what tells the next finish handler
    // where the body came from.
    Record.StartMode = Record.TargetMode;
  }
  Recount();
}

// -- Per frame ------------------------------------------------------------------------------------

void UZudidStack::SyncBodies(UBOOL bTeleport) {
  // Moves fixed bodies to their animated bones and gives limp bodies the pose their drives aim
  // for. Simulated bodies are left to the physics unless the frame is a teleport, which places
  // each body that has an actor.
  if (!IsActive()) return;
  const FBoneAtom Previous = RootTransform;
  ComputeRootTransform();
  if (!bTeleport) {
    if (const UZudidState* Top = GetTopState()) {
      // A distance or angle of zero or less switches that test off.
      if (Top->TeleportDistance > 0.f &&
          (RootTransform.Translation - Previous.Translation).Size() >= Top->TeleportDistance) {
        bTeleport = TRUE;
      }
      if (Top->TeleportAngle > 0.f) {
        const FQuat Delta = RootTransform.Rotation * Previous.Rotation.Inverse();
        // W is the cosine of half the angle: 0.9239 gives 45 degrees. The clamp keeps a rounding
        // error just past 1 from making acos return not-a-number.
        const FLOAT Angle = 2.f * std::acos(Clamp(Delta.W, -1.f, 1.f)) * 57.295779513f;
        if (Angle >= Top->TeleportAngle) bTeleport = TRUE;
      }
    }
  }
  // With neither fixed nor limp bodies there is nothing to place, so the loop is skipped.
  // RootTransform has been updated before this, so the next comparison still spans one call.
  if (FixedCount <= 0 && LimpCount <= 0 && !bTeleport) return;
  for (INT i : ActiveBodies) {
    FZudidBodyRecord& Record = Bodies[i];
    URB_BodyInstance* Body = Record.BodyInstance;
    if (!Body->HasActor()) continue;
    const FMatrix World = BoneWorldTransform(i);
    if (bTeleport) {
      Body->SetGlobalPose(World, TRUE);
      // A simulated body would otherwise carry the speed it had before the jump into its new
      // place.
      if (!Body->bFixed) Body->SetVelocities(FVector(), FVector());
    } else if (Record.Flags & ZUDIDBODY_Fixed) {
      Body->MoveKinematic(World);
    }
    if (Record.CurrentMode != OBM_Limp || Record.NearestAncestor == INDEX_NONE) continue;
    const FZudidBodyRecord& Ancestor = Bodies[Record.NearestAncestor];
    for (INT j = Ancestor.FirstJoint; j < Ancestor.FirstJoint + Ancestor.JointCount; ++j) {
      if (JointNeighbours[j] != i || !JointInstances[j] || !JointSetups[j]) continue;
      // The body's animated orientation relative to the ancestor, seen between the joint's frames.
      const FQuat Relative = RotationOf(Owner->SpaceBases[Record.NearestAncestor]).Inverse() * RotationOf(Owner->SpaceBases[i]);
      // Both bone rotations are in component space, so the mesh's own turn in the world cancels
      // out. With identity joint frames the target is simply the relative rotation.
      const FQuat Target = (JointSetups[j]->Frame1.Rotation.Inverse() * Relative * JointSetups[j]->Frame2.Rotation).GetNormalized();
      JointInstances[j]->SetDrivePose(FBoneAtom(Target, FVector()));
      break;
    }
  }
}

void UZudidStack::BlendPhysicsBones() {
  if (!IsActive() || !GetTopEntry()) return;
  const FVector Scale = OwnerTotalScale();
  // Leaves the animated pose alone when the scale differs between axes: 2, 2, 2 goes on, while 1,
  // 1, 1.2 stops here.
  if (Abs(Scale.X - Scale.Y) >= 1e-4f || Abs(Scale.X - Scale.Z) >= 1e-4f || Abs(Scale.Y - Scale.Z) >= 1e-4f) return;
  const UZudidState* Top = GetTopState();
  TArray<FMatrix>& Bases = Owner->SpaceBases;
  const FMatrix WorldToComponent = Owner->LocalToWorld.Inverse();
  TArray<UBOOL> Changed;
  Changed.AddZeroed(Bases.Num());
  // One pass is enough only because a parent comes before its children in the bone order, so
  // Changed and Bases of the parent are final when the child is reached.
  for (INT i = 0; i < Bases.Num() && i < Bodies.Num(); ++i) {
    FZudidBodyRecord& Record = Bodies[i];
    const INT Parent = Record.ParentIndex;
    const UBOOL bSimulated = (Record.Flags & ZUDIDBODY_Simulated) && Record.BodyInstance && Record.BodyInstance->HasActor();
    const UBOOL bParentChanged = i > 0 && Parent != INDEX_NONE && Changed[Parent];
    if (!bSimulated && !bParentChanged) continue;
    Changed[i] = TRUE;
    // A bone under a changed parent is rebuilt from its local atom, so that hands follow a
    // simulated arm even without bodies of their own.
    FMatrix Animated = bParentChanged && Owner->LocalAtoms.IsValidIndex(i) ? Owner->LocalAtoms[i].ToMatrix() * Bases[Parent] : Bases[i];
    if (bSimulated && Top) {
      const FLOAT Target = Top->GetPhysicsWeight(Record.BodyName);
      // Uses the weight of the last Tick: going from 1 to 0 at BlendWeight 0.25 gives 0.75.
      Record.PhysicsWeight = Record.StartPhysicsWeight + (Target - Record.StartPhysicsWeight) * BlendWeight;
      if (Record.PhysicsWeight != 0.f) {
        // The body's pose is in world space and the bones are in component space, hence the
        // inverse of LocalToWorld.
        const FMatrix Physics = Record.BodyInstance->GetGlobalPose() * WorldToComponent;
        const FVector Location = Animated.GetOrigin() + (Physics.GetOrigin() - Animated.GetOrigin()) * Record.PhysicsWeight;
        const FQuat Rotation = SlerpQuat(RotationOf(Animated), RotationOf(Physics), Record.PhysicsWeight).GetNormalized();
        Animated = FQuatRotationTranslationMatrix(Rotation, Location);
      }
    }
    Bases[i] = Animated;
  }
}

// -- The owner's side ------------------------------------------------------------------------------

void EnsureForceControlStack(USkeletalMeshComponent* Mesh) {
  // A stack whose three cached pointers still match is kept with its entries. On any difference it
  // is replaced as a whole, since its records refer to the former bodies and joints.
  if (!Mesh) return;
  if (!(Mesh->SkelPhysicsFlags & USkeletalMeshComponent::SKELFLAG_HasZudidStack) || !Mesh->SkeletalMesh ||
      !Mesh->PhysicsAsset) {
    Mesh->ReleaseZudidStack();
    return;
  }
  UZudidStack* Stack = Mesh->ZudidStack;
  if (Stack && Stack->CachedMesh == Mesh->SkeletalMesh && Stack->CachedPhysicsAsset == Mesh->PhysicsAsset &&
      Stack->CachedPhysicsAssetInstance == Mesh->PhysicsAssetInstance) {
    return;
  }
  Mesh->ReleaseZudidStack();
  Stack = ConstructObject<UZudidStack>(Mesh);
  Mesh->ZudidStack = Stack;
  Stack->Bind(Mesh, TRUE);
  if (!Mesh->SkeletalMesh->DefaultZudidStateName.IsNone()) {
    Stack->PushZudidState(Mesh->SkeletalMesh->DefaultZudidStateName, 0.f, -1.f);
  }
  Mesh->bZudidTeleportPending = TRUE;
}

void RequestForceControlStack(USkeletalMeshComponent* Mesh) {
  if (!Mesh) return;
  // The requested flag sends later updates through EnsureForceControlStack, so a stack asked for
  // here outlives UpdateZudidStack even on a mesh that names no default state.
  Mesh->SkelPhysicsFlags |= USkeletalMeshComponent::SKELFLAG_HasZudidStack | USkeletalMeshComponent::SKELFLAG_ZudidStackRequested;
  EnsureForceControlStack(Mesh);
}

void USkeletalMeshComponent::UpdateZudidStack() {
  if (SkelPhysicsFlags & SKELFLAG_ZudidStackRequested) {
    EnsureForceControlStack(this);
    return;
  }
  // Without a request, the mesh's default state name alone decides whether the component has a
  // stack.
  const UBOOL bWantsStack = SkeletalMesh && !SkeletalMesh->DefaultZudidStateName.IsNone();
  if (bWantsStack) {
    SkelPhysicsFlags |= SKELFLAG_HasZudidStack;
  } else {
    SkelPhysicsFlags &= ~SKELFLAG_HasZudidStack;
  }
  if (!bWantsStack) {
    ReleaseZudidStack();
    return;
  }
  if (ZudidStack && ZudidStack->CachedMesh == SkeletalMesh && ZudidStack->CachedPhysicsAsset == PhysicsAsset &&
      ZudidStack->CachedPhysicsAssetInstance == PhysicsAssetInstance) {
    return;
  }
  ReleaseZudidStack();
  ZudidStack = ConstructObject<UZudidStack>(this);
  // Has to come before the push: the reset fills the state list and empties the entries, and
  // PushState refuses an inactive stack.
  ZudidStack->SetOwner(this, TRUE);
  ZudidStack->PushZudidState(SkeletalMesh->DefaultZudidStateName, 0.f, -1.f);
  bZudidTeleportPending = TRUE;
}

void USkeletalMeshComponent::SetPhysicsAssetInstance(UPhysicsAssetInstance* NewInstance) {
  PhysicsAssetInstance = NewInstance;
  if (!ZudidStack || !(ZudidStack->StateFlags & ZUDIDSTACK_Bound)) return;
  bZudidTeleportPending = TRUE;
  ZudidStack->SetOwner(this, FALSE);
  // SetOwner without a reset keeps the entries but not valid records, so the bodies of the new
  // instance are looked up here.
  ZudidStack->RebuildBodies();
  const FName Top = ZudidStack->GetTopStateName();
  if (Top.IsNone()) return;
  // The rebuilt bodies have not been through the top state's transition. Pushing alone would just
  // return the entry already there, so it is popped first, without a blend. The new entry takes
  // the state's own duration, not the one it was first pushed with.
  ZudidStack->PopZudidState(Top, 0.f);
  ZudidStack->PushZudidState(Top, 0.f, -1.f);
}

void USkeletalMeshComponent::TickZudidStack(FLOAT DeltaSeconds) {
  if (!ZudidStack) return;
  ZudidStack->Tick(DeltaSeconds);
  // Fresh bodies and a teleported owner are put where the animation is, not dragged there.
  const UBOOL bTeleport = bZudidTeleportPending || (Owner && Owner->bJustTeleported);
  bZudidTeleportPending = FALSE;
  // Follows Tick, which settles the body modes and the blend weight, and comes before
  // BlendPhysicsBones, which overwrites the bone matrices these body positions are taken from.
  ZudidStack->SyncBodies(bTeleport);
  if (!bTeleport) ZudidStack->BlendPhysicsBones();
  // Simulated bones carry the bounds with them (pieces that scatter, a body that falls).
  if (!bTeleport && ZudidStack->IsActive() && IsAttached()) UpdateBounds();
}

void USkeletalMeshComponent::ReleaseZudidStack() {
  if (!ZudidStack) return;
  // The object itself lives on until garbage collection, so it gives up its references to the
  // component before the pointer is dropped.
  ZudidStack->Release();
  ZudidStack = nullptr;
}
