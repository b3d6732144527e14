// The handlers of the engine's node kinds: the plain node, the blend base that every blend node
// shares, the two-way blend, the per-bone blend, mirroring, sequences and the tree itself. Node
// kinds of their own derive from these and call the parent kind's operations where they keep them.
//
// The blend base records its pose as the weighted sum of its relevant children (each child once,
// a child shared by several parents is cached for the later ones), their root motion weighted the
// same way, and its additive children on top.
#pragma once

#include "UnAnimTree.h"

// ---- kind 0: the plain node ----

class FAnimNodeBaseHandler : public TAnimNodeHandler<FAnimNodeConst, FAnimNodeInstance, FAnimNodeHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_Node; }
};

// ---- kind 4: the blend base ----

struct FAnimBlendBaseConst : FAnimNodeConst {
  BYTE BlendType = ABT_Linear;
  SBYTE mRootMotionSourceChild = -1;
  UBOOL bRestartChildren = FALSE;
  TArray<FAnimNodeExportEntry> mExportEntries;
};

struct FAnimBlendBaseInstance : FAnimNodeInstance {};

class FAnimNodeBlendBaseHandler
    : public TAnimNodeHandler<FAnimBlendBaseConst, FAnimBlendBaseInstance, FAnimNodeHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_BlendBase; }
  INT GetParentTypeId() const override { return ANIMNODE_Node; }

  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void ZeroWeightStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void RelevanceStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void FlagStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void TickWithInputs(FLOAT DeltaSeconds, FLOAT NodeWeight, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                      FAnimNodeInstance& Instance) const override;
  void OnCeaseRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                       FAnimNodeInstance& Instance) const override;
  void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                        FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                        TArray<FAnimCurveKey>& OutCurveKeys) const override;
  void MarkHeaviestChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                         FAnimNodeInstance& Instance) const override;
  void RelevantChildrenStep(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                            FAnimNodeInstance& Instance) const override;
  void AccumulateChildWeight(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                             INT ChildIndex) const override;
  void ExportList(const FAnimNodeConst& Const, TArray<FAnimNodeExportEntry>& Out) const override;

  // The blend base's recording: a cached pose when a parent recorded it this frame already, the
  // reference pose without children, the one relevant child as it is, else the weighted children
  // and their root motion, then the additive children; cached for the later parents.
  void RecordPose(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                  FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>& OutCurveKeys) const;
  UBOOL ReuseCachedPose(PoseProgram& Program, FAnimTreeInstance& Tree, FAnimNodeInstance& Instance,
                        UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>& OutCurveKeys) const;
  void CachePoseForParents(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                           FAnimNodeInstance& Instance, UBOOL bHasRootMotion,
                           const TArray<FAnimCurveKey>& CurveKeys) const;

  // Weights by blend type, into 0..1.
  static FLOAT RemapWeight(BYTE BlendType, FLOAT Weight);
  // Each non-additive child's blend weight from its weight; normalised to a sum of 1 unless linear.
  static void ComputeBlendWeights(const FAnimNodeConst& Const, FAnimNodeInstance& Instance);
  // The sum of the weights of the children that are not additive.
  static FLOAT GetChildWeightSum(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance);
  // The key under which a node's pose is cached in the program: the node's instance.
  static QWORD CacheKey(const FAnimNodeInstance& Instance) { return (QWORD)(UPTRINT)&Instance; }
};

// ---- kind 3: the two-way blend ----

struct FAnimBlendConst : FAnimBlendBaseConst {
  FLOAT Child2Weight = 0.f;
  FLOAT Child2WeightTarget = 0.f;
  FLOAT BlendTimeToGo = 0.f;
};

struct FAnimBlendInstance : FAnimBlendBaseInstance {
  FLOAT Child2Weight = 0.f;
  FLOAT Child2WeightTarget = 0.f;
  FLOAT BlendTimeToGo = 0.f;
};

class FAnimNodeBlendHandler : public TAnimNodeHandler<FAnimBlendConst, FAnimBlendInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_Blend; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // Moves the second child's weight to Target over BlendTime (at once for a node that must not blend).
  static void SetBlendTarget(FAnimTreeInstance& Tree, INT Node, FLOAT Target, FLOAT BlendTime);
};

// ---- kind 6: the blend list ----

struct FAnimBlendListConst : FAnimBlendBaseConst {
  INT ActiveChildIndex = 0;
  UBOOL bPlayActiveChild = FALSE;
};

struct FAnimBlendListInstance : FAnimBlendBaseInstance {
  INT ActiveChildIndex = INDEX_NONE;
  FLOAT BlendTimeToGo = 0.f;
  // The children whose weight rose from nothing in this frame's tick.
  TArray<INT> GainedChildren;
};

class FAnimNodeBlendListHandler
    : public TAnimNodeHandler<FAnimBlendListConst, FAnimBlendListInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_BlendList; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  // The active child starts with the whole weight.
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  // Moves the weights linearly toward the active child over what is left of the blend time.
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  // With the restart setting, every child that gained weight in this frame restarts.
  void UpdateChildRelevance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                            FAnimNodeInstance& Instance) const override;

  // Switches to a child: the blend time is scaled by (1 - that child's present weight), the child's
  // target weight is 1 and the others' 0; a node that must not blend switches at once. With the
  // restart setting the child restarts on a switch. A child index out of range does nothing.
  virtual void SetActiveChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                              INT ChildIndex, FLOAT BlendTime) const;
  // The same on a node of the tree, when it is a blend list.
  static void SetActiveChildOf(FAnimTreeInstance& Tree, INT Node, INT ChildIndex, FLOAT BlendTime);

