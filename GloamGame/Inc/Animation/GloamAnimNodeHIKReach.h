// The reach nodes: each frame they steer the wrist and foot effectors toward targets keyed in the
// animation (an IK bone, a guidance bone and a reach-curve bone per limb), which gameplay can
// attach to a bone of the character's own mesh or to an actor, and blend with averagers.
#pragma once

#include "UnAnimNodeHumanIK.h"
#include "UnString.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class UBoneAtomAverager;
class UFloatAverager;

// Reach flags.
enum : DWORD {
  // Every enabled effector pulls the body with it.
  HIKREACH_Pull = 1u << 0,
  HIKREACH_Hands = 1u << 1,
  HIKREACH_Feet = 1u << 2,
};

// The reach entries, in their fixed order.
enum : INT {
  HIKREACH_LeftWrist = 0,
  HIKREACH_RightWrist = 1,
  HIKREACH_LeftFoot = 2,
  HIKREACH_RightFoot = 3,
  HIKREACH_EntryCount = 4,
};

// Where an entry's target is kept.
enum : BYTE {
  HIKREACH_AttachWorld = 0,
  HIKREACH_AttachBone = 1,
  HIKREACH_AttachActor = 2,
};

// Effector record space: the world (taken into the mesh's space as the records go to the solver).
inline constexpr BYTE HIKREACH_SpaceWorld = 1;

// What an effector record keeps beside the engine's value: its space and attach bone.
struct FGloamReachRecordSpace {
  BYTE Space = HIKREACH_SpaceWorld;
  INT AttachBoneIndex = INDEX_NONE;
};

// Weights closer than this to 0 or 1 snap to it (the HumanIK nodes' weights).
inline constexpr FLOAT HIKREACH_WeightSnap = 0.004f;
inline FLOAT SnapWeight(FLOAT _Value) {
  if (_Value < HIKREACH_WeightSnap) return 0.f;
  if (_Value > 1.f - HIKREACH_WeightSnap) return 1.f;
  return _Value;
}

// A line of the reach debug text, at a screen position, for whatever draws the debug overlay.
struct FGloamReachDebugLine {
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FString Text;
};

// mDebugEntry value that shows every entry.
inline constexpr INT HIKREACH_DebugAllEntries = 6;

struct alignas(16) FGloamReachEntry {
  FString mName;
  BITFIELD mUseCurveWeights : 1 = 1;
  BITFIELD mFollowAnimation : 1 = 1;
  BITFIELD mUseGuidance : 1 = 1;
  BITFIELD mIKBoneRelevant : 1 = 0;
  BITFIELD mEnabled : 1 = 1;
  FBoneAtom mIKLocal;
  FBoneAtom mGuidance;
  FBoneAtom mPreviousGuidance;
  FBoneAtom mReachTarget;
  FBoneAtom mLastGuidance;
  FBoneAtom mLastGuidanceBoneAtom;
  INT mEffectorIndex = INDEX_NONE;
  INT mEndBone = INDEX_NONE;
  INT mIKBone = INDEX_NONE;
  INT mCurveBone = INDEX_NONE;
  INT mGuidanceBone = INDEX_NONE;
  INT mCurveAxis = 0;
  FLOAT mCurveScale = 1.f;
  UBOOL mHoldGuidance = FALSE;
  UBoneAtomAverager* mTargetAverager = nullptr;
  UFloatAverager* mTranslationWeight = nullptr;
  UFloatAverager* mRotationWeight = nullptr;
  BYTE mAttachMode = HIKREACH_AttachWorld;
  AActor* mAttachActor = nullptr;
};

class UGloamAnimNodeHIKBaseReach : public UAnimNodeHumanIKEffectorSet {
  DECLARE_CLASS(UGloamAnimNodeHIKBaseReach, UAnimNodeHumanIKEffectorSet, 0, GloamGame)

public:
  DWORD mReachFlags = HIKREACH_Hands | HIKREACH_Feet;
  // 6 shows every entry; below 0 none.
  INT mDebugEntry = -1;
  FLOAT mLastDeltaTime = 0.f;
  NOT_REFLECTED FBoneAtom mComponentToWorld;
  NOT_REFLECTED FBoneAtom mRootAtom;
  NOT_REFLECTED TArray<FGloamReachEntry> mEntries;
  // One per effector record (Values), in world space.
  NOT_REFLECTED TArray<FGloamReachRecordSpace> mRecordSpaces;
  // What the last DrawDebugReachText showed.
  NOT_REFLECTED TArray<FGloamReachDebugLine> mDebugText;

  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  void TickHumanIK(FLOAT _DeltaSeconds) override;
  // The targets and weights of this frame into the effector records, then the engine's update.
  void EvaluateHumanIK(FHumanIKRecord& _Record) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  virtual void AddReachEntry(INT _EffectorId, FName _EndBoneName, FName _IKBoneName, FName _GuidanceBoneName,
                             FName _CurveBoneName, UBOOL _bFoot, const FString& _Name);
  virtual UBOOL IsReachActive() const;
  virtual void OnReachTargetsUpdated(const TArray<FBoneAtom>& _Pose) { (void)_Pose; }
  virtual void PreSmoothReachEntry(INT _EntryIndex, const TArray<FBoneAtom>& _Pose) {
    (void)_EntryIndex;
    (void)_Pose;
  }
  virtual void OnReachSolved() {}
  // The debug text of the entries mDebugEntry selects (none below 0).
  virtual void DrawDebugReachText();
  // The debug hook of each weighted entry's target averager.
  virtual void DrawDebugReachAveragers();
  virtual UBOOL UpdateReachEntryTargets(const TArray<FBoneAtom>& _Pose, const FHumanIKRecord& _Record);
  virtual void ClearReachEntries();
  virtual FBoneAtom GetReachAttachTransform(const FGloamReachEntry& _Entry) const;
  virtual void ConvertReachEntryToWorld(INT _EntryIndex);
  virtual void ConvertReachEntryToAttachSpace(INT _EntryIndex);

