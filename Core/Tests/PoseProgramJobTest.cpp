/*
 * Records short pose programs, runs them on a small stack machine and checks the bones, the root
 * motion and the state left behind. Recording tracks length, stack depth and buffer use, so a
 * program that asks for too much is refused before it runs. Running then scales, blends, mirrors
 * and caches poses in scratch buffers, and the pose on top at the end goes to the output. Poses
 * pushed by pointer are borrowed, so an operation that changes one works on a copy. FMachine
 * supplies the tables, scratch and context for the runs.
 */
#include "PoseProgram.h"
#include "PoseProgramJob.h"

#include "UnMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const FQuat QIdentity(0.f, 0.f, 0.f, 1.f);
// The relative error of the processor's reciprocal estimate.
constexpr FLOAT RcpTolerance = 1.f / 2048.f;

FQuat AxisAngle(const FVector& _Axis, FLOAT _Degrees) { return FQuat(_Axis, _Degrees * PI / 180.f); }

// A quaternion and its negative describe the same rotation, so either sign passes. Tests that care
// about the sign call Equals directly.
bool SameRotation(const FQuat& _A, const FQuat& _B, FLOAT _Tolerance = 1e-4f) {
  return _A.Equals(_B, _Tolerance) || _A.Equals(-_B, _Tolerance);
}

// A skeleton with its tables and a place to run programs: bones in a chain unless told otherwise.
struct FMachine {
  explicit FMachine(INT _NumBones) : mNumBones(_NumBones) {
    mRefPose.resize(_NumBones);
    mParents.resize(_NumBones);
    mMirror.resize(_NumBones);
    // The 9s are a fill that no test pose uses, so a bone the run did not write can be told from
    // one it did.
    mOutput.resize(_NumBones, FBoneTransform(FQuat(9.f, 9.f, 9.f, 9.f), FVector(9.f, 9.f, 9.f), 9.f));
    for (INT i = 0; i < _NumBones; ++i) {
      // Each bone hangs on the one before it and the root is its own parent. Indices are bytes,
      // which limits a machine to 256 bones.
      mParents[i] = (BYTE)(i == 0 ? 0 : i - 1);
      mRequired.push_back((BYTE)i);
      // Each bone is its own mirror source, so nothing trades places until a test pairs two bones.
      mMirror[i].mSourceIndex = i;
    }
    // The size is in bytes, hence the division. Elements of FBoneTransform also give the buffer
    // that type's alignment.
    mScratch.resize(POSE_JOB_SCRATCH_SIZE / sizeof(FBoneTransform));
  }

  // The job gets pointers into the machine's vectors, so a test fills its tables before this call
  // and must not resize them until the run is over. Without _bRoot the root pointer is null.
  FJobDesc Describe(const PoseProgram& _Program, UBOOL _bRoot = FALSE, BYTE _MirrorAxis = MIRRORAXIS_X,
                    BYTE _DefaultFlip = MIRRORAXIS_X) {
    FJobDesc Desc;
    SetupPoseProgramJob(Desc, _Program.GetData(), _Program.GetLength(), mRequired.data(), (INT)mRequired.size(),
                        mRefPose.data(), mParents.data(), mMirror.data(), mNumBones, _MirrorAxis, _DefaultFlip,
                        mOutput.data(), _bRoot ? &mRoot : nullptr);
    return Desc;
  }

  // Runs with a context the test can look at afterwards.
  FPoseProgramContext& Run(const PoseProgram& _Program, UBOOL _bRoot = FALSE, BYTE _MirrorAxis = MIRRORAXIS_X,
                           BYTE _DefaultFlip = MIRRORAXIS_X) {
    const FJobDesc Desc = Describe(_Program, _bRoot, _MirrorAxis, _DefaultFlip);
    mContext.Init(Desc, mScratch.data());
    RunPoseProgram(mContext, _Program.GetData(), _Program.GetLength());
    return mContext;
  }

  // True when the run gave back its pose buffers, root slots and cache entries and left no pose on
  // the stack.
  bool AllReleased() const {
    for (INT i = 0; i < 8; ++i) {
      if (mContext.mBufferInUse[i] || mContext.mRootSlotInUse[i]) return false;
    }
    return mContext.mPoseCacheCount == 0 && mContext.mRootCacheCount == 0 && mContext.mPoseDepth == 0;
  }

