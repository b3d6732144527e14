// The pose-program job: one skeletal mesh's pose, evaluated on a worker.
//
// The job runs a recorded pose program (PoseProgram.h) with a small stack machine over pose
// buffers and root-motion atoms, all kept in the job's stack scratch memory, and writes the local
// pose of the required bones (and, when asked, the blended root motion) into its outputs. It
// checks nothing of its program: the recorder guarantees that the program fits the machine.
//
// Its description (FJobDesc):
//   input 0   the program                     scalar 0  program length (low 16 bits)
//   input 1   required bones (uint8, each     scalar 1  bone count (low 8 bits)
//             after its parent)               scalar 2  required bone count (low 8 bits)
//   input 2   reference pose                  scalar 3  bits 8-15 mirror axis, 0-7 default flip axis
//   input 3   parent table (uint8; root 0)    scalar 4  non-zero: deliver the root transform
//   input 4   mirror table (FMirrorTableEntry per bone)
//   output 0  the pose (only required bones written)
//   output 1  the root transform (when scalar 4 is set)
#pragma once

#include "CoreTypes.h"
#include "UnBoneAtom.h"
#include "WorkerPool.h"

// Axis codes of mirroring: X, Y, Z; a flip axis of 0 stands for the default, 3 for "not mirrored".
enum EMirrorAxis : BYTE {
  MIRRORAXIS_Default = 0,
  MIRRORAXIS_X = 1,
  MIRRORAXIS_Y = 2,
  MIRRORAXIS_None = 3,
  MIRRORAXIS_Z = 4,
};

// How one bone mirrors: the bone whose transform it takes (itself when mirrored in place), its
// flip axis, and whether the two only swap transforms without mirroring them.
struct FMirrorTableEntry {
  int32 mSourceIndex = 0;
  BYTE mFlipAxis = MIRRORAXIS_Default;
  int32 mNoMirror = 0;
};

enum {
  POSE_JOB_ROOT_SLOT_BYTES = 32,
  POSE_JOB_BUFFER_BYTES = 8192,
  // 8 root slots, then 8 pose buffers.
  POSE_JOB_SCRATCH_SIZE = 8 * POSE_JOB_ROOT_SLOT_BYTES + 8 * POSE_JOB_BUFFER_BYTES,
};

// The machine's state for one run, on the worker's stack.
struct FPoseProgramContext {
  struct FStackEntry {
    FBoneTransform* mPose;
    BYTE mBorrowed;
  };
  struct FCacheEntry {
    uint64 mKey;
    FBoneTransform* mPose;
    BYTE mUses;
  };

  FBoneTransform* mBuffers[8];
  BYTE mBufferInUse[8];
  FCacheEntry mPoseCache[8];
  INT mPoseCacheCount;
  FStackEntry mPoseStack[8];
  INT mPoseDepth;
  FBoneTransform* mRootSlots[8];
  BYTE mRootSlotInUse[8];
  FCacheEntry mRootCache[8];
  INT mRootCacheCount;
  FBoneTransform* mRootStack[8];
  INT mRootDepth;

  const FBoneTransform* mRefPose;
  const BYTE* mParents;
  const FMirrorTableEntry* mMirrorTable;
  const BYTE* mRequiredBones;
  FBoneTransform* mOutputPose;
  FBoneTransform* mOutputRoot;
  INT mNumBones;
  INT mNumRequiredBones;
  BYTE mMirrorAxis;
  BYTE mDefaultFlipAxis;
  int32 mDeliverRoot;

  // All pools free, caches and stacks empty, over _Scratch (POSE_JOB_SCRATCH_SIZE bytes).
  void Init(const FJobDesc& _Desc, void* _Scratch);
};

// The job's entry function (the worker pool's entry convention).
void RunPoseProgramJob(FJobDesc* _Desc);
// Its body: the context over the scratch memory, then the program.
void ExecutePoseProgramJob(const FJobDesc& _Desc, void* _Scratch);
// Runs _Length bytes of _Program and writes the outputs.
void RunPoseProgram(FPoseProgramContext& _Context, const BYTE* _Program, INT _Length);

// Fills a description for the program with the skeleton's tables; the caller sets the notifier
// and flags when it wants them.
void SetupPoseProgramJob(FJobDesc& _Desc, const BYTE* _Program, INT _Length, const BYTE* _RequiredBones,
                         INT _NumRequiredBones, const FBoneTransform* _RefPose, const BYTE* _Parents,
                         const FMirrorTableEntry* _MirrorTable, INT _NumBones, BYTE _MirrorAxis,
                         BYTE _DefaultFlipAxis, FBoneTransform* _OutPose, FBoneTransform* _OutRoot);

// The machine's arithmetic, for the engine's code that must agree with it bit for bit.
// Unit length through the processor's reciprocal square-root estimate and one Newton step; the
// identity below a squared length of 1e-8.
FQuat PoseNormalize(const FQuat& _Q);
// Parent _A, child _B.
FBoneTransform PoseCompose(const FBoneTransform& _A, const FBoneTransform& _B);
FBoneTransform PoseInverse(const FBoneTransform& _P);
// Negates the mirror axis's column and the flip axis's row of a row-major 4x4 matrix.
void MirrorMatrix(FMatrix& _M, BYTE _MirrorAxis, BYTE _FlipAxis);
// A component-space transform mirrored about _MirrorAxis with _FlipAxis; its scale becomes 1.
FBoneTransform MirrorBoneTransform(const FBoneTransform& _T, BYTE _MirrorAxis, BYTE _FlipAxis);
