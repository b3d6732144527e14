// The physics state stack of a skeletal mesh: named physics states of its bodies pushed and popped
// by game code (a corpse's "Ragdoll", a hero's "FullAnim"), the top one deciding per bone body
// whether it exists, follows the animation or is simulated, how far each joint may move and how
// strongly it is driven back to the animated pose. Joint limits and drives blend from the old top
// state to the new one over a blend time. The bottom of the stack is the mesh's default state.
#pragma once

#include "UnBoneAtom.h"
#include "UnObject.h"

class USkeletalMeshComponent;
class USkeletalMesh;
class UPhysicsAsset;
class UPhysicsAssetInstance;
class URB_BodySetup;
class URB_BodyInstance;
class URB_ConstraintSetup;
class URB_ConstraintInstance;
class UZudidStack;

// Stack flags. Entries change only while both ready and enabled are set.
inline constexpr DWORD ZUDIDSTACK_Blending = 0x1;
inline constexpr DWORD ZUDIDSTACK_Initialized = 0x2;  // ready: the owner's mesh and bodies are there
inline constexpr DWORD ZUDIDSTACK_Bound = 0x4;
inline constexpr DWORD ZUDIDSTACK_Enabled = 0x8;

// State flags.
inline constexpr DWORD ZUDIDSTATE_ClearRigidBodySetUp = 0x1;

// Body record flags.
inline constexpr DWORD ZUDIDBODY_Fixed = 0x1;
inline constexpr DWORD ZUDIDBODY_Simulated = 0x2;

// Motion word: six 4-bit fields (X, Y, Z, swing 1, swing 2, twist), each locked, limited or free.
inline constexpr DWORD ZUDID_AllFree = 0x222222;

enum EZudidBodyMode : BYTE {
  OBM_NoBody = 0,
  OBM_Fixed = 1,      // kinematic, follows the animation
  OBM_Simulated = 2,  // simulated within its joints' limits
  OBM_Limp = 3,       // simulated; joints to it are free and driven back to the animation
  OBM_MAX = 4,
};
DECLARE_ENUM(EZudidBodyMode)

// The limits of one six-axis joint (physics units, radians).
struct FZudidJointParams {
  FLOAT LinearExtent = 0.f;
  FLOAT LinearStiffness = 0.f;
  FLOAT Swing1Angle = 0.f;
  FLOAT Swing1Stiffness = 0.f;
  FLOAT Swing2Angle = 0.f;
  FLOAT Swing2Stiffness = 0.f;
  FLOAT TwistLower = 0.f;
  FLOAT TwistLowerStiffness = 0.f;
  FLOAT TwistUpper = 0.f;
  FLOAT TwistUpperStiffness = 0.f;
  DWORD Motion = 0;

  BYTE GetMotion(INT Axis) const { return (BYTE)((Motion >> (Axis * 4)) & 0xF); }
};
DECLARE_STRUCT(FZudidJointParams)

// How strongly a joint to a limp body pulls it back to the animated pose (scales of the drive).
struct FZudidDrivePair {
  FLOAT Stiffness = 0.f;
  FLOAT Damping = 0.f;
};
DECLARE_STRUCT(FZudidDrivePair)

struct FZudidBodyOverride {
  FName BodyName;
  BYTE BodyMode = OBM_NoBody;
  FLOAT PhysicsWeight = 0.f;
  FZudidDrivePair Drive;
};
DECLARE_STRUCT(FZudidBodyOverride)

class UZudidState : public UObject {
  DECLARE_CLASS(UZudidState, UObject, 0, Engine)

public:
  FName StateName;
  // How strongly limp bones follow their bodies instead of the animation.
  FLOAT DefaultPhysicsWeight = 0.f;
  BYTE DefaultBodyMode = OBM_NoBody;
  FZudidDrivePair DefaultDrive;
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  // Zero or less: until popped.
  FLOAT Duration = 0.f;
  TArray<FZudidBodyOverride> BodyOverrides;
  // A root move or turn of at least this much in one frame teleports the bodies (0: never).
  FLOAT TeleportDistance = 0.f;
  FLOAT TeleportAngle = 0.f;
  DWORD StateFlags = 0;
  // Joints it names take its constraint set-ups instead of the owner's.
  UPhysicsAsset* OverridePhysicsAsset = nullptr;