  INT mNumBones;
  std::vector<FBoneTransform> mRefPose;
  std::vector<BYTE> mParents;
  std::vector<FMirrorTableEntry> mMirror;
  std::vector<BYTE> mRequired;
  std::vector<FBoneTransform> mOutput;
  FBoneTransform mRoot;
  std::vector<FBoneTransform> mScratch;
  FPoseProgramContext mContext;
};

TEST(PoseProgramEncoding, HeaderPaddingAndOperandsAreLaidOutByAlignment) {
  PoseProgram Program;
  Program.PushRefPose();
  Program.Scale(0.5f);
  // The program is recorded and compared but never run, so this address is never read.
  const FBoneTransform* Pose = reinterpret_cast<const FBoneTransform*>(0x1122334455667788ull);
  Program.PushPose(Pose);
  Program.Accumulate(0.5f);
  Program.Normalize();

  // 0: push ref (no operand). 2: scale, operand 4-aligned at 4. 8: push, operand 8-aligned at 16
  // (6 bytes of padding, N = 3). 24: accumulate at 28. 32: normalise.
  const BYTE Expected[] = {0x00, 0x00, 0x02, 0x04, 0x00, 0x00, 0x00, 0x3f, 0x61, 0x08, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                           0x23, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f, 0x07, 0x00};
  // The lengths have to match first, or the compare below could read past the end of one of them.
  ASSERT_EQ(Program.GetLength(), sizeof(Expected));
  EXPECT_EQ(memcmp(Program.GetData(), Expected, sizeof(Expected)), 0);
  EXPECT_TRUE(Program.IsComplete(FALSE));
  // With root motion asked for, a program that pushed no root is incomplete.
  EXPECT_FALSE(Program.IsComplete(TRUE));
}

TEST(PoseProgramEncoding, CapacityGrowsInStepsOf128Bytes) {
  PoseProgram Program;
  EXPECT_EQ(Program.GetCapacity(), 0);
  Program.PushRefPose();
  EXPECT_EQ(Program.GetCapacity(), 128);
  // Normalise and scale pairs: 8 bytes each after the first push.
  while (Program.GetLength() + 8 <= 128) {
    // The first scale takes the length from 2 to 8 and each later one adds 8, so the loop stops at
    // exactly 128 and the next scale needs a second step.
    Program.Scale(1.f);
  }
  EXPECT_EQ(Program.GetCapacity(), 128);
  Program.Scale(1.f);
  EXPECT_EQ(Program.GetCapacity(), 256);
  Program.Reset();
  EXPECT_EQ(Program.GetLength(), 0);
  EXPECT_EQ(Program.GetCapacity(), 256);
}

TEST(PoseProgramEncoding, ProgramsPastTheMachineOrItsLengthAreRefused) {
  {
    // Nine poses on the stack at once.
    PoseProgram Program;
    // Borrowed poses take no buffers, so it is the stack depth of eight that refuses the ninth
    // push.
    for (INT i = 0; i < 9; ++i) Program.PushRefPose();
    EXPECT_FALSE(Program.IsValid());
    EXPECT_EQ(Program.GetLength(), 0);
  }
  for (INT Held : {6, 7}) {
    // Each scale of a borrowed pose holds a buffer; a mirror needs two more at once.
    PoseProgram Program;
    for (INT i = 0; i < Held; ++i) {
      Program.PushRefPose();
      Program.Scale(1.f);
    }
    Program.PushRefPose();
    Program.Mirror();
    // With six held, 6 + 2 = 8 buffers fit; with seven, 9 do not. The stack is not the limit,
    // since 7 + 1 poses still fit in eight.
    EXPECT_EQ(Program.IsValid(), Held + 2 <= 8) << Held;
  }
  {
    // Past 65535 bytes.
    PoseProgram Program;
    Program.PushRefPose();
    Program.Scale(1.f);
    while (Program.IsValid()) {
      Program.PushRefPose();
      // The accumulate takes the pushed pose off again, so depth and buffers stay level and only
      // the length grows, by 8 bytes a round. After 8190 rounds it is 65528, and the next
      // accumulate would end at 65536.
      Program.Accumulate(0.f);
    }
    EXPECT_FALSE(Program.IsValid());
    EXPECT_LE(Program.GetCapacity(), POSE_PROGRAM_MAX_BYTES);
  }
}