protected:
  static void RestartChild(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, INT ChildIndex);
};

// ---- kind 15: the slot ----

class FAnimNodeSlotHandler
    : public TAnimNodeHandler<FAnimBlendBaseConst, FAnimBlendBaseInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_Slot; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
};

// ---- kind 7: the per-bone blend ----

struct FAnimBlendPerBoneConst : FAnimBlendConst {
  TArray<FName> BranchStartBoneName;
  UBOOL bForceLocalSpaceBlend = FALSE;
};

struct FAnimBlendPerBoneInstance : FAnimBlendInstance {
  // Per bone, how much of the second child's pose it takes.
  TArray<FLOAT> BoneWeights;
  // The bones whose rotations blend in component space: those whose weight differs from their
  // parent's, and their ancestors, in bone order.
  TArray<BYTE> MeshSpaceBones;
};

class FAnimNodeBlendPerBoneHandler
    : public TAnimNodeHandler<FAnimBlendPerBoneConst, FAnimBlendPerBoneInstance, FAnimNodeBlendHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_BlendPerBone; }
  INT GetParentTypeId() const override { return ANIMNODE_Blend; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                        FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                        TArray<FAnimCurveKey>& OutCurveKeys) const override;

  // The weights for branches that start at BranchBones (bone indices), and the component-space
  // list (empty when blending in local space).
  static void BuildBoneMask(const FAnimSkeleton& Skeleton, const TArray<INT>& BranchBones, UBOOL bLocalSpace,
                            TArray<FLOAT>& OutWeights, TArray<BYTE>& OutMeshSpaceBones);
};

// ---- kind 9: mirroring ----

struct FAnimMirrorConst : FAnimBlendBaseConst {
  UBOOL bEnableMirroring = TRUE;
};

class FAnimNodeMirrorHandler
    : public TAnimNodeHandler<FAnimMirrorConst, FAnimBlendBaseInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_Mirror; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                        FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                        TArray<FAnimCurveKey>& OutCurveKeys) const override;
};

// ---- kind 14: sequences ----

struct FAnimSequenceConst : FAnimNodeConst {
  FName AnimSeqName;
  FLOAT Rate = 1.f;
  UBOOL bPlaying = FALSE;
  UBOOL bLooping = FALSE;
  UBOOL bCauseActorAnimPlay = FALSE;
  UBOOL bCauseActorAnimEnd = FALSE;
  UBOOL bResetOnBecomeRelevant = FALSE;
  FLOAT CurrentTime = 0.f;
  FLOAT NotifyWeightThreshold = 0.f;
  FLOAT EarlyAnimEndTime = 0.f;
};

struct FAnimSequenceInstance : FAnimNodeInstance {
  UAnimSequence* Sequence = nullptr;
  const FAnimSetLinkup* Linkup = nullptr;
  UBOOL bRotationOnly = FALSE;
  FLOAT CurrentTime = 0.f;
  FLOAT Rate = 1.f;
  UBOOL bPlaying = FALSE;
  UBOOL bLooping = FALSE;
  UBOOL bEarlyEndFired = FALSE;
  INT Loops = 0;
  // The pose tag of the frame it was sampled in, and where the sample goes.
  INT SampledTag = -1;
  FBoneTransform* Pose = nullptr;
  // The root's motion over the last tick (in the root's frame at the tick's start), for a
  // sequence with root keys; the root bone of its pose then stays at its reference.
  UBOOL bRootMotion = FALSE;
  FBoneTransform RootMotion;
  TArray<int32> RootLockedBoneToTrack;
};

class FAnimNodeSequenceHandler
    : public TAnimNodeHandler<FAnimSequenceConst, FAnimSequenceInstance, FAnimNodeHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_Sequence; }
  INT GetParentTypeId() const override { return ANIMNODE_Node; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                         const FAnimNodeInstance& Instance) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                        FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                        TArray<FAnimCurveKey>& OutCurveKeys) const override;
  void PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, UBOOL bLoop,
                FLOAT Rate, FLOAT StartTime) const override;
  void StopAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  FLOAT GetTimeLeft(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const override;
  FLOAT GetAnimPlaybackLength(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const override;
  INT GetActiveChildNode(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance) const override;

protected:
  void FireEvent(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, const FAnimSequenceInstance& Instance,
                 EAnimEventKind Kind) const;
  void FireNotifies(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, const FAnimSequenceInstance& Instance,
                    FLOAT From, FLOAT To) const;
  // Moves the play position by a tick, firing notifies and sequence events on the way.
  void TickPlayback(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                    FAnimSequenceInstance& Play) const;
};

// ---- kind 18: the tree ----

class FAnimTreeHandler
    : public TAnimNodeHandler<FAnimBlendBaseConst, FAnimBlendBaseInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return ANIMNODE_Tree; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
};

// Puts the engine's handlers into the table (the table does it on first use).
void RegisterEngineAnimNodeHandlers();
