// Classes of the animation tests, in the package "EngineTest": a blend node of no kind of its
// own, a leaf that pushes a pose (and a root-motion atom) of the test's choosing, a notify that
// counts, and the fixture that registers the leaf's handler and makes skeletons.
#pragma once

#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "WorldTestClasses.h"

#include <vector>

class UTestAnimBlend : public UAnimNodeBlendBase {
  DECLARE_CLASS(UTestAnimBlend, UAnimNodeBlendBase, 0, EngineTest)
};

inline constexpr INT TEST_ANIMNODE_Pose = 60;

class UTestAnimPose : public UAnimNode {
  DECLARE_CLASS(UTestAnimPose, UAnimNode, 0, EngineTest)

public:
  INT PoseIndex = 0;
  BITFIELD bRootMotion : 1 = 0;

  INT GetNodeKind() const override { return TEST_ANIMNODE_Pose; }
};

// What the test leaves push: pose i is 8 bones, root atom i one atom.
extern FBoneTransform GTestAnimPoses[4][8];
extern FBoneTransform GTestAnimRoots[4];

class UTestAnimNotify : public UAnimNotify {
  DECLARE_CLASS(UTestAnimNotify, UAnimNotify, 0, EngineTest)

public:
  void Notify(const FAnimNotifyEventRecord& Record) override { Seen.push_back(Record); }
  void DispatchEvent(const FAnimNotifyEventRecord& Record) override {
    ++Dispatched;
    UAnimNotify::DispatchEvent(Record);
  }
  void NotifyEnd(const FAnimNotifyEventRecord& Record, FLOAT Time) override {
    (void)Record;
    Ended.push_back(Time);
  }
  std::vector<FAnimNotifyEventRecord> Seen;
  std::vector<FLOAT> Ended;
  INT Dispatched = 0;
};

// One decoded instruction of a recorded program.
struct FRecordedOp {
  BYTE Op;
  FLOAT Weight;
  QWORD Key;
  INT Count;
};
std::vector<FRecordedOp> DecodeProgram(const PoseProgram& Program);
std::vector<BYTE> OpcodesOf(const PoseProgram& Program);

class FAnimTest : public FWorldTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A chain of NumBones bones named Bone0, Bone1, ..., each 10 along X from its parent.
  static FAnimSkeleton MakeSkeleton(INT NumBones);
  UAnimTree* NewTree() const;
  UTestAnimBlend* NewBlend(UObject* Outer, BYTE BlendType = ABT_Linear) const;
  UTestAnimPose* NewPose(UObject* Outer, INT PoseIndex, UBOOL bRootMotion = FALSE) const;
  // Instances Tree for Skeleton, ticks it once and records it.
  void Evaluate(UAnimTree* Tree, FLOAT DeltaSeconds = 0.f);

  FAnimSkeleton Skeleton;
  FAnimTreeInstance Instance;
  FJobListHandle List;
};
