// Body set-ups and physics assets: the simple collision of a static mesh (one body) and of a
// skeletal mesh (one body per bone that has one), and the per-component instance of an asset.
// No scene simulates them on this platform; the collision checks read them.
#pragma once

#include "UnAggregateGeom.h"
#include "UnBoneAtom.h"
#include "UnObjStructs.h"
#include "UnObject.h"

class UPhysicalMaterial;
class USkeletalMeshComponent;
class FGJKGeom;
class FMemStack;

// Body flags.
inline constexpr DWORD BODYSETUP_ShapeCollision = 0x8;

class URB_BodySetup : public UObject {
  DECLARE_CLASS(URB_BodySetup, UObject, 0, Engine)

public:
  // The bone the body follows (physics assets); None for a static mesh's body.
  FName BoneName;
  UPhysicalMaterial* PhysMaterial = nullptr;
  FKAggregateGeom AggGeom;
  // Game addition: BODYSETUP_ShapeCollision lets the game's shape checks test the body.
  NOT_REFLECTED DWORD mBodyFlags = BODYSETUP_ShapeCollision;

  void PostLoad() override;
};

// One linear axis of a joint: limited or free, and how far it may move (engine units).
struct FLinearDOFSetup {
  UBOOL bLimited = FALSE;
  FLOAT LimitSize = 0.f;
};
DECLARE_STRUCT(FLinearDOFSetup)

// A joint between two bones' bodies: its limits (angles in degrees) and its frame on each body.
class URB_ConstraintSetup : public UObject {
  DECLARE_CLASS(URB_ConstraintSetup, UObject, 0, Engine)

public:
  FName JointName;
  FName ConstraintBone1;
  FName ConstraintBone2;
  FLinearDOFSetup LinearXSetup;
  FLinearDOFSetup LinearYSetup;
  FLinearDOFSetup LinearZSetup;
  FLOAT LinearLimitStiffness = 0.f;
  UBOOL bSwingLimited = FALSE;
  FLOAT Swing1LimitAngle = 0.f;
  FLOAT Swing2LimitAngle = 0.f;
  FLOAT SwingLimitStiffness = 0.f;
  UBOOL bTwistLimited = FALSE;
  FLOAT TwistLimitAngle = 0.f;
  FLOAT TwistLimitStiffness = 0.f;
  // The joint's frame relative to each body.
  FBoneAtom Frame1;
  FBoneAtom Frame2;
};

class UPhysicsAsset : public UObject {
  DECLARE_CLASS(UPhysicsAsset, UObject, 0, Engine)

public:
  TArray<URB_BodySetup*> BodySetup;
  TArray<URB_ConstraintSetup*> ConstraintSetup;

  // The body of a bone; INDEX_NONE when the bone has none.
  INT FindBodyIndex(FName BoneName) const;
  // The constraint of that joint name; INDEX_NONE when there is none.
  INT FindConstraintIndex(FName JointName) const;

  // Game addition (Engine/Src/GJKGeomPrimitives.cpp): the bodies that take part in shape checks,
  // placed by the component's bones, as convex shapes on Mem (OutBodyIndices: each shape's body).
  void GetGJKGeoms(FMemStack& Mem, USkeletalMeshComponent* Component, TArray<FGJKGeom*>& Shapes,
                   TArray<INT>* OutBodyIndices = nullptr);
};

// Units. Bodies, shapes, poses and velocities are in engine units, as the physics kit simulates
// them (gravity, contacts and kinematic targets included); only joint linear limits are in physics
// units, engine units times U2PScale.
inline constexpr FLOAT U2PScale = 0.02f;

// A body made outside the asset's set-ups: a kinematic sphere that other bodies are jointed to.
struct FKinematicAnchorDesc {
  FLOAT SphereRadius = 5.f;
  INT PositionIterations = 4;
  // The shape's filter word 0 (collision filtering's bits).
  DWORD FilterWord0 = 0;
  UBOOL bSceneQueries = TRUE;
};

class UPrimitiveComponent;
class AActor;
class PxRigidActor;

