// The animation jobs beside pose programs: sampling one sequence's bones between two keys,
// decoding one compressed animation block, and solving one character's inverse kinematics.
// Producers (the engine's animation code) fill the descriptions below and read the outputs after
// the job's notifier or a wait on its list.
//
// Sequence sampling (RunSequenceSampleJob):
//   input 0  bone-to-track table (int32 per bone, -1: no track)   scalar 1  listed bones
//   input 1  flag table A (uint8 per bone: take the track's       scalar 2  key decoders (1 or 2)
//            translation when the set samples rotations only)     scalar 3  key A (sequence frame)
//   input 2  flag table B (uint8 per bone: keep the reference     scalar 4  key B
//            translation)                                         scalar 5  alpha (float, low 32 bits)
//   input 3  reference pose                                       scalar 6  additive
//   input 4  bones to sample (uint8)                              scalar 7  rotation only but table A
//   input 5  decoded block of key A (and of key B with one decoder)   scalar 8  keys of the sequence
//   input 6  decoded block of key B with two decoders, else the   scalar 9  run the post-sampling step
//            post-sampling step
//   input 7  the post-sampling step with two decoders
//   output 0 the pose (listed bones, and bone 0)                  output 1  for the post-sampling step
//
// Decompression (RunDecompressJob): input 0 the compressed block (an FAnimCompressedBlock, its size
// the compressed bytes), output 0 the destination and its size. The producer sets the notifier.
//
// Inverse kinematics (RunIkSolveJob): input 0 the kit's character, input 1 its state (solved in
// place), inputs 2 and 3 the effector set and the input state, input 4 node ids (int32) ended by
// -2; output 0 one 48-byte record per listed node: translation, rotation, scale (4 floats each).
#pragma once

#include "AnimKeyDecoding.h"
#include "CoreTypes.h"
#include "UnBoneAtom.h"
#include "WorkerPool.h"

enum {
  // The work area a compressed block decodes in.
  ANIM_DECOMPRESS_WORK_BYTES = 99328,
  ANIM_IK_RECORD_BYTES = 48,
  ANIM_IK_LIST_END = -2,
};

// A compressed animation block, as the engine keeps it; each compression scheme decodes its own.
class FAnimCompressedBlock {
 public:
  virtual ~FAnimCompressedBlock() = default;
  // Decodes the block into _Dest (_DestSize bytes) as a decoded block (AnimKeyDecoding.h), using
  // the work area; a block that does not decode leaves _Dest as it was.
  virtual void DecodeCompressedSequence(BYTE* _Dest, INT _DestSize, BYTE* _Work, INT _WorkSize) const = 0;
};

// The engine's step after sampling (extracting root motion, making a pose additive).
class FAnimPostSampleStep {
 public:
  virtual ~FAnimPostSampleStep() = default;
  virtual void PostSample(FBoneTransform* _Pose, const FJobBuffer& _Output1) const = 0;
};

// ---- sequence sampling ----

void RunSequenceSampleJob(FJobDesc* _Desc);
void ExecuteSequenceSampleJob(const FJobDesc& _Desc);
// The sampling of every listed bone (the job's body without the post-sampling step).
void SampleSequencePose(const FJobDesc& _Desc);

// What a producer fills a sampling job from; the tables stay the producer's until the job ends.
struct FSequenceSampleSetup {
  const int32* mBoneToTrack = nullptr;
  const BYTE* mFlagsA = nullptr;
  const BYTE* mFlagsB = nullptr;
  const FBoneTransform* mRefPose = nullptr;
  INT mNumBones = 0;
  const BYTE* mBones = nullptr;
  INT mNumListedBones = 0;
  // The decoded blocks of key A and key B (the same block for both when they share one).
  const BYTE* mBlockA = nullptr;
  INT mBlockASize = 0;
  const BYTE* mBlockB = nullptr;
  INT mBlockBSize = 0;
  INT mKeyA = 0;
  INT mKeyB = 0;
  FLOAT mAlpha = 0.f;
  UBOOL mAdditive = FALSE;
  UBOOL mRotationOnly = FALSE;
  INT mNumKeys = 0;
  const FAnimPostSampleStep* mPostStep = nullptr;
  FBoneTransform* mOutPose = nullptr;
  FJobBuffer mOutput1;
};
void SetupSequenceSampleJob(FJobDesc& _Desc, const FSequenceSampleSetup& _Setup);

// ---- decompression ----

void RunDecompressJob(FJobDesc* _Desc);
void ExecuteDecompressJob(const FJobDesc& _Desc);
void SetupDecompressJob(FJobDesc& _Desc, const FAnimCompressedBlock* _Block, INT _CompressedSize, BYTE* _Dest,
                        INT _DestSize, FEvent** _Notifier);

// ---- inverse kinematics ----

struct HIKCharacter;
struct HIKCharacterState;
struct HIKEffectorSetState;

void RunIkSolveJob(FJobDesc* _Desc);
void ExecuteIkSolveJob(const FJobDesc& _Desc);
void SetupIkSolveJob(FJobDesc& _Desc, const HIKCharacter* _Character, HIKCharacterState* _State,
                     const HIKEffectorSetState* _Effectors, const HIKCharacterState* _InState, const int32* _NodeIds,
                     INT _NumIds, void* _Records, INT _RecordBytes);
