// A pawn's ragdoll: the physics state its mesh takes, chosen among requests at four priorities.
// The highest priority that holds a state wins; a request at a lower one waits behind it.
#pragma once

#include "GloamPawn.h"
#include "UnName.h"
#include "UnVector.h"

class UPhysicsAssetInstance;
class URB_BodyInstance;
class USkeletalMeshComponent;
struct FGloamHitRecord;

// A ragdoll request as the component takes it: how long it lasts (the ragdoll behaviour writes
// -1.0 once it is completed), its priority layer (0 to 3), the ragdoll state it asks for, and two
// bytes of which the component uses the first as the request's active mark.
struct FGloamRagdollRequest {
  FLOAT mDuration = 0.f;
  BYTE mLayer = 0;
  BYTE mRagdollState = 0;
  BYTE mActive = 0;
  BYTE mSpare = 0;
};
DECLARE_STRUCT(FGloamRagdollRequest)

class UGloamRagdollComponent : public UActorComponent {
  DECLARE_CLASS(UGloamRagdollComponent, UActorComponent, 0, GloamGame)

public:
  enum { NumPriorities = 4 };

  // The state in force (GLOAMPAWN_NoRagdollState: none) and its priority.
  FGloamRagdollState mCurrentState;
  // The state asked for at each priority (GLOAMPAWN_NoRagdollState: none there).
  BYTE mRequestedStates[NumPriorities] = {GLOAMPAWN_NoRagdollState, GLOAMPAWN_NoRagdollState,
                                          GLOAMPAWN_NoRagdollState, GLOAMPAWN_NoRagdollState};
  // Whether the mesh's physics is bound to the ragdoll, and the last request it was given.
  BITFIELD mbPhysicsBound : 1 = 0;
  INT mLastRequest[3] = {0, 0, 0};
  // The request held at each layer (mActive set while it holds).
  FGloamRagdollRequest mRequests[NumPriorities];
  // Set by the ragdoll behaviour when its episode is over.
  BITFIELD mbFinished : 1 = 0;
  // Bit 0 is cleared by the dead behaviour.
  DWORD mRagdollFlags = 0;

  // Keeps the state at its priority (a priority above 3 counts as 3); the state in force becomes
  // the one of the highest priority that holds one.
  virtual void SetRagdollState(const FGloamRagdollState& _State);
  BYTE GetState() const { return mCurrentState.State; }
  // The mesh's physics lets go of the ragdoll.
  virtual void ReleasePhysicsBinding();
  virtual void Request(INT _A, INT _B, INT _C);

  // -- Layered requests ---------------------------------------------------------------------------
  // Holds the request on its layer (a layer above 3 counts as 3), marked active.
  virtual void PushRagdollRequest(const FGloamRagdollRequest& _Request);
  virtual void ClearRagdollRequest(BYTE _Layer);
  // The state of the active request of the highest layer; GLOAMPAWN_NoRagdollState without one.
  BYTE GetRagdollState() const { return mCurrentState.State; }

  // -- The bodies ---------------------------------------------------------------------------------
  // A hit on the body: its push (direction times strength) at its location on the struck bone's body.
  NOT_REFLECTED INT mHitsTaken = 0;
  virtual void ApplyHit(const FGloamHitRecord& _Hit);
  // A force at a world point of the bone's body; nothing when the bone has no body.
  virtual void AddForceAtBone(FName _Bone, const FVector& _Location, const FVector& _Force);
  // The bone's body turns faster by _Torque (a change of its angular velocity).
  virtual void AddTorqueToBone(FName _Bone, const FVector& _Torque);
  // The physics body of the owner's mesh for that bone; none without one.
  URB_BodyInstance* FindBoneBody(FName _Bone) const;
  USkeletalMeshComponent* GetOwnerMesh() const;
  UPhysicsAssetInstance* GetPhysicsAssetInstance() const;

  // The body state last given to the mesh (GLOAMPAWN_NoRagdollState: its default one).
  NOT_REFLECTED BYTE mAppliedState = GLOAMPAWN_NoRagdollState;

private:
  // The state in force from the states held at each priority.
  void SelectState();
  // The mesh takes the physics state of the ragdoll state in force (its bodies made, simulated or
  // fixed) and the owner the matching physics; nothing while the mesh has no state for it.
  void ApplyBodyState();
};