  const FZudidBodyOverride* FindOverride(FName BodyName) const;
  BYTE GetBodyMode(FName BodyName) const;
  FZudidDrivePair GetDrive(FName BodyName) const;
  // Clamped to [0, 1]; not-a-number counts as 0.
  FLOAT GetPhysicsWeight(FName BodyName) const;

  // The stack tells a state when it stops or starts being the target of a transition.
  virtual void OnLeft(UZudidStack* /*Stack*/) {}
  virtual void OnEntered(UZudidStack* /*Stack*/) {}
};

struct FZudidStackEntry {
  FName StateName;
  UZudidState* State = nullptr;
  // Seconds since the entry was pushed or became the top again.
  FLOAT ElapsedTime = 0.f;
  // The largest float when unlimited.
  FLOAT Duration = 0.f;
  FLOAT BlendTime = 0.f;
};
DECLARE_STRUCT(FZudidStackEntry)

// One entry of the mesh's bone list. Its joints (the constraints whose first bone is this one) are
// a slice of the stack's work buffers starting at FirstJoint.
struct FZudidBodyRecord {
  FName BodyName;
  FLOAT StartPhysicsWeight = 0.f;
  FLOAT PhysicsWeight = 0.f;
  URB_BodySetup* BodySetup = nullptr;
  URB_BodyInstance* BodyInstance = nullptr;
  INT FirstJoint = 0;
  INT JointCount = 0;
  INT ParentIndex = INDEX_NONE;
  // The closest ancestor with a joint to this body, or INDEX_NONE.
  INT NearestAncestor = INDEX_NONE;
  BYTE StartMode = OBM_NoBody;
  BYTE TargetMode = OBM_NoBody;
  BYTE CurrentMode = OBM_NoBody;
  DWORD Flags = 0;
};

class UZudidStack : public UObject {
  DECLARE_CLASS(UZudidStack, UObject, 0, Engine)

public:
  // Set from the class defaults; while clear the stack does nothing.
  UBOOL bStackEnabled = TRUE;
  TArray<UZudidState*> States;
  TArray<FZudidStackEntry> Entries;
  NOT_REFLECTED TArray<FZudidBodyRecord> Bodies;
  NOT_REFLECTED TArray<INT> ActiveBodies;
  // Work buffers, one element per joint of the active bodies.
  NOT_REFLECTED TArray<URB_ConstraintSetup*> JointSetups;
  NOT_REFLECTED TArray<URB_ConstraintInstance*> JointInstances;
  NOT_REFLECTED TArray<INT> JointNeighbours;
  NOT_REFLECTED TArray<FZudidJointParams> FromParams, ToParams, CurrentParams;
  NOT_REFLECTED TArray<FZudidDrivePair> FromDrives, ToDrives, CurrentDrives;
  USkeletalMeshComponent* Owner = nullptr;
  USkeletalMesh* CachedMesh = nullptr;
  UPhysicsAsset* CachedPhysicsAsset = nullptr;
  UPhysicsAssetInstance* CachedPhysicsAssetInstance = nullptr;
  FLOAT BlendWeight = 1.f;
  NOT_REFLECTED FBoneAtom RootTransform;
  DWORD StateFlags = 0;
  INT FixedCount = 0;
  INT LimpCount = 0;

  UZudidStack();