TEST(PoseProgramEncoding, RecordingFaultsEndTheProgram) {
  // A pushed reference pose is borrowed, and normalising it in place would write into the caller's
  // table. A program over its limits only turns invalid, while this misuse ends the process.
  EXPECT_DEATH(
      {
        PoseProgram Program;
        Program.PushRefPose();
        Program.Normalize();
      },
      "normalises a pose it does not own");
  EXPECT_DEATH(
      {
        PoseProgram Program;
        Program.CacheFetch(7);
      },
      "was not stored");
}

TEST(PoseProgramMachine, AnOpcodeOf22OrMoreEndsTheProgram) {
  for (BYTE Op : {22, 25, 31}) {
    FMachine M(2);
    M.mRefPose[1].Translation = FVector(1.f, 2.f, 3.f);
    PoseProgram Program;
    Program.PushRefPose();
    Program.Append(Op, nullptr, 0, 1);
    // Never reached: a push without its pose would not survive.
    Program.Append(POSEOP_PushPose, nullptr, 0, 1);
    FPoseProgramContext& C = M.Run(Program);
    // The end still takes the top pose off and writes it out, so the reference pose pushed before
    // the opcode reaches the output.
    EXPECT_EQ(C.mPoseDepth, 0);
    EXPECT_TRUE(M.mOutput[1].Translation.Equals(FVector(1.f, 2.f, 3.f))) << (INT)Op;
  }
}

TEST(PoseProgramMachine, OnlyRequiredBonesAreWritten) {
  FMachine M(3);
  M.mRequired = {0, 2};
  M.mRefPose[1].Translation = FVector(5.f, 0.f, 0.f);
  M.mRefPose[2].Translation = FVector(6.f, 0.f, 0.f);
  PoseProgram Program;
  Program.PushRefPose();
  M.Run(Program);
  // The 9 is the machine's fill. Bone 2 lands at its own index, not packed behind bone 0.
  EXPECT_EQ(M.mOutput[1].Scale, 9.f);
  EXPECT_EQ(M.mOutput[2].Translation.X, 6.f);
}

// A weighted blend of two poses: scale by 1 - w, accumulate w, normalise.
TEST(PoseProgramMachine, WeightedBlendsAtZeroHalfAndOne) {
  const FQuat RotA = QIdentity;
  const FQuat RotB = AxisAngle(FVector(0.f, 0.f, 1.f), 90.f);
  const struct {
    FLOAT mWeight;
    FQuat mRotation;
    FLOAT mX;
  } Cases[] = {
      {0.f, RotA, 0.f},
      {0.5f, AxisAngle(FVector(0.f, 0.f, 1.f), 45.f), 5.f},
      {1.f, RotB, 10.f},
  };
  for (const auto& Case : Cases) {
    FMachine M(1);
    FBoneTransform PoseB[1] = {FBoneTransform(RotB, FVector(10.f, 0.f, 0.f), 3.f)};
    M.mRefPose[0] = FBoneTransform(RotA, FVector(0.f, 0.f, 0.f), 1.f);
    PoseProgram Program;
    Program.PushRefPose();
    Program.Scale(1.f - Case.mWeight);
    Program.PushPose(PoseB);
    Program.Accumulate(Case.mWeight);
    // The weights add up to 1, so translation and scale are already right: at 0.5, X is 0.5 * 10 =
    // 5 and the scale is 0.5 * 1 + 0.5 * 3 = 2. Only the summed rotation falls short of unit
    // length.
    Program.Normalize();
    M.Run(Program);
    EXPECT_TRUE(SameRotation(M.mOutput[0].Rotation, Case.mRotation)) << Case.mWeight;
    EXPECT_NEAR(M.mOutput[0].Translation.X, Case.mX, 1e-4f);
    EXPECT_NEAR(M.mOutput[0].Scale, 1.f + 2.f * Case.mWeight, 1e-5f);
    EXPECT_TRUE(M.AllReleased());
  }
}

