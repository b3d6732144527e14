/*
 * Describes ragdoll-style physics assets to the property system and turns them into live bodies
 * and joints. InitInstance makes one body and one constraint for each setup in the asset, and the
 * index each carries ties it back to its setup. A constraint first becomes fully free, then takes
 * its limits from a setup if it has one, and SyncKitJoint runs after each such change. Joints made
 * by CreateJoint or CreateWorldJoint stay outside the Constraints array and are kept alive as root
 * objects until ReleaseJoint.
 */
#include "UnPhysicsAsset.h"

#include "UnClassBuilder.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_STRUCT(FKBoxElem, Engine) {
  PROPERTY(HalfExtent);
  PROPERTY(Center);
}
IMPLEMENT_STRUCT(FKSphereElem, Engine) { PROPERTY(Radius); }
IMPLEMENT_STRUCT(FKSphylElem, Engine) {
  PROPERTY(Radius);
  PROPERTY(Length);
}
IMPLEMENT_STRUCT(FKAggregateGeom, Engine) {
  PROPERTY(BoxElems);
  PROPERTY(SphereElems);
  PROPERTY(SphylElems);
}

IMPLEMENT_CLASS(URB_BodySetup) {
  PROPERTY(BoneName, CPF_Edit);
  PROPERTY(PhysMaterial, CPF_Edit);
  PROPERTY(AggGeom, CPF_Edit);
}

// Content never gives an element's rotation, and the elements a load adds start zero-filled: an
// element left without a transform is upright at its body's origin, as a constructed one is, a
// box at the centre content gave it.
void URB_BodySetup::PostLoad() {
  Super::PostLoad();
  auto Settle = [](FMatrix& TM) {
    // An affine transform holds 1 in its corner element, so 0 there marks a matrix that nothing
    // has set. One that was set is left as it is.
    if (TM.M[3][3] == 0.f) TM = FMatrix::Identity;
  };
  for (FKBoxElem& Box : AggGeom.BoxElems) {
    if (Box.TM.M[3][3] == 0.f) {
      Box.TM = FMatrix::Identity;
      // Only a box has a Center to apply: with Center (10, 0, 5) the matrix keeps identity axes
      // and gets the origin (10, 0, 5).
      Box.TM.SetOrigin(Box.Center);
    }
  }
  for (FKSphereElem& Sphere : AggGeom.SphereElems) Settle(Sphere.TM);
  for (FKSphylElem& Sphyl : AggGeom.SphylElems) Settle(Sphyl.TM);
}

IMPLEMENT_CLASS(UPhysicsAsset) {
  PROPERTY(BodySetup, CPF_Edit);
  PROPERTY(ConstraintSetup, CPF_Edit);
}

// Searches in order, so of two setups with the same bone the first wins. Null entries are skipped
// but still count as positions, which keeps the result usable as an index into BodySetup and,
// after InitInstance, into Bodies.
INT UPhysicsAsset::FindBodyIndex(FName BoneName) const {
  for (INT i = 0; i < BodySetup.Num(); ++i) {
    if (BodySetup[i] && BodySetup[i]->BoneName == BoneName) return i;
  }
  return INDEX_NONE;
}

IMPLEMENT_CLASS(UPhysicsAssetInstance) {
  PROPERTY(BodyPhysMaterialOverrides);
  PROPERTY(Bodies, CPF_Transient);
  PROPERTY(Constraints, CPF_Transient);
}

IMPLEMENT_STRUCT(FLinearDOFSetup, Engine) {
  PROPERTY_BOOL(bLimited);
  PROPERTY(LimitSize);
}

IMPLEMENT_CLASS(URB_ConstraintSetup) {
  PROPERTY(JointName, CPF_Edit);
  PROPERTY(ConstraintBone1, CPF_Edit);
  PROPERTY(ConstraintBone2, CPF_Edit);
  PROPERTY(LinearXSetup, CPF_Edit);
  PROPERTY(LinearYSetup, CPF_Edit);
  PROPERTY(LinearZSetup, CPF_Edit);
  PROPERTY(LinearLimitStiffness, CPF_Edit);
  PROPERTY_BOOL(bSwingLimited, CPF_Edit);
  PROPERTY(Swing1LimitAngle, CPF_Edit);
  PROPERTY(Swing2LimitAngle, CPF_Edit);
  PROPERTY(SwingLimitStiffness, CPF_Edit);
  PROPERTY_BOOL(bTwistLimited, CPF_Edit);
  PROPERTY(TwistLimitAngle, CPF_Edit);
  PROPERTY(TwistLimitStiffness, CPF_Edit);
  PROPERTY(Frame1, CPF_Edit);
  PROPERTY(Frame2, CPF_Edit);
}

