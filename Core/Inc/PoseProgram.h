// Pose programs: the byte code in which an animation tree records the pose work of one frame, and
// the recorder that writes it.
//
// The tree's nodes append instructions on the game thread; a worker then runs the program with the
// stack machine of PoseProgramJob.h over pose buffers and root-motion atoms. Each instruction is a
// 2-byte header (bits 0-4 the opcode, bits 5-7 half the padding that follows; then the operand's
// length in bytes), the padding, and the operand, which starts at the first multiple of its
// alignment (1, 4 or 8) from the program's start. Lengths and capacities are 16-bit: a program
// holds at most 65535 bytes, and its buffer grows in steps of 128 bytes.
//
// The machine checks nothing while it runs, so the recorder checks everything as it writes: it
// follows the stacks, the buffers and the caches the machine will use and refuses (marks the
// program invalid and stops writing) when a program would need more than the machine's fixed
// pools or more than 65535 bytes; a program that breaks the machine's rules in any other way is a
// recording fault and ends the program through checkf. An invalid program must not be run.
#pragma once

#include "CoreTypes.h"
#include "UnBoneAtom.h"

#include <vector>

// The instruction set. Operands, by offset in the operand:
//   1              0: pose pointer (8 bytes)
//   2-4, 13-16     0: weight (float)
//   5              0: per-bone weights (float per bone index); 8: mesh-space bone list (uint8);
//                  16: weight (float); 21: mesh-space bone count (uint8)
//   9, 20          0: 64-bit key; 8: use count (low byte of 32 bits)
//   10, 21         0: 64-bit key
//   11             0: destination pointer; 8: bone count (int32)
//   12             0: pointer to one FBoneTransform
enum EPoseOp : BYTE {
  POSEOP_PushRefPose = 0,
  POSEOP_PushPose = 1,
  POSEOP_Scale = 2,
  POSEOP_Accumulate = 3,
  POSEOP_AddScaled = 4,
  POSEOP_BlendPerBone = 5,
  POSEOP_Add = 6,
  POSEOP_Normalize = 7,
  POSEOP_Mirror = 8,
  POSEOP_CacheStore = 9,
  POSEOP_CacheFetch = 10,
  POSEOP_Export = 11,
  ROOTOP_Push = 12,
  ROOTOP_Blend = 13,
  ROOTOP_Scale = 14,
  ROOTOP_Accumulate = 15,
  ROOTOP_ScaleRotation = 16,
  ROOTOP_Normalize = 17,
  ROOTOP_Mirror = 18,
  ROOTOP_Pop = 19,
  ROOTOP_CacheStore = 20,
  ROOTOP_CacheFetch = 21,
  // The first opcode that ends a program.
  POSEOP_End = 22,
};

enum {
  POSE_PROGRAM_MAX_BYTES = 65535,
  POSE_PROGRAM_GROWTH = 128,
  // The machine's fixed pools: pose buffers and root slots held at once, stack depths, cache entries.
  POSE_MACHINE_BUFFERS = 8,
  POSE_MACHINE_ROOT_SLOTS = 8,
  POSE_MACHINE_STACK = 8,
  POSE_MACHINE_CACHE = 8,
  POSE_MAX_BONES = 256,
};

struct PoseProgram {
  PoseProgram();
  ~PoseProgram();
  PoseProgram(const PoseProgram&) = delete;
  PoseProgram& operator=(const PoseProgram&) = delete;

  // Starts a new program; the buffer is kept.
  void Reset();

  const BYTE* GetData() const { return mData; }
  WORD GetLength() const { return mLength; }
  WORD GetCapacity() const { return mCapacity; }
  // FALSE once the program was refused: it would not fit the machine or 65535 bytes.
  UBOOL IsValid() const { return mValid; }
  // Whether the program ends as the machine needs it to: one pose left, and one root-motion atom
  // when _bWithRoot.
  UBOOL IsComplete(UBOOL _bWithRoot) const;