TEST(PoseProgramMachine, AccumulateTakesTheShorterWay) {
  FMachine M(1);
  const FQuat Rot = AxisAngle(FVector(1.f, 0.f, 0.f), 30.f);
  FBoneTransform Negated[1] = {FBoneTransform(-Rot, FVector(), 1.f)};
  M.mRefPose[0] = FBoneTransform(Rot, FVector(), 1.f);
  PoseProgram Program;
  Program.PushRefPose();
  Program.Scale(0.5f);
  Program.PushPose(Negated);
  // Plain addition would give 0.5 * Rot - 0.5 * Rot = 0, which normalises to the identity. The
  // incoming rotation has to be brought to the same sign first.
  Program.Accumulate(0.5f);
  Program.Normalize();
  M.Run(Program);
  EXPECT_TRUE(SameRotation(M.mOutput[0].Rotation, Rot));
}

TEST(PoseProgramMachine, CachedPoseIsBorrowedUntilItsLastUse) {
  FMachine M(1);
  M.mRefPose[0] = FBoneTransform(QIdentity, FVector(1.f, 0.f, 0.f), 1.f);
  FBoneTransform Additive[1] = {FBoneTransform(QIdentity, FVector(0.f, 10.f, 0.f), 1.f)};
  PoseProgram Program;
  Program.PushRefPose();
  // A scale by 1 changes no value but moves the borrowed pose into a buffer, which the cache then
  // holds for two fetches.
  Program.Scale(1.f);
  Program.CacheStore(0xABCD, 2);
  Program.CacheFetch(0xABCD);
  // On a borrowed top the additive lands in a copy: the cached pose stays as it was.
  Program.PushPose(Additive);
  Program.AddScaled(1.f);
  Program.CacheFetch(0xABCD);
  ASSERT_TRUE(Program.IsValid());
  FPoseProgramContext& C = M.Run(Program);
  EXPECT_TRUE(M.mOutput[0].Translation.Equals(FVector(1.f, 0.f, 0.f)));
  // The last fetch handed the buffer over: popping it released it; the copy is still held.
  EXPECT_EQ(C.mPoseCacheCount, 0);
  // The pose that was stored and the additive result remain on the stack; the end pops only the
  // top.
  EXPECT_EQ(C.mPoseDepth, 2);
  INT InUse = 0;
  for (INT i = 0; i < 8; ++i) InUse += C.mBufferInUse[i];
  EXPECT_EQ(InUse, 1);
}

TEST(PoseProgramMachine, AddLeavesRotationWhenTheAdditiveIsTheIdentity) {
  const FQuat Base = AxisAngle(FVector(0.f, 1.f, 0.f), 40.f);
  const FQuat Turn = AxisAngle(FVector(0.f, 0.f, 1.f), 20.f);
  const struct {
    FQuat mAdditive;
    FQuat mExpected;
  } Cases[] = {
      {FQuat(0.f, 0.f, 0.f, 1.f), Base},
      {FQuat(0.f, 0.f, 0.f, -1.f), Base},
      {Turn, Turn * Base},
  };
  for (const auto& Case : Cases) {
    FMachine M(1);
    M.mRefPose[0] = FBoneTransform(Base, FVector(1.f, 1.f, 1.f), 2.f);
    FBoneTransform Additive[1] = {FBoneTransform(Case.mAdditive, FVector(1.f, 0.f, 0.f), 1.5f)};
    PoseProgram Program;
    Program.PushRefPose();
    Program.PushPose(Additive);
    Program.Add();
    M.Run(Program);
    // Equals checks the sign too. Multiplying by the additive with w = -1 would give -Base, so an
    // identity additive has to leave the rotation untouched.
    EXPECT_TRUE(M.mOutput[0].Rotation.Equals(Case.mExpected, 1e-5f));
    EXPECT_TRUE(M.mOutput[0].Translation.Equals(FVector(2.f, 1.f, 1.f)));
    // Translations add, but scales multiply: 2 * 1.5 = 3.
    EXPECT_FLOAT_EQ(M.mOutput[0].Scale, 3.f);
    // The reference pose is borrowed: it was copied, not changed.
    EXPECT_TRUE(M.mRefPose[0].Rotation.Equals(Base));
    EXPECT_TRUE(M.AllReleased());
  }
}