// The body instance's flag word: a kinematic target waits for the next physics step.
inline constexpr DWORD RIGIDBODY_KinematicTargetPending = 0x2000;

// One physics body as the engine knows it: a body of a physics asset as a component has it, the
// single body of a primitive, or a body of the level geometry. It is the record its physics actor
// points back to (the actor's user data), so the state stack, the pose drive, the stepper and the
// contact reports all speak of this one object. With a physics scene for its component's world
// the operations act on its actor in that scene (the engine's rigid-body code defines them);
// without one it keeps the state an actor would, so callers and tests read what was asked of it.
class URB_BodyInstance : public UObject {
  DECLARE_CLASS(URB_BodyInstance, UObject, 0, Engine)

public:
  INT BodyIndex = INDEX_NONE;
  // The component whose body this is (a skeletal mesh component for an asset's bodies); the level
  // geometry's bodies have none and name their owner actor alone.
  NOT_REFLECTED UPrimitiveComponent* OwnerComponent = nullptr;
  NOT_REFLECTED AActor* OwnerActor = nullptr;
  NOT_REFLECTED DWORD BodyFlags = 0;
  // Its actor in the physics scene; null without one.
  NOT_REFLECTED PxRigidActor* BodyActor = nullptr;
  NOT_REFLECTED UBOOL bHasActor = FALSE;
  // Kinematic: the actor follows the animation instead of being simulated.
  NOT_REFLECTED UBOOL bFixed = FALSE;
  // Only rigid dynamics take joints and drives; a static actor is not one.
  NOT_REFLECTED UBOOL bRigidDynamic = TRUE;
  NOT_REFLECTED FMatrix GlobalPose = FMatrix::Identity;
  NOT_REFLECTED FVector Scale3D = FVector(1.f, 1.f, 1.f);
  NOT_REFLECTED FVector LinearVelocity;
  NOT_REFLECTED FVector AngularVelocity;
  NOT_REFLECTED INT WakeCount = 0;
  NOT_REFLECTED INT KinematicMoves = 0;

  UBOOL HasActor() const { return bHasActor; }
  // A body in its scene (or its stand-in state without one): what the rigid-body operations act on.
  UBOOL IsValidBodyInstance() const { return bHasActor; }
  UBOOL IsFixed() const { return bFixed; }
  UBOOL IsRigidDynamic() const { return bHasActor && bRigidDynamic; }
  virtual void InitBody(URB_BodySetup* Setup, const FMatrix& Transform, const FVector& Scale, UBOOL bInFixed);
  virtual void TermBody();
  virtual void SetFixed(UBOOL bNewFixed);
  virtual void WakeUp();
  // A simulated body that is moving: not asleep in its scene (without one, it has a velocity).
  virtual UBOOL IsAwake() const;
  virtual void SetGlobalPose(const FMatrix& Pose, UBOOL bWake);
  virtual void SetVelocities(const FVector& Linear, const FVector& Angular);
  // Moves a fixed body to Target over the next step (it keeps its velocity meanwhile).
  virtual void MoveKinematic(const FMatrix& Target);
  virtual FMatrix GetGlobalPose() const;
  // A kinematic target that the stepper interpolates towards over its sub-steps; without an actor
  // the body moves there at once.
  virtual void SetKinematicTarget(const FMatrix& Target) { MoveKinematic(Target); }
  virtual void ClearKinematicTarget();
  // A force at a world position over the next step; without an actor it is summed into
  // PendingForce and, about the body's origin, PendingTorque. Nothing on a fixed body.
  virtual void AddForceAtPosition(const FVector& Force, const FVector& Position);
  // The angular velocity changes by Delta (the actor's, else the state's).
  virtual void AddAngularVelocity(const FVector& Delta);
  virtual FVector GetLinearVelocity() const;
  virtual FVector GetAngularVelocity() const;
  // Still and asleep until something wakes it.
  virtual void PutToSleep();
  // An impulse, or a velocity change (bVelChange), at the body's centre or at a world position,
  // waking it; and an angular impulse or angular velocity change. Without an actor a velocity
  // change goes into the velocities and an impulse is summed into PendingImpulse and
  // PendingAngularImpulse. Nothing on a fixed body.
  virtual void AddImpulse(const FVector& Impulse, UBOOL bVelChange);
  virtual void AddImpulseAtPosition(const FVector& Impulse, const FVector& Position, UBOOL bVelChange);
  virtual void AddTorque(const FVector& Torque, UBOOL bVelChange);
  NOT_REFLECTED FVector PendingImpulse;
  NOT_REFLECTED FVector PendingAngularImpulse;
  // The bits set in word 0 of its shapes' simulation filter data (SetShapeFilterFlag), kept
  // without an actor too.
  NOT_REFLECTED DWORD ShapeFilterFlags = 0;
  NOT_REFLECTED FVector PendingForce;
  NOT_REFLECTED FVector PendingTorque;
  // Its actor goes with it.
  void BeginDestroy() override;

