// The sequence-sampling, decompression and inverse-kinematics jobs.
#include "AnimationJobs.h"

#include "HumanIK.h"
#include "PoseProgramJob.h"
#include "UnMem.h"

#include <cstring>

namespace {

// The descriptor has no types, so the slot number and T must match what the matching Setup
// function stored there. A null buffer comes back as null; callers test for it where a slot is
// optional.
template <class T> const T* InputOf(const FJobDesc& _Desc, INT _Index) {
  return static_cast<const T*>(_Desc.mInputs[_Index].mData);
}

// Key numbers wrap at the sequence's key count.
INT WrapKey(uint64 _Key, uint64 _NumKeys) { return _NumKeys ? (INT)(_Key % _NumKeys) : 0; }

// What a track is sampled between: the decoders of keys A and B, the keys, and the alpha; equal
// key numbers take key A without blending.
struct FTrackSampler {
  const FWaveletBlockView* mViewA;
  const FWaveletBlockView* mViewB;
  INT mKeyA;
  INT mKeyB;
  // Set from the key numbers before they wrap, so keys 3 and 13 of a ten-key sequence still blend
  // although both wrap to 3.
  UBOOL mBlend;
  FLOAT mAlpha;
};

// Decodes key A and, when blending, key B, then mixes them by a normalised lerp. View B is not
// touched unless mBlend is set.
FQuat SampleTrackRotation(const FTrackSampler& _Sampler, INT _Track, const FBoneTransform& _Reference) {
  FQuat A;
  SampleWaveletRotation(*_Sampler.mViewA, _Sampler.mKeyA, _Track, _Reference, A);
  if (!_Sampler.mBlend) return A;
  FQuat B;
  SampleWaveletRotation(*_Sampler.mViewB, _Sampler.mKeyB, _Track, _Reference, B);
  // A quaternion and its negative are the same rotation, so B is flipped when the dot product is
  // negative, which makes the blend take the shorter way. With alpha 0.25 and a negative dot, the
  // sum is A * 0.75 - B * 0.25.
  const FLOAT Sign = (A | B) >= 0.f ? 1.f : -1.f;
  // The weighted sum of two unit quaternions is generally shorter than one, so it has to be
  // normalised again.
  return PoseNormalize(A * (1.f - _Sampler.mAlpha) + B * (_Sampler.mAlpha * Sign));
}

// The rotation and the translation; the scale is the caller's.
void SampleTrackTransform(const FTrackSampler& _Sampler, INT _Track, const FBoneTransform& _Reference,
                          FBoneTransform& _Out) {
  _Out.Rotation = SampleTrackRotation(_Sampler, _Track, _Reference);
  FVector A;
  SampleWaveletTranslation(*_Sampler.mViewA, _Sampler.mKeyA, _Track, _Reference, A);
  if (_Sampler.mBlend) {
    FVector B;
    SampleWaveletTranslation(*_Sampler.mViewB, _Sampler.mKeyB, _Track, _Reference, B);
    A = A + (B - A) * _Sampler.mAlpha;
  }
  _Out.Translation = A;
}

// The job types only forward to free functions, so the same work can also be run directly from a
// descriptor.
class FSequenceSampleJob : public FJob {
 public:
  using FJob::FJob;
  void Execute() override { ExecuteSequenceSampleJob(mDesc); }
};

class FDecompressJob : public FJob {
 public:
  using FJob::FJob;
  void Execute() override { ExecuteDecompressJob(mDesc); }
};

class FIkSolveJob : public FJob {
 public:
  using FJob::FJob;
  void Execute() override { ExecuteIkSolveJob(mDesc); }
};

}  // namespace

// ---- sequence sampling ----