TEST(PoseProgramMachine, AddScaledMovesFromTheIdentityByItsWeight) {
  const FQuat Turn = AxisAngle(FVector(0.f, 0.f, 1.f), 60.f);
  const struct {
    FLOAT mWeight;
    FQuat mAdditive;
    FQuat mExpected;
    FLOAT mScale;
  } Cases[] = {
      {1.f, Turn, Turn, 2.f},
      {0.5f, Turn, AxisAngle(FVector(0.f, 0.f, 1.f), 30.f), 1.5f},
      {0.f, Turn, QIdentity, 1.f},
      // An additive with a negative w blends from the negative identity.
      {0.5f, -Turn, AxisAngle(FVector(0.f, 0.f, 1.f), 30.f), 1.5f},
  };
  for (const auto& Case : Cases) {
    FMachine M(1);
    FBoneTransform Additive[1] = {FBoneTransform(Case.mAdditive, FVector(4.f, 0.f, 0.f), 2.f)};
    PoseProgram Program;
    Program.PushRefPose();
    Program.PushPose(Additive);
    // At 0.5 the turn of 60 degrees becomes 30, the offset of 4 becomes 2 and the scale factor is
    // 1 + 0.5 * (2 - 1) = 1.5.
    Program.AddScaled(Case.mWeight);
    M.Run(Program);
    EXPECT_TRUE(SameRotation(M.mOutput[0].Rotation, Case.mExpected)) << Case.mWeight;
    EXPECT_NEAR(M.mOutput[0].Translation.X, 4.f * Case.mWeight, 1e-5f);
    EXPECT_NEAR(M.mOutput[0].Scale, Case.mScale, 1e-5f);
  }
}

// A two-bone chain: A turns the root about Z, B bends the child about X.
TEST(PoseProgramMachine, PerBoneBlendInMeshSpaceAtZeroHalfAndOne) {
  const FQuat RootA = AxisAngle(FVector(0.f, 0.f, 1.f), 90.f);
  const FQuat ChildB = AxisAngle(FVector(1.f, 0.f, 0.f), 90.f);
  FBoneTransform PoseA[2] = {FBoneTransform(RootA, FVector(), 1.f), FBoneTransform(QIdentity, FVector(0, 0, 1), 1.f)};
  FBoneTransform PoseB[2] = {FBoneTransform(QIdentity, FVector(), 1.f),
                             FBoneTransform(ChildB, FVector(0, 0, 3), 1.f)};
  const FLOAT Weights[2] = {1.f, 1.f};
  const BYTE MeshSpace[2] = {0, 1};
  for (FLOAT W : {0.f, 0.5f, 1.f}) {
    FMachine M(2);
    PoseProgram Program;
    Program.PushPose(PoseA);
    Program.PushPose(PoseB);
    Program.BlendPerBone(Weights, MeshSpace, 2, W);
    M.Run(Program);
    // Component rotations blend; locals follow from them.
    const FQuat CompA1 = RootA * QIdentity;
    const FQuat CompB1 = QIdentity * ChildB;
    FQuat Comp0 = PoseNormalize(RootA * (1.f - W) + QIdentity * W);
    FQuat Comp1 = PoseNormalize(CompA1 * (1.f - W) + CompB1 * W);
    if (W == 0.f) Comp0 = RootA, Comp1 = CompA1;
    if (W == 1.f) Comp0 = QIdentity, Comp1 = CompB1;
    EXPECT_TRUE(SameRotation(M.mOutput[0].Rotation, Comp0)) << W;
    EXPECT_TRUE(SameRotation(M.mOutput[1].Rotation, Comp0.Inverse() * Comp1)) << W;
    // The translation blends as a local value even for the mesh-space bone: at 0.5, Z is 2.
    EXPECT_NEAR(M.mOutput[1].Translation.Z, 1.f + 2.f * W, 1e-5f);
    EXPECT_TRUE(M.AllReleased());
  }
  // Without mesh-space bones the same blend is local.
  FMachine M(2);
  PoseProgram Program;
  Program.PushPose(PoseA);
  Program.PushPose(PoseB);
  Program.BlendPerBone(Weights, nullptr, 0, 0.5f);
  M.Run(Program);
  // The root's turn no longer enters: the child ends halfway to ChildB, at 45 degrees about X.
  EXPECT_TRUE(SameRotation(M.mOutput[1].Rotation, PoseNormalize(QIdentity * 0.5f + ChildB * 0.5f)));
}