// Follows the same rules as FindBodyIndex, with the joint's name as key; the result also fits the
// Constraints array that InitInstance builds.
INT UPhysicsAsset::FindConstraintIndex(FName JointName) const {
  for (INT i = 0; i < ConstraintSetup.Num(); ++i) {
    if (ConstraintSetup[i] && ConstraintSetup[i]->JointName == JointName) return i;
  }
  return INDEX_NONE;
}

IMPLEMENT_CLASS(URB_BodyInstance) { PROPERTY_INT(BodyIndex, CPF_Transient); }

// The body operations are the engine rigid-body code's (they act on the physics scene).

IMPLEMENT_CLASS(URB_ConstraintInstance) { PROPERTY_INT(ConstraintIndex, CPF_Transient); }

// Sets every limit and drive back to its free state before reading Setup. LocalFrame1, LocalFrame2
// and bToWorld are not reset, so a caller that passes a null Setup must fill them in beforehand,
// as CreateJoint does.
void URB_ConstraintInstance::InitConstraint(URB_BodyInstance* InBody1, URB_BodyInstance* InBody2,
                                            const URB_ConstraintSetup* Setup) {
  // A joint made again is made with its new frames.
  ReleaseKitJoint();
  Body1 = InBody1;
  Body2 = InBody2;
  bHasJoint = TRUE;
  // ReadSetup writes only the axes that are limited, so without this a joint made again would keep
  // limits from its earlier setup.
  for (BYTE& Motion : Motions) Motion = JOINTMOTION_Free;
  for (FJointDrive& Drive : Drives) Drive = FJointDrive();
  LinearLimit = LinearLimitStiffness = LinearLimitDamping = 0.f;
  SwingYAngle = SwingZAngle = SwingStiffness = SwingDamping = 0.f;
  TwistLower = TwistUpper = TwistStiffness = TwistDamping = 0.f;
  DrivePose = FBoneAtom::Identity;
  if (Setup) ReadSetup(Setup);
  // Comes last, once the bodies, frames and limits are all in place.
  SyncKitJoint();
}

// Expects the free state InitConstraint has just laid down, and adds to it what the setup
// restricts. The damping values are not read from the setup and stay 0.
void URB_ConstraintInstance::ReadSetup(const URB_ConstraintSetup* Setup) {
  LocalFrame1 = Setup->Frame1;
  LocalFrame2 = Setup->Frame2;
  const FLinearDOFSetup* Linear[3] = {&Setup->LinearXSetup, &Setup->LinearYSetup, &Setup->LinearZSetup};
  for (INT Axis = 0; Axis < 3; ++Axis) {
    if (!Linear[Axis]->bLimited) continue;
    // A limited axis of size 0 cannot move at all, so it is locked instead of limited.
    Motions[Axis] = Linear[Axis]->LimitSize != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
    // The three axes share one limit, and the largest wins: X limited to 10 and Y to 25 give 25 *
    // U2PScale for both.
    LinearLimit = Max(LinearLimit, Max(Linear[Axis]->LimitSize, 0.f) * U2PScale);
  }
  LinearLimitStiffness = Setup->LinearLimitStiffness;
  constexpr FLOAT DegToRad = 0.017453292f;
  if (Setup->bSwingLimited) {
    Motions[JOINTAXIS_Swing1] = Setup->Swing1LimitAngle != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
    Motions[JOINTAXIS_Swing2] = Setup->Swing2LimitAngle != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
    // The setup holds degrees and the instance radians: 45 becomes about 0.785.
    SwingYAngle = Setup->Swing1LimitAngle * DegToRad;
    SwingZAngle = Setup->Swing2LimitAngle * DegToRad;
    SwingStiffness = Setup->SwingLimitStiffness;
  }
  if (Setup->bTwistLimited) {
    Motions[JOINTAXIS_Twist] = Setup->TwistLimitAngle != 0.f ? JOINTMOTION_Limited : JOINTMOTION_Locked;
    TwistUpper = Setup->TwistLimitAngle * DegToRad;
    // A setup's twist range is symmetric: 30 degrees gives about -0.524 to 0.524.
    TwistLower = -TwistUpper;
    TwistStiffness = Setup->TwistLimitStiffness;
  }
}

// Releases the joint before forgetting its bodies. Clearing bToWorld lets the same object be
// initialised later as a joint between two bodies.
void URB_ConstraintInstance::TermConstraint() {
  ReleaseKitJoint();
  bHasJoint = FALSE;
  bToWorld = FALSE;
  Body1 = Body2 = nullptr;
}

// Stores Extent as given, without the U2PScale factor ReadSetup applies. Motions is untouched, so
// this changes the size of a limit and not whether an axis is limited.
void URB_ConstraintInstance::SetLinearLimit(FLOAT Extent, FLOAT Stiffness, FLOAT Damping) {
  LinearLimit = Extent;
  LinearLimitStiffness = Stiffness;
  LinearLimitDamping = Damping;
  SyncKitJoint();
}