void SampleSequencePose(const FJobDesc& _Desc) {
  // These input slots and the scalars below mirror SetupSequenceSampleJob; change both together.
  const int32* BoneToTrack = InputOf<int32>(_Desc, 0);
  const BYTE* FlagsA = InputOf<BYTE>(_Desc, 1);
  const BYTE* FlagsB = InputOf<BYTE>(_Desc, 2);
  const FBoneTransform* Reference = InputOf<FBoneTransform>(_Desc, 3);
  const BYTE* Bones = InputOf<BYTE>(_Desc, 4);
  FBoneTransform* Out = static_cast<FBoneTransform*>(_Desc.mOutputs[0].mData);
  const INT NumListed = (INT)_Desc.mScalars[1];
  const UBOOL bTwoDecoders = _Desc.mScalars[2] == 2;
  const UBOOL bAdditive = _Desc.mScalars[6] != 0;
  const UBOOL bRotationOnly = _Desc.mScalars[7] != 0;
  const uint32 AlphaBits = (uint32)_Desc.mScalars[5];
  FLOAT Alpha;
  // The scalar carries the bit pattern of the float, not its value, so it is copied back and not
  // converted: 0.5 travels as 0x3F000000.
  memcpy(&Alpha, &AlphaBits, sizeof(Alpha));

  // Each decoder is prepared once per job; the second only when it is another block.
  const FJobBuffer& BlockA = _Desc.mInputs[5];
  // With one decoder B falls back to A's buffer, and the pointer comparison below then reuses
  // ViewA.
  const FJobBuffer& BlockB = bTwoDecoders ? _Desc.mInputs[6] : _Desc.mInputs[5];
  const FWaveletBlockView ViewA = PrepareTrackDecoder(static_cast<const BYTE*>(BlockA.mData), BlockA.mSize, bAdditive);
  const FWaveletBlockView ViewB =
      BlockB.mData != BlockA.mData
          ? PrepareTrackDecoder(static_cast<const BYTE*>(BlockB.mData), BlockB.mSize, bAdditive)
          : ViewA;
  // The sampler points at the two local views, so it must not outlive this call. Keys wrap here:
  // key 12 of 10 becomes 2.
  const FTrackSampler Sampler{&ViewA, &ViewB, WrapKey(_Desc.mScalars[3], _Desc.mScalars[8]),
                              WrapKey(_Desc.mScalars[4], _Desc.mScalars[8]), _Desc.mScalars[3] != _Desc.mScalars[4],
                              Alpha};

  // Bones not in the list are skipped, so their output entries keep what the buffer already held.
  for (INT i = 0; i < NumListed; ++i) {
    const BYTE Bone = Bones[i];
    const int32 Track = BoneToTrack[Bone];
    // A bone without a track takes the reference pose, or a default transform when additive, and
    // skips the W negation at the end of the loop body.
    if (Track == -1) {
      Out[Bone] = bAdditive ? FBoneTransform() : Reference[Bone];
      continue;
    }
    // The track samplers write only rotation and translation, so the scale is set here.
    Out[Bone].Scale = 1.f;
    UBOOL bFull;
    // Decides whether the translation is sampled too. Additive poses sample it. Otherwise a set
    // FlagsB entry prevents it, and in rotation-only mode a set FlagsA entry is needed as well. A
    // null array counts as all clear: rotation-only with FlagsA[Bone] = 1 and no FlagsB gives a
    // full sample.
    if (bAdditive) {
      bFull = TRUE;
    } else if (bRotationOnly && !(FlagsA && FlagsA[Bone])) {
      bFull = FALSE;
    } else {
      bFull = !(FlagsB && FlagsB[Bone]);
    }
    if (bFull) {
      SampleTrackTransform(Sampler, Track, Reference[Bone], Out[Bone]);
    } else {
      Out[Bone].Rotation = SampleTrackRotation(Sampler, Track, Reference[Bone]);
      Out[Bone].Translation = Reference[Bone].Translation;
    }
    // For a unit quaternion, negating W gives the inverse rotation, since (x, y, z, -w) equals
    // (-x, -y, -z, w) up to overall sign.
    Out[Bone].Rotation.W = -Out[Bone].Rotation.W;
  }
  // Bone 0 keeps its decoded sign.
  if (BoneToTrack[0] != -1) Out[0].Rotation.W = -Out[0].Rotation.W;
}