  NOT_REFLECTED FKinematicAnchorDesc AnchorDesc;
};

// The six degrees of freedom of a joint, and what each may do.
enum EJointAxis { JOINTAXIS_X, JOINTAXIS_Y, JOINTAXIS_Z, JOINTAXIS_Swing1, JOINTAXIS_Swing2, JOINTAXIS_Twist, JOINTAXIS_MAX };
enum EJointMotion : BYTE { JOINTMOTION_Locked = 0, JOINTMOTION_Limited = 1, JOINTMOTION_Free = 2 };
// A joint's drives: the three linear ones and the slerp drive of its orientation.
enum EJointDriveKind { JOINTDRIVE_X, JOINTDRIVE_Y, JOINTDRIVE_Z, JOINTDRIVE_Slerp, JOINTDRIVE_MAX };

struct FJointDrive {
  FLOAT Stiffness = 0.f;
  FLOAT Damping = 0.f;
  FLOAT ForceLimit = 3.402823466e+38f;
  // Acceleration-based instead of force-based.
  UBOOL bAcceleration = FALSE;
};

// A six-axis joint between two bodies: the joint's state (limits in physics units and radians),
// and its joint in the physics scene when both bodies have actors there.
class URB_ConstraintInstance : public UObject {
  DECLARE_CLASS(URB_ConstraintInstance, UObject, 0, Engine)

public:
  INT ConstraintIndex = INDEX_NONE;
  NOT_REFLECTED URB_BodyInstance* Body1 = nullptr;
  NOT_REFLECTED URB_BodyInstance* Body2 = nullptr;
  NOT_REFLECTED UBOOL bHasJoint = FALSE;
  NOT_REFLECTED BYTE Motions[JOINTAXIS_MAX] = {};
  NOT_REFLECTED FLOAT LinearLimit = 0.f, LinearLimitStiffness = 0.f, LinearLimitDamping = 0.f;
  NOT_REFLECTED FLOAT SwingYAngle = 0.f, SwingZAngle = 0.f, SwingStiffness = 0.f, SwingDamping = 0.f;
  NOT_REFLECTED FLOAT TwistLower = 0.f, TwistUpper = 0.f, TwistStiffness = 0.f, TwistDamping = 0.f;
  NOT_REFLECTED FJointDrive Drives[JOINTDRIVE_MAX];
  // Where the drives pull body 2's frame, relative to body 1's.
  NOT_REFLECTED FBoneAtom DrivePose;
  NOT_REFLECTED FBoneAtom LocalFrame1;
  NOT_REFLECTED FBoneAtom LocalFrame2;
  NOT_REFLECTED UBOOL bCollisionDisabled = FALSE;
  // Body 1 is the world: LocalFrame1 is a world frame and Body1 stays null.
  NOT_REFLECTED UBOOL bToWorld = FALSE;