TEST(PoseProgramMachine, MirrorKeepsBonesOfFlipAxis3LocalUnderTheirMirroredParent) {
  // A chain of three; the middle bone is not mirrored.
  FMachine M(3);
  M.mRefPose[0] = FBoneTransform(QIdentity, FVector(10.f, 0.f, 0.f), 2.f);
  M.mRefPose[1] = FBoneTransform(QIdentity, FVector(0.f, 5.f, 0.f), 1.f);
  M.mRefPose[2] = FBoneTransform(QIdentity, FVector(0.f, 0.f, 3.f), 1.f);
  M.mMirror[1].mFlipAxis = MIRRORAXIS_None;
  PoseProgram Program;
  Program.PushRefPose();
  // Mirrored bones change in component space and then return to locals under their new parent, so
  // a parent's result is needed before its children's.
  Program.Mirror();
  M.Run(Program, FALSE, MIRRORAXIS_X, MIRRORAXIS_X);
  // The root is mirrored about X, and its component scale becomes 1.
  EXPECT_TRUE(M.mOutput[0].Translation.Equals(FVector(-10.f, 0.f, 0.f), 1e-4f));
  EXPECT_FLOAT_EQ(M.mOutput[0].Scale, 1.f);
  EXPECT_TRUE(SameRotation(M.mOutput[0].Rotation, QIdentity));
  // The middle bone keeps its local transform.
  EXPECT_TRUE(M.mOutput[1].Translation.Equals(FVector(0.f, 5.f, 0.f)));
  EXPECT_FLOAT_EQ(M.mOutput[1].Scale, 1.f);
  // The tip was at (10, 10, 6) in component space (under the scale of 2) and mirrors to
  // (-10, 10, 6); under the middle bone, now at (-10, 5, 0) with scale 1, it sits at (0, 5, 6).
  // Locals under a mirrored parent go through the processor's reciprocal estimate (no refinement).
  EXPECT_TRUE(M.mOutput[2].Translation.Equals(FVector(0.f, 5.f, 6.f), RcpTolerance * 6.f));
  EXPECT_TRUE(M.AllReleased());
}

TEST(PoseProgramMachine, MirrorSwapsPairedBones) {
  // Root, then a left and a right bone that trade places.
  FMachine M(3);
  M.mParents = {0, 0, 0};
  M.mRefPose[1] = FBoneTransform(QIdentity, FVector(4.f, 1.f, 0.f), 1.f);
  M.mRefPose[2] = FBoneTransform(QIdentity, FVector(-4.f, 2.f, 0.f), 1.f);
  M.mMirror[1].mSourceIndex = 2;
  M.mMirror[2].mSourceIndex = 1;
  PoseProgram Program;
  Program.PushRefPose();
  Program.Mirror();
  M.Run(Program, FALSE, MIRRORAXIS_X, MIRRORAXIS_X);
  // Bone 1 takes bone 2's (-4, 2, 0) and flips X, which gives (4, 2, 0).
  EXPECT_TRUE(M.mOutput[1].Translation.Equals(FVector(4.f, 2.f, 0.f), RcpTolerance * 4.f));
  EXPECT_TRUE(M.mOutput[2].Translation.Equals(FVector(-4.f, 1.f, 0.f), RcpTolerance * 4.f));

  // Swapping without mirroring trades the transforms as they are.
  M.mMirror[1].mNoMirror = 1;
  // Only bone 1's entry carries the flag, yet both bones of the pair are expected unflipped.
  M.Run(Program, FALSE, MIRRORAXIS_X, MIRRORAXIS_X);
  EXPECT_TRUE(M.mOutput[1].Translation.Equals(FVector(-4.f, 2.f, 0.f), RcpTolerance * 4.f));
  EXPECT_TRUE(M.mOutput[2].Translation.Equals(FVector(4.f, 1.f, 0.f), RcpTolerance * 4.f));
}

