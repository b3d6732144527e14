// The two physical reactions a hit can start on a prop, each a component of the prop's actor for
// one of its meshes, made on the first reaction and kept for the next: the physics mover, which
// turns the mesh into a simulated body for a push and puts every setting back once it rests, and
// the monostatic reaction, which rocks a standing prop about the rim of its base on its own
// spring and lets it settle upright.
#pragma once

#include "PhysicsObject.h"
#include "UnComponent.h"
#include "UnMatrix.h"
#include "UnObjBase.h"
#include "UnQuat.h"
#include "UnVector.h"

class AActor;
class UPrimitiveComponent;
class UMeshComponent;
class UZudidState;

// One push of a prop's mesh as a simulated body.
inline constexpr DWORD PHYSICSMOVE_VelocityChange = 0x1;
inline constexpr DWORD PHYSICSMOVE_SetVelocity = 0x2;
inline constexpr DWORD PHYSICSMOVE_Restore = 0x1;
struct FGloamPhysicsMoveParams {
  FVector Impulse;
  // The world point the linear part applies at.
  FVector Location;
  // The bone of a skeletal target; none: the whole body.
  FName BoneName;
  DWORD LinearFlags = 0;
  FVector AngularImpulse;
  DWORD AngularFlags = 0;
  // The target's rigid-body channel while it moves.
  BYTE RBChannel = 5;
  DWORD MoveFlags = PHYSICSMOVE_Restore;
};
DECLARE_STRUCT(FGloamPhysicsMoveParams)
// The smart objects' name for a push.
using FGloamImpulseRecord = FGloamPhysicsMoveParams;

// A push of nothing at the origin, with the defaults.
void InitImpulseRecord(FGloamImpulseRecord& _Record);

enum : BYTE {
  PHYSICSMOVER_Idle = 0,
  PHYSICSMOVER_StartRequested = 1,
  PHYSICSMOVER_Moving = 2,
  PHYSICSMOVER_StopRequested = 3,
};

// Bits of mSavedState.
inline constexpr DWORD MOVERSAVED_WasFixed = 1u << 0;
inline constexpr DWORD MOVERSAVED_HadBody = 1u << 1;
inline constexpr DWORD MOVERSAVED_BlockRigidBody = 1u << 2;
inline constexpr DWORD MOVERSAVED_NotifyRigidBodyCollision = 1u << 3;
inline constexpr DWORD MOVERSAVED_HadPhysicsAssetInstance = 1u << 4;
inline constexpr DWORD MOVERSAVED_HadForceControl = 1u << 5;
inline constexpr DWORD MOVERSAVED_RestoreAllowed = 1u << 8;

class UGloamPhysicsMeshMoverComponent : public UActorComponent {
  DECLARE_CLASS(UGloamPhysicsMeshMoverComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  UPrimitiveComponent* mTarget = nullptr;
  BYTE mMoveState = PHYSICSMOVER_Idle;
  BYTE mSavedRBChannel = 0;
  BYTE mSavedTickGroup = 0;
  UZudidState* mForceControlState = nullptr;
  FLOAT mTimer = 0.f;
  FGloamPhysicsMoveParams mParams;
  DWORD mSavedState = 0;

  static constexpr FLOAT CheckInterval = 2.f;
  static constexpr FLOAT WorldBox = 262144.f;

  void SetTarget(UPrimitiveComponent* _Target);
  void StartMove(const FGloamPhysicsMoveParams& _Params);
  void StopMove(UBOOL _bRestore);
  UBOOL IsFinished() const { return mMoveState == PHYSICSMOVER_Idle; }
  void Tick(FLOAT _DeltaSeconds) override;

private:
  // The state machine's step (also run at once by a start or stop inside the world's tick).
  void Step(FLOAT _DeltaSeconds);
  void Start();
  void Restore();
  void Finish();
  UBOOL ShouldKeepMoving() const;
};

// The settings of a prop's physical reactions as the game's scripts define them; nothing native
// reads them.
class UGloamPhysicReactionSettings : public UObject {
  DECLARE_CLASS(UGloamPhysicReactionSettings, UObject, 0, GloamGame)
};

// The actor's mover that is idle or already moves the target (its target set), else a new one
// when asked; none without an actor or a target.
UGloamPhysicsMeshMoverComponent* FindOrCreateMover(AActor* _Actor, UPrimitiveComponent* _Target, UBOOL _bCreate);

class UGloamMonostaticMeshComponent : public UActorComponent {
  DECLARE_CLASS(UGloamMonostaticMeshComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  FQuat mRotation = FQuat::Identity;
  FQuat mSwingReference = FQuat::Identity;
  FQuat mRestRotation = FQuat::Identity;
  FVector mRestLocation;
  NOT_REFLECTED FMatrix mRestTransform = FMatrix::Identity;
  FVector mAngularVelocity;
  FVector mAngularImpulse;
  FVector mPivot;
  FVector mPivotOffset;
  FVector mInertia;
  FVector mInverseInertia;
  // Origin, box half sizes, sphere radius.
  NOT_REFLECTED FLOAT mRestBounds[7] = {};
  FLOAT mLastSide = 1.f;
  FLOAT mTimeAccumulator = 0.f;
  UMeshComponent* mMesh = nullptr;
  NOT_REFLECTED FPhysicsObject* mCollisionProxy = nullptr;
  BYTE bActive = 0;
  BYTE mSavedOwnerPhysics = 0;
  BITFIELD bFirstImpulse : 1 = 0;

  static constexpr FLOAT Step = 1.f / 30.f;
  static constexpr FLOAT UnitScale = 0.02f;
  static constexpr FLOAT RimFactor = 0.9f;
  static constexpr FLOAT SettleThreshold = 0.001f;
  static constexpr FLOAT CrossingDampingCap = 0.95f;
  static constexpr FLOAT ImpactImpulse = 500.f;
  static constexpr DWORD ImpactParameter = 4196158671u;
  static constexpr DWORD ImpactHitType = 0x200000;
  static constexpr FLOAT LockedInertia = 1e10f;

  // Initialises it for the mesh (nothing when it holds it already, or a skeletal mesh).
  void InitForMesh(UMeshComponent* _Mesh);
  // A world impulse at a world location.
  void ApplyImpulse(const FVector& _Location, const FVector& _Impulse);
  void StopMonostatic();
  UBOOL IsFinished() const { return !bActive; }
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;
  // The mesh lost its body: the proxy forgets it.
  void OnMeshBodyTerminated();

protected:
  void Attach() override;
  void Detach() override;

private:
  void RegisterProxy(UBOOL _bRegister);
  void EndRocking(UBOOL _bRestorePhysics);
  void Simulate(FLOAT _DeltaSeconds, UBOOL& _bOutSettled);
  void ApplyPose();
  void MakeImpact(FLOAT _AngularSpeed);
  FLOAT GetMaxAngle() const;
};

// The actor's monostatic component that is idle or already rocks the mesh, else a new one when
// asked; initialised for the mesh. None when nothing was found and none was made.
UGloamMonostaticMeshComponent* FindOrCreateMonostatic(AActor* _Actor, UPrimitiveComponent* _Mesh, UBOOL _bCreate);

// The physical reactions, the hit areas and the element areas.
void RegisterSmartObjectReactionNatives(FNativePackageContents& P);