  UBOOL IsActive() const {
    constexpr DWORD Both = ZUDIDSTACK_Initialized | ZUDIDSTACK_Enabled;
    return (StateFlags & Both) == Both;
  }
  UBOOL IsBlending() const { return (StateFlags & ZUDIDSTACK_Blending) != 0; }
  UBOOL IsEmpty() const { return Entries.Num() == 0; }
  // The top entry's state name; none when empty.
  FName GetTopStateName() const;
  FZudidStackEntry* GetTopEntry() { return Entries.Num() ? &Entries.Last() : nullptr; }
  UZudidState* GetTopState() const { return Entries.Num() ? Entries.Last().State : nullptr; }
  UZudidState* FindState(FName StateName) const;
  FZudidBodyRecord* FindBody(FName BodyName);

  // The entry already there, or the first state of that name pushed; null when neither (the
  // stack not active, or no state of that name). Negative times take the state's own.
  const FZudidStackEntry* PushZudidState(FName StateName, FLOAT BlendTime = -1.f, FLOAT Duration = -1.f);
  // Removes the topmost entry of that name; when it was the top, the state below blends in.
  // FALSE when the stack is not active or the name is not on it.
  UBOOL PopZudidState(FName StateName, FLOAT BlendTime = -1.f);
  FZudidStackEntry* PushState(UZudidState* State, FLOAT BlendTime, FLOAT Duration);

  void SetOwner(USkeletalMeshComponent* NewOwner, UBOOL bReset);
  // The game's name for binding the stack to a mesh (bReset empties it).
  void Bind(USkeletalMeshComponent* NewOwner, UBOOL bReset) { SetOwner(NewOwner, bReset); }
  void Reset();
  void Tick(FLOAT DeltaSeconds);
  void Release();
  void RebuildBodies();
  // Moves the bodies after the animation (teleporting them when asked or when the root jumped).
  void SyncBodies(UBOOL bTeleport);
  // Blends the bones of simulated bodies between the animation and their bodies by the top
  // state's physics weights; the results replace the owner's space bases.
  void BlendPhysicsBones();

  void BeginDestroy() override;

  // The joint records.
  static FZudidJointParams BuildJointParamsFromSetup(const URB_ConstraintSetup& Setup);
  static FZudidJointParams ReadJointParamsFromJoint(const URB_ConstraintInstance& Joint);
  static void ApplyJointParams(const FZudidJointParams& Params, URB_ConstraintInstance& Joint);
  static void ApplyDrivePair(const FZudidDrivePair& Pair, URB_ConstraintInstance& Joint);
  static void ClearDrives(URB_ConstraintInstance& Joint);

private:
  UBOOL IsReady() const;
  void ComputeRootTransform();
  void BeginTransition(UZudidState* OldState, UZudidState* NewState);
  void BlendStep(FLOAT Weight);
  void FinishBlend();
  void ApplyJoints(INT RecordIndex, UBOOL bRetarget, const UZudidState* State);
  void ApplyDrives(INT RecordIndex, UBOOL bRetarget, const UZudidState* State);
  FZudidJointParams TargetParams(INT Joint, const UZudidState* State, UBOOL bFromSetup) const;
  void RunStartHandler(FZudidBodyRecord& Record);
  void RunFinishHandler(FZudidBodyRecord& Record);
  UBOOL HasSimulatedNeighbour(const FZudidBodyRecord& Record) const;
  void CreateBody(FZudidBodyRecord& Record, UBOOL bFixed);
  void DestroyBody(FZudidBodyRecord& Record);
  void FixBody(FZudidBodyRecord& Record, UBOOL bFixed);
  void Recount();
  FMatrix BoneWorldTransform(INT BoneIndex) const;
  FVector OwnerTotalScale() const;
};

// With the mesh's force-control switch on (SKELFLAG_HasZudidStack), a skeletal mesh and a physics
// asset: a stack bound to this mesh, asset and asset instance (a new one, with the mesh's default
// state pushed at once when it names one, replaces a missing or stale one). With the switch off
// or the mesh or asset missing, the stack goes.
void EnsureForceControlStack(USkeletalMeshComponent* Mesh);
// Game code turns the switch on for a mesh without a default state (a prop's pieces), so that the
// mesh's own updates keep the stack.
void RequestForceControlStack(USkeletalMeshComponent* Mesh);