  // The instructions, by operand shape.
  void PushRefPose() { Record(POSEOP_PushRefPose); }
  void PushPose(const FBoneTransform* _Pose);
  void Scale(FLOAT _Weight) { RecordWeight(POSEOP_Scale, _Weight); }
  void Accumulate(FLOAT _Weight) { RecordWeight(POSEOP_Accumulate, _Weight); }
  void AddScaled(FLOAT _Weight) { RecordWeight(POSEOP_AddScaled, _Weight); }
  void BlendPerBone(const FLOAT* _BoneWeights, const BYTE* _MeshSpaceBones, BYTE _NumMeshSpaceBones, FLOAT _Weight);
  void Add() { Record(POSEOP_Add); }
  void Normalize() { Record(POSEOP_Normalize); }
  void Mirror() { Record(POSEOP_Mirror); }
  void CacheStore(QWORD _Key, INT _UseCount) { RecordKeyCount(POSEOP_CacheStore, _Key, _UseCount); }
  void CacheFetch(QWORD _Key) { RecordKey(POSEOP_CacheFetch, _Key); }
  void Export(FBoneTransform* _Dest, INT _NumBones);
  void RootPush(const FBoneTransform* _Atom);
  void RootBlend(FLOAT _Weight) { RecordWeight(ROOTOP_Blend, _Weight); }
  void RootScale(FLOAT _Weight) { RecordWeight(ROOTOP_Scale, _Weight); }
  void RootAccumulate(FLOAT _Weight) { RecordWeight(ROOTOP_Accumulate, _Weight); }
  void RootScaleRotation(FLOAT _Weight) { RecordWeight(ROOTOP_ScaleRotation, _Weight); }
  void RootNormalize() { Record(ROOTOP_Normalize); }
  void RootMirror() { Record(ROOTOP_Mirror); }
  void RootPop() { Record(ROOTOP_Pop); }
  void RootCacheStore(QWORD _Key, INT _UseCount) { RecordKeyCount(ROOTOP_CacheStore, _Key, _UseCount); }
  void RootCacheFetch(QWORD _Key) { RecordKey(ROOTOP_CacheFetch, _Key); }

  // What the machine will hold after the instructions so far.
  INT GetPoseDepth() const { return (INT)mPoses.size(); }
  INT GetRootDepth() const { return mRootDepth; }
  // Whether the top pose is one the program may change in place (a buffer of its own).
  UBOOL IsTopOwned() const { return !mPoses.empty() && mPoses.back(); }

  // Appends one instruction: its header, the padding up to the operand's alignment, the operand.
  // Exposed for tests of the encoding; the machine's model is not updated.
  void Append(BYTE _Opcode, const void* _Operand, BYTE _OperandSize, BYTE _Alignment);

 private:
  struct FCacheEntry {
    QWORD mKey;
    INT mUses;
    UBOOL mRoot;
  };

  void Record(EPoseOp _Op);
  void RecordWeight(EPoseOp _Op, FLOAT _Weight);
  void RecordKey(EPoseOp _Op, QWORD _Key);
  void RecordKeyCount(EPoseOp _Op, QWORD _Key, INT _UseCount);
  // The machine's model: stacks, buffers and caches after _Op.
  void Follow(EPoseOp _Op, QWORD _Key = 0, INT _UseCount = 0);
  void Refuse();
  void PopPose(INT& _BuffersFreed);
  void Grow(INT _Needed);

  BYTE* mData = nullptr;
  WORD mLength = 0;
  WORD mCapacity = 0;
  UBOOL mValid = TRUE;
  // The pose stack (TRUE: owned), buffers held (stack and cache), root stack depth, root slots.
  std::vector<UBOOL> mPoses;
  INT mBuffers = 0;
  INT mRootDepth = 0;
  INT mRootSlots = 0;
  std::vector<FCacheEntry> mCache;
};

typedef PoseProgram FPoseProgram;