TEST(PoseProgramMachine, RootMotionBlendsAndAccumulates) {
  const FBoneTransform A(QIdentity, FVector(10.f, 0.f, 0.f), 1.f);
  const FBoneTransform B(AxisAngle(FVector(0.f, 0.f, 1.f), 90.f), FVector(0.f, 20.f, 0.f), 1.f);
  {
    FMachine M(1);
    PoseProgram Program;
    Program.PushRefPose();
    Program.RootPush(&A);
    Program.RootPush(&B);
    Program.RootBlend(0.5f);
    M.Run(Program, TRUE);
    EXPECT_TRUE(M.mRoot.Translation.Equals(FVector(5.f, 10.f, 0.f), 1e-4f));
    EXPECT_TRUE(SameRotation(M.mRoot.Rotation, AxisAngle(FVector(0.f, 0.f, 1.f), 45.f)));
    EXPECT_TRUE(M.AllReleased());
  }
  {
    // The way blend nodes record it: scale the first, accumulate the others, normalise.
    FMachine M(1);
    PoseProgram Program;
    Program.PushRefPose();
    Program.RootPush(&A);
    Program.RootPush(&B);
    Program.RootScale(0.75f);
    // The top, B, was scaled to (0, 15, 0), and A beneath it adds its quarter, (2.5, 0, 0). Poses
    // fold the other way: there the weight belongs to the top.
    Program.RootAccumulate(0.25f);
    Program.RootNormalize();
    ASSERT_TRUE(Program.IsComplete(TRUE));
    M.Run(Program, TRUE);
    EXPECT_TRUE(M.mRoot.Translation.Equals(FVector(2.5f, 15.f, 0.f), 1e-4f));
    EXPECT_TRUE(SameRotation(M.mRoot.Rotation, PoseNormalize(QIdentity * 0.25f + B.Rotation * 0.75f)));
  }
  {
    FMachine M(1);
    PoseProgram Program;
    Program.PushRefPose();
    Program.RootPush(&B);
    Program.RootScaleRotation(0.5f);
    Program.RootCacheStore(5, 1);
    // The pop takes the pushed root off, so the result can come only from the cache. The fetch
    // after it is the single use stored, which frees the slot.
    Program.RootPop();
    Program.RootCacheFetch(5);
    M.Run(Program, TRUE);
    EXPECT_TRUE(SameRotation(M.mRoot.Rotation, AxisAngle(FVector(0.f, 0.f, 1.f), 45.f)));
    EXPECT_TRUE(M.AllReleased());
  }
}

TEST(PoseProgramMachine, ExportCopiesTheTopPoseWhereItRuns) {
  FMachine M(2);
  M.mRefPose[1].Translation = FVector(3.f, 0.f, 0.f);
  FBoneTransform Copy[2];
  PoseProgram Program;
  Program.PushRefPose();
  // The copy goes into the caller's array while the program runs, so the array must outlive the
  // run and have room for two bones.
  Program.Export(Copy, 2);
  M.Run(Program);
  EXPECT_EQ(Copy[1].Translation.X, 3.f);
}

TEST(PoseProgramMachine, NormaliseUsesEstimatesAndGivesTheIdentityForNothing) {
  EXPECT_TRUE(PoseNormalize(FQuat(0.f, 0.f, 0.f, 0.f)) == QIdentity);
  // A length this close to zero gives no usable direction, so it counts as nothing too.
  EXPECT_TRUE(PoseNormalize(FQuat(0.f, 0.f, 5e-5f, 0.f)) == QIdentity);
  const FQuat N = PoseNormalize(FQuat(0.f, 3.f, 0.f, 4.f));
  // The length is 5, so 3 / 5 = 0.6. The tolerance is far tighter than 1 / 2048, so an unrefined
  // estimate could miss it.
  EXPECT_NEAR(N.Y, 0.6f, 1e-6f);
  EXPECT_NEAR(N.W, 0.8f, 1e-6f);
}

TEST(PoseProgramJob, RunsOnItsEntryWithScratchOfItsOwnFor256Bones) {
  FMachine M(256);
  for (INT i = 0; i < 256; ++i) M.mRefPose[i].Translation = FVector((FLOAT)i, 0.f, 0.f);
  PoseProgram Program;
  Program.PushRefPose();
  Program.Scale(2.f);
  FJobDesc Desc = M.Describe(Program);
  EXPECT_EQ(Desc.mScratchSize, 65792);
  EXPECT_EQ(Desc.mScalars[1], 0u);
  // The entry gets only the description; the machine's own scratch and context are not passed.
  RunPoseProgramJob(&Desc);
  EXPECT_EQ(M.mOutput[0].Translation.X, 0.f);
  // 255 is the highest index a byte can hold, and 255 * 2 = 510 shows that the last bone was
  // reached.
  EXPECT_EQ(M.mOutput[255].Translation.X, 510.f);
}

}  // namespace