  UBOOL HasJoint() const { return bHasJoint; }
  // Makes the joint between the two bodies with the set-up's limits (null set-up: all free).
  virtual void InitConstraint(URB_BodyInstance* InBody1, URB_BodyInstance* InBody2, const URB_ConstraintSetup* Setup);
  virtual void TermConstraint();
  virtual void SetMotion(EJointAxis Axis, EJointMotion Motion) {
    Motions[Axis] = Motion;
    SyncKitJoint();
  }
  virtual void SetLinearLimit(FLOAT Extent, FLOAT Stiffness, FLOAT Damping);
  virtual void SetSwingLimit(FLOAT YAngle, FLOAT ZAngle, FLOAT Stiffness, FLOAT Damping);
  virtual void SetTwistLimit(FLOAT Lower, FLOAT Upper, FLOAT Stiffness, FLOAT Damping);
  virtual void SetDrive(EJointDriveKind Kind, const FJointDrive& Drive) {
    Drives[Kind] = Drive;
    SyncKitJoint();
  }
  virtual void SetDrivePose(const FBoneAtom& Pose) {
    DrivePose = Pose;
    SyncKitJoint();
  }
  // No contacts between the two bodies.
  virtual void SetCollisionDisabled(UBOOL bDisabled);

  // Its joint in the physics scene, made once both bodies have actors in one scene (the kit's
  // linear limit in engine units: LinearLimit / U2PScale); null without one. The engine's
  // rigid-body code keeps it in line with this state.
  NOT_REFLECTED class PxD6Joint* KitJoint = nullptr;
  void SyncKitJoint();
  void ReleaseKitJoint();
  void BeginDestroy() override;

private:
  // The limits and frames of a set-up.
  void ReadSetup(const URB_ConstraintSetup* Setup);
};

struct FRigidBodyIndexPair {
  INT Indices[2] = {INDEX_NONE, INDEX_NONE};
};

// A physics asset as one component uses it: per-body physical material overrides.
class UPhysicsAssetInstance : public UObject {
  DECLARE_CLASS(UPhysicsAssetInstance, UObject, 0, Engine)

public:
  // By body index; null or missing: no override.
  TArray<UPhysicalMaterial*> BodyPhysMaterialOverrides;
  // By body index and by constraint index of the asset.
  TArray<URB_BodyInstance*> Bodies;
  TArray<URB_ConstraintInstance*> Constraints;
  // Body pairs that never collide.
  NOT_REFLECTED TArray<FRigidBodyIndexPair> CollisionDisableTable;

  // Makes one body and one constraint instance per set-up of the asset (no actors yet).
  void InitInstance(const UPhysicsAsset* Asset);
  UBOOL IsCollisionDisabled(INT BodyA, INT BodyB) const;
  void DisableCollision(INT BodyA, INT BodyB);
  // The physics layer's instances are its own kinds; the base makes these.
  virtual URB_BodyInstance* MakeBodyInstance() { return ConstructObject<URB_BodyInstance>(this); }
  virtual URB_ConstraintInstance* MakeConstraintInstance() { return ConstructObject<URB_ConstraintInstance>(this); }
  // A kinematic anchor at Pose in the scene of this instance's bodies, tracked by the stepper.
  // Anchors and the joints made here are held (rooted) until released.
  virtual URB_BodyInstance* CreateKinematicAnchor(const FMatrix& Pose, const FKinematicAnchorDesc& Desc);
  virtual void ReleaseKinematicAnchor(URB_BodyInstance* Anchor);
  // A six-axis joint with every axis free, at Frame1 on Body1 and Frame2 on Body2.
  virtual URB_ConstraintInstance* CreateJoint(URB_BodyInstance* Body1, const FBoneAtom& Frame1, URB_BodyInstance* Body2,
                                              const FBoneAtom& Frame2);
  // The same between the world (WorldFrame) and Body2.
  virtual URB_ConstraintInstance* CreateWorldJoint(const FBoneAtom& WorldFrame, URB_BodyInstance* Body2,
                                                   const FBoneAtom& Frame2);
  virtual void ReleaseJoint(URB_ConstraintInstance* Joint);

  UPhysicalMaterial* GetBodyPhysMaterialOverride(INT BodyIndex) const {
    return BodyPhysMaterialOverrides.IsValidIndex(BodyIndex) ? BodyPhysMaterialOverrides[BodyIndex] : nullptr;
  }
};
