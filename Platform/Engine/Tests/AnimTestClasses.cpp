// Classes and fixture of the animation tests.
#include "AnimTestClasses.h"

#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <cstring>

// Shared by all tests. The handler below passes addresses inside these arrays to the program, so a
// test fills its entry before it evaluates.
FBoneTransform GTestAnimPoses[4][8];
FBoneTransform GTestAnimRoots[4];

IMPLEMENT_CLASS(UTestAnimBlend) {}

IMPLEMENT_CLASS(UTestAnimPose) {
  PROPERTY(PoseIndex);
  PROPERTY_BOOL(bRootMotion);
}

IMPLEMENT_CLASS(UTestAnimNotify) {}

namespace {

struct FTestPoseConst : FAnimNodeConst {
  INT PoseIndex = 0;
  UBOOL bRootMotion = FALSE;
};

class FTestPoseHandler : public TAnimNodeHandler<FTestPoseConst, FAnimNodeInstance, FAnimNodeHandler> {
public:
  INT GetNodeTypeId() const override { return TEST_ANIMNODE_Pose; }
  INT GetParentTypeId() const override { return ANIMNODE_Node; }
  // Copies the node's settings into the compiled constants, and the emit step reads those alone. A
  // node changed afterwards has no effect until its tree is compiled again.
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate&, FAnimNodeConst& Const,
                   FAnimNodeInstance&) const override {
    const UTestAnimPose& Pose = *CastChecked<UTestAnimPose>(const_cast<UAnimNode*>(&Editor));
    C(Const).PoseIndex = Pose.PoseIndex;
    C(Const).bRootMotion = Pose.bRootMotion;
  }
  void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance&, const FAnimNodeConst& Const, FAnimNodeInstance&,
                        UBOOL& bOutHasRootMotion, TArray<FAnimCurveKey>&) const override {
    // PoseIndex is used as it is and must be from 0 to 3. The root atom is pushed only along with
    // the flag that announces it.
    Program.PushPose(GTestAnimPoses[C(Const).PoseIndex]);
    bOutHasRootMotion = C(Const).bRootMotion;
    if (bOutHasRootMotion) Program.RootPush(&GTestAnimRoots[C(Const).PoseIndex]);
  }
};

const FTestPoseHandler GTestPoseHandler;

}  // namespace

std::vector<FRecordedOp> DecodeProgram(const PoseProgram& Program) {
  std::vector<FRecordedOp> Ops;
  const BYTE* Data = Program.GetData();
  INT Pos = 0;
  while (Program.GetLength() - Pos >= 2) {
    FRecordedOp Op = {(BYTE)(Data[Pos] & 0x1F), 0.f, 0, 0};
    // The first byte holds the opcode in its low five bits and, in its top three, the count of
    // two-byte units before the operand; the second byte is the operand's length. A first byte of
    // 0x41 is opcode 1 with the operand at Pos + 6.
    const INT Operand = Pos + 2 + (Data[Pos] >> 5) * 2;
    const INT Length = Data[Pos + 1];
    // The length tells what the operand is: 4 bytes are a weight, 8 a key, and 12 a key followed
    // by a count.
    if (Length == 4) memcpy(&Op.Weight, Data + Operand, 4);
    if (Length >= 8) memcpy(&Op.Key, Data + Operand, 8);
    if (Length == 12) memcpy(&Op.Count, Data + Operand + 8, 4);
    Ops.push_back(Op);
    Pos = Operand + Length;
  }
  return Ops;
}

std::vector<BYTE> OpcodesOf(const PoseProgram& Program) {
  std::vector<BYTE> Codes;
  for (const FRecordedOp& Op : DecodeProgram(Program)) Codes.push_back(Op.Op);
  return Codes;
}

void FAnimTest::SetUp() {
  FWorldTest::SetUp();
  RegisterAnimNodeHandler(TEST_ANIMNODE_Pose, &GTestPoseHandler);
  JobListCreate(&List, 1);
  Skeleton = MakeSkeleton(3);
}

void FAnimTest::TearDown() {
  // The instance has recorded onto the list, so it is released before the list.
  Instance.Release();
  List.Release();
  UObject::CollectGarbage();
}

FAnimSkeleton FAnimTest::MakeSkeleton(INT NumBones) {
  FAnimSkeleton Result;
  for (INT i = 0; i < NumBones; ++i) {
    Result.BoneNames.AddItem(FName(*FString::Printf(TEXT("Bone%d"), i)));
    Result.RefPose.AddItem(FBoneTransform(FQuat(0.f, 0.f, 0.f, 1.f), FVector(i == 0 ? 0.f : 10.f, 0.f, 0.f)));
    // The root names itself as its parent: three bones give 0, 0, 1. Each bone also mirrors onto
    // itself, so mirroring swaps none.
    Result.Parents.AddItem((BYTE)(i == 0 ? 0 : i - 1));
    FMirrorTableEntry Mirror;
    Mirror.mSourceIndex = i;
    Result.MirrorTable.AddItem(Mirror);
  }
  return Result;
}

UAnimTree* FAnimTest::NewTree() const { return ConstructObject<UAnimTree>(UObject::GetTransientPackage()); }

UTestAnimBlend* FAnimTest::NewBlend(UObject* Outer, BYTE BlendType) const {
  UTestAnimBlend* Blend = ConstructObject<UTestAnimBlend>(Outer);
  Blend->BlendType = BlendType;
  return Blend;
}

UTestAnimPose* FAnimTest::NewPose(UObject* Outer, INT PoseIndex, UBOOL bRootMotion) const {
  UTestAnimPose* Pose = ConstructObject<UTestAnimPose>(Outer);
  Pose->PoseIndex = PoseIndex;
  Pose->bRootMotion = bRootMotion;
  return Pose;
}

void FAnimTest::Evaluate(UAnimTree* Tree, FLOAT DeltaSeconds) {
  // Only the first call reads Tree. Until Instance is released, later calls tick the tree it began
  // with, even if given another.
  if (!Instance.IsInitialized()) Instance.Init(Tree->GetCompiledTree(), &Skeleton, nullptr, TArray<UAnimSet*>());
  Instance.Tick(DeltaSeconds);
  Instance.RecordPose(List);
}
