// The feet-on-floor node: each frame it probes the floor under both feet, puts the ankle effectors
// on it, tilts the feet to its slope, can lock a planted NPC foot in place, lowers the hips so the
// lower foot can reach, and gives the pawn a smoothed mesh offset for uneven ground.
#pragma once

#include "UnAnimNodeHumanIK.h"

class AGloamPawn;
class UBoneAtomAverager;
class UFloatAverager;
class UGloamNPCAnimComponent;

// Node flags.
enum : DWORD {
  // Two debug switches of the reach component; the node does not read them.
  HIKFEET_DebugA = 1u << 0,
  HIKFEET_DebugB = 1u << 1,
  HIKFEET_DrawHits = 1u << 2,
  HIKFEET_FootLocking = 1u << 4,
  HIKFEET_HipsAdjustment = 1u << 5,
  HIKFEET_AlignToFloor = 1u << 6,
  HIKFEET_ProbeFloor = 1u << 7,
  HIKFEET_RestartBlends = 1u << 8,
  HIKFEET_NPCRootOffset = 1u << 10,
  // An NPC whose animation holder is in state 8 turns the node off.
  HIKFEET_OffInHolderState8 = 1u << 11,
};

// Foot record flags.
enum : DWORD {
  HIKFOOT_Locked = 1u << 0,
  HIKFOOT_WasLocked = 1u << 1,
  HIKFOOT_SurfaceFlag = 1u << 2,
  HIKFOOT_HadSurfaceFlag = 1u << 3,
};

struct FGloamHIKFoot {
  DWORD mFlags = 0;
  FBoneAtom mLockedTransform;
  FBoneAtom mLastTransform;
  FBoneAtom mPreviousTransform;
  // World space.
  FBoneAtom mTarget;
  FLOAT mFloorCorrection = 0.f;
  FQuat mFloorRotation = FQuat(0.f, 0.f, 0.f, 1.f);
  INT mGuidanceBone = INDEX_NONE;
  INT mReachCurveBone = INDEX_NONE;
  BYTE mEnabled = 1;
  UFloatAverager* mReachAverager = nullptr;
  UBoneAtomAverager* mTransformAverager = nullptr;
  INT mEffectorId = 0;
  FString mName;
  // This frame's effector height (mesh space) and the last one's floor height.
  FLOAT mEffectorHeight = 0.f;
  FLOAT mLastFloorHeight = 0.f;

  void Reset();
};

class UGloamAnimNodeHIKFeetOnFloor : public UAnimNodeHumanIKController {
  DECLARE_CLASS(UGloamAnimNodeHIKFeetOnFloor, UAnimNodeHumanIKController, CLASS_Config, GloamGame)

public:
  DWORD mFeetFlags = HIKFEET_HipsAdjustment | HIKFEET_AlignToFloor | HIKFEET_ProbeFloor | HIKFEET_RestartBlends;
  FLOAT mLockThreshold = 0.9f;
  FLOAT mProbeHeight = 50.f;
  FLOAT mProbeDepth = 50.f;
  FLOAT mPawnProbeDepth = 40.f;
  FLOAT mFootBlendTime = 0.15f;
  FLOAT mHipsBlendTime = 0.2f;
  FLOAT mMeshOffsetBlendTime = 0.2f;
  NOT_REFLECTED FGloamHIKFoot mFeet[2];
  AGloamPawn* mPawn = nullptr;
  UGloamNPCAnimComponent* mAnimHolder = nullptr;
  FLOAT mStep = 0.f;
  FLOAT mHipsOffset = 0.f;
  FLOAT mPreviousHipsOffset = 0.f;
  FVector mLastNPCRootOffset;
  BYTE mLastFullyWeightedFoot = 0;
  UFloatAverager* mHipsAverager = nullptr;
  // Smooths the pawn's mesh floor offset.
  UFloatAverager* mMeshOffsetAverager = nullptr;
  FLOAT mLastPawnHeight = 0.f;
  FLOAT mLastMeshHeight = 0.f;

  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  void ResetHumanIK() override;
  void TickHumanIK(FLOAT _DeltaSeconds) override;
  void EvaluateHumanIK(FHumanIKRecord& _Record) override;
  void PreEvaluateHumanIK(FHumanIKRecord& _Record) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // Called by the pawn once per frame: the pawn's mesh floor offset, smoothed.
  void UpdateMeshOffset();
  // The lowest of the floor heights under the pawn's centre and two points beside and behind it,
  // relative to its feet; 0 while crouched.
  FLOAT ComputePawnFloorOffset() const;
  // Whether the node should run now (physics, the mesh's foot-IK switch, the animation's switch).
  UBOOL IsWanted() const;

  // The NPC's root offset (zero for others).
  virtual FVector GetNPCRootOffset() const { return FVector(); }

private:
  UBOOL IsFootLockEligible(INT _Foot) const;
  UBOOL HasJumped() const;
  void ProbeFloor(FGloamHIKFoot& _Foot);
  UBOOL IsHero() const;
  UBOOL IsHolderInState(BYTE _State) const;
  FVector GetFloorNormalBeforeMove() const;
};