void ExecuteSequenceSampleJob(const FJobDesc& _Desc) {
  SampleSequencePose(_Desc);
  if (_Desc.mScalars[9]) {
    // The post step sits after the last block, so its slot moves from 6 to 7 when there is a
    // second decoder.
    const INT StepInput = _Desc.mScalars[2] == 2 ? 7 : 6;
    if (const FAnimPostSampleStep* Step = InputOf<FAnimPostSampleStep>(_Desc, StepInput)) {
      // Runs after the sign changes, so the step sees the finished pose and may edit it in place.
      Step->PostSample(static_cast<FBoneTransform*>(_Desc.mOutputs[0].mData), _Desc.mOutputs[1]);
    }
  }
}

void RunSequenceSampleJob(FJobDesc* _Desc) { RunJobEntry<FSequenceSampleJob>(_Desc); }

// Stores pointers and not copies, so the arrays, blocks and post step must live until the job has
// run. The const casts only fit the buffer type; sampling reads these inputs through const
// pointers.
void SetupSequenceSampleJob(FJobDesc& _Desc, const FSequenceSampleSetup& _Setup) {
  _Desc = FJobDesc();
  _Desc.mEntry = &RunSequenceSampleJob;
  // A null second block, or one equal to the first, counts as a single decoder.
  const UBOOL bTwoDecoders = _Setup.mBlockB && _Setup.mBlockB != _Setup.mBlockA;
  const INT PoseBytes = (INT)sizeof(FBoneTransform) * _Setup.mNumBones;
  _Desc.mInputs[0] = {const_cast<int32*>(_Setup.mBoneToTrack), (int32)sizeof(int32) * _Setup.mNumBones};
  _Desc.mInputs[1] = {const_cast<BYTE*>(_Setup.mFlagsA), _Setup.mFlagsA ? _Setup.mNumBones : 0};
  _Desc.mInputs[2] = {const_cast<BYTE*>(_Setup.mFlagsB), _Setup.mFlagsB ? _Setup.mNumBones : 0};
  _Desc.mInputs[3] = {const_cast<FBoneTransform*>(_Setup.mRefPose), PoseBytes};
  _Desc.mInputs[4] = {const_cast<BYTE*>(_Setup.mBones), _Setup.mNumListedBones};
  _Desc.mInputs[5] = {const_cast<BYTE*>(_Setup.mBlockA), _Setup.mBlockASize};
  FAnimPostSampleStep* Step = const_cast<FAnimPostSampleStep*>(_Setup.mPostStep);
  if (bTwoDecoders) {
    _Desc.mInputs[6] = {const_cast<BYTE*>(_Setup.mBlockB), _Setup.mBlockBSize};
    // Only the pointer is used for the step, so its size is 0.
    _Desc.mInputs[7] = {Step, 0};
    _Desc.mNumInputs = 8;
  } else {
    _Desc.mInputs[6] = {Step, 0};
    _Desc.mNumInputs = 7;
  }
  FLOAT Alpha = _Setup.mAlpha;
  uint32 AlphaBits;
  memcpy(&AlphaBits, &Alpha, sizeof(AlphaBits));
  _Desc.mNumScalars = 10;
  _Desc.mScalars[1] = (uint64)_Setup.mNumListedBones;
  _Desc.mScalars[2] = bTwoDecoders ? 2 : 1;
  // Keys go in unwrapped; sampling wraps them by the key count in scalar 8.
  _Desc.mScalars[3] = (uint64)_Setup.mKeyA;
  _Desc.mScalars[4] = (uint64)_Setup.mKeyB;
  _Desc.mScalars[5] = AlphaBits;
  _Desc.mScalars[6] = _Setup.mAdditive ? 1 : 0;
  _Desc.mScalars[7] = _Setup.mRotationOnly ? 1 : 0;
  _Desc.mScalars[8] = (uint64)_Setup.mNumKeys;
  _Desc.mScalars[9] = _Setup.mPostStep ? 1 : 0;
  _Desc.mNumOutputs = 2;
  _Desc.mOutputs[0] = {_Setup.mOutPose, PoseBytes};
  _Desc.mOutputs[1] = _Setup.mOutput1;
}

// ---- decompression ----