// Takes the angles in the unit the instance stores, radians, with no conversion from degrees.
void URB_ConstraintInstance::SetSwingLimit(FLOAT YAngle, FLOAT ZAngle, FLOAT Stiffness, FLOAT Damping) {
  SwingYAngle = YAngle;
  SwingZAngle = ZAngle;
  SwingStiffness = Stiffness;
  SwingDamping = Damping;
  SyncKitJoint();
}

// Unlike a setup, this can give a lopsided range, since Lower and Upper are separate.
void URB_ConstraintInstance::SetTwistLimit(FLOAT Lower, FLOAT Upper, FLOAT Stiffness, FLOAT Damping) {
  TwistLower = Lower;
  TwistUpper = Upper;
  TwistStiffness = Stiffness;
  TwistDamping = Damping;
  SyncKitJoint();
}

// Rebuilds both arrays from nothing; a null Asset leaves them empty. A null setup entry still gets
// an instance, so that instance i always belongs to setup i.
void UPhysicsAssetInstance::InitInstance(const UPhysicsAsset* Asset) {
  Bodies.Empty();
  Constraints.Empty();
  if (!Asset) return;
  for (INT i = 0; i < Asset->BodySetup.Num(); ++i) {
    URB_BodyInstance* Body = MakeBodyInstance();
    Body->BodyIndex = i;
    // Null when the outer object is not a primitive component.
    Body->OwnerComponent = Cast<UPrimitiveComponent>(GetOuter());
    Bodies.AddItem(Body);
  }
  for (INT i = 0; i < Asset->ConstraintSetup.Num(); ++i) {
    URB_ConstraintInstance* Constraint = MakeConstraintInstance();
    Constraint->ConstraintIndex = i;
    Constraints.AddItem(Constraint);
  }
}

// The order of the two bodies does not matter: (7, 3) and (3, 7) both look for the stored pair (3,
// 7).
UBOOL UPhysicsAssetInstance::IsCollisionDisabled(INT BodyA, INT BodyB) const {
  const INT Lower = Min(BodyA, BodyB), Higher = Max(BodyA, BodyB);
  for (const FRigidBodyIndexPair& Pair : CollisionDisableTable) {
    if (Pair.Indices[0] == Lower && Pair.Indices[1] == Higher) return TRUE;
  }
  return FALSE;
}

void UPhysicsAssetInstance::DisableCollision(INT BodyA, INT BodyB) {
  if (IsCollisionDisabled(BodyA, BodyB)) return;
  FRigidBodyIndexPair Pair;
  // Lower index first is the form IsCollisionDisabled compares against; a pair stored the other
  // way round would never match.
  Pair.Indices[0] = Min(BodyA, BodyB);
  Pair.Indices[1] = Max(BodyA, BodyB);
  CollisionDisableTable.AddItem(Pair);
}

URB_ConstraintInstance* UPhysicsAssetInstance::CreateJoint(URB_BodyInstance* Body1, const FBoneAtom& Frame1,
                                                           URB_BodyInstance* Body2, const FBoneAtom& Frame2) {
  URB_ConstraintInstance* Joint = MakeConstraintInstance();
  // The frames first: the scene's joint is made with them.
  Joint->LocalFrame1 = Frame1;
  Joint->LocalFrame2 = Frame2;
  // With no setup the joint starts free on every axis, and the caller narrows it afterwards.
  Joint->InitConstraint(Body1, Body2, nullptr);
  // Only its creator holds it.
  Joint->AddToRoot();
  return Joint;
}

URB_ConstraintInstance* UPhysicsAssetInstance::CreateWorldJoint(const FBoneAtom& WorldFrame, URB_BodyInstance* Body2,
                                                                const FBoneAtom& Frame2) {
  URB_ConstraintInstance* Joint = MakeConstraintInstance();
  Joint->LocalFrame1 = WorldFrame;
  Joint->LocalFrame2 = Frame2;
  // Must be set before InitConstraint, which syncs the joint before it returns and leaves this
  // flag alone.
  Joint->bToWorld = TRUE;
  Joint->InitConstraint(nullptr, Body2, nullptr);
  Joint->AddToRoot();
  return Joint;
}

// Ends a joint from CreateJoint or CreateWorldJoint; null is ignored. The root reference goes last
// because it is what keeps the object alive while TermConstraint works on it.
void UPhysicsAssetInstance::ReleaseJoint(URB_ConstraintInstance* Joint) {
  if (!Joint) return;
  Joint->TermConstraint();
  Joint->RemoveFromRoot();
}