  // Gameplay's access; an index that names no entry reads as no reach and changes nothing.
  UBOOL IsValidReachEntry(INT _EntryIndex) const { return _EntryIndex >= 0 && _EntryIndex < mEntries.Num(); }
  FLOAT GetReachEntryWeight(INT _EntryIndex) const;
  FLOAT GetReachEntryTargetWeight(INT _EntryIndex) const;
  UBOOL HasReachEntryTarget(INT _EntryIndex) const { return GetReachEntryTargetWeight(_EntryIndex) > HIKREACH_WeightSnap; }
  void StartReachEntryBlend(INT _EntryIndex, FLOAT _Duration, UBOOL _bAlsoWeights);
  FBoneAtom GetReachEntryGuidance(INT _EntryIndex) const;
  void SetReachEntryInWorld(INT _EntryIndex);
  // FALSE, changing nothing, for an unknown entry or a bone the mesh does not have.
  UBOOL SetReachEntryLocalToBone(INT _EntryIndex, INT _BoneIndex);
  UBOOL SetReachEntryLocalToActor(INT _EntryIndex, AActor* _Actor);

  UBOOL IsResetting() const { return IsFirstEvaluation(); }

protected:
  void UpdateReachWeightTargetsFromCurves(const TArray<FBoneAtom>& _Pose);
  // The bone's pose atoms composed up to, not including, the root.
  FBoneAtom GetBoneAtomInComponentSpace(const TArray<FBoneAtom>& _Pose, INT _BoneIndex) const;
  UBOOL IsBoneRequired(INT _BoneIndex) const;
  UBOOL IsDebugEntry(INT _EntryIndex) const {
    return mDebugEntry == HIKREACH_DebugAllEntries || mDebugEntry == _EntryIndex;
  }
  // The pose the node reads: the mesh's local atoms.
  const TArray<FBoneAtom>& GetPose() const;
};

class UGloamAnimNodeHIKNPCReach : public UGloamAnimNodeHIKBaseReach {
  DECLARE_CLASS(UGloamAnimNodeHIKNPCReach, UGloamAnimNodeHIKBaseReach, 0, GloamGame)

public:
  AGloamPawn_NPC* mNPC = nullptr;
  // What the NPC's hand reach target providers ask for, per hand (weight 0: none).
  NOT_REFLECTED FLOAT mHandWeights[2] = {0.f, 0.f};
  NOT_REFLECTED FBoneAtom mHandTargets[2];

  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  UBOOL IsReachActive() const override;
  void PreSmoothReachEntry(INT _EntryIndex, const TArray<FBoneAtom>& _Pose) override;
};

class UGloamAnimNodeHIKReachVNav : public UGloamAnimNodeHIKBaseReach {
  DECLARE_CLASS(UGloamAnimNodeHIKReachVNav, UGloamAnimNodeHIKBaseReach, 0, GloamGame)

public:
  enum : DWORD {
    // The limbs' targets are still written, but no limb blends anew.
    VNAVREACH_Frozen = 1u << 0,
  };
  AGloamPawn_Hero* mHero = nullptr;
  // The guidance of the four entries, as last handed to the vertical-navigation reach tracker.
  NOT_REFLECTED FBoneAtom mTrackedGuidance[HIKREACH_EntryCount];
  DWORD mVNavFlags = 0;
  // How long a limb takes to blend onto a new target.
  FLOAT mLimbBlendTime = 0.2f;
  // Whether the last UpdateVNav found the hero climbing.
  NOT_REFLECTED UBOOL mbVNavActive = FALSE;

  // The entries' targets are the limb component's, not the guidance's.
  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  // Its state shows on the hero's mesh ("VN_bActive").
  UBOOL IsHeroInVerticalNavigation() const;
  UBOOL IsReachActive() const override;
  void OnReachTargetsUpdated(const TArray<FBoneAtom>& _Pose) override;
  // Hands the hero's limb component the first four effectors' targets; FALSE when it did nothing.
  UBOOL UpdateVNavLimbs();
  // The node's frame while no HumanIK chain of the mesh evaluates it: bound to the mesh, the limbs
  // placed from their bones and the held targets moved toward them.
  void UpdateVNav(USkeletalMeshComponent& _Mesh, FLOAT _DeltaSeconds);
  UBOOL IsFrozen() const { return (mVNavFlags & VNAVREACH_Frozen) != 0; }
  // Where the node holds the entry's effector now (the origin for an unknown entry).
  FVector GetReachEntryHeldLocation(INT _EntryIndex) const;
};