void ExecuteDecompressJob(const FJobDesc& _Desc) {
  const FAnimCompressedBlock* Block = InputOf<FAnimCompressedBlock>(_Desc, 0);
  if (!Block) return;
  BYTE* Work = static_cast<BYTE*>(appMalloc(ANIM_DECOMPRESS_WORK_BYTES, 8));
  if (!Work) return;
  Block->DecodeCompressedSequence(static_cast<BYTE*>(_Desc.mOutputs[0].mData), _Desc.mOutputs[0].mSize, Work,
                                  ANIM_DECOMPRESS_WORK_BYTES);
  appFree(Work);
}

void RunDecompressJob(FJobDesc* _Desc) { RunJobEntry<FDecompressJob>(_Desc); }

void SetupDecompressJob(FJobDesc& _Desc, const FAnimCompressedBlock* _Block, INT _CompressedSize, BYTE* _Dest,
                        INT _DestSize, FEvent** _Notifier) {
  _Desc = FJobDesc();
  _Desc.mEntry = &RunDecompressJob;
  _Desc.mNumInputs = 1;
  _Desc.mInputs[0] = {const_cast<FAnimCompressedBlock*>(_Block), _CompressedSize};
  _Desc.mNumOutputs = 1;
  _Desc.mOutputs[0] = {_Dest, _DestSize};
  _Desc.mNotifier = _Notifier;
  // The flag is set only when there is a notifier, so the descriptor never asks for a null one to
  // be triggered.
  _Desc.mFlags = _Notifier ? JOBF_TriggerNotifier : 0;
}

// ---- inverse kinematics ----

void ExecuteIkSolveJob(const FJobDesc& _Desc) {
  const HIKCharacter* Character = InputOf<HIKCharacter>(_Desc, 0);
  HIKCharacterState* State = static_cast<HIKCharacterState*>(_Desc.mInputs[1].mData);
  // The solve must come before the loop, which reads the node transforms back from the same State.
  HIKSolve(Character, State, InputOf<HIKEffectorSetState>(_Desc, 2), InputOf<HIKCharacterState>(_Desc, 3));
  // The list ends at -2; neither it nor the records run past their buffers.
  const int32* Ids = InputOf<int32>(_Desc, 4);
  // The byte sizes set the limits: 40 bytes of ids allow ten. The loop stops at whichever comes
  // first, the end marker, the id limit or the record limit, and a null id list gives no records.
  const INT MaxIds = _Desc.mInputs[4].mSize / (INT)sizeof(int32);
  const INT MaxRecords = _Desc.mOutputs[0].mSize / ANIM_IK_RECORD_BYTES;
  FLOAT* Record = static_cast<FLOAT*>(_Desc.mOutputs[0].mData);
  for (INT i = 0; Ids && i < MaxIds && i < MaxRecords && Ids[i] != ANIM_IK_LIST_END; ++i) {
    // The three parts of a node's transform go to floats 0, 4 and 8 of its record.
    HIKGetNodeTransform(Character, State, Ids[i], Record, Record + 4, Record + 8);
    Record += ANIM_IK_RECORD_BYTES / sizeof(FLOAT);
  }
}

void RunIkSolveJob(FJobDesc* _Desc) { RunJobEntry<FIkSolveJob>(_Desc); }

// The HumanIK objects are passed by pointer alone, with size 0. The id and record sizes must be
// real, as ExecuteIkSolveJob bounds its loop with them.
void SetupIkSolveJob(FJobDesc& _Desc, const HIKCharacter* _Character, HIKCharacterState* _State,
                     const HIKEffectorSetState* _Effectors, const HIKCharacterState* _InState, const int32* _NodeIds,
                     INT _NumIds, void* _Records, INT _RecordBytes) {
  _Desc = FJobDesc();
  _Desc.mEntry = &RunIkSolveJob;
  _Desc.mNumInputs = 5;
  _Desc.mInputs[0] = {const_cast<HIKCharacter*>(_Character), 0};
  _Desc.mInputs[1] = {_State, 0};
  _Desc.mInputs[2] = {const_cast<HIKEffectorSetState*>(_Effectors), 0};
  _Desc.mInputs[3] = {const_cast<HIKCharacterState*>(_InState), 0};
  _Desc.mInputs[4] = {const_cast<int32*>(_NodeIds), (int32)sizeof(int32) * _NumIds};
  _Desc.mNumOutputs = 1;
  _Desc.mOutputs[0] = {_Records, _RecordBytes};
}
