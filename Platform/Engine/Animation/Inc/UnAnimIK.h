// Inverse kinematics on a skeleton: two-bone limbs that reach for targets, solved by the IK kit on
// the worker pool.
//
// A mesh's rig turns each bone into a node of the kit's character. When any limb reaches, the mesh
// hands the rig its pose; the rig fills the kit's input state and places a solve on the animation
// job list. Once the list has been waited for, the rig turns the solved limbs into local rotations
// and puts them onto the mesh's pose. The solve works from the pose the mesh had when it was
// placed, so it lags the animation by one update.
#pragma once

#include "UnAnimSkeleton.h"
#include "UnArray.h"
#include "UnBoneAtom.h"
#include "WorkerPool.h"

struct HIKCharacter;
struct HIKCharacterState;
struct HIKEffectorSetState;

struct FAnimIKLimb {
  FName RootBone;
  FName MidBone;
  FName EndBone;
};

class FAnimIKRig {
public:
  FAnimIKRig() = default;
  ~FAnimIKRig();
  FAnimIKRig(const FAnimIKRig&) = delete;
  FAnimIKRig& operator=(const FAnimIKRig&) = delete;

  // FALSE, keeping no rig, when a limb's bones are missing or do not hang from each other.
  UBOOL Init(const FAnimSkeleton& Skeleton, const TArray<FAnimIKLimb>& Limbs);
  void Release();
  INT NumLimbs() const { return LimbBones.Num() / 3; }

  // Where a limb's end should be, in the mesh's component space, and how far toward it (0..1);
  // taken by the next solve placed.
  void SetEffector(INT Limb, const FVector& Target, FLOAT Reach);
  UBOOL IsReaching() const;
  // Places the solve of the pose (local atoms) on List.
  void Submit(const TArray<FBoneAtom>& LocalAtoms, const FAnimSkeleton& Skeleton, FJobListHandle& List);
  // Waits for a placed solve; TRUE when its result is there.
  UBOOL Finish();
  // Puts the solved limbs' rotations onto the pose.
  void Apply(TArray<FBoneAtom>& LocalAtoms) const;

private:
  HIKCharacter* Character = nullptr;
  HIKCharacterState* InState = nullptr;
  HIKCharacterState* OutState = nullptr;
  HIKEffectorSetState* Effectors = nullptr;
  // Per limb: root, middle and end bones; then the kit's node ids to query (ending with -2).
  TArray<INT> LimbBones;
  TArray<int32> QueryIds;
  TArray<FLOAT> Reach;
  TArray<FVector> Targets;
  // The component rotation of each limb root's parent when the solve was placed.
  TArray<FQuat> RootParentRotations;
  TArray<FLOAT> Records;
  // The pose in component space, kept from submit to submit for its storage.
  TArray<FBoneTransform> ComponentPose;
  FJobListHandle* List = nullptr;
  UBOOL bResultReady = FALSE;
};
